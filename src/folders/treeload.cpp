// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading the files of a whole tree, reading each folder once.
#include "folders/folders.h"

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
#include <new>
#include <optional>

namespace {

// Hidden + archive: a writable dot-file.
constexpr int kSkippedAttributes = Attribute::Hidden | Attribute::Archive;

// A reading of a folder that the walk did not keep: 0, or the error number
// of the failure.
int readFolder(const QByteArray &encodedDir, FolderSnapshot &snapshot)
{
    fsplatform::DirectoryReader reader(encodedDir);
    while (const char *raw = reader.next()) {
        const fsplatform::EntryKind kind = reader.kind();
        if (kind == fsplatform::EntryKind::Folder || kind == fsplatform::EntryKind::Other)
            continue;
        snapshot.names.append(raw, qsizetype(std::strlen(raw)) + 1);
        snapshot.kinds.push_back(kind);
    }
    return reader.error();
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

// What the loaders leave out and name: names that do not survive text,
// files they would have taken but for their leading "~", and folders gone
// since the walk read them.
struct LeftOut
{
    QList<QByteArray> lost;
    QStringList tilde;
    QList<UnreadableFolder> gone;
};

// One folder's files and what was left out of them, worked out where it
// touches nothing shared, so that folders can be worked on side by side.
struct Loaded
{
    FolderFiles files;
    LeftOut leftOut;
};

// A folder that could not be read: one gone since the walk is named with
// the unreadable ones, any other failure is the folder's error.
void readFailed(const QString &v, int error, Loaded &loaded)
{
    if (fsplatform::listError(error) == fsplatform::ListError::NotFound)
        loaded.leftOut.gone.append({v, error});
    else
        loaded.files.error = error;
}

// The file test of one folder's entries, with the attribute value where it
// takes a look of its own. The listing said "regular file, not a link" of
// a plain file, so it opens whenever the folder lets its names be looked
// up: one real open per folder shows that, and a plain file without a
// leading dot has the value 32 or 33, never 34. Dot-files and links get a
// look each.
class FileTest
{
public:
    explicit FileTest(const fsplatform::FolderHandle &folder) : m_folder(folder) {}

    bool takes(const char *name, bool plainFile)
    {
        if (!plainFile)
            return takesByLook(name);
        if (m_probe == Probe::Passed)
            return true;
        const bool opens = m_folder.openWithoutAccess(name);
        if (m_probe == Probe::NotYet)
            m_probe = opens ? Probe::Passed : Probe::Failed;
        return opens;
    }

    bool takesByLook(const char *name) const
    {
        int attributes = -1;
        return m_folder.openWithoutAccess(name, &attributes) && attributes != kSkippedAttributes;
    }

private:
    enum class Probe { NotYet, Passed, Failed };
    const fsplatform::FolderHandle &m_folder;
    Probe m_probe = Probe::NotYet;
};

// A name taken, as its place in the one text the names are decoded into.
struct Taken
{
    NameSortKey key;
    quint32 start;
    quint32 size;
    bool plain;
};

// The entries of `snapshot` that the loaders take, in the listing's order,
// their names decoded into `names` (the folder's are `prefix` + name).
std::vector<Taken> takenEntries(const QString &prefix, const FolderSnapshot &snapshot, const QString &pattern,
                                FileTest &test, QString &names, LeftOut &leftOut)
{
    const WildcardPattern wildcard(pattern);
    std::vector<Taken> taken;
    taken.reserve(snapshot.kinds.size());
    names = QString(snapshot.names.size(), Qt::Uninitialized);
    qsizetype used = 0;
    const char *raw = snapshot.names.constData();
    for (const fsplatform::EntryKind kind : snapshot.kinds) {
        const char *entry = raw;
        const qsizetype size = qsizetype(std::strlen(entry));
        raw += size + 1;
        const qsizetype length = writeName(names.data() + used, entry, size);
        if (length < 0) {
            // Told by its bytes when it would have been loaded.
            if (entry[0] != '~' && wildcard.matches(QFile::decodeName(QByteArray::fromRawData(entry, size)))
                && test.takesByLook(entry))
                leftOut.lost.append(QFile::encodeName(prefix) + QByteArray(entry, size));
            continue;
        }
        const QStringView name = QStringView(names).mid(used, length);
        const bool plainFile = kind == fsplatform::EntryKind::PlainFile && entry[0] != '.';
        if (!wildcard.matches(name) || !test.takes(entry, plainFile))
            continue;
        if (entry[0] == '~') {
            // An office lock file or the like: left out, but named on request.
            leftOut.tilde.append(prefix + name.toString());
            continue;
        }
        taken.push_back({nameSortKey(name), quint32(used), quint32(length), plainFile});
        used += length;
    }
    names.truncate(used);
    return taken;
}

// The names taken, sorted, as paths in `prefix`.
void appendSorted(const QString &prefix, std::vector<Taken> &taken, QStringView names, bool withPlain,
                  FolderFiles &out)
{
    std::sort(taken.begin(), taken.end(), [names](const Taken &a, const Taken &b) {
        if (const int order = keyOrder(a.key, b.key))
            return order < 0;
        return nameLess(names.mid(a.start, a.size), names.mid(b.start, b.size));
    });
    if (taken.empty())
        return;
    out.files.reserve(qsizetype(taken.size()), names.size());
    if (withPlain)
        out.plain.reserve(taken.size());
    // After the first name, the folder is given as the list's own text,
    // which it knows without comparing.
    QStringView folderText = prefix;
    for (const Taken &file : taken) {
        out.files.append(folderText, names.mid(file.start, file.size));
        folderText = out.files.folder(0);
        if (withPlain)
            out.plain.push_back(file.plain);
    }
}

// The files of v from its reading `snapshot`.
void filesOf(const QString &v, const FolderSnapshot &snapshot, const QString &pattern, bool withPlain,
             Loaded &loaded)
{
    if (snapshot.kinds.empty())
        return;
    const QString dir = withSeparator(v);
    const fsplatform::FolderHandle folder(QFile::encodeName(dir));
    if (folder.error() != 0) {
        readFailed(v, folder.error(), loaded);
        return;
    }
    const QString prefix = normalizeSeparators(dir);
    FileTest test(folder);
    QString names;
    std::vector<Taken> taken = takenEntries(prefix, snapshot, pattern, test, names, loaded.leftOut);
    appendSorted(prefix, taken, names, withPlain, loaded.files);
}

// filesToLoad's work: from the walk's reading of v when it kept one, from
// a reading of its own otherwise. Never throws.
Loaded loadFolder(const QString &v, std::optional<FolderSnapshot> &&kept, const QString &pattern,
                  bool withPlain) noexcept
{
    Loaded loaded;
    try {
        FolderSnapshot snapshot;
        if (kept)
            snapshot = std::move(*kept);
        else if (const int error = readFolder(QFile::encodeName(withSeparator(v)), snapshot))
            readFailed(v, error, loaded);
        if (loaded.files.error == 0 && loaded.leftOut.gone.isEmpty())
            filesOf(v, snapshot, pattern, withPlain, loaded);
    } catch (const std::bad_alloc &) {
        loaded = {};
        loaded.files.error = ENOMEM;
    }
    return loaded;
}

// The walk's reading of v, taken out of `snapshots`.
std::optional<FolderSnapshot> takeKept(FolderTreeLoader::Snapshots &snapshots, const QString &v)
{
    const auto kept = snapshots.byFolder.find(v);
    if (kept == snapshots.byFolder.end())
        return std::nullopt;
    std::optional<FolderSnapshot> snapshot(std::move(*kept));
    snapshots.byFolder.erase(kept);
    return snapshot;
}

FolderFiles takeLeftOut(FolderTreeLoader::Snapshots &snapshots, Loaded &&loaded)
{
    snapshots.lostNames += loaded.leftOut.lost;
    snapshots.tildeFiles += loaded.leftOut.tilde;
    for (const UnreadableFolder &folder : std::as_const(loaded.leftOut.gone))
        snapshots.noteUnreadable(folder.path, folder.error);
    return std::move(loaded.files);
}

} // namespace

FolderTreeLoader::FolderTreeLoader() : m_snapshots(std::make_unique<Snapshots>()) {}

FolderTreeLoader::~FolderTreeLoader() = default;

void FolderTreeLoader::walk(QStringList &folders, const ReportFn &report, const YieldFn &yield, Threads threads)
{
    walkFolders(folders, true, report, yield, threads, m_snapshots.get());
}

const QList<QByteArray> &FolderTreeLoader::lostNames() const
{
    return m_snapshots->lostNames;
}

void FolderTreeLoader::skipFolder(const QString &folder)
{
    FileId id;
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

FolderFiles FolderTreeLoader::filesToLoad(const QString &v, const QString &pattern, bool withPlain)
{
    return takeLeftOut(*m_snapshots, loadFolder(v, takeKept(*m_snapshots, v), pattern, withPlain));
}

struct FolderTreeLoader::EachFolder::Impl
{
    Impl(FolderTreeLoader &loader, const QStringList &folders, const QString &pattern, bool withPlain,
         Threads threads)
        : snapshots(*loader.m_snapshots), folders(folders), pattern(pattern), withPlain(withPlain),
          kept(takeAllKept()),
          ahead(folders.size(),
                [this](qsizetype i) {
                    return loadFolder(this->folders.at(i), std::move(kept[size_t(i)]), this->pattern,
                                      this->withPlain);
                },
                threads == Threads::ReadAhead)
    {
    }

    // Taken here, on the caller's thread, as filesToLoad takes them.
    std::vector<std::optional<FolderSnapshot>> takeAllKept()
    {
        std::vector<std::optional<FolderSnapshot>> all;
        all.reserve(size_t(folders.size()));
        for (const QString &v : std::as_const(folders))
            all.push_back(takeKept(snapshots, v));
        return all;
    }

    Snapshots &snapshots;
    const QStringList folders;
    const QString pattern;
    const bool withPlain;
    std::vector<std::optional<FolderSnapshot>> kept;
    // Last: its helpers use the rest.
    ReadAhead<Loaded> ahead;
};

FolderTreeLoader::EachFolder::EachFolder(FolderTreeLoader &loader, const QStringList &folders,
                                         const QString &pattern, bool withPlain, Threads threads)
    : d(std::make_unique<Impl>(loader, folders, pattern, withPlain, threads))
{
}

FolderTreeLoader::EachFolder::~EachFolder() = default;

FolderFiles FolderTreeLoader::EachFolder::take(qsizetype i, const YieldFn &wait)
{
    return takeLeftOut(d->snapshots, d->ahead.take(i, wait));
}
