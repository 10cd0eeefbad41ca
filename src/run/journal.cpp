// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The journal of a run: one file of JSON lines per run, written before and
// after each step, read back by undo and by the list of runs.
#include "run/journal.h"

#include "core/json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <unordered_map>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kSuffix = QStringLiteral(".jsonl");

QString xdgFolder(const char *variable, const char *fallback)
{
    const QString set = QFile::decodeName(qgetenv(variable));
    // The specification: a relative path is invalid and ignored.
    if (QDir::isAbsolutePath(set))
        return set;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

void appendNumber(QByteArray &out, qint64 n)
{
    out += QByteArray::number(n);
}

void appendStamp(QByteArray &out, const FileStamp &stamp)
{
    out += '[';
    out += QByteArray::number(stamp.device);
    out += ',';
    out += QByteArray::number(stamp.inode);
    out += ',';
    appendNumber(out, stamp.size);
    out += ',';
    appendNumber(out, stamp.mtimeNs);
    out += ']';
}

FileStamp stampFrom(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    FileStamp stamp;
    if (a.size() != 4)
        return stamp;
    // Device and inode numbers may pass 2^53; they are written as whole
    // numbers and read back through their text.
    stamp.device = a[0].toVariant().toULongLong();
    stamp.inode = a[1].toVariant().toULongLong();
    stamp.size = a[2].toVariant().toLongLong();
    stamp.mtimeNs = a[3].toVariant().toLongLong();
    return stamp;
}

// The journals' ids in `folder`, as numbers, ascending.
std::vector<qint64> journalIds(const QString &folder)
{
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

RunMode modeFrom(const QString &text)
{
    return text == runModeName(RunMode::InPlace) ? RunMode::InPlace : RunMode::Copy;
}

} // namespace


FileStamp FileStamp::of(const struct stat &st)
{
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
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

bool readJournal(const QString &path, RunRecord &record)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    record = RunRecord();
    record.path = path;
    std::unordered_map<int, size_t> byRow;
    QString folder;
    bool headed = false;
    const auto stepOf = [&](int row) -> JournalStep * {
        const auto found = byRow.find(row);
        return found == byRow.end() ? nullptr : &record.steps[found->second];
    };
    const QByteArray all = file.readAll();
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        const QByteArrayView line(all.constData() + start, end - start);
        start = end + 1;
        // The most common line, an outcome, is read without a parser.
        static constexpr QByteArrayView kDone = "{\"done\":";
        if (line.startsWith(kDone) && line.endsWith('}') && !line.contains(',')) {
            bool ok = false;
            const int row = line.sliced(kDone.size(), line.size() - kDone.size() - 1).toInt(&ok);
            if (JournalStep *step = ok ? stepOf(row) : nullptr)
                step->done = true;
            continue;
        }
        // A run killed while it wrote leaves its last line cut: ignored.
        const QJsonObject o = QJsonDocument::fromJson(line.toByteArray()).object();
        if (o.isEmpty())
            continue;
        if (o.contains(QLatin1String("journal"))) {
            headed = true;
            JournalHeader &h = record.header;
            h.id = o.value(QLatin1String("id")).toString();
            h.time = o.value(QLatin1String("time")).toString();
            h.mode = modeFrom(o.value(QLatin1String("mode")).toString());
            h.folder = o.value(QLatin1String("folder")).toString();
            h.version = o.value(QLatin1String("version")).toString();
            h.rows = o.value(QLatin1String("rows")).toInt();
        } else if (o.contains(QLatin1String("step"))) {
            JournalStep step;
            const QString kind = o.value(QLatin1String("step")).toString();
            step.kind = kind == QLatin1String("rename") ? JournalStep::Kind::Rename
                : kind == QLatin1String("replace")      ? JournalStep::Kind::Replace
                                                        : JournalStep::Kind::Copy;
            step.row = o.value(QLatin1String("row")).toInt(-1);
            step.folder = folder;
            step.from = o.value(QLatin1String("from")).toString();
            step.to = o.value(QLatin1String("to")).toString();
            step.placed = stampFrom(o.value(QLatin1String("placed")));
            step.old = stampFrom(o.value(QLatin1String("old")));
            step.kept = stampFrom(o.value(QLatin1String("kept")));
            step.trash = o.value(QLatin1String("trash")).toString();
            step.trashName = o.value(QLatin1String("trashName")).toString();
            if (JournalStep *earlier = stepOf(step.row)) {
                *earlier = step;
            } else {
                byRow.emplace(step.row, record.steps.size());
                record.steps.push_back(step);
            }
        } else if (o.contains(QLatin1String("folder"))) {
            folder = o.value(QLatin1String("folder")).toString();
        } else if (o.contains(QLatin1String("done"))) {
            if (JournalStep *step = stepOf(o.value(QLatin1String("done")).toInt(-1))) {
                step->done = true;
                const FileStamp placed = stampFrom(o.value(QLatin1String("placed")));
                if (placed.known())
                    step->placed = placed;
            }
        } else if (o.contains(QLatin1String("failed"))) {
            if (JournalStep *step = stepOf(o.value(QLatin1String("failed")).toInt(-1)))
                step->failed = true;
        } else if (o.contains(QLatin1String("undoing"))) {
            for (const QJsonValue row : o.value(QLatin1String("undoing")).toArray())
                if (JournalStep *step = stepOf(row.toInt(-1)))
                    step->undoing = true;
        } else if (o.contains(QLatin1String("undone"))) {
            if (JournalStep *step = stepOf(o.value(QLatin1String("undone")).toInt(-1)))
                step->undone = true;
        } else if (o.contains(QLatin1String("undo"))) {
            const QString what = o.value(QLatin1String("undo")).toString();
            record.undoBegun = true;
            record.undoEnded = record.undoEnded || what == QLatin1String("end");
        } else if (o.contains(QLatin1String("end"))) {
            record.ended = true;
        }
    }
    return headed;
}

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

