// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The temporaries a copy is built in, and the clean-up of those (and of
// the case probes) a killed run left behind.
#include "run/copy.h"
#include "run/copyinternal.h"

#include "core/fd.h"
#include "core/ownednames.h"
#include "core/pathat.h"

#include <QFile>

#include <cerrno>
#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isProcessGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

namespace copydetail {

QByteArray temporaryName(qint64 pid, quint64 sequence)
{
    return ownednames::make(ownednames::Kind::Temporary, pid, sequence);
}

QByteArray nextTemporaryName()
{
    return ownednames::next(ownednames::Kind::Temporary);
}

TemporaryName::~TemporaryName()
{
    if (!m_name.isEmpty())
        ::unlinkat(m_folder, m_name.constData(), 0);
}

} // namespace copydetail

int removeAbandonedTemporaries(int folder)
{
    // A listing needs a descriptor of its own: the folder's may be a path
    // handle, and reading moves its position.
    UniqueFd fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return 0;
    DIR *listing = ::fdopendir(fd.get());
    if (!listing)
        return 0;
    const int dir = fd.release();
    const uid_t self = ::geteuid();
    int removed = 0;
    while (const dirent *entry = ::readdir(listing)) {
        if (entry->d_name[0] != '.' || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        ownednames::Kind kind;
        const pid_t owner = ownednames::owner(entry->d_name, &kind);
        if (owner == 0 || owner == ::getpid() || !isProcessGone(owner))
            continue;
        struct stat st {};
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != self || (kind == ownednames::Kind::CaseProbe && st.st_size != 0))
            continue;
        if (::unlinkat(dir, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}
