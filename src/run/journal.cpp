// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The journal of a run: one file of JSON lines per run, written before and
// after each step, read back by undo and by the list of runs.
#include "run/journal.h"

#include "core/json.h"
#include "core/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Journals are named by their id in decimal followed by this suffix, as in "7.jsonl"; journalIds
// and journalPath both rely on that form.
const QString kSuffix = QStringLiteral(".jsonl");

// Writes n in decimal through std::to_chars, with no locale and no allocation. Twenty-four
// characters hold any 64-bit value: at most 20 digits, or 19 and a sign.
template<typename Number>
void appendNumber(QByteArray &out, Number n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end - digits);
}

// Writes a stamp as the array [device,inode,size,mtimeNs]. Line::stamp reads back exactly four
// items in this order.
void appendStamp(QByteArray &out, const FileStamp &stamp)
{
    out += '[';
    appendNumber(out, stamp.id.device);
    out += ',';
    appendNumber(out, stamp.id.inode);
    out += ',';
    appendNumber(out, stamp.size);
    out += ',';
    appendNumber(out, stamp.mtimeNs);
    out += ']';
}

// One line of the journal: a flat JSON object as this file writes them
// (texts, whole numbers, arrays of whole numbers), read without a general
// parser, so that the journal of a large run reads in a blink.
class Line
{
public:
    // False for a line cut short by a kill, or one this file never wrote.
    bool parse(QByteArrayView text)
    {
        // Fields are cleared so that readJournal can reuse one Line for every line. They are views
        // into `text`, so they are valid only while that text lives.
        m_fields.clear();
        qsizetype at = 0;
        // Only spaces and carriage returns are skipped. A line holding tabs between tokens fails
        // to parse.
        const auto skip = [&] {
            while (at < text.size() && (text[at] == ' ' || text[at] == '\r'))
                ++at;
        };
        skip();
        if (at >= text.size() || text[at++] != '{')
            return false;
        for (;;) {
            skip();
            // An empty object "{}" parses with no fields. A '}' after a comma still needs a key,
            // so a trailing comma makes the line fail.
            if (at < text.size() && text[at] == '}' && m_fields.isEmpty())
                break;
            if (at >= text.size() || text[at++] != '"')
                return false;
            // The key ends at the next quote, so keys are taken to hold no escapes.
            const qsizetype keyEnd = text.indexOf('"', at);
            if (keyEnd < 0)
                return false;
            Field field{text.sliced(at, keyEnd - at), {}, 0};
            at = keyEnd + 1;
            skip();
            if (at >= text.size() || text[at++] != ':')
                return false;
            skip();
            if (at >= text.size())
                return false;
            const qsizetype valueStart = at;
            // The value's first character decides how it is cut: quote for text, bracket for an
            // array, anything else for a bare word or number.
            field.kind = text[at];
            if (field.kind == '"') {
                // A backslash steps over the character after it, so an escaped quote does not end
                // the text. For "a\"b" the raw view is a\"b.
                for (++at; at < text.size() && text[at] != '"'; ++at)
                    at += text[at] == '\\' ? 1 : 0;
                if (at >= text.size())
                    return false;
                field.raw = text.sliced(valueStart + 1, at - valueStart - 1);
                ++at;
            } else if (field.kind == '[') {
                // An array ends at the first ']', so only flat arrays, like the stamps and row
                // lists this file writes, read correctly.
                const qsizetype close = text.indexOf(']', at);
                if (close < 0)
                    return false;
                field.raw = text.sliced(at + 1, close - at - 1);
                at = close + 1;
            } else {
                // A bare value runs to the next comma or closing brace and is then trimmed. For
                // "rows": 12 } the raw view is "12".
                while (at < text.size() && text[at] != ',' && text[at] != '}')
                    ++at;
                field.raw = text.sliced(valueStart, at - valueStart).trimmed();
            }
            m_fields.append(field);
            skip();
            // A comma leads to the next field and '}' ends the object. Whatever follows the
            // closing brace is not looked at.
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < text.size() && text[at] == '}')
                break;
            return false;
        }
        return true;
    }

    bool has(QByteArrayView key) const { return find(key) != nullptr; }

    // Gives an empty string for a missing field or one that is not text. Without backslashes, the
    // raw bytes are decoded as UTF-8 directly.
    QString text(QByteArrayView key) const
    {
        const Field *field = find(key);
        if (!field || field->kind != '"')
            return QString();
        if (!field->raw.contains('\\'))
            return QString::fromUtf8(field->raw);
        QByteArray bytes;
        QString out;
        const QByteArrayView raw = field->raw;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\' || i + 1 >= raw.size()) {
                bytes += raw[i];
                continue;
            }
            const char c = raw[++i];
            if (c == 'u' && i + 4 < raw.size()) {
                out += QString::fromUtf8(bytes);
                bytes.clear();
                out += QChar(char16_t(raw.sliced(i + 1, 4).toUShort(nullptr, 16)));
                i += 4;
                continue;
            }
            // n, t, r, b and f map to their control characters. Any other escaped character, such
            // as \" or \\, stands for itself.
            bytes += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 'b' ? '\b' : c == 'f' ? '\f' : c;
        }
        return out + QString::fromUtf8(bytes);
    }

    // Returns `otherwise` when the field is missing or is not a whole number; readJournal passes 0
    // for "rows".
    qint64 number(QByteArrayView key, qint64 otherwise = -1) const
    {
        const Field *field = find(key);
        bool ok = false;
        const qint64 value = field ? field->raw.toLongLong(&ok) : 0;
        return ok ? value : otherwise;
    }

    // The whole numbers of an array.
    std::vector<QByteArrayView> items(QByteArrayView key) const
    {
        std::vector<QByteArrayView> out;
        const Field *field = find(key);
        if (!field || field->kind != '[')
            return out;
        // The bound is <= so that the piece after the last comma is taken too. For "3, 5" the
        // items are "3" and "5".
        for (qsizetype at = 0; at <= field->raw.size();) {
            qsizetype comma = field->raw.indexOf(',', at);
            if (comma < 0)
                comma = field->raw.size();
            out.push_back(field->raw.sliced(at, comma - at).trimmed());
            at = comma + 1;
        }
        return out;
    }

    // Anything other than exactly four items leaves a default stamp. Its size of -1 makes known()
    // false.
    FileStamp stamp(QByteArrayView key) const
    {
        const std::vector<QByteArrayView> parts = items(key);
        FileStamp stamp;
        if (parts.size() != 4)
            return stamp;
        stamp.id.device = parts[0].toULongLong();
        stamp.id.inode = parts[1].toULongLong();
        stamp.size = parts[2].toLongLong();
        stamp.mtimeNs = parts[3].toLongLong();
        return stamp;
    }

