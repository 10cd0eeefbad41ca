// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The collect stage: the paths of a drop, of "Add All File(s) In Folder"
// and of zerofold-cli's command line become the list's files.
#include "folders/collect.h"

#include "core/failure.h"
#include "core/fileid.h"
#include "core/paths.h"
#include "folders/fsplatform.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <optional>

namespace {

// A file's place: its folder's identity, and its name in it. A folder that
// cannot be looked at leaves the path's text as the name.
struct Place
{
    FileId folder;
    QString name;
    friend bool operator==(const Place &, const Place &) = default;
};

size_t qHash(const Place &place, size_t seed = 0)
{
    return qHashMulti(seed, FileIdHash()(place.folder), place.name);
}

class Collector
{
public:
    Collector(const CollectHooks &hooks, bool mayRepeat) : m_hooks(hooks), m_mayRepeat(mayRepeat)
    {
        if (QDir::isAbsolutePath(hooks.outputFolder))
            m_loader.skipFolder(hooks.outputFolder);
    }

    void file(const QString &path)
    {
        const qsizetype slash = path.lastIndexOf(nativeSeparator());
        if (isNew(QStringView(path).left(slash + 1), QStringView(path).mid(slash + 1)))
            m_pending.append(path);
    }

    void tree(const QString &folder, const QString &pattern)
    {
        flush();
        QStringList folders;
        step(114, [&] { folders = {withSeparator(folder)}; });
        step(116, [&] { m_loader.walk(folders, m_hooks.report, m_hooks.yield, m_hooks.threads); });
        // The loader leaves out "~" names and the value 34, and has passed
        // every file through the file test.
        FolderTreeLoader::EachFolder each(m_loader, folders, pattern, bool(m_hooks.takeListed), m_hooks.threads);
        for (qsizetype i = 0; i < folders.size(); ++i) {
            FolderFiles loaded;
            step(122, [&] {
                loaded = each.take(i, m_hooks.yield);
                if (loaded.error)
                    unreadable(folders.at(i), loaded.error);
            });
            if (m_mayRepeat)
                dropRepeats(loaded.files, loaded.plain);
            step(130, [&] { hand(loaded.files, std::move(loaded.plain)); });
            step(132, [&] {
                if (m_hooks.yield)
                    m_hooks.yield();
            });
        }
    }

    void flush()
    {
        hand(m_pending, std::vector<bool>(size_t(m_pending.size()), false));
        m_pending.clear();
    }

    CollectNotes notes(QList<QByteArray> lost)
    {
        lost += m_loader.lostNames();
        QList<UnreadableFolder> unreadable = m_loader.unreadableFolders();
        unreadable += m_unreadable;
        return {std::move(lost), std::move(unreadable), m_loader.tildeFiles(), m_loader.skippedFolder()};
    }

private:
    void hand(PathList &batch, std::vector<bool> plain)
    {
        if (batch.isEmpty())
            return;
        if (m_hooks.takeListed)
            m_hooks.takeListed(std::move(batch), std::move(plain));
        else if (m_hooks.take)
            m_hooks.take(std::move(batch));
    }

    void dropRepeats(PathList &batch, std::vector<bool> &plain)
    {
        PathList kept;
        std::vector<bool> keptPlain;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            if (!isNew(batch.folder(i), batch.name(i)))
                continue;
            kept.append(batch.folder(i), batch.name(i));
            if (!plain.empty())
                keptPlain.push_back(plain[size_t(i)]);
        }
        batch = std::move(kept);
        plain = std::move(keptPlain);
    }

    // A folder whose files cannot be listed: a failure of the step where
    // steps are guarded, named with the folders left out otherwise.
    void unreadable(const QString &folder, int error)
    {
        if (m_hooks.step)
            throw Failure(systemMessage(error));
        // The walk may have named the folder already, for the same refusal.
        for (const UnreadableFolder &named : m_loader.unreadableFolders())
            if (named.path == folder)
                return;
        m_unreadable.append({folder, error});
    }

    // `folder` ends in a separator, or is empty for the current folder.
    bool isNew(QStringView folder, QStringView name)
    {
        if (!m_mayRepeat)
            return true;
        if (!m_folderKnown || folder != m_folder) {
            m_folderKnown = true;
            m_folder = folder.toString();
            FileId id;
            m_folderId = fsplatform::folderId(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : m_folder), id)
                ? std::optional(id)
                : std::nullopt;
        }
        const Place place = m_folderId ? Place{*m_folderId, name.toString()} : Place{{}, m_folder + name.toString()};
        const qsizetype before = m_seen.size();
        m_seen.insert(place);
        return m_seen.size() != before;
    }

    void step(int number, const std::function<void()> &body)
    {
        if (m_hooks.step)
            m_hooks.step(number, body);
        else
            body();
    }

    const CollectHooks &m_hooks;
    // Only a list of several paths can meet a file twice.
    const bool m_mayRepeat;
    QSet<Place> m_seen;
    // The folder of the last file looked at, and its identity.
    QString m_folder;
    bool m_folderKnown = false;
    std::optional<FileId> m_folderId;
    FolderTreeLoader m_loader;
    PathList m_pending;
    QList<UnreadableFolder> m_unreadable;
};

} // namespace

CollectNotes collectPaths(const QStringList &paths, const QString &pattern, const CollectHooks &hooks)
{
    Collector collector(hooks, paths.size() > 1);
    QList<QByteArray> lost;
    for (const QString &path : paths) {
        // A name shown with U+FFFD may stand for bytes that are not text:
        // refused, and so is a look-alike it may stand for as well.
        const QList<QByteArray> behind = lostNamesBehind(path);
        if (!behind.isEmpty()) {
            lost += behind;
            continue;
        }
        const int attributes = attributeValue(path);
        if (attributes >= 0 && (attributes & Attribute::Directory))
            collector.tree(path, pattern);
        else
            collector.file(path);
    }
    collector.flush();
    return collector.notes(std::move(lost));
}

CollectNotes collectFolderTree(const QString &folder, const QString &pattern, const CollectHooks &hooks)
{
    QList<QByteArray> lost = lostNamesBehind(folder);
    Collector collector(hooks, false);
    if (lost.isEmpty())
        collector.tree(folder, pattern);
    return collector.notes(std::move(lost));
}
