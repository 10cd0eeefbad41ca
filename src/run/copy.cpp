// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/copy.h"

#include "core/paths.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_LINUX
#include <QCryptographicHash>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

#ifdef Q_OS_LINUX
namespace {

// Large files go in chunks so the window can breathe between them. 2 MiB
// takes about a millisecond from the page cache; while the kernel holds
// writers back to catch up with the disk, 8 MiB chunks kept the window
// waiting up to 370 ms, 2 MiB ones about 15 ms.
constexpr off_t kChunk = off_t(2) << 20;

// Plain words for the failures a user can act on; strerror's text would
// follow the C locale.
QString errorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("Copy", "permission denied");
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("Copy", "the disk is full");
    case EROFS:
        return QStringLiteral("read-only file system");
    case EFBIG:
        return QCoreApplication::translate("Copy", "file too large for the destination");
    case ENAMETOOLONG:
        return QCoreApplication::translate("Copy", "name too long");
    case EISDIR:
        return QCoreApplication::translate("Copy", "a folder stands at the destination");
    case ENOENT:
        return QCoreApplication::translate("Copy", "no such file or folder");
    case EIO:
        return QStringLiteral("input/output error");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

CopyResult failed(const char *what, int error)
{
    return CopyResult::failure(QLatin1String(what) + QStringLiteral(": ") + errorText(error));
}

CopyResult failed(const char *what, const char *why)
{
    return CopyResult::failure(QLatin1String(what) + QStringLiteral(": ") + QLatin1String(why));
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and returns 0 or the error, which some file systems
    // report only here.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Removes a temporary name in a folder unless released.
class TemporaryName
{
public:
    explicit TemporaryName(int folder) : m_folder(folder) {}
    ~TemporaryName()
    {
        if (!m_name.isEmpty())
            ::unlinkat(m_folder, m_name.constData(), 0);
    }
    void set(QByteArray name) { m_name = std::move(name); }
    const QByteArray &name() const { return m_name; }
    void release() { m_name.clear(); }

private:
    int m_folder;
    QByteArray m_name;
};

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

QByteArray nextTemporaryName()
{
    return copydetail::temporaryName(::getpid(), temporarySequence.fetch_add(1));
}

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

// The ways of copying content, fastest first. The kernel may refuse each
// for a pair of file systems before copying anything.
enum Way : unsigned { Clone = 1, CopyRange = 2, SendFile = 4 };

bool refusedBeforeStart(int error)
{
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP
        || error == ENOTSUP || error == EBADF || error == ETXTBSY || error == EPERM
        || error == ENOTTY;
}

bool writeAll(int fd, const char *data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

// Copies content from `in` to the same offsets of `out`.
class ContentCopy
{
public:
    ContentCopy(int in, int out, unsigned &refused, std::unique_ptr<char[]> &buffer,
                const YieldFn &yield)
        : m_in(in), m_out(out), m_refused(refused), m_buffer(buffer), m_yield(yield)
    {
    }

    static constexpr size_t kBuffer = 256 * 1024;

    // The whole file. It stops at `size`, sparing the call that finds the
    // end. A size of 0 may be a pseudo-file whose content shows only when
    // read, and one read tells.
    int whole(off_t size, bool sparse)
    {
        if (size == 0)
            return readWrite(0, -1);
        if (!(m_refused & Clone)) {
            if (::ioctl(m_out, FICLONE, m_in) == 0)
                return 0;
            if (refusedBeforeStart(errno))
                m_refused |= Clone;
        }
        if (sparse) {
            const int result = extents(size);
            if (result != EINVAL)
                return result;
        }
        return range(0, size);
    }

private:
    // Only the data of a file with holes, so holes stay holes.
    int extents(off_t size)
    {
        off_t offset = 0;
        while (offset < size) {
            const off_t data = ::lseek(m_in, offset, SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO)
                    break;
                if (offset == 0 && refusedBeforeStart(errno))
                    return EINVAL;
                return errno;
            }
            off_t hole = ::lseek(m_in, data, SEEK_HOLE);
            if (hole < 0)
                return errno;
            hole = std::min(hole, size);
            if (data >= hole)
                break;
            if (const int error = range(data, hole - data))
                return error;
            offset = hole;
        }
        return ::ftruncate(m_out, size) == 0 ? 0 : errno;
    }

    // `length` bytes from `offset`, fewer if the file ends before.
    int range(off_t offset, off_t length)
    {
        off_t done = 0;
        for (const Way way : {CopyRange, SendFile}) {
            if (m_refused & way)
                continue;
            if (way == SendFile && ::lseek(m_out, offset + done, SEEK_SET) < 0)
                return errno;
            for (;;) {
                const off_t left = std::min(kChunk, length - done);
                if (left == 0)
                    return 0;
                loff_t from = offset + done;
                loff_t to = offset + done;
                const ssize_t n = way == CopyRange
                    ? ::copy_file_range(m_in, &from, m_out, &to, size_t(left), 0)
                    : ::sendfile(m_out, m_in, &from, size_t(left));
                if (n > 0) {
                    done += n;
                    if (m_yield && done < length)
                        m_yield();
                    continue;
                }
                if (n == 0)
                    return 0;
                if (errno == EINTR)
                    continue;
                if (done == 0 && refusedBeforeStart(errno)) {
                    m_refused |= way;
                    break;
                }
                return errno;
            }
        }
        return readWrite(offset + done, length - done);
    }

    // `length` bytes from `offset`, or to the end when negative.
    int readWrite(off_t offset, off_t length)
    {
        // An empty file, the common case here, needs no buffer.
        char first[512];
        char *buffer = first;
        size_t size = sizeof first;
        off_t sinceYield = 0;
        while (length != 0) {
            const size_t want = length < 0 ? size : size_t(std::min(off_t(size), length));
            const ssize_t n = ::pread(m_in, buffer, want, offset);
            if (n == 0)
                return 0;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (!writeAll(m_out, buffer, size_t(n), offset))
                return errno;
            if (buffer == first) {
                if (!m_buffer)
                    m_buffer.reset(new char[kBuffer]);
                buffer = m_buffer.get();
                size = kBuffer;
            }
            offset += n;
            if (length > 0)
                length -= n;
            sinceYield += n;
            if (sinceYield >= kChunk && m_yield) {
                m_yield();
                sinceYield = 0;
            }
        }
        return 0;
    }

    int m_in;
    int m_out;
    unsigned &m_refused;
    std::unique_ptr<char[]> &m_buffer;
    const YieldFn &m_yield;
};

// Why what stands at the destination must stay, or nullptr. A link there
// is replaced, not the file it leads to, so only that file's kind counts.
const char *keepsTarget(int folder, const char *name, const struct stat &source)
{
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return nullptr;
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::fstatat(folder, name, &st, 0) != 0)
        return nullptr;
    if (S_ISDIR(st.st_mode))
        return "a folder stands at the destination";
    if (!S_ISREG(st.st_mode))
        return "something other than a file stands at the destination";
    if (st.st_dev == source.st_dev && st.st_ino == source.st_ino)
        return "the destination is the source file itself";
    if (!link && !(st.st_mode & S_IWUSR))
        return "the file there is read-only";
    return nullptr;
}

bool isProcessGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

struct FileCopier::State
{
    QByteArray folderPath;
    FileDescriptor folder;
    dev_t folderDevice = 0;
    std::unique_ptr<char[]> buffer;
    // Ways refused per pair of devices.
    struct Pair
    {
        dev_t from;
        dev_t to;
        unsigned refused;
    };
    std::vector<Pair> pairs;
    // Devices without unnamed files.
    std::vector<dev_t> namedOnly;
    bool unnamedFiles = true;
    // Linking a descriptor needs a capability before Linux 6.10; the
    // /proc path does not.
    bool linkThroughProc = false;

