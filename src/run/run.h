// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "check/check.h"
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
    RowCheck check;
    QString reason; // for Refused, Failed and Cancelled rows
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

// True when `folder` is an absolute path to an existing folder: the only
// output folder a run starts with.
bool isUsableOutputFolder(const QString &folder);

// Carries out a plan as it stood when the runner was made: each row is
// checked again just before its copy, since the files may have changed
// since the preview was made. Making it clears what killed runs left in
// the output folder.
class Runner
{
public:
    Runner(const Plan &plan, const QStringList &inputs);
    ~Runner();

    int count() const { return m_plan.count(); }
    const Plan &plan() const { return m_plan; }

    // Checks one row: Refused, Unchanged, or Pending for a row to copy.
    RowOutcome check(int row);
    // Copies a row whose check says it is to be written. `yield` runs
    // between chunks of a large file.
    RowOutcome copy(int row, const RowCheck &check, const YieldFn &yield = {});
    // Both, as a run without pauses between them does. Never throws.
    RowOutcome runRow(int row, const YieldFn &yield = {});
    // The outcome of a row the run did not reach.
    static RowOutcome cancelled();

private:
    Plan m_plan;
    std::unique_ptr<RowChecker> m_checker;
    FileCopier m_copier;
};

struct RunCallbacks
{
    // Before each row: its number and the row count.
    std::function<void(int row, int count)> progress;
    YieldFn yield;
    // Set from elsewhere to stop after the current row.
    const std::atomic_bool *cancel = nullptr;
};

// Runs every row in list order; one outcome per row.
std::vector<RowOutcome> runPlan(const Plan &plan, const QStringList &inputs,
                                const RunCallbacks &callbacks = {});

// The text naming the rows a run did not write ("" when there are none):
// each From with its reason, the first `limit` of them, then a count.
QString notWrittenText(const Plan &plan, const std::vector<RowOutcome> &outcomes,
                       int limit = 20);
