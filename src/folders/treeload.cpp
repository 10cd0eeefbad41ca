// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading the files of a whole tree, reading each folder once.
#include "folders/folders.h"

#include "core/failure.h"
#include "core/paths.h"
#include "folders/entryname.h"
#include "folders/fsplatform.h"
#include "folders/walkinternal.h"
#include "folders/wildcard.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <cstring>

namespace {

// Hidden + archive: a writable dot-file.
constexpr int kSkippedAttributes = Attribute::Hidden | Attribute::Archive;

[[noreturn]] void fail(const QByteArray &text)
{
    throw Failure(QString::fromLocal8Bit(text));
}

// A reading of a folder that the walk did not keep. False when the folder
// is not there, `why` saying so.
bool readFolder(const QByteArray &encodedDir, FolderSnapshot &snapshot, QByteArray &why)
{
    fsplatform::DirectoryReader reader(encodedDir);
    if (reader.error() == fsplatform::ListError::NotFound) {
        why = reader.errorText();
        return false;
    }
    if (reader.error() != fsplatform::ListError::None)
        fail(reader.errorText());
    while (const char *raw = reader.next()) {
        const fsplatform::EntryKind kind = reader.kind();
        if (kind == fsplatform::EntryKind::Folder || kind == fsplatform::EntryKind::Other)
            continue;
        snapshot.names.append(raw, qsizetype(std::strlen(raw)) + 1);
        snapshot.kinds.push_back(kind);
    }
    if (reader.error() != fsplatform::ListError::None)
        fail(reader.errorText());
    return true;
}

// Writes the entry's name as text at `out`, which has room for `size`
// characters (valid UTF-8 never takes more); its length, or -1 when its
// bytes are not text.
qsizetype writeName(QChar *out, const char *name, qsizetype size)
{
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        ascii = ascii && static_cast<unsigned char>(name[i]) < 0x80;
        out[i] = QLatin1Char(name[i]);
    }
    if (ascii)
        return size;
    const QString text = entryName(name, size);
    if (text.isNull() || text.size() > size)
        return -1;
    std::copy(text.constBegin(), text.constEnd(), out);
    return text.size();
}

} // namespace

FolderTreeLoader::FolderTreeLoader() : m_snapshots(std::make_unique<Snapshots>()) {}

FolderTreeLoader::~FolderTreeLoader() = default;

void FolderTreeLoader::walk(QStringList &folders, const ReportFn &report, const YieldFn &yield)
{
    walkFolders(folders, true, report, yield, m_snapshots.get());
}

const QList<QByteArray> &FolderTreeLoader::lostNames() const
{
    return m_snapshots->lostNames;
}

void FolderTreeLoader::skipFolder(const QString &folder)
{
    fsplatform::FolderId id;
    if (!folder.isEmpty() && fsplatform::folderId(QFile::encodeName(folder), id))
        m_snapshots->skipped = id;
}

const QString &FolderTreeLoader::skippedFolder() const
{
    return m_snapshots->skippedAt;
}

const QStringList &FolderTreeLoader::tildeFiles() const
{
    return m_snapshots->tildeFiles;
}

const QList<UnreadableFolder> &FolderTreeLoader::unreadableFolders() const
{
    return m_snapshots->unreadable;
}

