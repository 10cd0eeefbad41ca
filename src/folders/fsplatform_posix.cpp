// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "folders/fsplatform.h"

#ifndef Q_OS_WIN

#include "core/ownednames.h"
#include "core/pathat.h"
#include "folders/folders.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace fsplatform {
namespace {

bool isHiddenName(const char *name)
{
    return name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// The last component of a path, trailing separators ignored.
QByteArray lastComponent(const QByteArray &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == '/')
        --end;
    const qsizetype start = path.lastIndexOf('/', end - 1) + 1;
    return path.mid(start, end - start);
}

// A file's own flags: the type (of the target, for a link), read-only when
// the owner may not write, hidden for a dot-name, alias for a link.
int valueFrom(const struct stat &own, const struct stat *target, bool targetOk, bool hidden)
{
    int value = hidden ? Attribute::Hidden : 0;
    const struct stat *typed = &own;
    if (S_ISLNK(own.st_mode)) {
        value |= Attribute::Alias;
        typed = targetOk ? target : nullptr;
    }
    if (typed) {
        if (S_ISDIR(typed->st_mode))
            value |= Attribute::Directory;
        else if (S_ISREG(typed->st_mode))
            value |= Attribute::Archive;
        if (!(typed->st_mode & S_IWUSR))
            value |= Attribute::ReadOnly;
    }
    return value;
}

// The open-without-rights test of one entry of an open folder. `type` is
// the listing's d_type, DT_UNKNOWN when not known.
bool openEntry(int folderFd, const char *name, unsigned char type, int *attributes)
{
    const int fd = ::openat(folderFd, name, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat target {};
    const bool regular = ::fstat(fd, &target) == 0 && S_ISREG(target.st_mode);
    ::close(fd);
    if (regular && attributes) {
        // The opened file is the target; only a possible link needs a look
        // of its own.
        struct stat own = target;
        if (type != DT_REG && ::fstatat(folderFd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            *attributes = -1;
        else
            *attributes = valueFrom(own, &target, true, isHiddenName(name));
    }
    return regular;
}

} // namespace

int attributeValue(const QByteArray &path)
{
    if (path.isEmpty())
        return -1;
    // "link/" would name the link's target, so the trailing separators go.
    QByteArray own = path;
    while (own.size() > 1 && own.endsWith('/'))
        own.chop(1);
    struct stat st {};
    if (statPath(own, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    struct stat target {};
    const bool targetOk = S_ISLNK(st.st_mode) && statPath(own, &target) == 0;
    return valueFrom(st, &target, targetOk, isHiddenName(lastComponent(own).constData()));
}

bool isHiddenSystemFolder(const QByteArray &)
{
    return false;
}

namespace {

enum class CaseKnown { Insensitive, Sensitive, Unknown };

// What the file system says: FAT and exFAT ignore case everywhere; where
// ignoring it is a folder's own casefold flag, the flag says.
CaseKnown caseByFileSystem(int folderFd)
{
    struct statfs fs {};
    if (::fstatfs(folderFd, &fs) != 0)
        return CaseKnown::Unknown;
    if (fs.f_type == MSDOS_SUPER_MAGIC || fs.f_type == EXFAT_SUPER_MAGIC)
        return CaseKnown::Insensitive;
    const UniqueFd folder(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    if (!folder.valid() || ::ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return CaseKnown::Unknown;
    if (flags & FS_CASEFOLD_FL)
        return CaseKnown::Insensitive;
    switch (fs.f_type) {
    case EXT4_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case BTRFS_SUPER_MAGIC:
        return CaseKnown::Sensitive;
    default:
        return CaseKnown::Unknown;
    }
}

// Whether the folder lists `name` as an entry of its own; -1 when it
// cannot be read.
int listsName(int dirFd, const QByteArray &name)
{
    DirectoryReader reader(dirFd);
    while (const char *entry = reader.next()) {
        if (name == entry)
            return 1;
    }
    return reader.error() == 0 ? 0 : -1;
}

// What `name`, which stands in `dirFd`, says when looked up with the case
// of its letters swapped: the same file, another one, or nothing.
CaseKnown caseByName(int dirFd, const QByteArray &name, const struct stat &own)
{
    QByteArray other = name;
    bool swapped = false;
    for (char &c : other) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            c ^= 0x20;
            swapped = true;
        }
    }
    if (!swapped)
        return CaseKnown::Unknown;
    struct stat st {};
    if (::fstatat(dirFd, other.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? CaseKnown::Sensitive : CaseKnown::Unknown;
    if (FileId::of(st) == FileId::of(own))
        return CaseKnown::Insensitive;
    // Another inode: another file, or (through FUSE, whose inode numbers
    // go by the name looked up) the same one. Only another file is listed.
    switch (listsName(dirFd, other)) {
    case 1:
        return CaseKnown::Sensitive;
    case 0:
        return CaseKnown::Insensitive;
    default:
        return CaseKnown::Unknown;
    }
}

// The first few names in the folder that have letters.
CaseKnown caseByEntries(int folderFd)
{
    DirectoryReader reader(folderFd);
    CaseKnown known = CaseKnown::Unknown;
    int looked = 0;
    while (const char *name = reader.next()) {
        struct stat own {};
        if (::fstatat(folderFd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        known = caseByName(folderFd, QByteArray(name), own);
        if (known != CaseKnown::Unknown || ++looked == 16)
            break;
    }
    return known;
}

// The folder's own name, in its parent, when both are on one file system.
CaseKnown caseByOwnName(int folderFd)
{
    char path[PATH_MAX];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(folderFd);
    const ssize_t size = ::readlink(self.constData(), path, sizeof path);
    if (size <= 1 || size == ssize_t(sizeof path) || path[0] != '/')
        return CaseKnown::Unknown;
    const QByteArray name = lastComponent(QByteArray(path, size));
    struct stat own {}, parentStat {};
    const UniqueFd parent(::openat(folderFd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (name.isEmpty() || !parent.valid() || ::fstat(folderFd, &own) != 0
        || ::fstat(parent.get(), &parentStat) != 0 || parentStat.st_dev != own.st_dev)
        return CaseKnown::Unknown;
    // A folder removed or moved since it was opened answers for no name.
    struct stat named {};
    if (::fstatat(parent.get(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || FileId::of(named) != FileId::of(own))
        return CaseKnown::Unknown;
    return caseByName(parent.get(), name, own);
}

// Makes a unique name, looks it up in the other case and removes it.
bool probeCase(int folderFd)
{
    const QByteArray name = ownednames::next(ownednames::Kind::CaseProbe);
    const int fd = ::openat(folderFd, name.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    struct stat st {};
    const bool found = ::fstatat(folderFd, name.toUpper().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::unlinkat(folderFd, name.constData(), 0);
    return found;
}

} // namespace

bool isCaseInsensitive(int folderFd, Probing probing)
{
    CaseKnown known = caseByFileSystem(folderFd);
    if (known == CaseKnown::Unknown)
        known = caseByEntries(folderFd);
    if (known == CaseKnown::Unknown)
        known = caseByOwnName(folderFd);
    if (known != CaseKnown::Unknown)
        return known == CaseKnown::Insensitive;
    return probing == Probing::AsLastResort && probeCase(folderFd);
}

bool folderId(const QByteArray &path, FileId &id)
{
    struct stat st {};
    if (statPath(path, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    id = FileId::of(st);
    return true;
}

ListError listError(int error)
{
    switch (error) {
    case 0:
        return ListError::None;
    case EACCES:
    case EPERM:
        return ListError::Denied;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return ListError::NotFound;
    default:
        return ListError::Other;
    }
}

namespace {

struct CloseDir
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

} // namespace

struct DirectoryReader::Impl
{
    std::unique_ptr<DIR, CloseDir> dir;
    dirent *entry = nullptr;
    // The current entry looked at with links followed, once: type() and
    // folderId() both need it for a link.
    struct stat followed {};
    enum class Look { NotYet, Done, Failed } look = Look::NotYet;

    const struct stat *followedStat()
    {
        if (look == Look::NotYet)
            look = ::fstatat(::dirfd(dir.get()), entry->d_name, &followed, 0) == 0 ? Look::Done : Look::Failed;
        return look == Look::Done ? &followed : nullptr;
    }

    // Takes over `fd`, an open folder; the error number when it fails.
    int open(int fd)
    {
        if (fd < 0)
            return errno;
        dir.reset(::fdopendir(fd));
        if (dir)
            return 0;
        const int error = errno;
        ::close(fd);
        return error;
    }
};

DirectoryReader::DirectoryReader(const QByteArray &folder) : d(std::make_unique<Impl>())
{
    m_error = d->open(openPath(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

DirectoryReader::DirectoryReader(int folderFd) : d(std::make_unique<Impl>())
{
    m_error = d->open(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

DirectoryReader::~DirectoryReader() = default;

const char *DirectoryReader::next()
{
    if (!d->dir)
        return nullptr;
    for (;;) {
        errno = 0;
        d->entry = ::readdir(d->dir.get());
        d->look = Impl::Look::NotYet;
        if (!d->entry) {
            if (errno != 0)
                m_error = errno;
            return nullptr;
        }
        const char *name = d->entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            return name;
    }
}

EntryKind DirectoryReader::kind() const
{
    switch (d->entry->d_type) {
    case DT_REG:
        return EntryKind::PlainFile;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
    case DT_UNKNOWN:
        return EntryKind::MaybeLink;
    default:
        return EntryKind::Other;
    }
}

quint64 DirectoryReader::inode() const
{
    return quint64(d->entry->d_ino);
}

EntryType DirectoryReader::type()
{
    switch (kind()) {
    case EntryKind::Folder:
        return EntryType::Folder;
    case EntryKind::PlainFile:
        return EntryType::File;
    case EntryKind::Other:
        return EntryType::Other;
    case EntryKind::MaybeLink:
        break;
    }
    const struct stat *st = d->followedStat();
    if (!st)
        return EntryType::Other;
    if (S_ISDIR(st->st_mode))
        return EntryType::Folder;
    return S_ISREG(st->st_mode) ? EntryType::File : EntryType::Other;
}

bool DirectoryReader::openWithoutAccess()
{
    return openEntry(::dirfd(d->dir.get()), d->entry->d_name, d->entry->d_type, nullptr);
}

bool DirectoryReader::folderId(FileId &id)
{
    const struct stat *st = d->followedStat();
    if (!st || !S_ISDIR(st->st_mode))
        return false;
    id = FileId::of(*st);
    return true;
}

FolderHandle::FolderHandle(const QByteArray &folder)
    : m_fd(openPath(folder, O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    if (!m_fd.valid())
        m_error = errno;
}

FolderHandle::~FolderHandle() = default;

bool FolderHandle::openWithoutAccess(const char *name, int *attributes) const
{
    return m_fd.valid() && openEntry(m_fd.get(), name, DT_UNKNOWN, attributes);
}

} // namespace fsplatform

#endif
