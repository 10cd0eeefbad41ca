// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "check/check.h"
#include "core/fd.h"
#include "core/yield.h"
#include "plan/plan.h"
#include "run/copy.h"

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

// Carries out a plan as it stood when the runner was made: each row is
// checked again just before its copy, since the files may have changed
// since the preview was made. Making it opens the output folder once: the
// checks, the clean-up of what killed runs left there and every copy go
// through that one handle, so a folder swapped for another one (or a link)
// by path meanwhile is never written. A To that is a file this run placed
// for an earlier row, by whatever name, is a clash with that row. What
// the run wrote is on disk once the last row is done (or finish() is).
class Runner
{
public:
    // The plan's listed paths are the inputs, numbered or not.
    explicit Runner(const Plan &plan, const fsplatform::CaseProbe &caseProbe = {});
    ~Runner();

    int count() const { return m_plan.count(); }
    const Plan &plan() const { return m_plan; }

    // RowChecker::prepare: a caller that yields does the work a check of a
    // To that holds a file needs in parts, before the rows.
    bool prepare(int inputs) { return m_checker->prepare(inputs); }
    // Checks one row: Refused, Unchanged, or Pending for a row to copy.
    RowOutcome check(int row);
    // Copies a row whose check says it is to be written. `yield` runs
    // between chunks of a large file; `cancel` stops the copy between them,
    // and the row is then cancelled with nothing of it left.
    RowOutcome copy(int row, const RowCheck &check, const YieldFn &yield = {},
                    const std::atomic_bool *cancel = nullptr);
    // Both, as a run without pauses between them does. Never throws.
    RowOutcome runRow(int row, const YieldFn &yield = {}, const std::atomic_bool *cancel = nullptr);
    // Puts what the run wrote since the last call on disk: 0, or the error
    // of the file system, kept for later calls. `yield` runs while the disk
    // catches up; after the last row the run's own yield (the one its
    // copies were given) does.
    int finish(const YieldFn &yield = {});
    // The outcome of a row the run did not reach.
    static RowOutcome cancelled();

private:
    RowOutcome finishedWith(int row, RowOutcome outcome);

    Plan m_plan;
    UniqueFd m_folder;
    int m_folderError = 0;
    std::unique_ptr<RowChecker> m_checker;
    FileCopier m_copier;
    YieldFn m_yield;
    int m_syncError = 0;
};

struct RunCallbacks
{
    // Before each row: its number and the row count.
    std::function<void(int row, int count)> progress;
    YieldFn yield;
    // Set from elsewhere to stop: a large file stops between its chunks.
    const std::atomic_bool *cancel = nullptr;
};

// Runs every row in list order; one outcome per row. What it wrote is on
// disk when it returns; if it cannot be, the written rows are failed.
std::vector<RowOutcome> runPlan(const Plan &plan, const RunCallbacks &callbacks = {});

// After a run whose sync failed with `error` (0: it did not): its written
// rows are failed, since they may not be on disk.
void failUnsaved(std::vector<RowOutcome> &outcomes, int error);

// The text naming the rows a run did not write ("" when there are none):
// each From with its reason, the first `limit` of them, then a count.
QString notWrittenText(const Plan &plan, const std::vector<RowOutcome> &outcomes,
                       int limit = 20);