namespace {

QString folderWithSeparator(const QString &v)
{
    const QChar sep = nativeSeparator();
    return v.endsWith(sep) ? v : v + sep;
}

// The walk's reading of folder `v`, taken out of `snapshots`, or the folder
// read now. False when the folder is not there (it is named); throws
// Failure when it cannot be read.
bool takeSnapshot(FolderTreeLoader::Snapshots &snapshots, const QString &v, FolderSnapshot &snapshot)
{
    const auto kept = snapshots.byFolder.find(v);
    if (kept != snapshots.byFolder.end()) {
        snapshot = std::move(*kept);
        snapshots.byFolder.erase(kept);
        return true;
    }
    QByteArray why;
    if (readFolder(QFile::encodeName(folderWithSeparator(v)), snapshot, why))
        return true;
    snapshots.noteUnreadable(v, QString::fromLocal8Bit(why));
    return false;
}


// What filesOf leaves out and names: names that do not survive text,
// files it would have taken but for their leading "~", and the folder
// itself when it is gone since the walk read it.
struct LeftOut
{
    QList<QByteArray> lost;
    QStringList tilde;
    QList<UnreadableFolder> gone;
};

void takeLeftOut(FolderTreeLoader::Snapshots &snapshots, LeftOut &&leftOut)
{
    snapshots.lostNames += leftOut.lost;
    snapshots.tildeFiles += leftOut.tilde;
    for (const UnreadableFolder &folder : std::as_const(leftOut.gone))
        snapshots.noteUnreadable(folder.path, folder.reason);
}

// The rest of filesToLoad: it touches nothing shared, so folders can be
// worked on side by side.
PathList filesOf(const QString &v, const FolderSnapshot &snapshot, const QString &pattern,
                 std::vector<bool> *plain, LeftOut &leftOut)
{
    if (snapshot.kinds.empty())
        return {};
    const QString dir = folderWithSeparator(v);
    const QByteArray encodedDir = QFile::encodeName(dir);

    const fsplatform::FolderHandle folder(encodedDir);
    if (folder.error() == fsplatform::ListError::NotFound) {
        leftOut.gone.append({v, QString::fromLocal8Bit(folder.errorText())});
        return {};
    }
    if (folder.error() != fsplatform::ListError::None)
        fail(folder.errorText());

    // The listing said "regular file, not a link" of a plain file, so it
    // opens whenever the folder lets its names be looked up: one real open
    // per folder shows that, and a plain file without a leading dot has the
    // value 32 or 33, never 34. Dot-files and links get a look each.
    enum class Probe { NotYet, Passed, Failed } probe = Probe::NotYet;
    const WildcardPattern wildcard(pattern);
    const QString prefix = normalizeSeparators(dir);
    // The names are decoded into one text, not one each.
    struct Taken
    {
        NameSortKey key;
        quint32 start;
        quint32 size;
        bool plain;
    };
    std::vector<Taken> taken;
    taken.reserve(snapshot.kinds.size());
    QString names(snapshot.names.size(), Qt::Uninitialized);
    qsizetype used = 0;
    const char *raw = snapshot.names.constData();
    for (const fsplatform::EntryKind kind : snapshot.kinds) {
        const char *entry = raw;
        const qsizetype size = qsizetype(std::strlen(entry));
        raw += size + 1;
        const qsizetype length = writeName(names.data() + used, entry, size);
        if (length < 0) {
            // Told by its bytes when it would have been loaded.
            int attributes = -1;
            if (entry[0] != '~' && wildcard.matches(QFile::decodeName(QByteArray::fromRawData(entry, size)))
                && folder.openWithoutAccess(entry, &attributes) && attributes != kSkippedAttributes)
                leftOut.lost.append(QFile::encodeName(prefix) + QByteArray(entry, size));
            continue;
        }
        const QStringView name = QStringView(names).mid(used, length);
        if (!wildcard.matches(name))
            continue;
        bool take = false;
        const bool plainFile = kind == fsplatform::EntryKind::PlainFile && entry[0] != '.';
        if (plainFile) {
            if (probe == Probe::Passed) {
                take = true;
            } else {
                take = folder.openWithoutAccess(entry);
                if (probe == Probe::NotYet)
                    probe = take ? Probe::Passed : Probe::Failed;
            }
        } else {
            int attributes = -1;
            take = folder.openWithoutAccess(entry, &attributes) && attributes != kSkippedAttributes;
        }
        if (take && entry[0] == '~') {
            // An office lock file or the like: left out, but named on request.
            leftOut.tilde.append(prefix + name.toString());
        } else if (take) {
            taken.push_back({nameSortKey(name), quint32(used), quint32(length), plainFile});
            used += length;
        }
    }
    const QStringView all(names);
    std::sort(taken.begin(), taken.end(), [all](const Taken &a, const Taken &b) {
        if (const int order = keyOrder(a.key, b.key))
            return order < 0;
        return nameLess(all.mid(a.start, a.size), all.mid(b.start, b.size));
    });
    PathList paths;
    if (taken.empty())
        return paths;
    paths.reserve(qsizetype(taken.size()), used);
    if (plain)
        plain->reserve(plain->size() + taken.size());
    // After the first name, the folder is given as the list's own text,
    // which it knows without comparing.
    QStringView folderText = prefix;
    for (const Taken &file : taken) {
        paths.append(folderText, all.mid(file.start, file.size));
        folderText = paths.folder(0);
        if (plain)
            plain->push_back(file.plain);
    }
    return paths;
}

// One folder's files, worked out on a helper thread.
struct Loaded
{
    PathList files;
    std::vector<bool> plain;
    LeftOut leftOut;
    std::optional<Failure> failure;
};

} // namespace

