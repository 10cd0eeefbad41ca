#include "run/copy.h"

#include "core/paths.h"
#include "folders/folders.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <QRandomGenerator>

#include <memory>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

#ifdef Q_OS_LINUX
namespace {

// Large files go in chunks so the window can breathe between them; 8 MiB
// takes a few milliseconds from the page cache.
constexpr size_t kChunk = size_t(8) << 20;

// Plain words for the failures a user can act on; strerror's text would
// follow the C locale.
QString errorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("read-only file system");
    case EFBIG:
        return QStringLiteral("file too large for the destination");
    case ENAMETOOLONG:
        return QStringLiteral("name too long");
    case EISDIR:
        return QStringLiteral("a folder stands at the destination");
    case ENOENT:
        return QStringLiteral("no such file or folder");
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

// Removes a named temporary file unless released.
class TemporaryName
{
public:
    ~TemporaryName()
    {
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    void set(QByteArray path) { m_path = std::move(path); }
    const QByteArray &path() const { return m_path; }
    void release() { m_path.clear(); }

private:
    QByteArray m_path;
};

QByteArray temporaryName(const QByteArray &folder)
{
    return folder + ".zerofold-"
        + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
}

bool refusedBeforeStart(int error)
{
    // The kernel cannot do this copy for this pair of files; a slower way can.
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP
        || error == ENOTSUP || error == EBADF || error == ETXTBSY || error == EPERM;
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Copies the whole content of `in` (at offset 0) to `out` (empty, at
// offset 0). Returns 0 or an errno value.
int copyContent(int in, int out, off_t sizeHint, const YieldFn &yield)
{
    if (sizeHint > 0 && ::ioctl(out, FICLONE, in) == 0)
        return 0;

    // copy_file_range, then sendfile: both stay in the kernel. Either may
    // refuse before copying anything (other file system, old kernel); a
    // pseudo-file may claim a size and yield nothing, which the
    // read/write loop handles.
    for (int way = 0; way < 2; ++way) {
        off_t copied = 0;
        for (;;) {
            const ssize_t n = way == 0 ? ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0)
                                       : ::sendfile(out, in, nullptr, kChunk);
            if (n > 0) {
                copied += n;
                if (yield)
                    yield();
                continue;
            }
            if (n == 0) {
                if (copied > 0 || sizeHint == 0)
                    return 0;
                break;
            }
            if (errno == EINTR)
                continue;
            if (copied == 0 && refusedBeforeStart(errno))
                break;
            return errno;
        }
    }

    constexpr size_t kBuffer = 256 * 1024;
    std::unique_ptr<char[]> buffer(new char[kBuffer]);
    size_t sinceYield = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.get(), kBuffer);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (!writeAll(out, buffer.get(), size_t(n)))
            return errno;
        sinceYield += size_t(n);
        if (sinceYield >= kChunk && yield) {
            yield();
            sinceYield = 0;
        }
    }
}

} // namespace

namespace copydetail {

CopyResult copyFileReplacing(const QString &source, const QString &destination,
                             const YieldFn &yield, bool unnamedTemporary)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    const qsizetype slash = to.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray("./") : to.left(slash + 1);

    FileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!in.valid())
        return failed("cannot read the source", errno);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return failed("cannot read the source", errno);
    if (!S_ISREG(st.st_mode))
        return CopyResult::failure(QStringLiteral("the source is not a regular file"));

    // The copy is a new file: the source's permission bits without
    // set-id bits, always readable and writable by its owner; umask applies.
    const mode_t mode = (st.st_mode & 0777) | S_IRUSR | S_IWUSR;

    TemporaryName name;
    FileDescriptor out;
    bool named = !unnamedTemporary;
    if (unnamedTemporary) {
        out.reset(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (!out.valid()) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return failed("cannot write in the folder", errno);
            named = true;
        }
    }
    if (named) {
        for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
            const QByteArray path = temporaryName(folder);
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                name.set(path);
                out.reset(fd);
            } else if (errno != EEXIST) {
                return failed("cannot write in the folder", errno);
            }
        }
        if (!out.valid())
            return failed("cannot write in the folder", EEXIST);
    }

    if (const int error = copyContent(in.get(), out.get(), st.st_size, yield))
        return failed("copy failed", error);

    // Keep the modification time: people sort their copies by date too.
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::futimens(out.get(), times);

    if (!named) {
        // Give the finished copy a temporary name, then move it over the target.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(out.get());
        for (int attempt = 0; attempt < 100 && name.path().isEmpty(); ++attempt) {
            const QByteArray path = temporaryName(folder);
            int rc = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(),
                              AT_SYMLINK_FOLLOW);
            if (rc != 0 && errno != EEXIST)
                rc = ::linkat(out.get(), "", AT_FDCWD, path.constData(), AT_EMPTY_PATH);
            if (rc == 0)
                name.set(path);
            else if (errno != EEXIST)
                return failed("cannot write in the folder", errno);
        }
        if (name.path().isEmpty())
            return failed("cannot write in the folder", EEXIST);
    }
    if (const int error = out.close())
        return failed("copy failed", error);
    if (::rename(name.path().constData(), to.constData()) != 0)
        return failed("cannot replace the file", errno);
    name.release();
    return CopyResult::success();
}

} // namespace copydetail

CopyResult copyFileReplacing(const QString &source, const QString &destination,
                             const YieldFn &yield)
{
    return copydetail::copyFileReplacing(source, destination, yield, true);
}

#else

CopyResult copyFileReplacing(const QString &source, const QString &destination,
                             const YieldFn &yield)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return CopyResult::failure(QStringLiteral("cannot read the source: ") + in.errorString());
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return CopyResult::failure(QStringLiteral("cannot write in the folder: ")
                                   + out.errorString());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 sinceYield = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return CopyResult::failure(QStringLiteral("copy failed: ") + in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return CopyResult::failure(QStringLiteral("copy failed: ") + out.errorString());
        sinceYield += n;
        if (sinceYield >= (8 << 20) && yield) {
            yield();
            sinceYield = 0;
        }
    }
    if (!out.commit())
        return CopyResult::failure(QStringLiteral("cannot replace the file: ") + out.errorString());
    return CopyResult::success();
}

#endif

CopyResult copyFileChecked(const QString &source, const QString &destination,
                           const YieldFn &yield)
{
    if (source.trimmed().isEmpty() || destination.trimmed().isEmpty())
        return CopyResult::failure(QStringLiteral("no path given"));
    const QString from = normalizeSeparators(source);
    const QString to = normalizeSeparators(destination);
    if (!isExistingFile(from))
        return CopyResult::failure(QStringLiteral("the source file no longer exists"));
    if (!isFolder(folderPart(to)))
        return CopyResult::failure(QStringLiteral("the folder does not exist"));
    return copyFileReplacing(from, to, yield);
}
