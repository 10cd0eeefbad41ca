// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <bit>
#include <unordered_set>
#include <vector>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileId &, const FileId &) = default;
};

struct FileIdHash
{
    size_t operator()(const FileId &id) const noexcept
    {
        return std::hash<quint64>()(quint64(id.inode) ^ (quint64(id.device) * 0x9e3779b97f4a7c15ull));
    }
};

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The file-name encoding, which is UTF-8 here; toUtf8 is many times
// quicker than the general encodeName on a path per row.
QByteArray encoded(QStringView name)
{
#ifdef Q_OS_WIN
    return QFile::encodeName(name.toString());
#else
    return name.toUtf8();
#endif
}

int openFolder(const QString &folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    return encoded.isEmpty() ? -1 : ::open(encoded.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool folderIdentity(int fd, FileId &id)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

QStringView folderOf(const QString &path, QChar sep)
{
    return QStringView(path).left(path.lastIndexOf(sep) + 1);
}

} // namespace

QString statusName(RowStatus status)
{
    switch (status) {
    case RowStatus::Unchecked:
        return QStringLiteral("unchecked");
    case RowStatus::New:
        return QStringLiteral("new");
    case RowStatus::Replaces:
        return QStringLiteral("replaces");
    case RowStatus::Unchanged:
        return QStringLiteral("unchanged");
    case RowStatus::Input:
        return QStringLiteral("input");
    case RowStatus::Clash:
        return QStringLiteral("clash");
    case RowStatus::Protected:
        return QStringLiteral("protected");
    case RowStatus::NotAFile:
        return QCoreApplication::translate("Check", "not a file");
    case RowStatus::Unwritable:
        return QCoreApplication::translate("Check", "cannot be written");
    }
    return QString();
}

QString refusalReason(const RowCheck &check, const QString &clashFrom)
{
    switch (check.status) {
    case RowStatus::Input:
        return QCoreApplication::translate("Check", "another listed input file stands at its To path, and input files are never changed");
    case RowStatus::Clash:
        return QCoreApplication::translate("Check", "%1 has the same To path and is written instead")
            .arg(clashFrom);
    case RowStatus::Protected:
        return check.detail == StatusDetail::ReadOnly
            ? QCoreApplication::translate("Check", "a read-only file stands at its To path")
            : QCoreApplication::translate("Check", "something that is not a file stands at its To path");
    case RowStatus::NotAFile:
        switch (check.detail) {
        case StatusDetail::Missing:
            return QCoreApplication::translate("Check", "the file no longer exists");
        case StatusDetail::Folder:
            return QCoreApplication::translate("Check", "it is a folder, not a file");
        case StatusDetail::Hidden:
            return QCoreApplication::translate("Check", "it is a hidden file");
        default:
            return QCoreApplication::translate("Check", "it is not a regular file");
        }
    default:
        return QString();
    }
}

// What a folder listing says of one entry.
struct ListedEntry
{
    unsigned char type; // d_type
    ino_t inode;
};

// A folder's entries by name, read in one pass: the names in one block and
// an open table of their hashes, so a folder of a hundred thousand files is
// read in a few milliseconds.
class Listing
{
public:
    // False when the folder cannot be read.
    bool read(int folderFd)
    {
        m_names.clear();
        m_slots.clear();
        const int fd = folderFd < 0 ? -1 : ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return false;
        }
        std::vector<Slot> entries;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArrayView name(entry->d_name);
            entries.push_back({hashOf(name), quint32(m_names.size()), quint32(name.size()),
                               {entry->d_type, entry->d_ino}});
            m_names.append(name);
        }
        ::closedir(dir);
        m_slots.assign(std::bit_ceil(std::max<size_t>(16, entries.size() * 2)), Slot{0, 0, 0, {}});
        const size_t mask = m_slots.size() - 1;
        for (const Slot &entry : entries) {
            size_t at = entry.hash & mask;
            while (m_slots[at].length != 0)
                at = (at + 1) & mask;
            m_slots[at] = entry;
        }
        return true;
    }

    const ListedEntry *find(QByteArrayView name) const
    {
        if (m_slots.empty() || name.isEmpty())
            return nullptr;
        const size_t hash = hashOf(name);
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask; m_slots[at].length != 0; at = (at + 1) & mask) {
            const Slot &slot = m_slots[at];
            if (slot.hash == hash && QByteArrayView(m_names.constData() + slot.offset, slot.length) == name)
                return &slot.entry;
        }
        return nullptr;
    }

