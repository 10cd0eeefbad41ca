// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Undo: a run's journal read back and its steps reversed, last first,
// wherever the files still stand as the run left them.
#include "run/undo.h"

#include "core/failure.h"
#include "core/fd.h"
#include "core/pathat.h"
#include "run/copy.h"
#include "run/inplace.h"
#include "run/trash.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <algorithm>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Steps announced to the journal at once, before they are reversed.
constexpr int kBatch = 256;

// What stands at a name: its stamp, or unknown when nothing does.
FileStamp stampAt(int folder, const QByteArray &name, int *error = nullptr)
{
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (error)
            *error = errno;
        return {};
    }
    if (error)
        *error = 0;
    return FileStamp::of(st);
}

class Reverser
{
public:
    UndoRow step(const JournalStep &step)
    {
        UndoRow row;
        row.row = step.row;
        row.path = step.folder + step.to;
        if (step.kind == JournalStep::Kind::Rename)
            row.oldPath = step.folder + step.from;
        const int folder = open(step.folder);
        if (folder < 0) {
            row.kept = UndoKept::Failed;
            row.error = m_folderError;
            return row;
        }
        // A step announced but never taken, or one an earlier undo
        // reversed before it was stopped, leaves nothing to reverse.
        const bool maybeNotTaken = !step.done || step.undoing;
        switch (step.kind) {
        case JournalStep::Kind::Copy:
            removeCopy(folder, step, maybeNotTaken, row);
            break;
        case JournalStep::Kind::Replace:
            restoreReplaced(folder, step, maybeNotTaken, row);
            break;
        case JournalStep::Kind::Rename:
            renameBack(folder, step, maybeNotTaken, row);
            break;
        }
        return row;
    }

    // The copy-mode folders, to clear what killed runs left there.
    const QHash<QString, int> &folders() const { return m_folders; }

    ~Reverser()
    {
        for (const int fd : std::as_const(m_folders))
            if (fd >= 0)
                ::close(fd);
    }

private:
    int open(const QString &folder)
    {
        const auto known = m_folders.constFind(folder);
        if (known != m_folders.constEnd())
            return *known;
        const int fd = openPath(QFile::encodeName(folder), O_PATH | O_DIRECTORY | O_CLOEXEC);
        m_folderError = fd < 0 ? errno : 0;
        if (fd >= 0)
            m_folders.insert(folder, fd);
        return fd;
    }

    static void failed(UndoRow &row, int error)
    {
        row.kept = UndoKept::Failed;
        row.error = error;
    }

    void removeCopy(int folder, const JournalStep &step, bool maybeNotTaken, UndoRow &row)
    {
        const QByteArray to = QFile::encodeName(step.to);
        int error = 0;
        const FileStamp now = stampAt(folder, to, &error);
        const bool ours = step.placed.known() ? step.placed.unchanged(now)
                                              // An empty copy killed before its outcome: empty is all it can be.
                                              : maybeNotTaken && now.known() && now.size == 0;
        if (ours) {
            if (::unlinkat(folder, to.constData(), 0) != 0)
                return failed(row, errno);
            row.reversed = true;
            return;
        }
        if (maybeNotTaken && !(step.placed.known() && step.placed.sameFile(now))) {
            row.reversed = true;
            return;
        }
        if (now.known())
            row.kept = step.placed.sameFile(now) ? UndoKept::CopyChanged : UndoKept::CopyReplaced;
        else if (error == ENOENT)
            row.kept = UndoKept::CopyGone;
        else
            failed(row, error);
    }

