// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCursor>
#include <QString>

#include <optional>

// Loads a .cur or .ico file as a pointer. The hotspot of a cursor file is
// read from its directory entry, which Qt's image reader does not expose.
std::optional<QCursor> loadPointerFile(const QString &path);
