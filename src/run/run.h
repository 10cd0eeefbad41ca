// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "check/check.h"
#include "core/fd.h"
#include "core/yield.h"
#include "plan/plan.h"
#include "run/copy.h"
#include "run/journal.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// What became of one row of a run.
enum class RowResult : quint8 {
    Written,   // copied to its To path
    Unchanged, // To is its own From: left alone, silently
    Refused,   // its status forbids the copy (see `check`)
    Failed,    // the copy was tried and failed (see `reason`)
    Cancelled, // the run was stopped before this row
    Pending,   // checked, to be copied
    Renamed,   // in place: renamed to its To name
};

struct RowOutcome
{
    RowResult result = RowResult::Cancelled;
    RowCheck check;   // Refused: why (with the row it clashes with)
    CopyResult copy;  // Failed: why
};

// True when the run names this row to the user: it was meant to be written
// and was not.
inline bool isNamed(const RowOutcome &outcome)
{
    return outcome.result == RowResult::Refused || outcome.result == RowResult::Failed
        || outcome.result == RowResult::Cancelled;
}

// One word for the result ("written", "unchanged", ...).
QString resultName(RowResult result);
// Why a row was not written, in words for the user ("" for a written row).
QString outcomeReason(const RowOutcome &outcome, const Plan &plan);

// True when `folder` is an absolute path to an existing folder: the only
// output folder a run starts with.
bool isUsableOutputFolder(const QString &folder);

// What a run is given besides its plan.
struct RunSetup
{
    RunMode mode = RunMode::Copy;
    // Where its journal goes (defaultRunsFolder()); empty: none is kept.
    QString runsFolder;
    // $XDG_DATA_HOME, for the home trash; empty: defaultDataHome().
    QString dataHome;
    // Tells whether the output folder takes names without regard to
    // case; empty: the real probe.
    fsplatform::CaseProbe caseProbe;
    // Puts the file system of an open folder on disk: 0 or the error;
    // empty: syncfs(). Tests fail it.
    std::function<int(int folder)> syncFolder;
};

// The places between the steps of a row, for a test to stop a run there.
enum class RunPoint : quint8 {
    Checked, // the row is checked, nothing of it done
    Placing, // its intent is in the journal, the step not taken
    Trashed, // the file it replaces is in the Trash too, still at To
    Placed,  // the step is taken, its outcome not yet in the journal
    Ended,   // every row is done and synced, the journal not yet ended
};

// What the one run loop reports and asks while it goes.
struct RunHooks
{
    // Before each row, in the order they are taken: how many are done.
    std::function<void(int done, int count)> progress;
    // A row whose check lets it be written is about to be.
    std::function<void(int row)> starting;
    // Between rows, between chunks of a large file, while the disk catches up.
    YieldFn yield;
    // Before a wait for the disk that cannot be split, with yields going
    // on meanwhile: the copy of `row` put on disk before it replaces a
    // file, or (-1) all that the run wrote.
    std::function<void(int row)> syncing;
    // Set from elsewhere to stop: between rows, or a large file between
    // its chunks, whose copy is then dropped.
    const std::atomic_bool *cancel = nullptr;
    // For a row that would replace a file: None to go on, or why it is
    // refused (NotAgreed, NoClobber).
    std::function<StatusDetail(int row, const RowCheck &check)> consent;
    // Each row once its result is final (after the sync that saves it), in
    // the order the rows were taken.
    std::function<void(int row, const RowOutcome &outcome)> done;
    // Rows are saved now and then (every two seconds, and before a large
    // file) so that they are reported while the run goes; false: at its end.
    bool reportWhileRunning = true;
    // Look at every input first, in parts that yield, where the checks of
    // To paths that hold files will need them.
    bool prepareInputs = false;
    // Copies: the rows a preview just found free at To. Their copies go
    // without another look at To first (RowChecker::checkExceptTo), since
    // placing a copy fails wherever anything stands. A row that finds its
    // To taken so is then checked and taken as any other, so it ends as
    // it would have after a look.
    std::function<bool(int row)> previewedNew;
    // Tests: called at each point of each row.
    std::function<void(RunPoint point, int row)> at;
};