private:
    struct Slot
    {
        size_t hash;
        quint32 offset;
        quint32 length; // 0 for an empty slot: no name is empty
        ListedEntry entry;
    };

    static size_t hashOf(QByteArrayView name) { return qHash(name); }

    QByteArray m_names;
    std::vector<Slot> m_slots;
};

// Rows from one folder worth reading the folder for instead of looking at
// each of them.
constexpr int kListedRun = 32;

struct RowChecker::Impl
{
    QChar sep = nativeSeparator();
    RowChecker::Mode mode = RowChecker::Mode::Live;
    // Listed: what stands in the output folder, and in the From folder now
    // looked at when it has many rows.
    Listing outputEntries;
    bool outputListed = false;
    Listing fromEntries;
    bool fromListed = false;
    dev_t fromDevice = 0;
    Fd output;
    FileId outputId;
    bool outputExists = false;
    // Names of inputs whose folder is the output folder, by its text or as
    // the same folder reached another way.
    QSet<QString> inputNames;
    // Whether an input folder (by text) is the output folder.
    QHash<QString, bool> isOutputFolder;
    // Every input by identity: built only when a To with more than one
    // name (a hard link) stands in the output folder.
    QStringList inputs;
    std::unordered_set<FileId, FileIdHash> inputIds;
    bool inputIdsBuilt = false;
    // The folder of the last From looked at, kept open.
    QString fromFolder;
    Fd fromFolderFd;
    bool fromFolderIsOutput = false;
    bool fromFolderKnown = false;

    bool inOutputFolder(QStringView folder)
    {
        const auto known = isOutputFolder.constFind(folder.toString());
        if (known != isOutputFolder.constEnd())
            return *known;
        bool same = false;
        if (outputExists) {
            Fd fd(openFolder(folder.toString()));
            FileId id;
            same = folderIdentity(fd.get(), id) && id == outputId;
        }
        isOutputFolder.insert(folder.toString(), same);
        return same;
    }

    // Looked at only once a file stands at some To, folder by folder.
    void buildInputIds()
    {
        inputIdsBuilt = true;
        QStringView lastFolder;
        Fd folderFd;
        for (const QString &input : std::as_const(inputs)) {
            const QStringView folder = folderOf(input, sep);
            if (lastFolder.isNull() || folder != lastFolder) {
                lastFolder = folder;
                folderFd.reset(openFolder(folder.isEmpty() ? QStringLiteral(".") : folder.toString()));
            }
            struct stat st {};
            const QByteArray name = encoded(QStringView(input).mid(folder.size()));
            if (folderFd.get() >= 0 && ::fstatat(folderFd.get(), name.constData(), &st, 0) == 0)
                inputIds.insert({st.st_dev, st.st_ino});
        }
    }
};

RowChecker::RowChecker(const Plan &plan, const QStringList &inputs, Mode mode)
    : m_plan(plan), d(std::make_unique<Impl>())
{
    d->mode = mode;
    d->output.reset(openFolder(plan.toFolder()));
    d->outputExists = folderIdentity(d->output.get(), d->outputId);
    d->isOutputFolder.insert(plan.toFolder(), true);
    d->inputs = inputs;

    // Inputs come folder by folder, so each folder is looked at once.
    QStringView lastFolder;
    bool lastSame = false;
    for (const QString &input : inputs) {
        const QStringView folder = folderOf(input, d->sep);
        if (lastFolder.isNull() || folder != lastFolder) {
            lastFolder = folder;
            lastSame = d->inOutputFolder(normalizeSeparators(folder.toString(), d->sep));
        }
        if (lastSame)
            d->inputNames.insert(input.mid(folder.size()));
    }
    refresh();
}

RowChecker::~RowChecker() = default;

void RowChecker::refresh()
{
    d->fromFolderKnown = false;
    d->outputListed = d->mode == Mode::Listed && d->outputExists
        && d->outputEntries.read(d->output.get());
}

