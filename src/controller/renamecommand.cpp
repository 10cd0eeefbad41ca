// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// "Start Renaming": a copy of every previewed file under its new name.
#include "controller/controller.h"
#include "controller/dialogs.h"
#include "controller/locations.h"
#include "core/failure.h"
#include "core/linesandmore.h"
#include "core/paths.h"
#include "run/run.h"
#include "run/undo.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

#include <optional>

namespace {
QString folderMissingText(const QString &folder)
{
    const QString missing = Controller::tr("Folder does not exist. Please select another folder.");
    if (folder.isEmpty())
        return missing + Controller::tr("\r\r(No folder is given.)");
    return missing + QStringLiteral("\r\r") + folder;
}

// Files a question about replacing names before it counts the rest.
constexpr int kNamedReplaced = 5;

// "Stopped after N of M files." with what became of them.
QString stoppedText(int lookedAt, int count, int written, const QString &notWritten)
{
    QString text = Controller::tr("Stopped after %1 of %2 files.").arg(lookedAt).arg(count)
        + QLatin1Char('\r')
        + Controller::tr("%1 written, %2 not started.").arg(written).arg(count - lookedAt);
    if (!notWritten.isEmpty())
        text += QStringLiteral("\r\r") + notWritten;
    return text;
}
} // namespace

void Controller::setStartWaiting(bool waiting)
{
    if (m_startWaiting == waiting)
        return;
    m_startWaiting = waiting;
    emit startWaitingChanged(waiting);
}

bool Controller::agreesToRun(const std::vector<bool> &replaces, bool keepsReplaced)
{
    if (m_inPlace) {
        int renamed = 0;
        for (int row = 1; row <= m_preview.count(); ++row)
            renamed += isWritten(m_preview.check(row).status) ? 1 : 0;
        if (renamed == 0)
            return true;
        return m_dialogs.question(
            tr("Rename %1 files in place? Undo Last Run puts the old names back.").arg(renamed));
    }
    const int count = int(std::count(replaces.begin(), replaces.end(), true));
    if (count == 0)
        return true;
    QStringList named;
    for (size_t row = 0; row < replaces.size() && named.size() < kNamedReplaced; ++row)
        if (replaces[row])
            named << m_preview.toText(int(row) + 1);
    QString text = tr("%n file(s) in the output folder will be replaced by the renamed copies:", nullptr, count)
        + QStringLiteral("\r\r") + linesAndMore(named, count);
    text += QStringLiteral("\r\r")
        + (keepsReplaced ? tr("The replaced files go to the Trash, and Undo Last Run brings them back.")
                         : tr("The replaced files will be deleted for good: their file system has no Trash."))
        + QLatin1Char(' ') + tr("Replace them? No writes nothing.");
    return m_dialogs.question(text);
}

void Controller::startRenaming()
{
    // The window disables the button while a run goes on; a start that
    // slips through while the run yields is ignored.
    if (m_renaming)
        return;
    // A run works on a complete preview: one still being made (a drop or
    // Add All that just ended) is waited for, and the run starts with it.
    if (!m_previewReady) {
        setStartWaiting(true);
        return;
    }
    setStartWaiting(false);
    // What the run wrote stands at To now: the preview says so before
    // the next Start.
    std::vector<RowCheck> known;
    if (renameRows(known))
        checkRows(false, known);
}