// Carries out a plan as it stood when the runner was made, in one loop
// that the window, zerofold-cli and the tests all drive. Each row is
// checked again just before its step, since the files may have changed
// since the preview was made.
//
// Copies: making the runner opens the output folder once: the checks, the
// clean-up of what killed runs left there and every copy go through that
// one handle, so a folder swapped for another one (or a link) by path
// meanwhile is never written. A To that is a file this run placed for an
// earlier row, by whatever name, is a clash with that row. A file that a
// copy replaces goes to the Trash first, so it can be restored.
//
// In place: each row is renamed within its From's folder, through the
// handle its check used, never over a file, in an order that lets a chain
// of names move without loss.
//
// Every step is announced in the run's journal before it is taken and its
// outcome after, so that undo can reverse whatever a run did, even a run
// killed midway. What the run wrote is on disk before run() returns.
class Runner
{
public:
    // The plan's listed paths are the inputs, numbered or not.
    explicit Runner(const Plan &plan, const RunSetup &setup = {});
    ~Runner();
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;

    int count() const { return m_plan.count(); }
    const Plan &plan() const { return m_plan; }
    // True when the files a run replaces can be kept in the Trash; where
    // not, they are deleted for good, and the question before the run
    // says so.
    bool keepsReplaced() const;

    // Runs every row; one outcome per row, in row order. Never throws but
    // what the hooks throw.
    std::vector<RowOutcome> run(const RunHooks &hooks = {});
    // The id of the journal the run wrote; empty when it kept none.
    const QString &runId() const { return m_runId; }
    // The outcome of a row the run did not reach.
    static RowOutcome cancelled();

private:
    class Watch;
    void at(RunPoint point, int row);
    RowOutcome check(int row, bool lookAtTo);
    RowOutcome copy(int row, const RowCheck &check);
    // The copy of a checked row, journaled, with the hooks around it.
    RowOutcome place(int row, const RowOutcome &checked, const RunHooks &hooks);
    RowOutcome rename(const JournalStep &step, int folder, const RowCheck &check);
    // A row's check, with the hooks' consent and the journal's state.
    RowOutcome checked(int row, const RunHooks &hooks, int journalError, bool lookAtTo = true);
    void runInPlace(const std::vector<int> &order, const RunHooks &hooks, int journalError);
    // Puts what the run wrote on disk: 0, or the error, kept for later calls.
    int sync();
    bool largeSource(int row) const;
    void report(int row, const RowOutcome &outcome, bool final);
    void flushReports();
    // A run that reports its rows saves them now and then, so they come
    // out while it goes.
    void saveNowAndThen(const RunHooks &hooks);
    // True when the run reports its rows as it goes and some wait for a save.
    bool reportsWaiting(const RunHooks &hooks) const;
    // Puts what the run wrote on disk and reports the rows that waited.
    void saveAndReport();

    Plan m_plan;
    RunSetup m_setup;
    UniqueFd m_folder;
    int m_folderError = 0;
    std::unique_ptr<RowChecker> m_checker;
    FileCopier m_copier;
    std::unique_ptr<Watch> m_watch;
    const RunHooks *m_hooks = nullptr;
    std::vector<RowOutcome> *m_outcomes = nullptr;
    // Rows done but not yet saved, and the ones after them, in order.
    std::vector<int> m_unreported;
    // One open folder per file system the run wrote on, to sync.
    std::vector<std::pair<dev_t, UniqueFd>> m_written;
    int m_syncError = 0;
    QElapsedTimer m_sinceSync;
    QString m_runId;
};

// True for a result the run reached: a copy written or a file renamed.
inline bool isDone(RowResult result)
{
    return result == RowResult::Written || result == RowResult::Renamed;
}

// After a run whose sync failed with `error` (0: it did not): its done
// rows are failed, since they may not be on disk.
void failUnsaved(std::vector<RowOutcome> &outcomes, int error);

// The text naming the rows a run did not write ("" when there are none):
// each From with its reason, the first `limit` of them, then a count.
QString notWrittenText(const Plan &plan, const std::vector<RowOutcome> &outcomes,
                       int limit = 20);
