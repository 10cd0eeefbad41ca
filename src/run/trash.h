// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/fd.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>

// A trash folder in the freedesktop.org layout:
// files/ holds what was thrown away, info/NAME.trashinfo where it came
// from and when, so any desktop's trash can show and restore it. There is
// one per file system: the home trash ($XDG_DATA_HOME/Trash) for the
// home's, and $topdir/.Trash/$uid or $topdir/.Trash-$uid for others.
class TrashCan
{
public:
    // The trash for files in the open folder `folder`, whose path is
    // `folderPath`, made as needed. None where the folder's file system
    // can have none (its top cannot be written, or a folder there is a
    // link or not ours).
    static std::optional<TrashCan> forFolder(int folder, const QString &folderPath, const QString &dataHome);
    // True when forFolder() would give one; makes nothing.
    static bool available(int folder, const QString &folderPath, const QString &dataHome);

    // Where it is: the folder holding files/ and info/.
    const QString &path() const { return m_path; }
    int filesFolder() const { return m_files.get(); }
    int infoFolder() const { return m_info.get(); }

    // Writes info/NAME.trashinfo for `original` (absolute), made anew
    // with a name no file of the trash has; NAME goes to `name`. 0 or the
    // error.
    int reserve(const QString &original, QByteArray &name);
    // Takes back a reservation or a trashed file's info.
    void dropInfo(const QByteArray &name);

private:
    TrashCan() = default;
    QString m_path;
    // Path= is absolute in the home trash and relative to the top folder
    // of the file system in the others.
    QString m_relativeTo;
    UniqueFd m_files;
    UniqueFd m_info;
};

// $XDG_DATA_HOME, by default ~/.local/share.
QString defaultDataHome();

// The name in info/ of what stands in files/ as `name`.
inline QByteArray trashInfoName(const QByteArray &name)
{
    return name + ".trashinfo";
}

// The trash folder, with its files/ and info/, at `path`, opened; false
// when it is not there or not a plain folder.
bool openTrash(const QString &path, UniqueFd &files, UniqueFd &info);
