// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The statuses of a plan renamed in place: each To in its From's folder.

#include "check/check.h"
#include "core/fd.h"

#include <QHash>
#include <QString>

#include <vector>

#include <sys/stat.h>

// Shared with the output folder's checks: a folder opened by its path to
// look names up in, -1 for "" or a failure.
int openFolder(const QString &folder);
// What a file made in the open folder `folderFd` meets: 0, or the error
// number when the user may not write and search it; and the longest name
// it takes.
struct FolderRoom
{
    int error = 0;
    long nameMax = 255;
    static FolderRoom of(int folderFd);
};

class RowChecker::InPlace
{
public:
    InPlace(const Plan &plan, bool live);

    RowCheck check(int row);
    int folderHandle() const { return m_folder.get(); }
    const QString &toName(int row) const { return m_toNames[size_t(row)]; }
    const struct stat &source() const { return m_source; }
    std::vector<int> order() const;

private:
    // A name in a folder: the folder as the first row that has its text,
    // the name as a view of the plan's text or of m_toNames.
    struct Key
    {
        int folder;
        QStringView name;
        friend bool operator==(const Key &a, const Key &b) { return a.folder == b.folder && a.name == b.name; }
        friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, key.folder, key.name); }
    };
    Key key(int row, QStringView name) const { return {m_folderOf[size_t(row)], name}; }
    // True when the row is to be renamed, as far as the plan tells.
    bool moves(int row) const;
    void enterFolder(int row);

    const Plan &m_plan;
    // A run looks at To by renaming without replacing; a preview looks.
    bool m_live;
    std::vector<int> m_folderOf;
    // Each From by its key, and the first row of each To.
    QHash<Key, int> m_fromRow;
    QHash<Key, int> m_firstTo;
    std::vector<QString> m_toNames;
    struct stat m_source {};
    // The folder of the last row looked at.
    QString m_folderText;
    bool m_folderKnown = false;
    UniqueFd m_folder;
    FolderRoom m_room;
};