private:
    struct Field
    {
        QByteArrayView key;
        QByteArrayView raw; // a text without its quotes, an array without its brackets
        char kind;          // '"', '[' or the first character of a number or word
    };
    // Linear search; with a duplicate key, the first field wins.
    const Field *find(QByteArrayView key) const
    {
        for (const Field &field : m_fields)
            if (field.key == key)
                return &field;
        return nullptr;
    }
    // Up to 16 fields fit without a heap allocation. The journal's lines have at most ten.
    QVarLengthArray<Field, 16> m_fields;
};

// The journals' ids in `folder`, as numbers, ascending.
std::vector<qint64> journalIds(const QString &folder)
{
    // Only names whose stem is a positive whole number count: "7.jsonl" gives 7, while "0.jsonl"
    // or "notes.jsonl" are passed over. Sorting by number puts 10 after 9, unlike sorting by name.
    std::vector<qint64> ids;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*") + kSuffix}, QDir::Files);
    for (const QString &name : names) {
        bool ok = false;
        const qint64 id = name.chopped(kSuffix.size()).toLongLong(&ok);
        if (ok && id > 0)
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString journalPath(const QString &folder, qint64 id)
{
    return folder + QLatin1Char('/') + QString::number(id) + kSuffix;
}

// Any text but the in-place token, a missing mode included, reads as Copy.
RunMode modeFrom(const QString &text)
{
    return text == runModeName(RunMode::InPlace) ? RunMode::InPlace : RunMode::Copy;
}

} // namespace


// The modification time in nanoseconds: 2 s and 5 ns give 2000000005.
FileStamp FileStamp::of(const struct stat &st)
{
    return {FileId::of(st), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QString runModeName(RunMode mode)
{
    return mode == RunMode::InPlace ? QStringLiteral("in place") : QStringLiteral("copy");
}

int RunRecord::doneRows() const
{
    return int(std::count_if(steps.begin(), steps.end(), [](const JournalStep &s) { return s.done; }));
}

QString defaultRunsFolder()
{
    return xdgFolder("XDG_STATE_HOME", ".local/state") + QStringLiteral("/zerofold/runs");
}

// The record is reset only once the file opens, so a failed open leaves it untouched. The result
// is true only when a header line was seen, though steps are filled in either way.
bool readJournal(const QString &path, RunRecord &record)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    record = RunRecord();
    record.path = path;
    // Maps a row to its index in `steps`. stepOf's pointer is used at once, before any push_back
    // could move the steps.
    std::unordered_map<int, size_t> byRow;
    // The folder from the latest folder line. Each step takes the one in force when its intent is
    // read, since the writer emits a folder line only when the folder changes.
    QString folder;
    bool headed = false;
    const auto stepOf = [&](int row) -> JournalStep * {
        const auto found = byRow.find(row);
        return found == byRow.end() ? nullptr : &record.steps[found->second];
    };
    const QByteArray all = file.readAll();
    Line o;
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        const QByteArrayView line(all.constData() + start, end - start);
        start = end + 1;
        // A run killed while it wrote leaves its last line cut: ignored.
        if (!o.parse(line))
            continue;
        // The order of tests matters: the header line also carries "folder" and "id", so "journal"
        // must be tested before "folder". An outcome line is told apart by its "done" key.
        if (o.has("done")) {
            // An outcome for a row with no intent is ignored. A known placed stamp in the outcome
            // overrides the one in the intent.
            if (JournalStep *step = stepOf(int(o.number("done")))) {
                step->done = true;
                const FileStamp placed = o.stamp("placed");
                if (placed.known())
                    step->placed = placed;
            }
        } else if (o.has("step")) {
            JournalStep step;
            const QString kind = o.text("step");
            step.kind = kind == QLatin1String("rename") ? JournalStep::Kind::Rename
                : kind == QLatin1String("replace")      ? JournalStep::Kind::Replace
                                                        : JournalStep::Kind::Copy;
            step.row = int(o.number("row"));
            step.folder = folder;
            step.from = o.text("from");
            step.to = o.text("to");
            step.placed = o.stamp("placed");
            step.old = o.stamp("old");
            step.kept = o.stamp("kept");
            step.trash = o.text("trash");
            step.trashName = o.text("trashName");
            // A later intent for the same row replaces the earlier step in its first position.
            // Because the step is new, the earlier done and failed marks are cleared.
            if (JournalStep *earlier = stepOf(step.row)) {
                *earlier = step;
            } else {
                byRow.emplace(step.row, record.steps.size());
                record.steps.push_back(step);
            }
        } else if (o.has("journal")) {
            headed = true;
            JournalHeader &h = record.header;
            h.id = o.text("id");
            h.time = o.text("time");
            h.mode = modeFrom(o.text("mode"));
            h.folder = o.text("folder");
            h.version = o.text("version");
            h.rows = int(o.number("rows", 0));
            // Room for every planned row; a negative count is treated as 0.
            record.steps.reserve(size_t(std::max(h.rows, 0)));
        } else if (o.has("folder")) {
            folder = o.text("folder");
        } else if (o.has("failed")) {
            if (JournalStep *step = stepOf(int(o.number("failed"))))
                step->failed = true;
        } else if (o.has("undoing")) {
            // One "undoing" line lists several rows at once.
            for (const QByteArrayView row : o.items("undoing"))
                if (JournalStep *step = stepOf(int(row.toLongLong())))
                    step->undoing = true;
        } else if (o.has("undone")) {
            if (JournalStep *step = stepOf(int(o.number("undone"))))
                step->undone = true;
        } else if (o.has("undo")) {
            record.undoBegun = true;
            // undoEnded stays true once a "end" value is seen. Any other value only marks the undo
            // as begun.
            record.undoEnded = record.undoEnded || o.text("undo") == QLatin1String("end");
        } else if (o.has("end")) {
            record.ended = true;
        }
    }
    return headed;
}

// Journals that cannot be opened or have no header are left out; the rest come oldest first.
std::vector<RunRecord> readRuns(const QString &folder)
{
    std::vector<RunRecord> runs;
    for (const qint64 id : journalIds(folder)) {
        RunRecord record;
        if (readJournal(journalPath(folder, id), record))
            runs.push_back(std::move(record));
    }
    return runs;
}

// An explicit id must be a positive whole number, so "abc" or "0" gives false without reading
// anything.
bool readRun(const QString &folder, const QString &id, RunRecord &record)
{
    if (id.isEmpty()) {
        const std::vector<qint64> ids = journalIds(folder);
        // The newest one that can be read and began a step: a run killed
        // before its first step must not hide the one before it.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (readJournal(journalPath(folder, *it), record) && !record.steps.empty())
                return true;
        return false;
    }
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    return ok && number > 0 && readJournal(journalPath(folder, number), record);
}

// Walks from the newest journal back, passing over any it cannot open. A journal over 1 MiB is not
// parsed. Only its last 4096 bytes are searched for the undo-end line spelled exactly as
// {"undo":"end"}, and without that line it counts as undoable, whatever its done rows.
bool lastRunUndoable(const QString &folder)
{
    const std::vector<qint64> ids = journalIds(folder);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const QString path = journalPath(folder, *it);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        constexpr qint64 kWhole = 1 << 20;
        if (file.size() > kWhole) {
            file.seek(file.size() - 4096);
            return !file.read(4096).contains("{\"undo\":\"end\"}");
        }
        RunRecord record;
        // As readRun: one that began no step is passed over.
        if (!readJournal(path, record) || record.steps.empty())
            continue;
        return !record.undoEnded && record.doneRows() > 0;
    }
    return false;
}

