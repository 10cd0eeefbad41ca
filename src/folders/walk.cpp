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
#include "folders/walkinternal.h"
#include "folders/wildcard.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace {

struct Walk
{
    const ReportFn &report;
    const YieldFn &yield;
    // Folders already collected, so that a link back up the tree ends.
    FolderIdSet &visited;
    FolderTreeLoader::Snapshots *snapshots;
};

void yieldNow(const YieldFn &yield)
{
    if (yield)
        yield();
}

// Why a folder met in a listing is not one now, in the system's words.
QString gone(const QString &folder)
{
    struct stat st {};
    const int error = statPath(QFile::encodeName(folder), &st) == 0 ? ENOTDIR : errno;
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isHiddenSystemFolder(const QByteArray &path)
{
    if (fsplatform::isRootFolder(path))
        return false;
    const int value = fsplatform::attributeValue(path);
    return value == (Attribute::Directory | Attribute::Hidden | Attribute::System)
        || value == (Attribute::Directory | Attribute::Hidden | Attribute::System | Attribute::Alias);
}

struct SubFolder
{
    QString name;
    fsplatform::FolderId id;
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
        fsplatform::FolderId id;
    };
    bool opened = false;
    fsplatform::ListError error = fsplatform::ListError::None;
    QByteArray errorText;
    QByteArray names; // each one followed by a NUL
    std::vector<Entry> entries;
};

// Reads a folder; never throws (a failure is an error of the listing).
Listing readListing(const QByteArray &encoded) noexcept
{
    Listing listing;
    try {
        fsplatform::DirectoryReader reader(encoded);
        listing.opened = reader.error() == fsplatform::ListError::None;
        while (const char *raw = listing.opened ? reader.next() : nullptr) {
            const fsplatform::EntryKind kind = reader.kind();
            const fsplatform::EntryType type = kind == fsplatform::EntryKind::Folder
                ? fsplatform::EntryType::Folder
                : kind == fsplatform::EntryKind::PlainFile ? fsplatform::EntryType::File
                                                            : reader.type();
            const qsizetype size = qsizetype(std::strlen(raw));
            Listing::Entry entry{listing.names.size(), size, kind, type, false, {}};
            if (type == fsplatform::EntryType::Folder && size <= fsplatform::MaxNameBytes)
                entry.hasId = reader.folderId(entry.id);
            listing.names.append(raw, size + 1);
            listing.entries.push_back(entry);
        }
        listing.error = reader.error();
        if (listing.error != fsplatform::ListError::None)
            listing.errorText = reader.errorText();
    } catch (...) {
        listing.error = fsplatform::ListError::Other;
        listing.errorText = QByteArrayLiteral("the folder could not be read");
    }
    return listing;
}

// Reads the folders of one level on two threads while the walk takes them
// in order on its own: the kernel's reading of a large tree is most of the
// walk, and it takes turns on the cores instead of waiting in line.
class ReadAhead
{
public:
    explicit ReadAhead(const QStringList &folders)
    {
        if (folders.size() < 2)
            return;
        m_listings.resize(size_t(folders.size()));
        std::vector<std::promise<Listing>> promises(size_t(folders.size()));
        for (size_t i = 0; i < promises.size(); ++i)
            m_listings[i] = promises[i].get_future();
        auto shared = std::make_shared<std::vector<std::promise<Listing>>>(std::move(promises));
        for (int worker = 0; worker < kWorkers; ++worker) {
            m_threads.emplace_back([this, shared, folders, worker] {
                for (qsizetype i = worker; i < folders.size() && !m_stop; i += kWorkers) {
                    (*shared)[size_t(i)].set_value(readListing(QFile::encodeName(folders.at(i))));
                }
            });
        }
    }

    ~ReadAhead()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The listing of folders[i]; `wait` runs while it is being read. False
    // when it is not read here.
    bool take(qsizetype i, Listing &listing, const YieldFn &wait)
    {
        if (size_t(i) >= m_listings.size())
            return false;
        std::future<Listing> &future = m_listings[size_t(i)];
        while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            yieldNow(wait);
        listing = future.get();
        return true;
    }

private:
    static constexpr int kWorkers = 2;
    std::vector<std::future<Listing>> m_listings;
    std::vector<std::thread> m_threads;
    std::atomic_bool m_stop = false;
};

