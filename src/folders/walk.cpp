// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The breadth-first folder walk.
#include "folders/folders.h"

#include "core/failure.h"
#include "core/pathat.h"
#include "core/paths.h"
#include "folders/entryname.h"
#include "folders/fsplatform.h"
#include "folders/readahead.h"
#include "folders/walkinternal.h"
#include "folders/wildcard.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

struct Walk
{
    const ReportFn &report;
    const YieldFn &yield;
    Threads threads;
    // Folders already collected, so that a link back up the tree ends.
    FileIdSet &visited;
    FolderTreeLoader::Snapshots *snapshots;

    // Names a folder whose files are left out, when the walk loads files.
    void noteUnreadable(const QString &folder, int error) const
    {
        if (snapshots)
            snapshots->noteUnreadable(folder, error);
    }
};

void yieldNow(const YieldFn &yield)
{
    if (yield)
        yield();
}

// Why a folder met in a listing is not one now.
int goneError(const QString &folder)
{
    struct stat st {};
    return statPath(QFile::encodeName(folder), &st) == 0 ? ENOTDIR : errno;
}

struct SubFolder
{
    QString name;
    FileId id;
};

// One folder's listing as its reader gave it: what the walk needs of each
// entry, so that the listing can be read on another thread.
struct Listing
{
    struct Entry
    {
        qsizetype nameAt;
        qsizetype size;
        fsplatform::EntryKind kind;
        fsplatform::EntryType type;
        bool hasId; // a folder whose identity could be read
        FileId id;
    };
    bool opened = false;
    int error = 0; // of opening or reading the folder
    QByteArray names; // each one followed by a NUL
    std::vector<Entry> entries;
};

// Reads a folder; never throws (a failure is an error of the listing).
Listing readListing(const QByteArray &encoded) noexcept
{
    Listing listing;
    try {
        fsplatform::DirectoryReader reader(encoded);
        listing.opened = reader.error() == 0;
        while (const char *raw = reader.next()) {
            const fsplatform::EntryType type = reader.type();
            const qsizetype size = qsizetype(std::strlen(raw));
            Listing::Entry entry{listing.names.size(), size, reader.kind(), type, false, {}};
            if (type == fsplatform::EntryType::Folder && size <= fsplatform::MaxNameBytes)
                entry.hasId = reader.folderId(entry.id);
            listing.names.append(raw, size + 1);
            listing.entries.push_back(entry);
        }
        listing.error = reader.error();
    } catch (const std::bad_alloc &) {
        listing.error = ENOMEM;
    }
    return listing;
}

// The sub-folders in v's listing, in the listing's order; keeps what else
// it lists in `snapshot`. Yields at each entry. A failure leaves those
// found so far in `subs`.
void collectSubFolders(const QString &v, const Listing &listing, const Walk &walk, std::vector<SubFolder> &subs,
                       FolderSnapshot &snapshot)
{
    for (const Listing::Entry &entry : listing.entries) {
        yieldNow(walk.yield);
        const char *raw = listing.names.constData() + entry.nameAt;
        if (entry.type == fsplatform::EntryType::File && walk.snapshots) {
            snapshot.names.append(raw, entry.size + 1);
            snapshot.kinds.push_back(entry.kind);
        }
        if (entry.type != fsplatform::EntryType::Folder || entry.size > fsplatform::MaxNameBytes)
            continue;
        // Bad characters, "?", and bytes that no text can name again.
        const QString name = entryName(raw, entry.size);
        if (name.isNull() && walk.snapshots)
            walk.snapshots->lostNames.append(QFile::encodeName(normalizeSeparators(v))
                                             + QByteArray(raw, entry.size) + '/');
        if (name.isNull() || hasBadNameChars(name) || !entry.hasId)
            continue;
        subs.push_back({name, entry.id});
    }
}

// Appends v's sub-folders to `found`, sorted by name, less the output
// folder and folders collected before.
void appendSubFolders(const QString &v, std::vector<SubFolder> &subs, Walk &walk, QStringList &found)
{
    std::sort(subs.begin(), subs.end(),
              [](const SubFolder &a, const SubFolder &b) { return nameLess(a.name, b.name); });
    for (SubFolder &sub : subs) {
        // The output folder inside a walked one: its old copies are no inputs.
        if (walk.snapshots && walk.snapshots->skipped == sub.id) {
            if (walk.snapshots->skippedAt.isEmpty())
                walk.snapshots->skippedAt = v + sub.name + nativeSeparator();
            continue;
        }
        if (walk.visited.insert(sub.id).second)
            found.append(v + sub.name + nativeSeparator());
    }
}

// Lists the sub-folders of v into `found`. Returns the error number of a
// listing that failed; the sub-folders read before a failure are kept.
int listSubFolders(const QString &v, const Listing &listing, Walk &walk, QStringList &found)
{
    if (!listing.opened)
        return listing.error;
    std::vector<SubFolder> subs;
    FolderSnapshot snapshot;
    std::exception_ptr failure;
    try {
        collectSubFolders(v, listing, walk, subs, snapshot);
    } catch (...) {
        failure = std::current_exception();
    }
    appendSubFolders(v, subs, walk, found);
    if (failure)
        std::rethrow_exception(failure);
    if (walk.snapshots && listing.error == 0)
        walk.snapshots->byFolder.insert(v, std::move(snapshot));
    return listing.error;
}