bool readRun(const QString &folder, const QString &id, RunRecord &record)
{
    if (id.isEmpty()) {
        const std::vector<qint64> ids = journalIds(folder);
        // The newest one that can be read.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (readJournal(journalPath(folder, *it), record))
                return true;
        return false;
    }
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    return ok && number > 0 && readJournal(journalPath(folder, number), record);
}

bool lastRunUndoable(const QString &folder)
{
    const std::vector<qint64> ids = journalIds(folder);
    if (ids.empty())
        return false;
    const QString path = journalPath(folder, ids.back());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kWhole = 1 << 20;
    if (file.size() <= kWhole) {
        RunRecord record;
        return readJournal(path, record) && !record.undoEnded && record.doneRows() > 0;
    }
    file.seek(file.size() - 4096);
    return !file.read(4096).contains("{\"undo\":\"end\"}");
}

JournalWriter::~JournalWriter()
{
    flush();
}

int JournalWriter::begin(const QString &folder, JournalHeader &header)
{
    if (!QDir().mkpath(folder))
        return errno ? errno : EACCES;
    const QByteArray encodedFolder = QFile::encodeName(folder);
    const UniqueFd dir(::open(encodedFolder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return errno;
    std::vector<qint64> ids = journalIds(folder);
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
    header.time = QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                      .toString(Qt::ISODate);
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
    if (const int error = flush())
        return error;
    // Only the newest are kept.
    ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i + kKeptRuns < ids.size(); ++i)
        QFile::remove(journalPath(folder, ids[i]));
    return 0;
}

int JournalWriter::append(const QString &path)
{
    m_fd.reset(::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (!m_fd.valid())
        return errno;
    m_path = path;
    // A line cut by a kill must not swallow the next one.
    m_buffer += '\n';
    return flush();
}

void JournalWriter::folderRecord(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    m_buffer += "{\"folder\":";
    appendJsonString(m_buffer, folder);
    m_buffer += "}\n";
}

void JournalWriter::stepJson(const JournalStep &step)
{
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

int JournalWriter::intent(const JournalStep &step)
{
    stepJson(step);
    return flush();
}

void JournalWriter::queueIntent(const JournalStep &step)
{
    stepJson(step);
}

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

int JournalWriter::flush()
{
    if (!m_fd.valid()) {
        m_buffer.clear();
        return m_error;
    }
    const char *data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd.get(), data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        left -= n;
    }
    m_buffer.clear();
    return m_error;
}

int JournalWriter::sync()
{
    if (flush())
        return m_error;
    if (m_fd.valid() && ::fdatasync(m_fd.get()) != 0)
        m_error = errno;
    return m_error;
}
