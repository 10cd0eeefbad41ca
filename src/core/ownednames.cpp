// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/ownednames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <atomic>
#include <cstring>

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace ownednames {
namespace {

// The machine is its id, its host name and the process-id namespace, so
// that two containers sharing a folder never take each other's process ids
// for their own.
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

constexpr QByteArrayView kPrefix = ".zf-";

QByteArrayView suffix(Kind kind)
{
    return kind == Kind::Temporary ? QByteArrayView(".tmp") : QByteArrayView(".case");
}

// Unique across the threads of this process; the name carries the process.
std::atomic<quint64> sequence{0};

} // namespace

QByteArray make(Kind kind, qint64 pid, quint64 number)
{
    return kPrefix.toByteArray() + machineTag() + '-' + QByteArray::number(pid) + '-'
        + QByteArray::number(number, 36) + suffix(kind).toByteArray();
}

QByteArray next(Kind kind)
{
    return make(kind, ::getpid(), sequence.fetch_add(1));
}

pid_t owner(QByteArrayView name, Kind *kind)
{
    if (!name.startsWith(kPrefix))
        return 0;
    Kind found = Kind::Temporary;
    if (!name.endsWith(suffix(found))) {
        found = Kind::CaseProbe;
        if (!name.endsWith(suffix(found)))
            return 0;
    }
    const QList<QByteArray> parts =
        name.sliced(kPrefix.size(), name.size() - kPrefix.size() - suffix(found).size()).toByteArray().split('-');
    if (parts.size() != 3 || parts[0] != machineTag())
        return 0;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    if (!ok || pid <= 0 || pid != pid_t(pid) || parts[1] != QByteArray::number(pid))
        return 0;
    parts[2].toULongLong(&ok, 36);
    if (!ok)
        return 0;
    if (kind)
        *kind = found;
    return pid_t(pid);
}

} // namespace ownednames