    unsigned &refused(dev_t from, dev_t to)
    {
        for (Pair &pair : pairs) {
            if (pair.from == from && pair.to == to)
                return pair.refused;
        }
        pairs.push_back({from, to, 0});
        return pairs.back().refused;
    }

    // The destination's folder, opened once while the copies go there.
    int openFolder(const QByteArray &path)
    {
        if (!folder.valid() || path != folderPath) {
            folderPath = path;
            folder.reset(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            struct stat st {};
            if (!folder.valid() || ::fstat(folder.get(), &st) != 0) {
                const int error = errno;
                folder.reset(-1);
                folderPath.clear();
                errno = error;
                return -1;
            }
            folderDevice = st.st_dev;
        }
        return folder.get();
    }

    // Gives the unnamed file `fd` the name `name`, never replacing.
    int link(int fd, int dir, const char *name)
    {
        if (!linkThroughProc) {
            if (::linkat(fd, "", dir, name, AT_EMPTY_PATH) == 0)
                return 0;
            if (errno != ENOENT && errno != EPERM)
                return errno;
        }
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, self.constData(), dir, name, AT_SYMLINK_FOLLOW) == 0) {
            linkThroughProc = true;
            return 0;
        }
        if (errno == EEXIST)
            linkThroughProc = true;
        return errno;
    }