    void restoreReplaced(int folder, const JournalStep &step, bool maybeNotTaken, UndoRow &row)
    {
        const QByteArray to = QFile::encodeName(step.to);
        const FileStamp now = stampAt(folder, to);
        if (step.trash.isEmpty()) {
            // The old file went for good; the copy stays in its place.
            if (maybeNotTaken && step.old.sameFile(now))
                row.reversed = true;
            else
                row.kept = UndoKept::DeletedForGood;
            return;
        }
        UniqueFd files;
        UniqueFd info;
        if (!openTrash(step.trash, files, info)) {
            row.kept = step.old.sameFile(now) && maybeNotTaken ? UndoKept::None : UndoKept::TrashGone;
            row.reversed = row.kept == UndoKept::None;
            return;
        }
        const QByteArray trashName = QFile::encodeName(step.trashName);
        const QByteArray infoName = trashInfoName(trashName);
        const FileStamp inTrash = stampAt(files.get(), trashName);
        // What the Trash holds is the file the run put there: itself, or
        // its copy where there were no hard links.
        const bool trashHoldsIt = step.kept.known() ? step.kept.unchanged(inTrash)
                                                    : inTrash.known() && inTrash.size == step.old.size;
        if (maybeNotTaken && step.old.sameFile(now)) {
            // The copy never took the old file's place: only its second
            // name in the Trash goes, if it got one.
            if (trashHoldsIt)
                ::unlinkat(files.get(), trashName.constData(), 0);
            ::unlinkat(info.get(), infoName.constData(), 0);
            row.reversed = true;
            return;
        }
        if (!step.placed.unchanged(now)) {
            row.kept = now.known() ? (step.placed.sameFile(now) ? UndoKept::CopyChanged : UndoKept::CopyReplaced)
                                   : UndoKept::CopyGone;
            return;
        }
        if (!trashHoldsIt) {
            row.kept = UndoKept::TrashGone;
            return;
        }
        // Over the copy in one step: the name never stands empty.
        if (::renameat(files.get(), trashName.constData(), folder, to.constData()) != 0)
            return failed(row, errno);
        ::unlinkat(info.get(), infoName.constData(), 0);
        row.reversed = true;
    }

    void renameBack(int folder, const JournalStep &step, bool maybeNotTaken, UndoRow &row)
    {
        const QByteArray from = QFile::encodeName(step.from);
        const QByteArray to = QFile::encodeName(step.to);
        const FileStamp atNew = stampAt(folder, to);
        if (step.placed.sameFile(atNew)) {
            // Never over a file: the old name is looked at only when taken.
            const int error = renameWithoutReplacing(folder, to.constData(), from.constData());
            if (error == 0) {
                row.reversed = true;
                return;
            }
            if (error != EEXIST)
                return failed(row, error);
            // Both names: a rename by link() stopped between its two steps.
            if (step.placed.sameFile(stampAt(folder, from))) {
                if (::unlinkat(folder, to.constData(), 0) != 0)
                    return failed(row, errno);
                row.reversed = true;
                return;
            }
            row.kept = UndoKept::NameTaken;
            return;
        }
        if (step.placed.sameFile(stampAt(folder, from))) {
            // Never renamed, or back already. An empty file of ours may
            // hold the new name, where the rename had to take it first.
            if (maybeNotTaken && atNew.known() && atNew.size == 0)
                ::unlinkat(folder, to.constData(), 0);
            row.reversed = true;
            return;
        }
        row.kept = UndoKept::RenamedGone;
    }

    QHash<QString, int> m_folders;
    int m_folderError = 0;
};

} // namespace

int UndoResult::reversed() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const UndoRow &row) { return row.reversed; }));
}

int UndoResult::kept() const
{
    return int(rows.size()) - reversed();
}