// Pending lines are handed to the kernel but not synced.
JournalWriter::~JournalWriter()
{
    flush();
}

// EACCES stands in when mkpath fails and leaves errno at zero.
int JournalWriter::begin(const QString &folder, JournalHeader &header)
{
    if (!QDir().mkpath(folder))
        return errno ? errno : EACCES;
    const QByteArray encodedFolder = QFile::encodeName(folder);
    const UniqueFd dir(::open(encodedFolder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return errno;
    std::vector<qint64> ids = journalIds(folder);
    // Starts one past the highest id. O_EXCL makes creation fail with EEXIST when another run took
    // that number, and then the next is tried, up to 100 numbers.
    qint64 id = ids.empty() ? 1 : ids.back() + 1;
    // Another run may take the same number at the same moment.
    for (int attempt = 0; attempt < 100; ++attempt, ++id) {
        const QByteArray name = QByteArray::number(id) + QFile::encodeName(kSuffix);
        const int fd = ::openat(dir.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC,
                                0600);
        if (fd >= 0) {
            m_fd.reset(fd);
            break;
        }
        if (errno != EEXIST)
            return errno;
    }
    if (!m_fd.valid())
        return EEXIST;
    m_path = journalPath(folder, id);
    header.id = QString::number(id);
    // Local time carrying its UTC offset, so the ISO string shows the offset as well as the time.
    header.time = QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                      .toString(Qt::ISODate);
    // The "journal" key is what readJournal recognises a header by.
    QByteArray line = "{\"journal\":\"zerofold\",\"format\":1";
    appendJsonField(line, "id", header.id);
    appendJsonField(line, "version", header.version);
    appendJsonField(line, "time", header.time);
    appendJsonField(line, "mode", runModeName(header.mode));
    appendJsonField(line, "folder", header.folder);
    line += ",\"rows\":";
    appendNumber(line, header.rows);
    line += "}\n";
    m_buffer += line;
    // Old journals are pruned only after the header was written. A failed write removes none.
    if (const int error = flush())
        return error;
    // Only the newest are kept.
    ids.push_back(id);
    // Everything but the newest kKeptRuns is removed: with 21 ids, only the oldest goes. Failures
    // to remove are ignored.
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i + kKeptRuns < ids.size(); ++i)
        QFile::remove(journalPath(folder, ids[i]));
    return 0;
}

int JournalWriter::append(const QString &path)
{
    // There is no O_CREAT, so a missing journal fails with the open's error.
    m_fd.reset(::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (!m_fd.valid())
        return errno;
    m_path = path;
    // A line cut by a kill must not swallow the next one.
    m_buffer += '\n';
    return flush();
}

// m_folder starts empty, so a first step with an empty folder writes no folder line. That matches
// readJournal, whose folder also starts empty.
void JournalWriter::folderRecord(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    m_buffer += "{\"folder\":";
    appendJsonString(m_buffer, folder);
    m_buffer += "}\n";
}

// After this, flush finds no descriptor and only returns the stored error.
void JournalWriter::discard()
{
    m_fd.reset();
    m_buffer.resize(0);
    QFile::remove(m_path);
}

// A Replace always writes its old stamp. kept, trash and trashName are written only when a trash
// folder is set, and readJournal then leaves them at their defaults.
void JournalWriter::stepJson(const JournalStep &step)
{
    m_steps = true;
    folderRecord(step.folder);
    m_buffer += "{\"row\":";
    appendNumber(m_buffer, step.row);
    m_buffer += ",\"step\":";
    m_buffer += step.kind == JournalStep::Kind::Rename ? "\"rename\""
        : step.kind == JournalStep::Kind::Replace      ? "\"replace\""
                                                       : "\"copy\"";
    appendJsonField(m_buffer, "from", step.from);
    appendJsonField(m_buffer, "to", step.to);
    if (step.placed.known()) {
        m_buffer += ",\"placed\":";
        appendStamp(m_buffer, step.placed);
    }
    if (step.kind == JournalStep::Kind::Replace) {
        m_buffer += ",\"old\":";
        appendStamp(m_buffer, step.old);
        if (!step.trash.isEmpty()) {
            m_buffer += ",\"kept\":";
            appendStamp(m_buffer, step.kept);
            appendJsonField(m_buffer, "trash", step.trash);
            appendJsonField(m_buffer, "trashName", step.trashName);
        }
    }
    m_buffer += "}\n";
}

// intent writes at once, while queueIntent leaves the line pending until the next flush.
int JournalWriter::intent(const JournalStep &step)
{
    stepJson(step);
    return flush();
}

void JournalWriter::queueIntent(const JournalStep &step)
{
    stepJson(step);
}

// Only queued: a kill before the next flush loses it, and the journal then shows the intent with
// no outcome.
void JournalWriter::outcome(int row, bool done, const FileStamp &placed)
{
    m_buffer += done ? "{\"done\":" : "{\"failed\":";
    appendNumber(m_buffer, row);
    if (placed.known()) {
        m_buffer += ",\"placed\":";
        appendStamp(m_buffer, placed);
    }
    m_buffer += "}\n";
}

void JournalWriter::record(const QByteArray &json)
{
    m_buffer += json;
    m_buffer += '\n';
}

// Without a descriptor, pending lines are dropped. An error sticks: once set, every later call
// returns it even when writes succeed. The pending lines are cleared even after a failed write.
int JournalWriter::flush()
{
    if (!m_fd.valid()) {
        m_buffer.clear();
        return m_error;
    }
    if (const int error = writeFully(m_fd.get(), m_buffer.constData(), size_t(m_buffer.size())))
        m_error = error;
    // The room stays for the next lines.
    m_buffer.resize(0);
    return m_error;
}

// fdatasync runs only after a flush with no error. A stored earlier error returns without syncing.
int JournalWriter::sync()
{
    if (flush())
        return m_error;
    if (m_fd.valid() && ::fdatasync(m_fd.get()) != 0)
        m_error = errno;
    return m_error;
}
