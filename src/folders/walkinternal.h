// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Shared by the walk and the tree loader; not for the rest of the program.

#include "core/fileid.h"
#include "folders/folders.h"
#include "folders/fsplatform.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <optional>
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
    QStringList tildeFiles;
    QList<UnreadableFolder> unreadable;
    QSet<QString> namedUnreadable;
    // Every folder the loader's walks collected: a tree met again, or one
    // inside a tree already walked, is not walked twice.
    FileIdSet visited;
    // The output folder, never walked when met inside a walked folder, and
    // where it was first met.
    std::optional<FileId> skipped;
    QString skippedAt;

    // Names a folder whose files are left out, once.
    void noteUnreadable(const QString &folder, int error)
    {
        if (!namedUnreadable.contains(folder)) {
            namedUnreadable.insert(folder);
            unreadable.append({folder, error});
        }
    }
};

// getSubDirectories2016, keeping each listed folder's reading in `snapshots`
// when given.
void walkFolders(QStringList &folders, bool recurse, const ReportFn &report, const YieldFn &yield,
                 Threads threads, FolderTreeLoader::Snapshots *snapshots);
