// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check.h"

#include "core/failure.h"
#include "core/fd.h"
#include "core/fileid.h"
#include "core/pathat.h"
#include "check/inplace.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// encoded() into `out`, whose room is kept for the next name.
void encodeInto(QStringView name, QByteArray &out)
{
#ifndef Q_OS_WIN
    const char16_t *chars = name.utf16();
    char16_t any = 0;
    for (qsizetype i = 0; i < name.size(); ++i)
        any |= chars[i];
    if (any < 0x80) {
        out.resize(name.size());
        char *bytes = out.data();
        for (qsizetype i = 0; i < name.size(); ++i)
            bytes[i] = char(chars[i]);
        return;
    }
#endif
    out = encoded(name);
}

bool folderIdentity(int fd, FileId &id)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    id = FileId::of(st);
    return true;
}

} // namespace

int openFolder(const QString &folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    return encoded.isEmpty() ? -1 : openPath(encoded, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

FolderRoom FolderRoom::of(int folderFd)
{
    FolderRoom room;
    if (::faccessat(folderFd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        room.error = errno;
    const long limit = ::fpathconf(folderFd, _PC_NAME_MAX);
    if (limit > 0)
        room.nameMax = limit;
    return room;
}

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
        return QStringLiteral("not a file");
    case RowStatus::Unwritable:
        return QStringLiteral("cannot be written");
    case RowStatus::Chain:
        return QStringLiteral("chain");
    case RowStatus::Exists:
        return QStringLiteral("exists");
    }
    return QString();
}

QString statusText(RowStatus status)
{
    switch (status) {
    case RowStatus::Unchecked:
        return QCoreApplication::translate("Check", "unchecked");
    case RowStatus::New:
        return QCoreApplication::translate("Check", "new");
    case RowStatus::Replaces:
        return QCoreApplication::translate("Check", "replaces");
    case RowStatus::Unchanged:
        return QCoreApplication::translate("Check", "unchanged");
    case RowStatus::Input:
        return QCoreApplication::translate("Check", "input");
    case RowStatus::Clash:
        return QCoreApplication::translate("Check", "clash");
    case RowStatus::Protected:
        return QCoreApplication::translate("Check", "protected");
    case RowStatus::NotAFile:
        return QCoreApplication::translate("Check", "not a file");
    case RowStatus::Unwritable:
        return QCoreApplication::translate("Check", "cannot be written");
    case RowStatus::Chain:
        return QCoreApplication::translate("Check", "chain");
    case RowStatus::Exists:
        return QCoreApplication::translate("Check", "exists");
    }
    return QString();
}

QString refusalReason(const RowCheck &check, const Plan &plan)
{
    switch (check.status) {
    case RowStatus::Replaces:
        switch (check.detail) {
        case StatusDetail::NotAgreed:
            return QCoreApplication::translate("Check", "a file appeared at its To path after the preview, and none is replaced without asking");
        case StatusDetail::NoClobber:
            return QCoreApplication::translate("Check", "would replace an existing file");
        default:
            return QString();
        }
    case RowStatus::Input:
        return QCoreApplication::translate("Check", "another listed input file stands at its To path, and input files are never changed");
    case RowStatus::Exists:
        return QCoreApplication::translate("Check", "a file stands at its To path, and renaming in place never replaces one");
    case RowStatus::Clash:
        return QCoreApplication::translate("Check", "%1 has the same To path and is written instead")
            .arg(check.clashRow >= 0 && check.clashRow < plan.count() ? plan.from(check.clashRow)
                                                                       : QString());
    case RowStatus::Protected:
        switch (check.detail) {
        case StatusDetail::ReadOnly:
            return QCoreApplication::translate("Check", "a read-only file stands at its To path");
        case StatusDetail::Denied:
            return QCoreApplication::translate("Check", "a file you may not write stands at its To path");
        default:
            return QCoreApplication::translate("Check", "something that is not a file stands at its To path");
        }
    case RowStatus::Unwritable:
        switch (check.detail) {
        case StatusDetail::FolderDenied:
            return QCoreApplication::translate("Check", "the output folder cannot be written: %1")
                .arg(systemErrorText(check.error));
        case StatusDetail::NameTooLong:
            return QCoreApplication::translate("Check", "its To name is longer than the output folder allows");
        case StatusDetail::OwnFolderDenied:
            return QCoreApplication::translate("Check", "its folder cannot be written: %1").arg(systemErrorText(check.error));
        case StatusDetail::OwnNameTooLong:
            return QCoreApplication::translate("Check", "its To name is longer than its folder allows");
        default:
            return QCoreApplication::translate("Check", "its To path cannot be looked at: %1")
                .arg(systemErrorText(check.error));
        }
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
    fsplatform::EntryKind kind;
    quint64 inode;
};

// A folder's entries by name, read in one pass: the names in one block and
// an open table of their hashes, so a folder of a hundred thousand files is
// read in a few milliseconds.
class Listing
{
public:
    // False when the folder cannot be read to its end.
    bool read(int folderFd)
    {
        m_names.clear();
        m_slots.clear();
        m_count = 0;
        m_notFolders = 0;
        fsplatform::DirectoryReader reader(folderFd);
        std::vector<Slot> entries;
        while (const char *raw = reader.next()) {
            const QByteArrayView name(raw);
            entries.push_back({hashOf(name), quint32(m_names.size()), quint32(name.size()),
                               {reader.kind(), reader.inode()}});
            if (reader.kind() != fsplatform::EntryKind::Folder)
                ++m_notFolders;
            m_names.append(name);
        }
        if (reader.error() != 0) {
            m_names.clear();
            return false;
        }
        m_count = entries.size();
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

    bool isEmpty() const { return m_count == 0; }
    // Entries that are not folders.
    size_t notFolders() const { return m_notFolders; }

    const ListedEntry *find(QByteArrayView name) const
    {
        // An empty output folder is the usual one.
        if (m_count == 0 || name.isEmpty())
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
    size_t m_count = 0;
    size_t m_notFolders = 0;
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
    UniqueFd output;
    FileId outputId;
    bool outputExists = false;
    // Why nothing can be made in the output folder, or 0.
    int outputError = 0;
    long nameMax = 255;
    // A case-insensitive output folder: clashes and inputs by folded name.
    bool caseInsensitive = false;
    QHash<int, int> foldedClashes;
    // Names of inputs whose folder is the output folder, by its text or as
    // the same folder reached another way.
    QSet<QString> inputNames;
    // Whether an input folder (by text) is the output folder.
    QHash<QString, bool> isOutputFolder;
    // Every input by identity: built only when a To with more than one
    // name (a hard link) stands in the output folder.
    FileIdSet inputIds;
    qsizetype inputIdsDone = 0;
    // prepare(): the rows whose To was looked up in the listed output
    // folder, and whether a file stands at one of them.
    int preparedRows = 0;
    bool toListed = false;
    bool toListedKnown = false;
    quint32 idsFolder = 0;
    bool idsFolderKnown = false;
    UniqueFd idsFolderFd;
    // The folder of the last From looked at, kept open.
    QString fromFolder;
    quint32 fromFolderIndex = 0;
    UniqueFd fromFolderFd;
    bool fromFolderIsOutput = false;
    bool fromFolderKnown = false;
    // Room for the names of the row being checked.
    QString toName;
    // The row toName was formed for, or -1.
    int toNameRow = -1;
    QByteArray encodedFrom;
    QByteArray encodedTo;
    // The row encodedTo was formed for, or -1.
    int encodedToRow = -1;
    // Rows whose From the collecting saw as a plain file: for the first
    // pass only, since later ones must see the disk as it is then.
    std::vector<bool> plainRows;
    bool firstPass = true;

    bool knownPlain(int row) const
    {
        return size_t(row) < plainRows.size() && plainRows[size_t(row)];
    }

    // What is known of the From of the row being checked.
    struct Source
    {
        struct stat st {};
        // Its identity is looked up only when a file stands at To.
        bool idKnown = true;
    };
    // The steps of check(), in order; each answers when it can tell.
    // The folder of the row's From, opened unless it was the last row's; a
    // listed pass reads it when many rows come from it.
    void enterFromFolder(const Plan &plan, int row);
    // Whether the From is a plain file that is still there.
    std::optional<RowCheck> lookAtSource(int row, QStringView fromName, Source &source);
    // What the To name alone tells: the row's own file, a clash, an input,
    // a name too long. Forms the To name only where it needs it.
    std::optional<RowCheck> checkToName(const Plan &plan, int row, QStringView fromName);
    // What stands at To in the output folder.
    RowCheck checkTo(const Plan &plan, int row, QStringView fromName, Source &source, bool lookAtTo);
    const QString &toNameOf(const Plan &plan, int row);
    // Fills encodedTo with row's To name unless it already holds it.
    void encodeTo(const Plan &plan, int row);
    // A file stands at To: replaced unless it is the source, an input or protected.
    RowCheck checkFileAtTo(const Plan &plan, QStringView fromName, Source &source, const struct stat &own);

    bool inOutputFolder(QStringView folder)
    {
        const auto known = isOutputFolder.constFind(folder.toString());
        if (known != isOutputFolder.constEnd())
            return *known;
        bool same = false;
        if (outputExists) {
            UniqueFd fd(openFolder(folder.toString()));
            FileId id;
            same = folderIdentity(fd.get(), id) && id == outputId;
        }
        isOutputFolder.insert(folder.toString(), same);
        return same;
    }

    // Looked at only once a file stands at some To, folder by folder, up
    // to `limit` inputs a call; true once every input is known.
    bool buildInputIds(const PathList &inputs, qsizetype limit)
    {
        const qsizetype end = std::min(inputs.size(), inputIdsDone + limit);
        for (; inputIdsDone < end; ++inputIdsDone) {
            const PathList::Entry &entry = inputs.entry(inputIdsDone);
            if (entry.folder != idsFolder || !idsFolderKnown) {
                idsFolderKnown = true;
                idsFolder = entry.folder;
                const QStringView folder = inputs.folderText(entry.folder);
                idsFolderFd.reset(openFolder(folder.isEmpty() ? QStringLiteral(".") : folder.toString()));
            }
            struct stat st {};
            encodeInto(inputs.nameText(entry.name), encodedFrom);
            if (idsFolderFd.get() >= 0 && ::fstatat(idsFolderFd.get(), encodedFrom.constData(), &st, 0) == 0)
                inputIds.insert(FileId::of(st));
        }
        if (inputIdsDone < inputs.size())
            return false;
        idsFolderFd.reset();
        return true;
    }
};

RowChecker::RowChecker(const Plan &plan, Mode mode) : RowChecker(plan, mode, Setup()) {}

RowChecker::RowChecker(const Plan &plan, Mode mode, const Setup &setup)
    : m_plan(plan), d(std::make_unique<Impl>())
{
    d->mode = mode;
    if (plan.inPlace()) {
        m_inPlace = std::make_unique<InPlace>(m_plan, mode == Mode::Live);
        return;
    }
    d->output.reset(setup.outputFolder >= 0 ? ::fcntl(setup.outputFolder, F_DUPFD_CLOEXEC, 0)
                                            : openFolder(plan.toFolder()));
    d->outputExists = folderIdentity(d->output.get(), d->outputId);
    d->isOutputFolder.insert(plan.toFolder(), true);
    if (d->outputExists) {
        const FolderRoom room = FolderRoom::of(d->output.get());
        d->outputError = room.error;
        d->nameMax = room.nameMax;
        // A preview or a dry run writes nothing, not even a probe.
        d->caseInsensitive = d->outputError == 0
            && (setup.caseProbe ? setup.caseProbe(d->output.get())
                                : fsplatform::isCaseInsensitive(d->output.get(),
                                                                mode == Mode::Live
                                                                    ? fsplatform::Probing::AsLastResort
                                                                    : fsplatform::Probing::Never));
        if (d->caseInsensitive)
            d->foldedClashes = plan.caseFoldedClashes();
    }
    const PathList &inputs = plan.inputs();
    d->sep = inputs.separator();
    if (mode == Mode::Listed && setup.plainInputs.size() == size_t(inputs.size())) {
        d->plainRows.assign(size_t(plan.count()), false);
        for (int row = 0; row < plan.count(); ++row)
            d->plainRows[size_t(row)] = setup.plainInputs[size_t(plan.input(row))];
    }

    // Inputs come folder by folder, so each folder is looked at once.
    quint32 lastFolder = ~quint32(0);
    bool lastSame = false;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const PathList::Entry &entry = inputs.entry(i);
        if (entry.folder != lastFolder) {
            lastFolder = entry.folder;
            lastSame = d->inOutputFolder(normalizeSeparators(inputs.folderText(entry.folder).toString(), d->sep));
        }
        if (lastSame) {
            const QString name = inputs.nameText(entry.name).toString();
            d->inputNames.insert(d->caseInsensitive ? name.toCaseFolded() : name);
        }
    }
    refresh();
}

RowChecker::~RowChecker() = default;

const QString &RowChecker::toName(int row)
{
    if (m_inPlace)
        return m_inPlace->toName(row);
    return d->toNameOf(m_plan, row);
}

void RowChecker::refresh(const Plan &plan)
{
    Q_ASSERT(plan.count() == m_plan.count() && plan.toFolder() == m_plan.toFolder());
    m_plan = plan;
    refresh();
}

void RowChecker::refresh()
{
    // The zeros may have changed, and with them every To.
    if (m_inPlace) {
        m_inPlace = std::make_unique<InPlace>(m_plan, d->mode == Mode::Live);
        return;
    }
    if (!d->firstPass)
        d->plainRows = {};
    d->firstPass = false;
    d->toNameRow = -1;
    d->fromFolderKnown = false;
    d->preparedRows = 0;
    d->toListed = false;
    d->toListedKnown = false;
    // A listing finds names by their bytes, which a case-insensitive folder
    // does not.
    d->outputListed = d->mode == Mode::Listed && d->outputExists && !d->caseInsensitive
        && d->outputEntries.read(d->output.get());
}

bool RowChecker::prepare(int inputs)
{
    if (m_inPlace)
        return true;
    // Only a To where something other than a folder stands needs them; a
    // listed output folder says whether one does, and one that is missing
    // holds nothing.
    if (!d->outputExists || d->outputError)
        return true;
    if (d->outputListed && !d->toListedKnown) {
        if (d->outputEntries.notFolders() > 0) {
            const int end = std::min(m_plan.count(), d->preparedRows + inputs);
            for (; d->preparedRows < end && !d->toListed; ++d->preparedRows) {
                m_plan.toNameInto(d->preparedRows, d->toName);
                d->toNameRow = -1;
                d->encodedToRow = -1;
                encodeInto(d->toName, d->encodedTo);
                const ListedEntry *listed = d->outputEntries.find(d->encodedTo);
                d->toListed = listed && listed->kind != fsplatform::EntryKind::Folder;
            }
            if (!d->toListed && d->preparedRows < m_plan.count())
                return false;
        }
        d->toListedKnown = true;
    }
    if (d->outputListed && !d->toListed)
        return true;
    return d->buildInputIds(m_plan.inputs(), inputs);
}

bool RowChecker::caseInsensitive() const
{
    return d->caseInsensitive;
}

RowCheck RowChecker::check(int row)
{
    return check(row, true);
}

RowCheck RowChecker::checkExceptTo(int row)
{
    return check(row, false);
}

RowCheck RowChecker::check(int row, bool lookAtTo)
{
    if (m_inPlace)
        return m_inPlace->check(row);
    d->toNameRow = -1;
    // Rows are mostly checked in order.
    m_plan.prefetch(row + 16);
    const QStringView fromName = m_plan.fromName(row);
    if (fromName.startsWith(QLatin1Char('.')))
        return {RowStatus::NotAFile, StatusDetail::Hidden};
    d->enterFromFolder(m_plan, row);
    Impl::Source source;
    if (const std::optional<RowCheck> refused = d->lookAtSource(row, fromName, source))
        return *refused;
    if (const std::optional<RowCheck> decided = d->checkToName(m_plan, row, fromName))
        return *decided;
    return d->checkTo(m_plan, row, fromName, source, lookAtTo);
}

void RowChecker::Impl::enterFromFolder(const Plan &plan, int row)
{
    const quint32 folderIndex = plan.fromFolderIndex(row);
    const bool sameFolder = fromFolderKnown
        && (folderIndex == fromFolderIndex || plan.fromFolder(row) == fromFolder);
    fromFolderIndex = folderIndex;
    if (sameFolder)
        return;
    fromFolderKnown = true;
    fromFolder = plan.fromFolder(row).toString();
    fromFolderFd.reset(openFolder(fromFolder.isEmpty() ? QStringLiteral(".") : fromFolder));
    fromFolderIsOutput = inOutputFolder(normalizeSeparators(fromFolder, sep));
    fromListed = false;
    if (mode != RowChecker::Mode::Listed || knownPlain(row))
        return;
    int run = 1;
    while (run < kListedRun && row + run < plan.count() && plan.fromFolderIndex(row + run) == folderIndex)
        ++run;
    struct stat folder {};
    if (run == kListedRun && ::fstat(fromFolderFd.get(), &folder) == 0) {
        fromDevice = folder.st_dev;
        fromListed = fromEntries.read(fromFolderFd.get());
    }
}

std::optional<RowCheck> RowChecker::Impl::lookAtSource(int row, QStringView fromName, Source &source)
{
    if (knownPlain(row)) {
        source.st.st_mode = S_IFREG;
        source.idKnown = false;
        return std::nullopt;
    }
    encodeInto(fromName, encodedFrom);
    const ListedEntry *listed = fromListed ? fromEntries.find(encodedFrom) : nullptr;
    if (fromListed && !listed)
        return RowCheck{RowStatus::NotAFile, StatusDetail::Missing};
    if (fromListed && listed->kind == fsplatform::EntryKind::PlainFile) {
        // A plain file, not a link: the listing says all that is needed.
        source.st.st_mode = S_IFREG;
        source.st.st_dev = fromDevice;
        source.st.st_ino = ino_t(listed->inode);
    } else if (fromFolderFd.get() < 0
               || ::fstatat(fromFolderFd.get(), encodedFrom.constData(), &source.st, 0) != 0) {
        return RowCheck{RowStatus::NotAFile, StatusDetail::Missing};
    }
    if (S_ISDIR(source.st.st_mode))
        return RowCheck{RowStatus::NotAFile, StatusDetail::Folder};
    if (!S_ISREG(source.st.st_mode))
        return RowCheck{RowStatus::NotAFile, StatusDetail::Special};
    return std::nullopt;
}

std::optional<RowCheck> RowChecker::Impl::checkToName(const Plan &plan, int row, QStringView fromName)
{
    // The To name is formed only where it is looked for: a dry run's writer
    // forms its own.
    if (fromFolderIsOutput && fromName == toNameOf(plan, row))
        return RowCheck{RowStatus::Unchanged, StatusDetail::None};
    const int clashRow = caseInsensitive ? foldedClashes.value(row, -1) : plan.clashesWith(row);
    if (clashRow >= 0)
        return RowCheck{RowStatus::Clash, StatusDetail::None, clashRow};
    if (!inputNames.isEmpty()
        && inputNames.contains(caseInsensitive ? toNameOf(plan, row).toCaseFolded() : toNameOf(plan, row)))
        return RowCheck{RowStatus::Input, StatusDetail::None};
    // No character takes more than three bytes.
    encodedToRow = -1;
    if (plan.toNameSize(row) * 3 > nameMax) {
        encodeTo(plan, row);
        if (encodedTo.size() > nameMax)
            return RowCheck{RowStatus::Unwritable, StatusDetail::NameTooLong, -1, ENAMETOOLONG};
    }
    return std::nullopt;
}

const QString &RowChecker::Impl::toNameOf(const Plan &plan, int row)
{
    if (toNameRow != row) {
        plan.toNameInto(row, toName);
        toNameRow = row;
    }
    return toName;
}

void RowChecker::Impl::encodeTo(const Plan &plan, int row)
{
    if (encodedToRow != row) {
        encodeInto(toNameOf(plan, row), encodedTo);
        encodedToRow = row;
    }
}

RowCheck RowChecker::Impl::checkTo(const Plan &plan, int row, QStringView fromName, Source &source, bool lookAtTo)
{
    if (!outputExists)
        return {RowStatus::New, StatusDetail::None};
    if (outputError)
        return {RowStatus::Unwritable, StatusDetail::FolderDenied, -1, outputError};
    if (!lookAtTo || (outputListed && outputEntries.isEmpty()))
        return {RowStatus::New, StatusDetail::None};
    encodeTo(plan, row);
    if (outputListed && !outputEntries.find(encodedTo))
        return {RowStatus::New, StatusDetail::None};
    struct stat own {};
    if (::fstatat(output.get(), encodedTo.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only "no such file" means To is free.
        if (errno == ENOENT)
            return {RowStatus::New, StatusDetail::None};
        if (errno == ENAMETOOLONG)
            return {RowStatus::Unwritable, StatusDetail::NameTooLong, -1, ENAMETOOLONG};
        return {RowStatus::Unwritable, StatusDetail::LookupFailed, -1, errno};
    }
    // A link at To is replaced by a real copy; what it leads to stays.
    if (S_ISLNK(own.st_mode))
        return {RowStatus::Replaces, StatusDetail::None};
    if (!S_ISREG(own.st_mode))
        return {RowStatus::Protected, StatusDetail::NotAFileAtTo};
    return checkFileAtTo(plan, fromName, source, own);
}

RowCheck RowChecker::Impl::checkFileAtTo(const Plan &plan, QStringView fromName, Source &source,
                                         const struct stat &own)
{
    if (!source.idKnown
        && (fromFolderFd.get() < 0
            || ::fstatat(fromFolderFd.get(), encoded(fromName).constData(), &source.st, 0) != 0))
        return {RowStatus::NotAFile, StatusDetail::Missing};
    if (own.st_dev == source.st.st_dev && own.st_ino == source.st.st_ino)
        return {RowStatus::Unchanged, StatusDetail::None};
    // An input may reach this file under another name: a hard link, or a
    // listed path that is a link itself.
    buildInputIds(plan.inputs(), plan.inputs().size());
    if (inputIds.count({own.st_dev, own.st_ino}))
        return {RowStatus::Input, StatusDetail::None};
    // Protected as rm sees it: the owner-write bit, whoever runs, or no
    // right to write it for the one who does.
    if (!(own.st_mode & S_IWUSR))
        return {RowStatus::Protected, StatusDetail::ReadOnly};
    if (::faccessat(output.get(), encodedTo.constData(), W_OK, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM))
        return {RowStatus::Protected, StatusDetail::Denied};
    return {RowStatus::Replaces, StatusDetail::None};
}