QString undoKeptText(const UndoRow &row)
{
    switch (row.kept) {
    case UndoKept::None:
        return QString();
    case UndoKept::CopyChanged:
        return QCoreApplication::translate("Undo", "the copy was changed after the run, so it is kept");
    case UndoKept::CopyReplaced:
        return QCoreApplication::translate("Undo", "another file stands where the copy was, so it is kept");
    case UndoKept::CopyGone:
        return QCoreApplication::translate("Undo", "the copy is no longer there");
    case UndoKept::TrashGone:
        return QCoreApplication::translate("Undo", "the file it replaced is no longer in the Trash, so the copy is kept");
    case UndoKept::DeletedForGood:
        return QCoreApplication::translate("Undo", "the file it replaced was deleted for good, so the copy is kept");
    case UndoKept::RenamedGone:
        return QCoreApplication::translate("Undo", "the renamed file is no longer at its new name");
    case UndoKept::NameTaken:
        return QCoreApplication::translate("Undo", "another file stands at its old name, so it keeps the new one");
    case UndoKept::Failed:
        return QCoreApplication::translate("Undo", "it cannot be undone: %1").arg(systemErrorText(row.error));
    }
    return QString();
}

QString undoRefusalText(const UndoResult &result, const QString &id)
{
    switch (result.refusal) {
    case UndoResult::Refusal::None:
        return QString();
    case UndoResult::Refusal::NoRun:
        return QCoreApplication::translate("Undo", "There is no run to undo.");
    case UndoResult::Refusal::NotFound:
        return QCoreApplication::translate("Undo", "There is no run %1 to undo.").arg(id);
    case UndoResult::Refusal::AlreadyUndone:
        return QCoreApplication::translate("Undo", "Run %1 was undone already.").arg(result.run.header.id);
    case UndoResult::Refusal::Journal:
        return QCoreApplication::translate("Undo", "The journal of run %1 cannot be written: %2")
            .arg(result.run.header.id, systemErrorText(result.error));
    }
    return QString();
}

UndoResult undoRun(const QString &runsFolder, const QString &id, const UndoHooks &hooks)
{
    UndoResult result;
    if (!readRun(runsFolder, id, result.run)) {
        result.refusal = id.isEmpty() ? UndoResult::Refusal::NoRun : UndoResult::Refusal::NotFound;
        return result;
    }
    const RunRecord &run = result.run;
    if (run.undoEnded) {
        result.refusal = UndoResult::Refusal::AlreadyUndone;
        return result;
    }
    JournalWriter journal;
    if (const int error = journal.append(run.path)) {
        result.refusal = UndoResult::Refusal::Journal;
        result.error = error;
        return result;
    }
    journal.record(QByteArrayLiteral("{\"undo\":\"begin\"}"));
    journal.flush();
    Reverser reverser;
    const int count = int(run.steps.size());
    result.rows.reserve(size_t(count));
    for (int first = count - 1; first >= 0; first -= kBatch) {
        const int last = std::max(0, first - kBatch + 1);
        // The rows about to be reversed, so a stopped undo knows them.
        QByteArray undoing = "{\"undoing\":[";
        for (int i = first; i >= last; --i) {
            if (i != first)
                undoing += ',';
            undoing += QByteArray::number(run.steps[size_t(i)].row);
        }
        journal.record(undoing + "]}");
        journal.flush();
        for (int i = first; i >= last; --i) {
            const JournalStep &step = run.steps[size_t(i)];
            if (hooks.progress)
                hooks.progress(count - 1 - i, count);
            if (step.undone)
                continue;
            if (step.failed && !step.undoing) {
                // Announced and known not to have happened.
                continue;
            }
            UndoRow row = reverser.step(step);
            if (hooks.reversed)
                hooks.reversed(step.row);
            if (row.reversed)
                journal.record("{\"undone\":" + QByteArray::number(step.row) + '}');
            else
                journal.record("{\"kept\":" + QByteArray::number(step.row) + '}');
            result.rows.push_back(std::move(row));
            if (hooks.yield)
                hooks.yield();
        }
        journal.flush();
    }
    // Temporaries the run left if it was killed in the middle of a copy.
    for (const int folder : reverser.folders())
        if (run.header.mode == RunMode::Copy)
            removeAbandonedTemporaries(folder);
    journal.record(QByteArrayLiteral("{\"undo\":\"end\"}"));
    journal.sync();
    return result;
}
