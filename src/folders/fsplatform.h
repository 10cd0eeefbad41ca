// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the stages need from the operating system: attributes in the
// program's own bit values, the hidden system folder test, folder identity,
// whether a folder ignores case, and the one directory reader. Paths are in
// the file-name encoding (QFile::encodeName). The POSIX side is
// fsplatform_posix.cpp.

#include "core/fd.h"
#include "core/fileid.h"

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

// True for a folder the walk leaves out with its tree: not the root, and
// exactly hidden + system + directory (+ alias for a link). POSIX marks no
// file "system", so here no folder is one.
bool isHiddenSystemFolder(const QByteArray &path);

// Identity of the folder `path` names, links followed, so that a walk can
// tell a folder seen before. False when it is not a folder that can be
// examined.
bool folderId(const QByteArray &path, FileId &id);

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

// How the walk treats a listing that failed with the error number `error`.
enum class ListError { None, Denied, NotFound, Other };
ListError listError(int error);

enum class EntryType { File, Folder, Other };

// What the listing alone tells of an entry, without a look at the entry.
enum class EntryKind : quint8 {
    PlainFile, // a regular file, not a link
    Folder,    // a folder, not a link
    MaybeLink, // a link, or the listing did not say
    Other,     // anything else: never a file to load
};

// Reads one folder, which it holds open while it lives. Entry names are
// the raw bytes, "." and ".." left out. Safe to use on any thread: a
// failure is kept as its error number, never as text.
class DirectoryReader
{
public:
    // The folder `folder` names (a path of any length).
    explicit DirectoryReader(const QByteArray &folder);
    // The open folder `folderFd` (a path handle will do), read through a
    // descriptor of its own, so that the caller's keeps its position.
    explicit DirectoryReader(int folderFd);
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader &) = delete;
    DirectoryReader &operator=(const DirectoryReader &) = delete;

    // 0, or the error number of the failure to open or to read the folder.
    int error() const { return m_error; }

    // Next entry, or nullptr at the end (or on a failure, see error()).
    // The name stays valid until the next call.
    const char *next();
    EntryKind kind() const;
    // The current entry's inode, as the listing gives it.
    quint64 inode() const;
    // Type of the current entry, symbolic links followed; Other when the
    // target cannot be examined.
    EntryType type();
    // True when the current entry is a regular file (links followed) that
    // opens with no access rights.
    bool openWithoutAccess();
    // folderId for the current entry, links followed.
    bool folderId(FileId &id);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_error = 0;
};

// A folder opened to look up its entries by name.
class FolderHandle
{
public:
    explicit FolderHandle(const QByteArray &folder);
    ~FolderHandle();
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    // 0, or the error number of the failure to open the folder.
    int error() const { return m_error; }
    // DirectoryReader::openWithoutAccess for folder + name; when it opens, `attributes` (if
    // given) receives the attribute value of folder + name.
    bool openWithoutAccess(const char *name, int *attributes = nullptr) const;

private:
    UniqueFd m_fd;
    int m_error = 0;
};

} // namespace fsplatform