    CopyResult copy(const QByteArray &from, const QByteArray &to, const YieldFn &yield);
    CopyResult putUnnamed(FileDescriptor &out, int dir, const QByteArray &name,
                          const struct stat &source);
    CopyResult putNamed(FileDescriptor &out, TemporaryName &temporary, int dir,
                        const QByteArray &name, const struct stat &source);
    // Puts the temporary over what stands at the destination.
    CopyResult replace(FileDescriptor &out, TemporaryName &temporary, int dir,
                       const QByteArray &name);
};

CopyResult FileCopier::State::copy(const QByteArray &from, const QByteArray &to,
                                   const YieldFn &yield)
{
    const qsizetype slash = to.lastIndexOf('/');
    const QByteArray folderPart = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/")
                                                                           : to.left(slash);
    const QByteArray name = to.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return failed("cannot write in the folder", "no file name given");

    const int dir = openFolder(folderPart);
    if (dir < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return CopyResult::failure(QCoreApplication::translate("Copy", "the folder does not exist"));
        return failed("cannot write in the folder", errno);
    }

    // Non-blocking, so a FIFO put in the source's place cannot hang the run.
    FileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.valid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return CopyResult::failure(QCoreApplication::translate("Copy", "the source file no longer exists"));
        return failed("cannot read the source", errno);
    }
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return failed("cannot read the source", errno);
    if (!S_ISREG(st.st_mode))
        return CopyResult::failure(QCoreApplication::translate("Copy", "the source is not a file"));

    const mode_t mode = (st.st_mode & 0777) | S_IRUSR | S_IWUSR;

    // An empty file is whole as soon as it exists, so it needs no
    // temporary when nothing stands at the destination. A file that only
    // claims to be empty (as pseudo-files do) shows content when read.
    if (st.st_size == 0) {
        char probe;
        if (::pread(in.get(), &probe, 1, 0) == 0) {
            FileDescriptor empty(::openat(dir, name.constData(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (empty.valid()) {
                const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
                ::futimens(empty.get(), times);
                if (const int error = empty.close()) {
                    ::unlinkat(dir, name.constData(), 0);
                    return failed("copy failed", error);
                }
                return CopyResult::success();
            }
        }
    }

    FileDescriptor out;
    TemporaryName temporary(dir);
    bool unnamed = unnamedFiles;
    for (const dev_t device : namedOnly)
        unnamed = unnamed && device != folderDevice;
    if (unnamed) {
        out.reset(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (!out.valid()) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return failed("cannot write in the folder", errno);
            namedOnly.push_back(folderDevice);
            unnamed = false;
        }
    }
    for (int attempt = 0; !out.valid() && attempt < 100; ++attempt) {
        QByteArray candidate = nextTemporaryName();
        const int fd = ::openat(dir, candidate.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            temporary.set(std::move(candidate));
            out.reset(fd);
        } else if (errno != EEXIST) {
            return failed("cannot write in the folder", errno);
        }
    }
    if (!out.valid())
        return failed("cannot write in the folder", EEXIST);

    // Fewer blocks than the size: the file has holes (as cp judges it).
    const bool sparse = st.st_size > 0 && st.st_blocks * 512 < st.st_size;
    ContentCopy content(in.get(), out.get(), refused(st.st_dev, folderDevice), buffer, yield);
    if (const int error = content.whole(st.st_size, sparse))
        return failed("copy failed", error);

    // Keep the modification time: people sort their copies by date too.
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::futimens(out.get(), times);

    return unnamed ? putUnnamed(out, dir, name, st) : putNamed(out, temporary, dir, name, st);
}

CopyResult FileCopier::State::putUnnamed(FileDescriptor &out, int dir, const QByteArray &name,
                                         const struct stat &source)
{
    // Nothing stands at the destination: naming the copy there is the
    // whole step, and cannot replace a file that appeared meanwhile.
    const int error = link(out.get(), dir, name.constData());
    if (error == 0) {
        if (const int closeError = out.close()) {
            ::unlinkat(dir, name.constData(), 0);
            return failed("copy failed", closeError);
        }
        return CopyResult::success();
    }
    if (error != EEXIST)
        return failed("cannot write in the folder", error);

    if (const char *why = keepsTarget(dir, name.constData(), source))
        return failed("cannot replace the file", why);
    TemporaryName temporary(dir);
    for (int attempt = 0; temporary.name().isEmpty() && attempt < 100; ++attempt) {
        QByteArray candidate = nextTemporaryName();
        const int linkError = link(out.get(), dir, candidate.constData());
        if (linkError == 0)
            temporary.set(std::move(candidate));
        else if (linkError != EEXIST)
            return failed("cannot write in the folder", linkError);
    }
    if (temporary.name().isEmpty())
        return failed("cannot write in the folder", EEXIST);
    return replace(out, temporary, dir, name);
}

CopyResult FileCopier::State::putNamed(FileDescriptor &out, TemporaryName &temporary, int dir,
                                       const QByteArray &name, const struct stat &source)
{
    if (const int error = out.close())
        return failed("copy failed", error);
    if (::renameat2(dir, temporary.name().constData(), dir, name.constData(), RENAME_NOREPLACE)
        == 0) {
        temporary.release();
        return CopyResult::success();
    }
    // EINVAL: a file system without the no-replace rename.
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS)
        return failed("cannot write in the folder", errno);
    if (const char *why = keepsTarget(dir, name.constData(), source))
        return failed("cannot replace the file", why);
    return replace(out, temporary, dir, name);
}

CopyResult FileCopier::State::replace(FileDescriptor &out, TemporaryName &temporary, int dir,
                                      const QByteArray &name)
{
    if (out.valid()) {
        if (const int error = out.close())
            return failed("copy failed", error);
    }
    if (::renameat(dir, temporary.name().constData(), dir, name.constData()) != 0)
        return failed("cannot replace the file", errno);
    temporary.release();
    return CopyResult::success();
}

FileCopier::FileCopier() : m_state(std::make_unique<State>()) {}
FileCopier::~FileCopier() = default;

void FileCopier::setUnnamedFiles(bool allowed)
{
    m_state->unnamedFiles = allowed;
}

CopyResult FileCopier::copy(const QString &source, const QString &destination,
                            const YieldFn &yield)
{
    return m_state->copy(QFile::encodeName(source), QFile::encodeName(destination), yield);
}

int removeAbandonedTemporaries(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR *listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return 0;
    }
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
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != self)
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

