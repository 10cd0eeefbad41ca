// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/pathat.h"

#include <cerrno>
#include <climits>

PathAt::PathAt(const QByteArray &path) : m_path(path)
{
    // A short path keeps no handle, so dir() is AT_FDCWD and rest() is the whole path.
    if (path.size() < PATH_MAX)
        return;
    qsizetype start = 0;
    if (path.startsWith('/')) {
        // An absolute path starts from a handle on "/", with its leading slashes skipped.
        m_dir.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        while (start < path.size() && path.at(start) == '/')
            ++start;
    }
    while (path.size() - start >= PATH_MAX) {
        // As many whole names as one call takes.
        const qsizetype cut = path.lastIndexOf('/', start + PATH_MAX - 2);
        // No slash in reach means one name too long for any call.
        if (cut <= start) {
            m_error = ENAMETOOLONG;
            break;
        }
        const QByteArray part = path.mid(start, cut - start);
        // Each part opens relative to the handle before it; before the first, dir() is AT_FDCWD.
        // O_PATH takes no read access.
        const int fd = ::openat(dir(), part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            m_error = errno;
            break;
        }
        m_dir.reset(fd);
        start = cut;
        while (start < path.size() && path.at(start) == '/')
            ++start;
    }
    m_restAt = start;
    // A path that ends in its separators names the last folder opened.
    if (m_error == 0 && start == path.size()) {
        m_path = QByteArrayLiteral(".");
        m_restAt = 0;
    }
    // Dropping the handle on error makes dir() return -1, so the *at calls fail too.
    if (m_error)
        m_dir.reset();
}

int openPath(const QByteArray &path, int flags, mode_t mode)
{
    // On failure, errno is set to the stored error and -1 is returned, as open would do.
    const PathAt at(path);
    if (!at.ok()) {
        errno = at.error();
        return -1;
    }
    return ::openat(at.dir(), at.rest(), flags, mode);
}

int statPath(const QByteArray &path, struct stat *st, int flags)
{
    const PathAt at(path);
    if (!at.ok()) {
        errno = at.error();
        return -1;
    }
    return ::fstatat(at.dir(), at.rest(), st, flags);
}
