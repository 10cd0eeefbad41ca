// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/fd.h"
#include "core/fileid.h"

#include <QByteArray>
#include <QString>

#include <vector>

#include <sys/stat.h>

// What a run placed or moved, as its journal keeps it: the file's identity
// and what shows that its content changed since.
struct FileStamp
{
    FileId id;
    qint64 size = -1; // -1: not known
    qint64 mtimeNs = 0;

    static FileStamp of(const struct stat &st);
    bool known() const { return size >= 0; }
    bool sameFile(const FileStamp &other) const
    {
        return known() && other.known() && id == other.id;
    }
    // The same file, and nothing shows that it was written to.
    bool unchanged(const FileStamp &now) const
    {
        return sameFile(now) && size == now.size && mtimeNs == now.mtimeNs;
    }
};

enum class RunMode : quint8 { Copy, InPlace };

// The stable token of a mode ("copy", "in place").
QString runModeName(RunMode mode);

// One step of a run that changed the file system, as its journal holds it.
struct JournalStep
{
    enum class Kind : quint8 { Copy, Replace, Rename };
    Kind kind = Kind::Copy;
    int row = -1;
    QString folder;    // the folder To is in, with its separator
    QString from;      // Copy, Replace: the source's path; Rename: the old name
    QString to;        // the name in `folder`
    FileStamp placed;  // Copy, Replace: the copy; Rename: the file renamed
    FileStamp old;     // Replace: the file that stood at To
    FileStamp kept;    // Replace: what the Trash holds of it
    QString trash;     // Replace: the trash folder; empty: deleted for good
    QString trashName; // its name in the trash's files/ and info/
    bool done = false;   // the run recorded that the step happened
    bool failed = false; // the run recorded that it did not
    bool undoing = false; // an undo began on it
    bool undone = false;  // an undo reversed it (or found nothing of it)
};

struct JournalHeader
{
    QString id;
    QString time; // local time with its offset, as ISO 8601
    RunMode mode = RunMode::Copy;
    QString folder; // copy: the output folder; in place: empty
    QString version;
    int rows = 0; // rows of the plan
};

// A run's journal as read back.
struct RunRecord
{
    QString path;
    JournalHeader header;
    // One per row that began a step, in the order the steps began; a
    // later intent for the same row replaced an earlier one.
    std::vector<JournalStep> steps;
    bool ended = false;       // the run reached its end, not killed
    bool undoBegun = false;
    bool undoEnded = false;   // undone once: never again
    int doneRows() const;
};

// Where the journals are kept: $XDG_STATE_HOME/zerofold/runs, by default
// ~/.local/state/zerofold/runs.
QString defaultRunsFolder();

// How many journals are kept; older ones go when a run begins.
constexpr int kKeptRuns = 20;

// The journals in `folder`, oldest first.
std::vector<RunRecord> readRuns(const QString &folder);
// One journal; `id` empty: the newest. False when there is none.
bool readRun(const QString &folder, const QString &id, RunRecord &record);
bool readJournal(const QString &path, RunRecord &record);
// True when the newest journal in `folder` has steps an undo could
// reverse and was not undone; reads only the end of a long one.
bool lastRunUndoable(const QString &folder);

// Writes one journal: JSON lines, each intent handed to the kernel before
// the step it announces, so that a run killed at any moment leaves a
// journal that says all it may have done. Outcomes wait for the next
// write; sync() puts everything on disk.
class JournalWriter
{
public:
    JournalWriter() = default;
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Starts a new journal in `folder` (made as needed), with the next
    // free id, and drops the oldest beyond kKeptRuns. 0 or the error.
    int begin(const QString &folder, JournalHeader &header);
    // Appends to an existing journal (an undo). 0 or the error.
    int append(const QString &path);
    bool isOpen() const { return m_fd.valid(); }
    const QString &path() const { return m_path; }
    // True once a step was announced.
    bool hasSteps() const { return m_steps; }
    // Closes and removes the journal: a run that changed nothing keeps none.
    void discard();

    // The step about to happen; written out with what waits. 0 or the error.
    int intent(const JournalStep &step);
    // Several rows' intents in one write (renames in place).
    void queueIntent(const JournalStep &step);
    void outcome(int row, bool done, const FileStamp &placed = {});
    // A line of its own (undo records, the end).
    void record(const QByteArray &json);
    // Hands what waits to the kernel. 0 or the error, kept for later calls.
    int flush();
    // And to the disk.
    int sync();

private:
    void folderRecord(const QString &folder);
    void stepJson(const JournalStep &step);

    UniqueFd m_fd;
    QString m_path;
    QByteArray m_buffer;
    QString m_folder;
    int m_error = 0;
    bool m_steps = false;
};
