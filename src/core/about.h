// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The name a program was started as: the last part of argv[0], so that
// messages and usage name the command the user typed. `fallback` when
// argv[0] is missing or empty.
QString calledName(const char *argv0, const QString &fallback);

// What --version prints: the name and version on the first line, then the
// copyright, the licence and the warranty, as GNU programs show them.
QString versionText(const QString &program, const QString &version);
