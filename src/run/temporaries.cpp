// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The temporaries a copy is built in: their names, which tell the machine
// and the process that made them, and the clean-up of those a killed run
// left behind.
#include "run/copy.h"
#include "run/copyinternal.h"

#include "core/fd.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Temporary names carry the machine and the process, so a later run can
// tell which ones were left by a process that is gone. The machine is its
// id, its host name and the process-id namespace, so that two containers
// sharing a folder never take each other's process ids for their own.
const QByteArray &machineTag()
{
    static const QByteArray tag = [] {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QFile id(QStringLiteral("/etc/machine-id"));
        if (id.open(QIODevice::ReadOnly))
            hash.addData(id.read(64));
        struct utsname names {};
        if (::uname(&names) == 0)
            hash.addData(QByteArrayView(names.nodename));
        struct stat ns {};
        if (::stat("/proc/self/ns/pid", &ns) == 0)
            hash.addData(QByteArray::number(quint64(ns.st_ino)));
        quint32 value = 0;
        std::memcpy(&value, hash.result().constData(), sizeof value);
        // Six base-36 digits: 31 bits, short enough to keep names short.
        return QByteArray::number(value % 2176782336u, 36).rightJustified(6, '0');
    }();
    return tag;
}

const QByteArray kTemporaryPrefix = QByteArrayLiteral(".zf-");
const QByteArray kTemporarySuffix = QByteArrayLiteral(".tmp");

// Unique across the copiers of this process; the name carries the process.
std::atomic<quint64> temporarySequence{0};

// The process id in one of this machine's temporary names, or 0.
pid_t temporaryOwner(const QByteArray &name)
{
    if (!name.startsWith(kTemporaryPrefix) || !name.endsWith(kTemporarySuffix))
        return 0;
    const QList<QByteArray> parts =
        name.mid(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size()
                                              - kTemporarySuffix.size())
            .split('-');
    if (parts.size() != 3 || parts[0] != machineTag())
        return 0;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    if (!ok || pid <= 0 || pid != pid_t(pid) || parts[1] != QByteArray::number(pid))
        return 0;
    parts[2].toULongLong(&ok, 36);
    return ok ? pid_t(pid) : 0;
}

bool isProcessGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

namespace copydetail {

QByteArray temporaryName(qint64 pid, quint64 sequence)
{
    return kTemporaryPrefix + machineTag() + '-' + QByteArray::number(pid) + '-'
        + QByteArray::number(sequence, 36) + kTemporarySuffix;
}

QByteArray nextTemporaryName()
{
    return temporaryName(::getpid(), temporarySequence.fetch_add(1));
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
        const QByteArray name(entry->d_name);
        const pid_t owner = temporaryOwner(name);
        if (owner == 0 || owner == ::getpid() || !isProcessGone(owner))
            continue;
        struct stat st {};
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != self)
            continue;
        if (::unlinkat(dir, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

int removeAbandonedTemporaries(const QString &folder)
{
    const UniqueFd fd(::open(QFile::encodeName(folder).constData(),
                             O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() ? removeAbandonedTemporaries(fd.get()) : 0;
}
