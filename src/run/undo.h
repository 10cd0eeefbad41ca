// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/yield.h"
#include "run/journal.h"

#include <QString>

#include <functional>
#include <vector>

// Why a row of a run was not reversed.
enum class UndoKept : quint8 {
    None,
    CopyChanged,   // the copy was written to since the run
    CopyReplaced,  // another file stands where the copy was
    CopyGone,      // the copy is no longer there
    TrashGone,     // the replaced file is no longer in the Trash
    DeletedForGood, // the replaced file could not be kept in the Trash
    RenamedGone,   // the renamed file is no longer at its new name
    NameTaken,     // another file stands at its old name
    Failed,        // the file system refused the step (see `error`)
};

struct UndoRow
{
    int row = -1;
    QString path;    // where the run placed or renamed it
    QString oldPath; // in place: the name it gets back
    bool reversed = false;
    UndoKept kept = UndoKept::None;
    int error = 0;
};

struct UndoResult
{
    enum class Refusal : quint8 { None, NoRun, NotFound, AlreadyUndone, Journal };
    Refusal refusal = Refusal::None;
    int error = 0; // Journal: why its journal cannot be written
    RunRecord run;
    std::vector<UndoRow> rows; // last step first
    int reversed() const;
    int kept() const;
};

// The reason a row was kept, in words ("" for a reversed one).
QString undoKeptText(const UndoRow &row);
// Why an undo did nothing at all, in words.
QString undoRefusalText(const UndoResult &result, const QString &id);

struct UndoHooks
{
    // Before each step, last first: how many are done.
    std::function<void(int done, int count)> progress;
    YieldFn yield;
    // Tests: after each step is reversed, before that is in the journal.
    std::function<void(int row)> reversed;
};

// Undoes the run `id` of the journals in `runsFolder` (empty: the last),
// last step first: a copy is removed only while it is still the file the
// run placed; a replaced file comes back from the Trash to its place; a
// rename is reversed only while the new name still holds the file that
// was renamed and the old name is free. What cannot be reversed is named
// and left as it is. The undo is journaled in the run's journal, so one
// that is stopped can be taken up again; once it has ended, the run is
// never undone again.
UndoResult undoRun(const QString &runsFolder, const QString &id = {}, const UndoHooks &hooks = {});
