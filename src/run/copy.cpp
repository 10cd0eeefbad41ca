// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Placing a copy: the temporary it is built in, its name given only when
// complete, and what may stand at the destination.
#include "run/copy.h"
#include "run/copyinternal.h"

#include "core/failure.h"
#include "core/fd.h"
#include "core/paths.h"

#include <QCoreApplication>
#include <QFile>

#include <unordered_map>
#include <vector>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace copydetail;

namespace {

struct FileId
{
    dev_t device;
    ino_t inode;
    friend bool operator==(const FileId &, const FileId &) = default;
};

struct FileIdHash
{
    size_t operator()(const FileId &id) const noexcept
    {
        return std::hash<quint64>()(quint64(id.inode) ^ (quint64(id.device) * 0x9e3779b97f4a7c15ull));
    }
};

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

struct FileCopier::State
{
    // The folder a copy by path goes to, opened once.
    QByteArray folderPath;
    UniqueFd folder;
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
    std::unordered_map<FileId, int, FileIdHash> placed;
    bool written = false;
    struct stat lastPlaced {};
    // The device of the folder last copied into, by its descriptor.
    int knownFolder = -1;
    dev_t folderDevice = 0;

    unsigned &refused(dev_t from, dev_t to)
    {
        for (Pair &pair : pairs) {
            if (pair.from == from && pair.to == to)
                return pair.refused;
        }
        pairs.push_back({from, to, 0});
        return pairs.back().refused;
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

    // Remembers the copy in `fd` as placed.
    void remember(int fd, int tag)
    {
        struct stat st {};
        if (::fstat(fd, &st) == 0)
            placedNow(st, tag);
        written = true;
    }

    void placedNow(const struct stat &st, int tag)
    {
        placed.insert_or_assign(FileId{st.st_dev, st.st_ino}, tag);
        lastPlaced = st;
        written = true;
    }

    CopyResult keepsTarget(int dir, const char *name, const struct stat &source) const;
    CopyResult copy(const QByteArray &from, int dir, const QByteArray &name,
                    const CopyOptions &options);
    CopyResult putUnnamed(UniqueFd &out, int dir, const QByteArray &name,
                          const struct stat &source, const CopyOptions &options);
    CopyResult putNamed(UniqueFd &out, TemporaryName &temporary, int dir,
                        const QByteArray &name, const struct stat &source,
                        const CopyOptions &options);
    // Puts the temporary over what stands at the destination, once it is
    // on disk: a power cut must not leave neither file.
    CopyResult replace(UniqueFd &out, TemporaryName &temporary, int dir, const QByteArray &name,
                       const CopyOptions &options);
};

// Why what stands at the destination must stay, or a success. A link there
// is replaced by the copy, never followed.
CopyResult FileCopier::State::keepsTarget(int dir, const char *name,
                                          const struct stat &source) const
{
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
        return CopyResult::success();
    if (S_ISDIR(st.st_mode))
        return CopyResult::failed(CopyFailure::TargetFolder);
    if (!S_ISREG(st.st_mode))
        return CopyResult::failed(CopyFailure::TargetNotFile);
    const auto earlier = placed.find(FileId{st.st_dev, st.st_ino});
    if (earlier != placed.end())
        return CopyResult::failed(CopyFailure::TargetPlaced, 0, earlier->second);
    if (st.st_dev == source.st_dev && st.st_ino == source.st_ino)
        return CopyResult::failed(CopyFailure::TargetIsSource);
    if (!(st.st_mode & S_IWUSR))
        return CopyResult::failed(CopyFailure::TargetReadOnly);
    if (::faccessat(dir, name, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
        return CopyResult::failed(CopyFailure::TargetDenied);
    return CopyResult::success();
}

CopyResult FileCopier::State::copy(const QByteArray &from, int dir, const QByteArray &name,
                                   const CopyOptions &options)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
        return CopyResult::failed(CopyFailure::NoName);

    // Non-blocking, so a FIFO put in the source's place cannot hang the run.
    UniqueFd in(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.valid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return CopyResult::failed(CopyFailure::SourceGone);
        return CopyResult::failed(CopyFailure::Source, errno);
    }
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return CopyResult::failed(CopyFailure::Source, errno);
    if (!S_ISREG(st.st_mode))
        return CopyResult::failed(CopyFailure::SourceNotFile);
    if (dir != knownFolder) {
        struct stat folderStat {};
        if (::fstat(dir, &folderStat) != 0)
            return CopyResult::failed(CopyFailure::Folder, errno);
        knownFolder = dir;
        folderDevice = folderStat.st_dev;
    }

    const mode_t mode = (st.st_mode & 0777) | S_IRUSR | S_IWUSR;

    // An empty file is whole as soon as it exists, so it needs no
    // temporary when nothing stands at the destination. A file that only
    // claims to be empty (as pseudo-files do) shows content when read.
    if (st.st_size == 0) {
        char probe;
        if (::pread(in.get(), &probe, 1, 0) == 0) {
            if (options.watch) {
                if (const int error = options.watch->placing(nullptr))
                    return CopyResult::failed(CopyFailure::Journal, error);
            }
            UniqueFd empty(::openat(dir, name.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (empty.valid()) {
                const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
                ::futimens(empty.get(), times);
                remember(empty.get(), options.tag);
                if (const int error = empty.close()) {
                    ::unlinkat(dir, name.constData(), 0);
                    return CopyResult::failed(CopyFailure::Content, error);
                }
                return CopyResult::success();
            }
        }
    }

    UniqueFd out;
    TemporaryName temporary(dir);
    bool unnamed = unnamedFiles;
    for (const dev_t device : namedOnly)
        unnamed = unnamed && device != folderDevice;
    if (unnamed) {
        out.reset(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (!out.valid()) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return CopyResult::failed(CopyFailure::Folder, errno);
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
            return CopyResult::failed(CopyFailure::Folder, errno);
        }
    }
    if (!out.valid())
        return CopyResult::failed(CopyFailure::Folder, EEXIST);

    // Fewer blocks than the size: the file has holes (as cp judges it).
    const bool sparse = st.st_size > 0 && st.st_blocks * 512 < st.st_size;
    const ContentContext context{refused(st.st_dev, folderDevice), buffer, options.yield,
                                 options.cancel};
    const int error = copyContent(in.get(), out.get(), st.st_size, sparse, context);
    if (error == kCancelled)
        return CopyResult::failed(CopyFailure::Cancelled);
    if (error == kShortRead)
        return CopyResult::failed(CopyFailure::ShortRead);
    if (error)
        return CopyResult::failed(CopyFailure::Content, error);
    // A file written to while it was copied may be torn anywhere.
    struct stat after {};
    if (::fstat(in.get(), &after) != 0)
        return CopyResult::failed(CopyFailure::Source, errno);
    if (after.st_size != st.st_size || !sameTime(after.st_mtim, st.st_mtim))
        return CopyResult::failed(CopyFailure::SourceChanged);

    // Keep the modification time: people sort their copies by date too.
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::futimens(out.get(), times);
    if (options.watch) {
        struct stat copy {};
        if (::fstat(out.get(), &copy) != 0)
            return CopyResult::failed(CopyFailure::Content, errno);
        if (const int error = options.watch->placing(&copy))
            return CopyResult::failed(CopyFailure::Journal, error);
    }

    return unnamed ? putUnnamed(out, dir, name, st, options)
                   : putNamed(out, temporary, dir, name, st, options);
}

CopyResult FileCopier::State::putUnnamed(UniqueFd &out, int dir, const QByteArray &name,
                                         const struct stat &source, const CopyOptions &options)
{
    const int tag = options.tag;
    // Nothing stands at the destination: naming the copy there is the
    // whole step, and cannot replace a file that appeared meanwhile.
    const int error = link(out.get(), dir, name.constData());
    if (error == 0) {
        remember(out.get(), tag);
        if (const int closeError = out.close()) {
            ::unlinkat(dir, name.constData(), 0);
            return CopyResult::failed(CopyFailure::Content, closeError);
        }
        return CopyResult::success();
    }
    if (error != EEXIST)
        return CopyResult::failed(CopyFailure::Folder, error);

    const CopyResult kept = keepsTarget(dir, name.constData(), source);
    if (!kept.ok)
        return kept;
    if (!options.replace)
        return CopyResult::failed(CopyFailure::TargetAppeared);
    TemporaryName temporary(dir);
    for (int attempt = 0; temporary.name().isEmpty() && attempt < 100; ++attempt) {
        QByteArray candidate = nextTemporaryName();
        const int linkError = link(out.get(), dir, candidate.constData());
        if (linkError == 0)
            temporary.set(std::move(candidate));
        else if (linkError != EEXIST)
            return CopyResult::failed(CopyFailure::Folder, linkError);
    }
    if (temporary.name().isEmpty())
        return CopyResult::failed(CopyFailure::Folder, EEXIST);
    return replace(out, temporary, dir, name, options);
}

CopyResult FileCopier::State::putNamed(UniqueFd &out, TemporaryName &temporary, int dir,
                                       const QByteArray &name, const struct stat &source,
                                       const CopyOptions &options)
{
    const int tag = options.tag;
    struct stat there {};
    if (::fstatat(dir, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        // Nothing there: the no-replace rename names the copy, and cannot
        // replace a file that appeared meanwhile.
        struct stat written {};
        if (::fstat(out.get(), &written) != 0)
            return CopyResult::failed(CopyFailure::Content, errno);
        if (const int error = out.close())
            return CopyResult::failed(CopyFailure::Content, error);
        if (::renameat2(dir, temporary.name().constData(), dir, name.constData(),
                        RENAME_NOREPLACE)
            == 0) {
            temporary.release();
            placedNow(written, tag);
            return CopyResult::success();
        }
        // EINVAL: a file system without the no-replace rename.
        if (errno != EEXIST && errno != EINVAL && errno != ENOSYS)
            return CopyResult::failed(CopyFailure::Folder, errno);
        // There, a second name made with link() cannot replace either;
        // the temporary's own name goes when it is dropped.
        if (errno != EEXIST && !options.replace) {
            if (::linkat(dir, temporary.name().constData(), dir, name.constData(), 0) == 0) {
                placedNow(written, tag);
                return CopyResult::success();
            }
            if (errno != EEXIST)
                return CopyResult::failed(CopyFailure::Folder, errno);
        }
    }
    const CopyResult kept = keepsTarget(dir, name.constData(), source);
    if (!kept.ok)
        return kept;
    if (!options.replace)
        return CopyResult::failed(CopyFailure::TargetAppeared);
    return replace(out, temporary, dir, name, options);
}

CopyResult FileCopier::State::replace(UniqueFd &out, TemporaryName &temporary, int dir,
                                      const QByteArray &name, const CopyOptions &options)
{
    if (!out.valid()) {
        out.reset(::openat(dir, temporary.name().constData(),
                           O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!out.valid())
            return CopyResult::failed(CopyFailure::Replace, errno);
    }
    struct stat written {};
    if (::fstat(out.get(), &written) != 0)
        return CopyResult::failed(CopyFailure::Content, errno);
    if (::fdatasync(out.get()) != 0)
        return CopyResult::failed(CopyFailure::Sync, errno);
    if (const int error = out.close())
        return CopyResult::failed(CopyFailure::Content, error);
    // The file there is kept (in the Trash) before the copy takes its
    // name, so the name never stands empty.
    if (options.watch) {
        if (const int error = options.watch->replacing(written, dir, name))
            return CopyResult::failed(CopyFailure::Trash, error);
    }
    if (::renameat(dir, temporary.name().constData(), dir, name.constData()) != 0)
        return CopyResult::failed(CopyFailure::Replace, errno);
    temporary.release();
    placedNow(written, options.tag);
    return CopyResult::success();
}

FileCopier::FileCopier() : m_state(std::make_unique<State>()) {}
FileCopier::~FileCopier() = default;

void FileCopier::setUnnamedFiles(bool allowed)
{
    m_state->unnamedFiles = allowed;
}

bool FileCopier::placed(quint64 device, quint64 inode, int *tag) const
{
    const auto found = m_state->placed.find(FileId{dev_t(device), ino_t(inode)});
    if (found == m_state->placed.end())
        return false;
    if (tag)
        *tag = found->second;
    return true;
}

bool FileCopier::takeWritten()
{
    return std::exchange(m_state->written, false);
}

const struct stat &FileCopier::lastPlaced() const
{
    return m_state->lastPlaced;
}

CopyResult FileCopier::copy(const QString &source, int folder, const QByteArray &name,
                            const CopyOptions &options)
{
    return m_state->copy(QFile::encodeName(source), folder, name, options);
}

CopyResult FileCopier::copy(const QString &source, const QString &destination,
                            const YieldFn &yield)
{
    const QByteArray to = QFile::encodeName(destination);
    const qsizetype slash = to.lastIndexOf('/');
    const QByteArray folderPart = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/")
                                                                           : to.left(slash);
    State &s = *m_state;
    if (!s.folder.valid() || folderPart != s.folderPath) {
        s.folderPath = folderPart;
        s.folder.reset(::open(folderPart.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        // The new folder may have the old one's descriptor number.
        s.knownFolder = -1;
        if (!s.folder.valid()) {
            const int error = errno;
            s.folderPath.clear();
            if (error == ENOENT || error == ENOTDIR)
                return CopyResult::failed(CopyFailure::FolderMissing);
            return CopyResult::failed(CopyFailure::Folder, error);
        }
    }
    CopyOptions options;
    options.yield = yield;
    return s.copy(QFile::encodeName(source), s.folder.get(), to.mid(slash + 1), options);
}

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
        return CopyResult::failed(CopyFailure::NoPath);
    return copyFileReplacing(normalizeSeparators(source), normalizeSeparators(destination), yield);
}

namespace {

QString withError(const QString &what, int error)
{
    return what + QStringLiteral(": ") + systemErrorText(error);
}

QString cannotReplace(const QString &why)
{
    return QCoreApplication::translate("Copy", "cannot replace the file") + QStringLiteral(": ") + why;
}

} // namespace

QString copyFailureText(const CopyResult &result)
{
    switch (result.failure) {
    case CopyFailure::None:
        return QString();
    case CopyFailure::NoPath:
        return QCoreApplication::translate("Copy", "no path given");
    case CopyFailure::NoName:
        return QCoreApplication::translate("Copy", "cannot write in the folder: no file name given");
    case CopyFailure::FolderMissing:
        return QCoreApplication::translate("Copy", "the folder does not exist");
    case CopyFailure::Folder:
        return withError(QCoreApplication::translate("Copy", "cannot write in the folder"), result.error);
    case CopyFailure::SourceGone:
        return QCoreApplication::translate("Copy", "the source file no longer exists");
    case CopyFailure::Source:
        return withError(QCoreApplication::translate("Copy", "cannot read the source"), result.error);
    case CopyFailure::SourceNotFile:
        return QCoreApplication::translate("Copy", "the source is not a file");
    case CopyFailure::Content:
        return withError(QCoreApplication::translate("Copy", "copy failed"), result.error);
    case CopyFailure::ShortRead:
        return QCoreApplication::translate("Copy", "copy failed: the source ended before its size");
    case CopyFailure::SourceChanged:
        return QCoreApplication::translate("Copy", "copy failed: the source changed while it was copied");
    case CopyFailure::TargetFolder:
        return cannotReplace(QCoreApplication::translate("Copy", "a folder stands at the destination"));
    case CopyFailure::TargetNotFile:
        return cannotReplace(QCoreApplication::translate("Copy", "something other than a file stands at the destination"));
    case CopyFailure::TargetIsSource:
        return cannotReplace(QCoreApplication::translate("Copy", "the destination is the source file itself"));
    case CopyFailure::TargetReadOnly:
        return cannotReplace(QCoreApplication::translate("Copy", "the file there is read-only"));
    case CopyFailure::TargetDenied:
        return cannotReplace(QCoreApplication::translate("Copy", "you may not write the file there"));
    case CopyFailure::TargetPlaced:
        return cannotReplace(QCoreApplication::translate("Copy", "this run wrote it for another file"));
    case CopyFailure::TargetAppeared:
        return QCoreApplication::translate("Copy", "a file appeared at the destination after the check, and it is kept");
    case CopyFailure::Replace:
        return withError(QCoreApplication::translate("Copy", "cannot replace the file"), result.error);
    case CopyFailure::Sync:
        return withError(QCoreApplication::translate("Copy", "not saved to disk"), result.error);
    case CopyFailure::Cancelled:
        return QCoreApplication::translate("Copy", "cancelled");
    case CopyFailure::Trash:
        return withError(QCoreApplication::translate("Copy", "the file there could not be kept in the Trash, so it is not replaced"), result.error);
    case CopyFailure::Journal:
        return withError(QCoreApplication::translate("Copy", "the run's journal cannot be written, so nothing is done that could not be undone"), result.error);
    }
    return QString();
}