// The steps of one entry of a level start under the report guard: a
// failure is reported and the entry goes on with its next step. From the
// first listing on, the listing guard holds for the rest of the level: a
// failure ends the work on the entry, silently, and the entry stays.
class EntryGuard
{
public:
    explicit EntryGuard(Guard &report) : m_report(report) {}

    template<typename Body>
    void step(int number, Body &&body)
    {
        if (m_listing)
            body();
        else
            m_report.step(number, std::forward<Body>(body));
    }
    void armListingGuard() { m_listing = true; }

private:
    Guard &m_report;
    bool m_listing = false;
};

// Steps 108 to 136 for entry `i` of the level, v: lists its sub-folders
// into `found`. Returns the error number of a listing that failed.
int listEntry(qsizetype i, const QString &v, ReadAhead<Listing> &ahead, EntryGuard &guard, Walk &walk,
              QStringList &found)
{
    bool skip = false;
    guard.step(108, [&] { skip = !isFolder(v); });
    if (skip) {
        // Gone, or something else put in its place, since it was met: its
        // files are left out, and named.
        walk.noteUnreadable(v, goneError(v));
        return 0;
    }
    // Paths of any length are walked: their folders are opened a part at
    // a time.
    QByteArray encoded;
    guard.step(110, [&] { encoded = QFile::encodeName(v); });
    guard.step(114, [&] { yieldNow(walk.yield); });
    guard.step(116, [&] { skip = fsplatform::isHiddenSystemFolder(encoded); });
    if (skip)
        return 0;
    guard.armListingGuard();
    return listSubFolders(v, ahead.take(i, walk.yield), walk, found);
}

// Step 106: lists every entry of `folders` into `found`. A folder whose
// listing failed leaves its files out, and the user hears of it; one that
// was refused or vanished also leaves `folders`.
void listLevel(QStringList &folders, Guard &report, Walk &walk, QStringList &found)
{
    const QStringList entries = folders;
    // The kernel's reading of a large tree is most of the walk: the helpers
    // take turns on the cores while the walk goes through the listings.
    ReadAhead<Listing> ahead(
        entries.size(), [&entries](qsizetype i) { return readListing(QFile::encodeName(entries.at(i))); },
        walk.threads == Threads::ReadAhead);
    EntryGuard guard(report);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &v = entries.at(i);
        int error = 0;
        try {
            error = listEntry(i, v, ahead, guard, walk, found);
        } catch (...) {
            continue;
        }
        if (error == 0)
            continue;
        walk.noteUnreadable(v, error);
        const fsplatform::ListError kind = fsplatform::listError(error);
        if (kind == fsplatform::ListError::Denied || kind == fsplatform::ListError::NotFound) {
            const qsizetype at = folders.indexOf(v);
            if (at >= 0)
                folders.removeAt(at);
        }
    }
}

// Steps 152 to 160: appends the entries of `found` to `folders`. The first
// `own` of them are this level's, which are tested again; the rest the
// deeper levels tested.
void appendFound(QStringList &folders, const QStringList &found, qsizetype own, Guard &guard, Walk &walk)
{
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QString &x = found.at(i);
        if (i >= own) {
            folders.append(x);
            continue;
        }
        bool keep = true;
        guard.step(154, [&] { keep = isFolder(x); });
        if (!keep) {
            walk.noteUnreadable(x, goneError(x));
            continue;
        }
        guard.step(156, [&] { yieldNow(walk.yield); });
        guard.step(158, [&] { keep = !fsplatform::isHiddenSystemFolder(QFile::encodeName(x)); });
        if (keep)
            guard.step(160, [&] { folders.append(x); });
    }
}

// Returns how many entries it appended to `folders`.
qsizetype walkLevel(QStringList &folders, bool recurse, Walk &walk)
{
    Guard guard(walk.report, kFolderWalkLocation);
    QStringList found;
    guard.step(104, [&] { found.clear(); });
    guard.step(106, [&] { listLevel(folders, guard, walk, found); });
    qsizetype deeper = 0;
    guard.step(150, [&] {
        if (recurse && !found.isEmpty())
            deeper = walkLevel(found, true, walk);
    });
    const qsizetype before = folders.size();
    appendFound(folders, found, found.size() - deeper, guard, walk);
    return folders.size() - before;
}

} // namespace

void walkFolders(QStringList &folders, bool recurse, const ReportFn &report, const YieldFn &yield,
                 Threads threads, FolderTreeLoader::Snapshots *snapshots)
{
    FileIdSet ownVisited;
    Walk walk{report, yield, threads, snapshots ? snapshots->visited : ownVisited, snapshots};
    // A folder an earlier walk of the same loader collected is left out.
    QStringList fresh;
    for (const QString &v : folders) {
        FileId id;
        if (!fsplatform::folderId(QFile::encodeName(v), id) || walk.visited.insert(id).second || !snapshots)
            fresh.append(v);
    }
    folders = fresh;
    walkLevel(folders, recurse, walk);
}

void getSubDirectories2016(QStringList &folders, bool recurse, const ReportFn &report, const YieldFn &yield,
                           Threads threads)
{
    walkFolders(folders, recurse, report, yield, threads, nullptr);
}