bool Controller::renameRows(std::vector<RowCheck> &known)
{
    // Every change of the preview checks it anew.
    const quint64 previewAtClick = m_checkGeneration;
    m_renaming = true;
    m_cancelRun = false;
    emit renamingChanged(true);
    const auto finished = qScopeGuard([this] {
        m_renaming = false;
        emit renamingChanged(false);
        updateUndoAvailable();
    });

    Guard guard(reporter(), Location::StartRenaming);
    // Copies go where the box points now, and only to a folder that exists.
    bool usable = false;
    guard.step(100, [&] { usable = m_inPlace || isUsableOutputFolder(m_outputFolder); });
    std::optional<Runner> runner;
    std::vector<RowOutcome> outcomes;
    if (usable) {
        // The run works on the rows as they stood at the click: the preview
        // may change while it yields.
        guard.step(102, [&] {
            Plan plan = m_preview.plan();
            plan.setOutputFolder(m_outputFolder);
            RunSetup setup = *m_runSetup;
            setup.mode = m_inPlace ? RunMode::InPlace : RunMode::Copy;
            setup.runsFolder = m_runsFolder;
            runner.emplace(plan, setup);
        });
        // The rows the preview shows as replacing a file: the only ones the
        // run may replace, once the user has agreed.
        std::vector<bool> replaces(size_t(m_preview.count()));
        // And the rows it shows as new: their copies need no look first.
        std::vector<bool> previewedNew(size_t(m_preview.count()));
        bool toHoldsFiles = false;
        for (int row = 0; row < m_preview.count(); ++row) {
            const RowStatus status = m_preview.check(row + 1).status;
            replaces[size_t(row)] = status == RowStatus::Replaces;
            previewedNew[size_t(row)] = status == RowStatus::New;
            toHoldsFiles = toHoldsFiles || status != RowStatus::New;
        }
        if (!agreesToRun(replaces, runner && runner->keepsReplaced()))
            return false;
        RunHooks hooks;
        // Where the preview found files at To, the checks need every input
        // looked at once: done in parts, so the window keeps answering.
        hooks.prepareInputs = toHoldsFiles;
        hooks.yield = [&] { guard.step(104, [&] { m_yield(); }); };
        hooks.cancel = &m_cancelRun;
        hooks.progress = [&](int done, int count) {
            setProgress(double(done + 1) / double(count) * 100.0, m_progressText);
        };
        hooks.consent = [&](int row, const RowCheck &) {
            return replaces[size_t(row)] ? StatusDetail::None : StatusDetail::NotAgreed;
        };
        if (!m_inPlace)
            hooks.previewedNew = [&](int row) { return bool(previewedNew[size_t(row)]); };
        // A wait that cannot be split: the window stays painted and says
        // what it waits for.
        hooks.syncing = [&](int row) {
            guard.step(110, [&] {
                setProgress(m_progressValue, row < 0 ? tr("Saving the copies to disk")
                                                     : tr("Saving to disk: ") + fileNamePart(runner->plan().from(row)));
            });
        };
        hooks.starting = [&](int row) {
            guard.step(110, [&] {
                setProgress(m_progressValue, tr("Processing: ") + fileNamePart(runner->plan().from(row)));
            });
        };
        if (runner)
            guard.step(114, [&] { outcomes = runner->run(hooks); });
    } else {
        guard.step(116, [&] { m_dialogs.message(folderMissingText(m_outputFolder)); });
    }
    setPointer(PointerKind::Default);
    setProgress(0.0, tr("Progress Bar"));
    if (!runner)
        return false;
    // A copy this run wrote is a file of the user's, not an input: a look
    // would say it is replaced next time. The rest are looked at.
    if (!m_inPlace && m_checkGeneration == previewAtClick && outcomes.size() == size_t(m_preview.count())) {
        known.assign(outcomes.size(), RowCheck());
        for (size_t row = 0; row < outcomes.size(); ++row)
            if (outcomes[row].result == RowResult::Written)
                known[row] = {RowStatus::Replaces, StatusDetail::None};
    }
    // A stopped run says how far it came, and names only the rows it
    // looked at that were not written.
    const int count = int(outcomes.size());
    const int written = int(std::count_if(outcomes.begin(), outcomes.end(),
                                          [](const RowOutcome &o) { return isDone(o.result); }));
    const int lookedAt = int(std::count_if(outcomes.begin(), outcomes.end(),
                                           [](const RowOutcome &o) { return o.result != RowResult::Cancelled; }));
    QString notWritten;
    guard.step(122, [&] { notWritten = notWrittenText(runner->plan(), outcomes); });
    if (lookedAt < count) {
        guard.step(122, [&] { m_dialogs.message(stoppedText(lookedAt, count, written, notWritten)); });
        return true;
    }
    guard.step(122, [&] {
        if (!notWritten.isEmpty())
            m_dialogs.message(notWritten);
    });
    guard.step(124, [&] { m_dialogs.message(tr("Done.")); });
    return true;
}

void Controller::updateUndoAvailable()
{
    const bool available = lastRunUndoable(m_runsFolder);
    if (available == m_undoAvailable)
        return;
    m_undoAvailable = available;
    emit undoAvailableChanged(available);
}

void Controller::undoLastRun()
{
    if (m_renaming)
        return;
    RunRecord last;
    if (!readRun(m_runsFolder, QString(), last) || last.undoEnded || last.doneRows() == 0) {
        m_dialogs.message(tr("There is no run to undo."));
        updateUndoAvailable();
        return;
    }
    const int done = last.doneRows();
    const QString when = QDateTime::fromString(last.header.time, Qt::ISODate).toLocalTime().toString(
        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString question = last.header.mode == RunMode::InPlace
        ? tr("Undo the last run, of %1? It renamed %n file(s); they get their old names back.", nullptr, done).arg(when)
        : tr("Undo the last run, of %1? It wrote %n file(s) into %2; they are removed, and the files it replaced come back.",
             nullptr, done).arg(when, last.header.folder);
    if (!m_dialogs.question(question))
        return;
    m_renaming = true;
    emit renamingChanged(true);
    setPointer(PointerKind::Hourglass);
    UndoHooks hooks;
    hooks.yield = m_yield;
    hooks.progress = [&](int step, int count) {
        setProgress(double(step + 1) / double(count) * 100.0, tr("Undoing the last run"));
    };
    UndoResult result;
    {
        const auto finished = qScopeGuard([this] {
            m_renaming = false;
            setPointer(PointerKind::Default);
            setProgress(0.0, tr("Progress Bar"));
            emit renamingChanged(false);
            updateUndoAvailable();
        });
        result = undoRun(m_runsFolder, last.header.id, hooks);
    }
    if (result.refusal != UndoResult::Refusal::None) {
        m_dialogs.message(undoRefusalText(result, last.header.id));
        return;
    }
    QStringList named;
    for (const UndoRow &row : result.rows)
        if (!row.reversed)
            named << row.path + QStringLiteral(" (") + undoKeptText(row) + QLatin1Char(')');
    QString text = tr("Undone: %n file(s).", nullptr, result.reversed());
    if (!named.isEmpty())
        text += QStringLiteral("\r\r") + tr("These files were left as they are:") + QLatin1Char('\r')
            + linesAndMore(named.mid(0, 20), named.size());
    m_dialogs.message(text);
    // What stands at To changed: the preview says so.
    checkRows(false);
}

void Controller::cancelRun()
{
    if (m_renaming)
        m_cancelRun = true;
    setStartWaiting(false);
}

Controller::Close Controller::closeRequested()
{
    setStartWaiting(false);
    if (!m_renaming)
        return Close::Now;
    if (!m_dialogs.question(tr("Files are being renamed. Stop and close? The files written so far stay; the one being copied is dropped.")))
        return Close::No;
    cancelRun();
    return Close::AfterRun;
}
