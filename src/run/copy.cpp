// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Placing a copy: the temporary it is built in, its name given only when
// complete, and what may stand at the destination.
#include "run/copy.h"
#include "run/copyinternal.h"
#include "run/inplace.h"

#include "core/failure.h"
#include "core/fd.h"
#include "core/fileid.h"
#include "core/pathat.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace copydetail;

namespace {

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Where no lease could be had: a source written to while it was copied may
// be torn anywhere. Its size and times say so (the change time also moves
// when a writer puts the modification time back), and its path must still
// lead to the file that was copied, or another was put in its place.
CopyResult sourceChanged(int in, const QByteArray &path, const struct stat &before)
{
    struct stat after {};
    if (::fstat(in, &after) != 0)
        return CopyResult::failed(CopyFailure::Source, errno);
    if (after.st_size != before.st_size || !sameTime(after.st_mtim, before.st_mtim)
        || !sameTime(after.st_ctim, before.st_ctim))
        return CopyResult::failed(CopyFailure::SourceChanged);
    struct stat now {};
    if (statPath(path, &now) != 0 || FileId::of(now) != FileId::of(before))
        return CopyResult::failed(CopyFailure::SourceChanged);
    return CopyResult::success();
}

// Gives `temporary` a fresh name that `take` claims in the folder (0 or
// the error): 0, the error, or EEXIST when every name tried was taken.
template<typename Take>
int claimTemporaryName(TemporaryName &temporary, Take take)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = nextTemporaryName();
        const int error = take(candidate.constData());
        if (error == 0) {
            temporary.set(std::move(candidate));
            return 0;
        }
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

// A copy's data on disk: 0 or the error. A large file's takes seconds,
// in one call: the caller keeps yielding meanwhile.
int saveToDisk(int file, const CopyOptions &options)
{
    if (options.syncing)
        options.syncing();
    return whileYielding(options.yield, [file] { return ::fdatasync(file) == 0 ? 0 : errno; });
}

} // namespace

