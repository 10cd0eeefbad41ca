// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "folders/fsplatform.h"

#ifndef Q_OS_WIN

#include "folders/folders.h"

#include <atomic>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

ListError classify(int error)
{
    switch (error) {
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
    if (::lstat(own.constData(), &st) != 0)
        return -1;
    struct stat target {};
    const bool targetOk = S_ISLNK(st.st_mode) && ::stat(own.constData(), &target) == 0;
    return valueFrom(st, &target, targetOk, isHiddenName(lastComponent(own).constData()));
}

bool openWithoutAccess(const QByteArray &path)
{
    return !path.isEmpty() && openEntry(AT_FDCWD, path.constData(), DT_UNKNOWN, nullptr);
}

bool isRootFolder(const QByteArray &path)
{
    struct stat st {}, root {};
    return ::stat(path.constData(), &st) == 0 && ::stat("/", &root) == 0
        && st.st_dev == root.st_dev && st.st_ino == root.st_ino;
}

bool isCaseInsensitive(int folderFd)
{
    static std::atomic<unsigned> sequence{0};
    const QByteArray name = ".zf-case-" + QByteArray::number(::getpid()) + '-'
        + QByteArray::number(sequence.fetch_add(1)) + "-q";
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

bool folderId(const QByteArray &path, FolderId &id)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

struct DirectoryReader::Impl
{
    DIR *dir = nullptr;
    dirent *entry = nullptr;
};

DirectoryReader::DirectoryReader(const QByteArray &folder) : d(std::make_unique<Impl>())
{
    d->dir = ::opendir(folder.isEmpty() ? "" : folder.constData());
    if (!d->dir) {
        m_errno = errno;
        m_error = classify(m_errno);
    }
}

DirectoryReader::~DirectoryReader()
{
    if (d->dir)
        ::closedir(d->dir);
}

QByteArray DirectoryReader::errorText() const
{
    return QByteArray(std::strerror(m_errno));
}

const char *DirectoryReader::next()
{
    if (!d->dir)
        return nullptr;
    for (;;) {
        errno = 0;
        d->entry = ::readdir(d->dir);
        if (!d->entry) {
            if (errno != 0) {
                m_errno = errno;
                m_error = classify(m_errno);
            }
            return nullptr;
        }
        const char *name = d->entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            return name;
    }
}

EntryType DirectoryReader::type()
{
    switch (d->entry->d_type) {
    case DT_DIR:
        return EntryType::Folder;
    case DT_REG:
        return EntryType::File;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return EntryType::Other;
    }
    struct stat st {};
    if (::fstatat(::dirfd(d->dir), d->entry->d_name, &st, 0) != 0)
        return EntryType::Other;
    if (S_ISDIR(st.st_mode))
        return EntryType::Folder;
    return S_ISREG(st.st_mode) ? EntryType::File : EntryType::Other;
}

bool DirectoryReader::openWithoutAccess()
{
    return openEntry(::dirfd(d->dir), d->entry->d_name, d->entry->d_type, nullptr);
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

bool DirectoryReader::folderId(FolderId &id)
{
    struct stat st {};
    if (::fstatat(::dirfd(d->dir), d->entry->d_name, &st, 0) != 0 || !S_ISDIR(st.st_mode))
        return false;
    id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

FolderHandle::FolderHandle(const QByteArray &folder)
    : m_fd(::open(folder.isEmpty() ? "" : folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    if (!m_fd.valid()) {
        m_errno = errno;
        m_error = classify(m_errno);
    }
}

FolderHandle::~FolderHandle() = default;

QByteArray FolderHandle::errorText() const
{
    return QByteArray(std::strerror(m_errno));
}

bool FolderHandle::openWithoutAccess(const char *name, int *attributes) const
{
    return m_fd.valid() && openEntry(m_fd.get(), name, DT_UNKNOWN, attributes);
}

} // namespace fsplatform

#endif
