// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/inplace.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes back a name this rename made, only while it still holds that file:
// another program may have put its own file there meanwhile.
void removeOwnName(int folder, const char *name, const struct stat &own)
{
    struct stat there {};
    if (::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == own.st_dev
        && there.st_ino == own.st_ino)
        ::unlinkat(folder, name, 0);
}

} // namespace

int renameWithoutReplacing(int folder, const char *from, const char *to)
{
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (!noReplaceRefused(errno))
        return errno;
    if (::linkat(folder, from, folder, to, 0) == 0) {
        if (::unlinkat(folder, from, 0) != 0) {
            const int error = errno;
            struct stat linked {};
            if (::fstatat(folder, from, &linked, AT_SYMLINK_NOFOLLOW) == 0)
                removeOwnName(folder, to, linked);
            return error;
        }
        return 0;
    }
    if (!linksRefused(errno))
        return errno;
    const int fd = ::openat(folder, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    struct stat placeholder {};
    const bool known = ::fstat(fd, &placeholder) == 0;
    ::close(fd);
    // Only our own empty file is ever replaced.
    struct stat there {};
    if (!known || ::fstatat(folder, to, &there, AT_SYMLINK_NOFOLLOW) != 0 || there.st_ino != placeholder.st_ino
        || there.st_size != 0)
        return EEXIST;
    if (::renameat(folder, from, folder, to) != 0) {
        const int error = errno;
        removeOwnName(folder, to, placeholder);
        return error;
    }
    return 0;
}
