// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/fd.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

// A path of any length, as the kernel reads it whole. The kernel takes at
// most PATH_MAX bytes at once; the leading folders of a longer path are
// opened a part at a time, each part relative to the handle of the one
// before, so links and ".." come out as they would. The rest is then named
// relative to the last of them: use dir() and rest() with the *at calls.
class PathAt
{
public:
    explicit PathAt(const QByteArray &path);

    // False when the leading folders of a long path could not be opened;
    // error() says why, and the *at calls then fail with it too.
    bool ok() const { return m_error == 0; }
    int error() const { return m_error; }
    int dir() const { return m_dir.valid() ? m_dir.get() : m_error ? -1 : AT_FDCWD; }
    const char *rest() const { return m_path.constData() + m_restAt; }

private:
    QByteArray m_path;
    qsizetype m_restAt = 0;
    UniqueFd m_dir;
    int m_error = 0;
};

// open() and fstatat(AT_FDCWD, ...) for a path of any length; errno set as
// they set it.
int openPath(const QByteArray &path, int flags, mode_t mode = 0);
int statPath(const QByteArray &path, struct stat *st, int flags = 0);