struct FileCopier::State
{
    std::unique_ptr<char[]> buffer;
    // Ways refused per pair of devices.
    struct Pair
    {
        dev_t from;
        dev_t to;
        unsigned refused;
    };
    std::vector<Pair> pairs;
    // Devices without unnamed files, without the no-replace rename, and
    // without hard links.
    std::vector<dev_t> namedOnly;
    std::vector<dev_t> noNoReplace;
    std::vector<dev_t> noLinks;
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
        placed.insert_or_assign(FileId::of(st), tag);
        lastPlaced = st;
        written = true;
    }

    bool lacks(const std::vector<dev_t> &devices) const
    {
        return std::find(devices.begin(), devices.end(), folderDevice) != devices.end();
    }

    // The source of one copy, open.
    struct Source
    {
        UniqueFd fd;
        Lease lease = Lease::None;
        struct stat st {};
    };

    CopyResult keepsTarget(int dir, const char *name, const struct stat &source) const;
    // A file stands at the destination: a success when the copy may
    // replace it.
    CopyResult mayReplace(int dir, const QByteArray &name, const struct stat &source,
                          const CopyOptions &options) const;
    // The file in `file` just got its name: remembered as placed and
    // closed; a close that fails takes the name away again.
    CopyResult named(UniqueFd &file, int dir, const QByteArray &name, int tag);
    CopyResult openSource(const QByteArray &from, Source &source) const;
    // Learns the device of the folder copied into.
    CopyResult learnFolder(int dir);
    std::optional<CopyResult> placeEmpty(const Source &source, int dir, const QByteArray &name, mode_t mode,
                                         const CopyOptions &options);
    CopyResult openTemporary(UniqueFd &out, TemporaryName &temporary, bool &unnamed, int dir, mode_t mode);
    CopyResult copyContentOf(const Source &source, const QByteArray &from, int out, const CopyOptions &options);
    CopyResult finishCopy(int out, const struct stat &source, const CopyOptions &options);
    int placeNew(UniqueFd &out, TemporaryName &temporary, int dir, const QByteArray &name,
                 const CopyOptions &options);
    int placeOverReserved(UniqueFd &out, TemporaryName &temporary, int dir, const QByteArray &name,
                          const CopyOptions &options);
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
    // Only "no such file" means nothing stands there: any other error may
    // hide a file that must stay.
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? CopyResult::success()
                               : CopyResult::failed(CopyFailure::TargetUnknown, errno);
    if (S_ISLNK(st.st_mode))
        return CopyResult::success();
    if (S_ISDIR(st.st_mode))
        return CopyResult::failed(CopyFailure::TargetFolder);
    if (!S_ISREG(st.st_mode))
        return CopyResult::failed(CopyFailure::TargetNotFile);
    const auto earlier = placed.find(FileId::of(st));
    if (earlier != placed.end())
        return CopyResult::failed(CopyFailure::TargetPlaced, 0, earlier->second);
    if (FileId::of(st) == FileId::of(source))
        return CopyResult::failed(CopyFailure::TargetIsSource);
    if (!(st.st_mode & S_IWUSR))
        return CopyResult::failed(CopyFailure::TargetReadOnly);
    if (::faccessat(dir, name, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
        return CopyResult::failed(CopyFailure::TargetDenied);
    return CopyResult::success();
}

// Opens the source and learns what it is, under a read lease where one is
// had.
CopyResult FileCopier::State::openSource(const QByteArray &from, Source &source) const
{
    // Non-blocking, so a FIFO put in the source's place cannot hang the run.
    source.fd.reset(openPath(from, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!source.fd.valid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return CopyResult::failed(CopyFailure::SourceGone);
        return CopyResult::failed(CopyFailure::Source, errno);
    }
    // A copy of a file being written may hold no state the file ever had.
    // The lease comes first, so that the size read next is the one copied.
    source.lease = takeReadLease(source.fd.get());
    if (source.lease == Lease::Written)
        return CopyResult::failed(CopyFailure::SourceWritten);
    if (::fstat(source.fd.get(), &source.st) != 0)
        return CopyResult::failed(CopyFailure::Source, errno);
    if (!S_ISREG(source.st.st_mode))
        return CopyResult::failed(CopyFailure::SourceNotFile);
    return CopyResult::success();
}

CopyResult FileCopier::State::learnFolder(int dir)
{
    if (dir == knownFolder)
        return CopyResult::success();
    struct stat folderStat {};
    if (::fstat(dir, &folderStat) != 0)
        return CopyResult::failed(CopyFailure::Folder, errno);
    knownFolder = dir;
    folderDevice = folderStat.st_dev;
    return CopyResult::success();
}

// An empty file is whole as soon as it exists, so it needs no temporary
// when nothing stands at the destination. A file that only claims to be
// empty (as pseudo-files do) shows content when read. Nothing: the copy
// takes the usual way.
std::optional<CopyResult> FileCopier::State::placeEmpty(const Source &source, int dir, const QByteArray &name,
                                                        mode_t mode, const CopyOptions &options)
{
    char probe;
    if (source.st.st_size != 0 || ::pread(source.fd.get(), &probe, 1, 0) != 0)
        return std::nullopt;
    if (options.watch) {
        if (const int error = options.watch->placing(nullptr))
            return CopyResult::failed(CopyFailure::Journal, error);
    }
    UniqueFd empty(::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!empty.valid())
        return std::nullopt;
    const struct timespec times[2] = {{0, UTIME_OMIT}, source.st.st_mtim};
    ::futimens(empty.get(), times);
    return named(empty, dir, name, options.tag);
}

// The file the copy is built in: unnamed where the file system has them,
// else under a temporary name.
CopyResult FileCopier::State::openTemporary(UniqueFd &out, TemporaryName &temporary, bool &unnamed, int dir,
                                            mode_t mode)
{
    unnamed = unnamedFiles && !lacks(namedOnly);
    if (unnamed) {
        out.reset(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (!out.valid()) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return CopyResult::failed(CopyFailure::Folder, errno);
            namedOnly.push_back(folderDevice);
            unnamed = false;
        }
    }
    if (out.valid())
        return CopyResult::success();
    const int error = claimTemporaryName(temporary, [&](const char *candidate) {
        out.reset(::openat(dir, candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        return out.valid() ? 0 : errno;
    });
    return error ? CopyResult::failed(CopyFailure::Folder, error) : CopyResult::success();
}

// The source's content into `out`, and proof that nothing wrote the source
// meanwhile.
CopyResult FileCopier::State::copyContentOf(const Source &source, const QByteArray &from, int out,
                                            const CopyOptions &options)
{
    const struct stat &st = source.st;
    // Fewer blocks than the size: the file has holes (as cp judges it).
    const bool sparse = st.st_size > 0 && st.st_blocks * 512 < st.st_size;
    const bool leased = source.lease == Lease::Held;
    const ContentContext context{refused(st.st_dev, folderDevice), buffer, options.yield, options.cancel, leased};
    const CopyResult copied = copyContent(source.fd.get(), out, st.st_size, sparse, context);
    if (copied.failure == CopyFailure::Cancelled || copied.failure == CopyFailure::ShortRead)
        return copied;
    if (leased && !leaseHeld(source.fd.get()))
        return CopyResult::failed(CopyFailure::SourceWritten);
    if (!copied.ok)
        return copied;
    // Under a lease held to the end, nothing could write the file: no
    // writer had it open, none opened it, and a truncation breaks it too.
    return leased ? CopyResult::success() : sourceChanged(source.fd.get(), from, st);
}

// The copy complete: the source's time kept, and the journal told before
// the copy takes its name.
CopyResult FileCopier::State::finishCopy(int out, const struct stat &source, const CopyOptions &options)
{
    // Keep the modification time: people sort their copies by date too.
    const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    ::futimens(out, times);
    if (options.watch) {
        struct stat copy {};
        if (::fstat(out, &copy) != 0)
            return CopyResult::failed(CopyFailure::Content, errno);
        if (const int error = options.watch->placing(&copy))
            return CopyResult::failed(CopyFailure::Journal, error);
    }
    return CopyResult::success();
}

CopyResult FileCopier::State::copy(const QByteArray &from, int dir, const QByteArray &name,
                                   const CopyOptions &options)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
        return CopyResult::failed(CopyFailure::NoName);
    Source source;
    if (const CopyResult opened = openSource(from, source); !opened.ok)
        return opened;
    if (const CopyResult known = learnFolder(dir); !known.ok)
        return known;
    const mode_t mode = (source.st.st_mode & 0777) | S_IRUSR | S_IWUSR;
    if (const std::optional<CopyResult> empty = placeEmpty(source, dir, name, mode, options))
        return *empty;

    UniqueFd out;
    TemporaryName temporary(dir);
    bool unnamed = false;
    if (const CopyResult opened = openTemporary(out, temporary, unnamed, dir, mode); !opened.ok)
        return opened;
    if (const CopyResult copied = copyContentOf(source, from, out.get(), options); !copied.ok)
        return copied;
    // Done with the source: a writer waiting for the lease goes on.
    source.fd.reset();
    if (const CopyResult finished = finishCopy(out.get(), source.st, options); !finished.ok)
        return finished;
    return unnamed ? putUnnamed(out, dir, name, source.st, options)
                   : putNamed(out, temporary, dir, name, source.st, options);
}

CopyResult FileCopier::State::named(UniqueFd &file, int dir, const QByteArray &name, int tag)
{
    remember(file.get(), tag);
    if (const int error = file.close()) {
        ::unlinkat(dir, name.constData(), 0);
        return CopyResult::failed(CopyFailure::Content, error);
    }
    return CopyResult::success();
}

CopyResult FileCopier::State::mayReplace(int dir, const QByteArray &name, const struct stat &source,
                                         const CopyOptions &options) const
{
    const CopyResult kept = keepsTarget(dir, name.constData(), source);
    if (!kept.ok)
        return kept;
    if (!options.replace)
        return CopyResult::failed(CopyFailure::TargetAppeared);
    return CopyResult::success();
}

CopyResult FileCopier::State::putUnnamed(UniqueFd &out, int dir, const QByteArray &name,
                                         const struct stat &source, const CopyOptions &options)
{
    // Nothing stands at the destination: naming the copy there is the
    // whole step, and cannot replace a file that appeared meanwhile.
    const int error = link(out.get(), dir, name.constData());
    if (error == 0)
        return named(out, dir, name, options.tag);
    if (error != EEXIST)
        return CopyResult::failed(CopyFailure::Folder, error);

    if (const CopyResult replaceable = mayReplace(dir, name, source, options); !replaceable.ok)
        return replaceable;
    TemporaryName temporary(dir);
    if (const int linkError = claimTemporaryName(
            temporary, [&](const char *candidate) { return link(out.get(), dir, candidate); }))
        return CopyResult::failed(CopyFailure::Folder, linkError);
    return replace(out, temporary, dir, name, options);
}

CopyResult FileCopier::State::putNamed(UniqueFd &out, TemporaryName &temporary, int dir,
                                       const QByteArray &name, const struct stat &source,
                                       const CopyOptions &options)
{
    struct stat there {};
    if (::fstatat(dir, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        // Nothing there, as far as can be seen: every way of naming the
        // copy from here on fails where a file stands.
        struct stat written {};
        if (::fstat(out.get(), &written) != 0)
            return CopyResult::failed(CopyFailure::Content, errno);
        const int error = placeNew(out, temporary, dir, name, options);
        if (error == 0) {
            placedNow(written, options.tag);
            return CopyResult::success();
        }
        if (error != EEXIST)
            return CopyResult::failed(CopyFailure::Folder, error);
    }
    if (const CopyResult replaceable = mayReplace(dir, name, source, options); !replaceable.ok)
        return replaceable;
    return replace(out, temporary, dir, name, options);
}

// Gives the complete temporary the name `name` where nothing stands, never
// replacing a file: 0, EEXIST when a file stands there, or the error of the
// last way tried. The temporary's own name goes when it is dropped.
int FileCopier::State::placeNew(UniqueFd &out, TemporaryName &temporary, int dir,
                                const QByteArray &name, const CopyOptions &options)
{
    const char *from = temporary.name().constData();
    if (!lacks(noNoReplace)) {
        if (const int error = out.close())
            return error;
        if (::renameat2(dir, from, dir, name.constData(), RENAME_NOREPLACE) == 0) {
            temporary.release();
            return 0;
        }
        if (!noReplaceRefused(errno))
            return errno;
        noNoReplace.push_back(folderDevice);
    }
    // A second name cannot replace a file either.
    if (!lacks(noLinks)) {
        if (::linkat(dir, from, dir, name.constData(), 0) == 0)
            return 0;
        if (!linksRefused(errno))
            return errno;
        noLinks.push_back(folderDevice);
    }
    return placeOverReserved(out, temporary, dir, name, options);
}

// Where neither of those is had (exFAT, FAT through FUSE): the name is
// taken with an empty file first, which fails where any file stands, and
// the copy, complete and on disk, is renamed over that file alone. Only an
// empty file can ever stand under the name before the copy does.
int FileCopier::State::placeOverReserved(UniqueFd &out, TemporaryName &temporary, int dir,
                                         const QByteArray &name, const CopyOptions &options)
{
    if (!out.valid())
        out.reset(::openat(dir, temporary.name().constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!out.valid())
        return errno;
    if (const int error = saveToDisk(out.get(), options))
        return error;
    if (const int error = out.close())
        return error;
    UniqueFd reserved(::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!reserved.valid())
        return errno;
    struct stat own {};
    const bool known = ::fstat(reserved.get(), &own) == 0;
    reserved.reset();
    // Still the empty file made just now, and not one put in its place.
    const auto stillOwn = [&] {
        struct stat there {};
        return known && ::fstatat(dir, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && FileId::of(there) == FileId::of(own) && there.st_size == 0;
    };
    if (!stillOwn())
        return EEXIST;
    if (::renameat(dir, temporary.name().constData(), dir, name.constData()) == 0) {
        temporary.release();
        return 0;
    }
    const int error = errno;
    if (stillOwn())
        ::unlinkat(dir, name.constData(), 0);
    return error;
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
    if (const int error = saveToDisk(out.get(), options))
        return CopyResult::failed(CopyFailure::Sync, error);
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

bool FileCopier::placed(const FileId &id, int *tag) const
{
    const auto found = m_state->placed.find(id);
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
    case CopyFailure::SourceWritten:
        return QCoreApplication::translate("Copy", "the source is being written by another program");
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
    case CopyFailure::TargetUnknown:
        return withError(QCoreApplication::translate("Copy", "cannot look at the file at the destination"), result.error);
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