RowCheck RowChecker::check(int row)
{
    const QString &from = m_plan.from(row);
    const QStringView fromName = m_plan.fromName(row);
    if (fromName.startsWith(QLatin1Char('.')))
        return {RowStatus::NotAFile, StatusDetail::Hidden};

    const QStringView fromFolder = QStringView(from).left(from.size() - fromName.size());
    if (!d->fromFolderKnown || fromFolder != d->fromFolder) {
        d->fromFolderKnown = true;
        d->fromFolder = fromFolder.toString();
        d->fromFolderFd.reset(openFolder(d->fromFolder.isEmpty() ? QStringLiteral(".") : d->fromFolder));
        d->fromFolderIsOutput = d->inOutputFolder(normalizeSeparators(d->fromFolder, d->sep));
        d->fromListed = false;
        if (d->mode == Mode::Listed) {
            int run = 1;
            while (run < kListedRun && row + run < m_plan.count()
                   && QStringView(m_plan.from(row + run)).startsWith(fromFolder)
                   && m_plan.fromName(row + run).size() == m_plan.from(row + run).size() - fromFolder.size())
                ++run;
            struct stat folder {};
            if (run == kListedRun && ::fstat(d->fromFolderFd.get(), &folder) == 0) {
                d->fromDevice = folder.st_dev;
                d->fromListed = d->fromEntries.read(d->fromFolderFd.get());
            }
        }
    }
    struct stat source {};
    const QByteArray encodedFrom = encoded(fromName);
    const ListedEntry *listed = d->fromListed ? d->fromEntries.find(encodedFrom) : nullptr;
    if (d->fromListed && !listed)
        return {RowStatus::NotAFile, StatusDetail::Missing};
    if (d->fromListed && listed->type == DT_REG) {
        // A plain file, not a link: the listing says all that is needed.
        source.st_mode = S_IFREG;
        source.st_dev = d->fromDevice;
        source.st_ino = listed->inode;
    } else if (d->fromFolderFd.get() < 0
               || ::fstatat(d->fromFolderFd.get(), encodedFrom.constData(), &source, 0) != 0) {
        return {RowStatus::NotAFile, StatusDetail::Missing};
    }
    if (S_ISDIR(source.st_mode))
        return {RowStatus::NotAFile, StatusDetail::Folder};
    if (!S_ISREG(source.st_mode))
        return {RowStatus::NotAFile, StatusDetail::Special};

    const QString toName = m_plan.toName(row);
    if (d->fromFolderIsOutput && fromName == toName)
        return {RowStatus::Unchanged, StatusDetail::None};
    if (m_plan.clashesWith(row) >= 0)
        return {RowStatus::Clash, StatusDetail::None};
    if (d->inputNames.contains(toName))
        return {RowStatus::Input, StatusDetail::None};

    const QByteArray encodedTo = encoded(toName);
    struct stat own {};
    if (!d->outputExists || (d->outputListed && !d->outputEntries.find(encodedTo))
        || ::fstatat(d->output.get(), encodedTo.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return {RowStatus::New, StatusDetail::None};
    // What a link at To leads to counts as standing there: the copy would
    // replace only the link, but the user sees the file it names.
    struct stat target = own;
    const bool link = S_ISLNK(own.st_mode);
    if (link && ::fstatat(d->output.get(), encodedTo.constData(), &target, 0) != 0)
        return {RowStatus::Replaces, StatusDetail::None}; // a dangling link
    if (!S_ISREG(target.st_mode))
        return {RowStatus::Protected, StatusDetail::NotAFileAtTo};
    if (target.st_dev == source.st_dev && target.st_ino == source.st_ino)
        return {RowStatus::Unchanged, StatusDetail::None};
    // An input may reach this file under another name: a hard link, or a
    // listed path that is a link itself.
    if (!d->inputIdsBuilt)
        d->buildInputIds();
    if (d->inputIds.count({target.st_dev, target.st_ino}))
        return {RowStatus::Input, StatusDetail::None};
    if (!(own.st_mode & S_IWUSR) && !link)
        return {RowStatus::Protected, StatusDetail::ReadOnly};
    return {RowStatus::Replaces, StatusDetail::None};
}
