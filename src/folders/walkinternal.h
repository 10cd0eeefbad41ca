// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Shared by the walk and the tree loader; not for the rest of the program.

#include "folders/folders.h"
#include "folders/fsplatform.h"

#include <QByteArray>
#include <QHash>

#include <vector>

// What a walk read of one folder besides its sub-folders: the entries that
// may be files, and what the listing said of each.
struct FolderSnapshot
{
    QByteArray names; // each one followed by a NUL
    std::vector<fsplatform::EntryKind> kinds;
};

struct FolderTreeLoader::Snapshots
{
    QHash<QString, FolderSnapshot> byFolder;
    QList<QByteArray> lostNames;
};

// getSubDirectories2016, keeping each listed folder's reading in `snapshots`
// when given.
void walkFolders(QStringList &folders, bool recurse, const ReportFn &report, const YieldFn &yield,
                 FolderTreeLoader::Snapshots *snapshots);