PathList FolderTreeLoader::filesToLoad(const QString &v, const QString &pattern, std::vector<bool> *plain)
{
    FolderSnapshot snapshot;
    if (!takeSnapshot(*m_snapshots, v, snapshot))
        return {};
    LeftOut leftOut;
    PathList files = filesOf(v, snapshot, pattern, plain, leftOut);
    takeLeftOut(*m_snapshots, std::move(leftOut));
    return files;
}

void FolderTreeLoader::filesToLoadEach(const QStringList &folders, const QString &pattern, bool withPlain,
                                       const EachFolderFn &take)
{
    // The readings are taken here, in order, as filesToLoad takes them.
    const size_t n = size_t(folders.size());
    std::vector<FolderSnapshot> snapshots(n);
    std::vector<std::optional<Failure>> unread(n);
    std::vector<char> present(n, 0);
    for (size_t i = 0; i < n; ++i) {
        try {
            present[i] = takeSnapshot(*m_snapshots, folders.at(qsizetype(i)), snapshots[i]);
        } catch (const Failure &failure) {
            unread[i] = failure;
        }
    }
    std::vector<std::promise<Loaded>> promises(n);
    std::vector<std::future<Loaded>> results;
    results.reserve(n);
    for (std::promise<Loaded> &promise : promises)
        results.push_back(promise.get_future());
    // Stopped and waited for however this ends, before what they use goes.
    struct Helpers
    {
        std::atomic_bool stop = false;
        std::vector<std::thread> threads;
        ~Helpers()
        {
            stop = true;
            for (std::thread &thread : threads)
                thread.join();
        }
    } helpers;
    const auto work = [&](size_t first) {
        for (size_t i = first; i < n && !helpers.stop; i += 2) {
            Loaded loaded;
            if (unread[i]) {
                loaded.failure = unread[i];
            } else if (present[i]) {
                try {
                    loaded.files = filesOf(folders.at(qsizetype(i)), snapshots[i], pattern,
                                           withPlain ? &loaded.plain : nullptr, loaded.leftOut);
                } catch (const Failure &failure) {
                    loaded.failure = failure;
                } catch (...) {
                    loaded.failure = Failure(QStringLiteral("the folder could not be read"));
                }
                snapshots[i] = {};
            }
            promises[i].set_value(std::move(loaded));
        }
    };
    for (size_t first = 0; first < 2; ++first)
        helpers.threads.emplace_back(work, first);
    for (size_t i = 0; i < n; ++i) {
        Loaded loaded = results[i].get();
        takeLeftOut(*m_snapshots, std::move(loaded.leftOut));
        take(folders.at(qsizetype(i)), std::move(loaded.files), std::move(loaded.plain),
             loaded.failure ? &*loaded.failure : nullptr);
    }
}
