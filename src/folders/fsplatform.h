// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the folder services need from the operating system: attributes in the
// program's own bit values, the open-without-rights file test, the root
// test, folder identity and a directory reader. Paths are in the file-name
// encoding (QFile::encodeName). The POSIX side is fsplatform_posix.cpp.

#include "core/fd.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace fsplatform {

// Longest name the platform accepts, in bytes of the encoding. Paths have
// no limit: a long one is opened a part at a time (core/pathat.h).
#ifdef Q_OS_WIN
constexpr int MaxNameBytes = 259;
#else
constexpr int MaxNameBytes = 255;
#endif

// Attribute value of `path` (see folders.h), -1 when it cannot be read.
int attributeValue(const QByteArray &path);

// True when `path` names a regular file that opens with no access rights.
bool openWithoutAccess(const QByteArray &path);

// True for the root of the file system.
bool isRootFolder(const QByteArray &path);

// Identity of a folder, so that a walk can tell a folder seen before.
struct FolderId
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FolderId &, const FolderId &) = default;
};
// False when `path` is not a folder that can be examined.
bool folderId(const QByteArray &path, FolderId &id);

// Whether a question may be answered by making a file.
enum class Probing { Never, AsLastResort };

// True when the open folder `folderFd` takes names without regard to letter
// case (FAT, exFAT, NTFS, casefolded folders). Found without writing where
// that can be read: the file system's type, the folder's casefold flag, or
// a name that stands there (one in the folder, or the folder's own) looked
// up in the other case. Where none of them tells, AsLastResort asks as
// version-control tools do: a unique name is made, looked up in the other
// case and removed; Never, and a folder where no name can be made, answer
// false.
bool isCaseInsensitive(int folderFd, Probing probing);
// The question as the stages ask it, so tests can answer it for file
// systems this machine cannot make. An empty probe means isCaseInsensitive.
using CaseProbe = std::function<bool(int folderFd)>;

// Why a listing was refused.
enum class ListError { None, Denied, NotFound, Other };

enum class EntryType { File, Folder, Other };

// What the listing alone tells of an entry, without a look at the entry.
enum class EntryKind : quint8 {
    PlainFile, // a regular file, not a link
    Folder,    // a folder, not a link
    MaybeLink, // a link, or the listing did not say
    Other,     // anything else: never a file to load
};

// Reads one folder. Entry names are the raw bytes, "." and ".." left out.
class DirectoryReader
{
public:
    explicit DirectoryReader(const QByteArray &folder);
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader &) = delete;
    DirectoryReader &operator=(const DirectoryReader &) = delete;

    ListError error() const { return m_error; }
    // The system's text for the failure.
    QByteArray errorText() const;

    // Next entry, or nullptr at the end (or on a failure, see error()).
    // The name stays valid until the next call.
    const char *next();
    EntryKind kind() const;
    // Type of the current entry, symbolic links followed; Other when the
    // target cannot be examined.
    EntryType type();
    // openWithoutAccess for the current entry.
    bool openWithoutAccess();
    // folderId for the current entry, links followed.
    bool folderId(FolderId &id);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    ListError m_error = ListError::None;
    int m_errno = 0;
};

// A folder opened to look up its entries by name.
class FolderHandle
{
public:
    explicit FolderHandle(const QByteArray &folder);
    ~FolderHandle();
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    ListError error() const { return m_error; }
    QByteArray errorText() const;
    // openWithoutAccess for folder + name; when it opens, `attributes` (if
    // given) receives the attribute value of folder + name.
    bool openWithoutAccess(const char *name, int *attributes = nullptr) const;

private:
    UniqueFd m_fd;
    ListError m_error = ListError::None;
    int m_errno = 0;
};

} // namespace fsplatform
