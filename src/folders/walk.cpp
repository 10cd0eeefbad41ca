// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The breadth-first folder walk.
#include "folders/folders.h"

#include "core/failure.h"
#include "core/paths.h"
#include "folders/entryname.h"
#include "folders/fsplatform.h"
#include "folders/walkinternal.h"
#include "folders/wildcard.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <exception>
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

// Lists the sub-folders of v into `found`, sorted by name. Returns why the
// listing was refused, if it was; the ones already read are kept.
fsplatform::ListError listSubFolders(const QString &v, const QByteArray &encoded, Walk &walk,
                                     QStringList &found, QByteArray &why)
{
    fsplatform::DirectoryReader reader(encoded);
    if (reader.error() != fsplatform::ListError::None) {
        why = reader.errorText();
        return reader.error();
    }
    std::vector<SubFolder> subs;
    FolderSnapshot snapshot;
    std::exception_ptr failure;
    try {
        while (const char *raw = reader.next()) {
            yieldNow(walk.yield);
            const fsplatform::EntryKind kind = reader.kind();
            const fsplatform::EntryType type = kind == fsplatform::EntryKind::Folder
                ? fsplatform::EntryType::Folder
                : kind == fsplatform::EntryKind::PlainFile ? fsplatform::EntryType::File
                                                            : reader.type();
            const qsizetype size = qsizetype(std::strlen(raw));
            if (type == fsplatform::EntryType::File && walk.snapshots) {
                snapshot.names.append(raw, size + 1);
                snapshot.kinds.push_back(kind);
            }
            if (type != fsplatform::EntryType::Folder || size > fsplatform::MaxNameBytes)
                continue;
            // Bad characters, "?", and bytes that no text can name again.
            const QString name = entryName(raw, size);
            if (name.isNull() && walk.snapshots)
                walk.snapshots->lostNames.append(QFile::encodeName(normalizeSeparators(v))
                                                 + QByteArray(raw, size) + '/');
            if (name.isNull() || hasBadNameChars(name))
                continue;
            SubFolder sub{name, {}};
            if (!reader.folderId(sub.id))
                continue;
            subs.push_back(std::move(sub));
        }
    } catch (...) {
        // The sub-folders read before the failure are kept.
        failure = std::current_exception();
    }
    std::sort(subs.begin(), subs.end(),
              [](const SubFolder &a, const SubFolder &b) { return nameLess(a.name, b.name); });
    for (SubFolder &sub : subs) {
        if (walk.visited.insert(sub.id).second)
            found.append(v + sub.name + nativeSeparator());
    }
    if (failure)
        std::rethrow_exception(failure);
    if (walk.snapshots && reader.error() == fsplatform::ListError::None)
        walk.snapshots->byFolder.insert(v, std::move(snapshot));
    if (reader.error() != fsplatform::ListError::None)
        why = reader.errorText();
    return reader.error();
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
        for (const QString &v : entries) {
            fsplatform::ListError error = fsplatform::ListError::None;
            QByteArray why;
            try {
                bool skip = false;
                run(108, [&] { skip = !isFolder(v); });
                if (skip)
                    continue;
                QByteArray encoded;
                run(110, [&] {
                    encoded = QFile::encodeName(v);
                    skip = encoded.size() > fsplatform::MaxPathBytes;
                });
                if (skip)
                    continue;
                run(114, [&] { yieldNow(walk.yield); });
                run(116, [&] { skip = isHiddenSystemFolder(encoded); });
                if (skip)
                    continue;
                listingGuard = true;
                error = listSubFolders(v, encoded, walk, found, why);
            } catch (...) {
                error = fsplatform::ListError::Other;
            }
            // A folder that vanished has nothing to name; one that refused
            // its listing leaves its files out, and the user hears of it.
            if (walk.snapshots && error != fsplatform::ListError::None
                && error != fsplatform::ListError::NotFound && !why.isEmpty())
                walk.snapshots->unreadable.append({v, QString::fromLocal8Bit(why)});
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
        if (!keep)
            continue;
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
