// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/pathlist.h"
#include "core/yield.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "core/failure.h"

// Attribute bits, as the rest of the program speaks of them.
namespace Attribute {
constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int Directory = 16;
constexpr int Archive = 32;
constexpr int Alias = 1024;
} // namespace Attribute

// Location string of the walk's error report.
inline const QString kFolderWalkLocation =
    QStringLiteral("in Corvatile2021/08/31.AddFolder.GetSubDirectories2016 ");

// The attribute value of a path, or -1 when it cannot be read.
int attributeValue(const QString &path);

// Where folders are read and their files worked out: one after another on
// the calling thread, or on two helper threads ahead of it, which it takes
// in order, yielding while it waits.
enum class Threads { None, ReadAhead };

// Appends every folder below the entries of `folders` (each ending in a
// separator), level by level, each folder's sub-folders sorted by name.
// Leaves out hidden system folders and folders that cannot be listed (a
// refused entry is removed), and any folder already collected, so that a
// link back up the tree ends. Yields between items; failures are reported
// through `report` or, inside a listing, dropped silently.
void getSubDirectories2016(QStringList &folders, bool recurse, const ReportFn &report,
                           const YieldFn &yield, Threads threads = Threads::None);

// Bare names of the files (never folders) in `folder` that match the
// wildcard `pattern`, hidden files included, sorted by name.
QStringList listFilesByPattern(const QString &folder, const QString &pattern);

// True for names the program refuses: control characters and "?".
bool hasBadNameChars(const QString &name);
// True when the attributes of `path` cannot be read.
bool attributesUnreadable(const QString &path);

// The paths on the disk that `path` may stand for whose names do not
// survive text. Names are decoded with every invalid byte turned into
// U+FFFD, so a text from a dialog or a drop holding U+FFFD may stand for
// "img\xFF1.bmp" even when it also names an existing "img\uFFFD1.bmp".
// Folders end in a separator. Empty for a text without U+FFFD.
QList<QByteArray> lostNamesBehind(const QString &path);

// A folder whose files were left out because it could not be listed.
struct UnreadableFolder
{
    QString path;
    int error = 0; // why, as an error number
};

// One folder's files as the folder loaders take them.
struct FolderFiles
{
    PathList files;
    // When asked for: whether the listing showed each file as a plain file
    // (regular, not a link).
    std::vector<bool> plain;
    // 0, or the error number of a folder that could not be read; one gone
    // since the walk is not an error but unreadable (unreadableFolders).
    int error = 0;
};

// Loads a whole tree: getSubDirectories2016 that keeps what it read of each
// folder, then each folder's files taken from that reading instead of a
// second one.
class FolderTreeLoader
{
public:
    FolderTreeLoader();
    ~FolderTreeLoader();
    FolderTreeLoader(const FolderTreeLoader &) = delete;
    FolderTreeLoader &operator=(const FolderTreeLoader &) = delete;

    // getSubDirectories2016(folders, true, report, yield, threads), except
    // that a folder an earlier walk of this loader collected is walked no
    // more, nor the folder skipFolder names when it is met inside another.
    void walk(QStringList &folders, const ReportFn &report, const YieldFn &yield, Threads threads);
    // The output folder: its copies must never be taken as inputs.
    void skipFolder(const QString &folder);
    // Where walk met that folder and left it out ("" when it did not).
    const QString &skippedFolder() const;

    // The files of folder `v` that the folder loaders take, as full paths
    // (v + name, doubled separators collapsed), sorted by name: those of
    // listFilesByPattern(v, pattern), less names that start with "~" and
    // files whose attribute value is exactly 34. Taken from the walk's
    // reading of `v` when it kept one, read now otherwise.
    FolderFiles filesToLoad(const QString &v, const QString &pattern, bool withPlain = false);

    // filesToLoad for each of `folders` in turn, worked out ahead on helper
    // threads with Threads::ReadAhead.
    class EachFolder
    {
    public:
        EachFolder(FolderTreeLoader &loader, const QStringList &folders, const QString &pattern,
                   bool withPlain, Threads threads);
        ~EachFolder();
        EachFolder(const EachFolder &) = delete;
        EachFolder &operator=(const EachFolder &) = delete;

        // filesToLoad(folders[i], ...), for i in increasing order; `wait`
        // runs while it is worked out.
        FolderFiles take(qsizetype i, const YieldFn &wait);

    private:
        struct Impl;
        std::unique_ptr<Impl> d;
    };

    // What walk and filesToLoad left out because the names do not survive
    // text (see core/bytenames.h), as paths in bytes: folders (ending in a
    // separator) and files that would have been loaded.
    const QList<QByteArray> &lostNames() const;
    // The files filesToLoad left out only for the "~" their names start with.
    const QStringList &tildeFiles() const;
    // The folders whose files are left out, in the order met: walk could
    // not list them, or they were gone by the time they were read.
    const QList<UnreadableFolder> &unreadableFolders() const;

    struct Snapshots;

private:
    std::unique_ptr<Snapshots> m_snapshots;
};