namespace copydetail {

QByteArray temporaryName(qint64 pid, quint64 sequence)
{
    return kTemporaryPrefix + machineTag() + '-' + QByteArray::number(pid) + '-'
        + QByteArray::number(sequence, 36) + kTemporarySuffix;
}

} // namespace copydetail

#else

struct FileCopier::State
{
};

FileCopier::FileCopier() : m_state(std::make_unique<State>()) {}
FileCopier::~FileCopier() = default;

void FileCopier::setUnnamedFiles(bool) {}

CopyResult FileCopier::copy(const QString &source, const QString &destination,
                            const YieldFn &yield)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return CopyResult::failure(QCoreApplication::translate("Copy", "cannot read the source: ") + in.errorString());
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return CopyResult::failure(QCoreApplication::translate("Copy", "cannot write in the folder: ")
                                   + out.errorString());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 sinceYield = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return CopyResult::failure(QCoreApplication::translate("Copy", "copy failed: ") + in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return CopyResult::failure(QCoreApplication::translate("Copy", "copy failed: ") + out.errorString());
        sinceYield += n;
        if (sinceYield >= (8 << 20) && yield) {
            yield();
            sinceYield = 0;
        }
    }
    if (!out.commit())
        return CopyResult::failure(QCoreApplication::translate("Copy", "cannot replace the file: ") + out.errorString());
    return CopyResult::success();
}

int removeAbandonedTemporaries(const QString &)
{
    return 0;
}

#endif

CopyResult copyFileReplacing(const QString &source, const QString &destination,
                             const YieldFn &yield)
{
    FileCopier copier;
    return copier.copy(source, destination, yield);
}

CopyResult copyFileChecked(const QString &source, const QString &destination,
                           const YieldFn &yield)
{
    if (source.trimmed().isEmpty() || destination.trimmed().isEmpty())
        return CopyResult::failure(QCoreApplication::translate("Copy", "no path given"));
    return copyFileReplacing(normalizeSeparators(source), normalizeSeparators(destination), yield);
}
