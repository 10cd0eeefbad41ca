// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// The first lines of a long list for a message, one a line (CR), then
// "... and N more." on a line of its own when `total` is more than they
// are; translated.
QString linesAndMore(const QStringList &lines, qsizetype total);
