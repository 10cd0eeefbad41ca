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
#include "folders/fsplatform.h"

#include <QFile>

#include <cerrno>
#include <csignal>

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
    fsplatform::DirectoryReader listing(folder);
    const uid_t self = ::geteuid();
    int removed = 0;
    while (const char *name = listing.next()) {
        const fsplatform::EntryKind type = listing.kind();
        if (name[0] != '.' || type == fsplatform::EntryKind::Folder || type == fsplatform::EntryKind::Other)
            continue;
        ownednames::Kind kind;
        const pid_t owner = ownednames::owner(name, &kind);
        if (owner == 0 || owner == ::getpid() || !isProcessGone(owner))
            continue;
        // A link is never one of ours.
        struct stat st {};
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != self || (kind == ownednames::Kind::CaseProbe && st.st_size != 0))
            continue;
        if (::unlinkat(folder, name, 0) == 0)
            ++removed;
    }
    return removed;
}
