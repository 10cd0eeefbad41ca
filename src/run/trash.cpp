// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Finding and making the trash of a file system, and the .trashinfo files.
#include "run/trash.h"

#include "core/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool deviceOf(const QByteArray &path, dev_t &device)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return false;
    device = st.st_dev;
    return true;
}

// The path the kernel has for an open folder.
QByteArray pathOf(int fd)
{
    char buffer[4096];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(self.constData(), buffer, sizeof buffer);
    return n > 0 && size_t(n) < sizeof buffer ? QByteArray(buffer, n) : QByteArray();
}

// The folder at the top of the file system that holds `path`.
QByteArray topOf(const QByteArray &path, dev_t device)
{
    QByteArray top = path;
    while (top.size() > 1) {
        const qsizetype slash = top.lastIndexOf('/');
        const QByteArray parent = slash <= 0 ? QByteArray("/") : top.left(slash);
        dev_t parentDevice = 0;
        if (!deviceOf(parent, parentDevice) || parentDevice != device)
            break;
        top = parent;
    }
    return top;
}

// A folder of ours, 0700, made if missing; never a link.
int ownFolder(int parent, const char *name, bool make)
{
    if (make && ::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString defaultDataHome()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

bool openTrash(const QString &path, UniqueFd &files, UniqueFd &info)
{
    const UniqueFd trash(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!trash.valid())
        return false;
    files.reset(::openat(trash.get(), "files", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    info.reset(::openat(trash.get(), "info", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return files.valid() && info.valid();
}

namespace {

// Where the trash of a folder's file system is, before anything is made:
// the open folder that holds (or is to hold) it and its name there.
struct TrashSpot
{
    UniqueFd parent;
    QByteArray name;
    QString path;
    QString relativeTo; // empty for the home trash
};

std::optional<TrashSpot> spotFor(const struct stat &folderStat, int folder, const QString &folderPath,
                                 const QString &dataHome, bool make)
{
    TrashSpot spot;
    // The home trash, where the home's data folder is on the same file
    // system (the nearest folder of it that exists tells).
    QString home = dataHome;
    dev_t homeDevice = 0;
    while (!home.isEmpty() && !deviceOf(QFile::encodeName(home), homeDevice))
        home = home.section(QLatin1Char('/'), 0, -2);
    if (!home.isEmpty() && homeDevice == folderStat.st_dev) {
        if (make && !QDir().mkpath(dataHome))
            return std::nullopt;
        spot.parent.reset(::open(QFile::encodeName(make ? dataHome : home).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        spot.name = make || home == dataHome ? QByteArray("Trash") : QByteArray();
        spot.path = dataHome + QStringLiteral("/Trash");
        return spot.parent.valid() ? std::optional<TrashSpot>(std::move(spot)) : std::nullopt;
    }
    QByteArray where = pathOf(folder);
    if (where.isEmpty())
        where = QFile::encodeName(folderPath);
    const QByteArray top = topOf(where, folderStat.st_dev);
    UniqueFd topFd(::open(top.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!topFd.valid())
        return std::nullopt;
    const QByteArray uid = QByteArray::number(::geteuid());
    const QString topText = QFile::decodeName(top == "/" ? QByteArray() : top);
    spot.relativeTo = topText + QLatin1Char('/');
    // $topdir/.Trash shared by all, sticky, never a link, with a folder of
    // ours in it; else one of our own beside it.
    struct stat shared {};
    if (::fstatat(topFd.get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode)
        && (shared.st_mode & S_ISVTX)) {
        UniqueFd sharedFd(::openat(topFd.get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat own {};
        if (sharedFd.valid()
            && (::fstatat(sharedFd.get(), uid.constData(), &own, AT_SYMLINK_NOFOLLOW) == 0
                || ::faccessat(sharedFd.get(), ".", W_OK | X_OK, AT_EACCESS) == 0)) {
            spot.parent = std::move(sharedFd);
            spot.name = uid;
            spot.path = topText + QStringLiteral("/.Trash/") + QString::fromLatin1(uid);
            return spot;
        }
    }
    spot.parent = std::move(topFd);
    spot.name = ".Trash-" + uid;
    spot.path = topText + QStringLiteral("/.Trash-") + QString::fromLatin1(uid);
    return spot;
}

} // namespace

bool TrashCan::available(int folder, const QString &folderPath, const QString &dataHome)
{
    struct stat folderStat {};
    if (::fstat(folder, &folderStat) != 0)
        return false;
    const std::optional<TrashSpot> spot = spotFor(folderStat, folder, folderPath, dataHome, false);
    if (!spot)
        return false;
    // There already, or it can be made where it goes.
    if (!spot->name.isEmpty()) {
        struct stat there {};
        if (::fstatat(spot->parent.get(), spot->name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
            return S_ISDIR(there.st_mode) && there.st_uid == ::geteuid() && there.st_dev == folderStat.st_dev;
    }
    return ::faccessat(spot->parent.get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

std::optional<TrashCan> TrashCan::forFolder(int folder, const QString &folderPath, const QString &dataHome)
{
    struct stat folderStat {};
    if (::fstat(folder, &folderStat) != 0)
        return std::nullopt;
    const std::optional<TrashSpot> spot = spotFor(folderStat, folder, folderPath, dataHome, true);
    if (!spot)
        return std::nullopt;
    const UniqueFd trash(ownFolder(spot->parent.get(), spot->name.constData(), true));
    if (!trash.valid())
        return std::nullopt;
    TrashCan can;
    can.m_path = spot->path;
    can.m_relativeTo = spot->relativeTo;
    can.m_files.reset(ownFolder(trash.get(), "files", true));
    can.m_info.reset(ownFolder(trash.get(), "info", true));
    if (!can.m_files.valid() || !can.m_info.valid())
        return std::nullopt;
    struct stat filesStat {};
    // Files go in by a rename or a link: only on the folder's file system.
    if (::fstat(can.m_files.get(), &filesStat) != 0 || filesStat.st_dev != folderStat.st_dev)
        return std::nullopt;
    return can;
}

int TrashCan::reserve(const QString &original, QByteArray &name)
{
    QString shown = original;
    if (!m_relativeTo.isEmpty() && shown.startsWith(m_relativeTo))
        shown = shown.mid(m_relativeTo.size());
    const QByteArray info = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(shown, "/") + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
    QByteArray base = QFile::encodeName(original.section(QLatin1Char('/'), -1));
    // The info file's name must fit too.
    if (base.size() + 16 > 255)
        base = base.left(200);
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QByteArray candidate = attempt == 1 ? base : base + '.' + QByteArray::number(attempt);
        struct stat st {};
        if (::fstatat(m_files.get(), candidate.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        const UniqueFd fd(::openat(m_info.get(), trashInfoName(candidate).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        if (const int error = writeFully(fd.get(), info.constData(), size_t(info.size()))) {
            ::unlinkat(m_info.get(), trashInfoName(candidate).constData(), 0);
            return error;
        }
        name = candidate;
        return 0;
    }
    return EEXIST;
}

void TrashCan::dropInfo(const QByteArray &name)
{
    ::unlinkat(m_info.get(), trashInfoName(name).constData(), 0);
}