// Lists the sub-folders of v into `found`, sorted by name. Returns why the
// listing was refused, if it was; the ones already read are kept.
fsplatform::ListError listSubFolders(const QString &v, const Listing &listing, Walk &walk, QStringList &found,
                                     QByteArray &why)
{
    if (!listing.opened) {
        why = listing.errorText;
        return listing.error;
    }
    std::vector<SubFolder> subs;
    FolderSnapshot snapshot;
    std::exception_ptr failure;
    try {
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
    } catch (...) {
        // The sub-folders read before the failure are kept.
        failure = std::current_exception();
    }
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
    if (failure)
        std::rethrow_exception(failure);
    if (walk.snapshots && listing.error == fsplatform::ListError::None)
        walk.snapshots->byFolder.insert(v, std::move(snapshot));
    if (listing.error != fsplatform::ListError::None)
        why = listing.errorText;
    return listing.error;
}

// Returns how many entries it appended to `folders`.
qsizetype walkLevel(QStringList &folders, bool recurse, Walk &walk)
{
    Guard guard(walk.report, kFolderWalkLocation);
    QStringList found;
    guard.step(104, [&] { found.clear(); });
    // The report guard holds until the first listing; from then on the
    // listing guard ends the work on an entry silently at a failure, and a
    // refused or vanished folder leaves the list.
    bool listingGuard = false;
    auto run = [&](int number, const auto &body) {
        if (listingGuard)
            body();
        else
            guard.step(number, body);
    };
    guard.step(106, [&] {
        const QStringList entries = folders;
        ReadAhead ahead(entries);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QString &v = entries.at(i);
            fsplatform::ListError error = fsplatform::ListError::None;
            QByteArray why;
            try {
                bool skip = false;
                run(108, [&] { skip = !isFolder(v); });
                if (skip) {
                    // Gone, or something else put in its place, since it
                    // was met: its files are left out, and named.
                    if (walk.snapshots)
                        walk.snapshots->noteUnreadable(v, gone(v));
                    continue;
                }
                // Paths of any length are walked: their folders are opened
                // a part at a time.
                QByteArray encoded;
                run(110, [&] { encoded = QFile::encodeName(v); });
                run(114, [&] { yieldNow(walk.yield); });
                run(116, [&] { skip = isHiddenSystemFolder(encoded); });
                if (skip)
                    continue;
                listingGuard = true;
                Listing listing;
                if (!ahead.take(i, listing, walk.yield))
                    listing = readListing(encoded);
                error = listSubFolders(v, listing, walk, found, why);
            } catch (...) {
                error = fsplatform::ListError::Other;
            }
            // A folder that refused its listing, or vanished before it,
            // leaves its files out, and the user hears of it.
            if (walk.snapshots && error != fsplatform::ListError::None && !why.isEmpty())
                walk.snapshots->noteUnreadable(v, QString::fromLocal8Bit(why));
            if (error == fsplatform::ListError::Denied || error == fsplatform::ListError::NotFound) {
                const qsizetype at = folders.indexOf(v);
                if (at >= 0)
                    folders.removeAt(at);
            }
        }
    });
    qsizetype deeper = 0;
    guard.step(150, [&] {
        if (recurse && !found.isEmpty())
            deeper = walkLevel(found, true, walk);
    });
    const qsizetype own = found.size() - deeper;
    const qsizetype before = folders.size();
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QString &x = found.at(i);
        // Entries below the next level were tested by the deeper call.
        if (i >= own) {
            folders.append(x);
            continue;
        }
        bool keep = true;
        guard.step(154, [&] { keep = isFolder(x); });
        if (!keep) {
            if (walk.snapshots)
                walk.snapshots->noteUnreadable(x, gone(x));
            continue;
        }
        guard.step(156, [&] { yieldNow(walk.yield); });
        guard.step(158, [&] { keep = !isHiddenSystemFolder(QFile::encodeName(x)); });
        if (keep)
            guard.step(160, [&] { folders.append(x); });
    }
    return folders.size() - before;
}

} // namespace

void walkFolders(QStringList &folders, bool recurse, const ReportFn &report, const YieldFn &yield,
                 FolderTreeLoader::Snapshots *snapshots)
{
    FolderIdSet ownVisited;
    Walk walk{report, yield, snapshots ? snapshots->visited : ownVisited, snapshots};
    // A folder an earlier walk of the same loader collected is left out.
    QStringList fresh;
    for (const QString &v : folders) {
        fsplatform::FolderId id;
        if (!fsplatform::folderId(QFile::encodeName(v), id) || walk.visited.insert(id).second
            || !snapshots)
            fresh.append(v);
    }
    folders = fresh;
    walkLevel(folders, recurse, walk);
}

void getSubDirectories2016(QStringList &folders, bool recurse, const ReportFn &report,
                           const YieldFn &yield)
{
    walkFolders(folders, recurse, report, yield, nullptr);
}
