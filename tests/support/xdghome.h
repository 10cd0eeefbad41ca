// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Runs keep journals in $XDG_STATE_HOME and replaced files in the Trash of
// $XDG_DATA_HOME: a test's runs keep them in a temporary folder of its own,
// never in the user's.

#include <QDir>
#include <QTemporaryDir>

struct OwnXdgFolders
{
    QTemporaryDir dir;
    OwnXdgFolders()
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    }
    QString runs() const { return dir.filePath(QStringLiteral("state/zerofold/runs")); }
    QString trash() const { return dir.filePath(QStringLiteral("data/Trash")); }
};
