// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// "Start Renaming": a copy of every previewed file under its new name.
#include "controller/controller.h"
#include "controller/dialogs.h"
#include "controller/locations.h"
#include "core/failure.h"
#include "core/paths.h"
#include "run/run.h"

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

bool Controller::agreesToReplace(const std::vector<bool> &replaces)
{
    const int count = int(std::count(replaces.begin(), replaces.end(), true));
    if (count == 0)
        return true;
    QStringList named;
    for (size_t row = 0; row < replaces.size() && named.size() < kNamedReplaced; ++row)
        if (replaces[row])
            named << m_preview.toText(int(row) + 1);
    QString text = tr("%n file(s) in the output folder will be replaced by the renamed copies:", nullptr, count)
        + QStringLiteral("\r\r") + named.join(QLatin1Char('\r'));
    if (count > named.size())
        text += tr("\r... and %1 more.").arg(count - named.size());
    text += QStringLiteral("\r\r") + tr("Replace them? No writes nothing.");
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
    if (renameRows())
        checkRows(false);
}

bool Controller::renameRows()
{
    m_renaming = true;
    m_cancelRun = false;
    emit renamingChanged(true);
    const auto finished = qScopeGuard([this] {
        m_renaming = false;
        emit renamingChanged(false);
    });

    Guard guard(reporter(), Location::StartRenaming);
    // Copies go where the box points now, and only to a folder that exists.
    bool usable = false;
    guard.step(100, [&] { usable = isUsableOutputFolder(m_outputFolder); });
    std::optional<Runner> runner;
    std::vector<RowOutcome> outcomes;
    if (usable) {
        // The rows the preview shows as replacing a file: the only ones the
        // run may replace, once the user has agreed.
        std::vector<bool> replaces(size_t(m_preview.count()));
        for (int row = 0; row < m_preview.count(); ++row)
            replaces[size_t(row)] = m_preview.check(row + 1).status == RowStatus::Replaces;
        if (!agreesToReplace(replaces))
            return false;
        // The run works on the rows as they stood at the click: the preview
        // may change while it yields.
        guard.step(102, [&] {
            Plan plan = m_preview.plan();
            plan.setOutputFolder(m_outputFolder);
            runner.emplace(plan);
        });
        // Where the preview found files at To, the checks need every input
        // looked at once: done in parts, so the window keeps answering.
        bool toHoldsFiles = false;
        for (int row = 1; row <= m_preview.count() && !toHoldsFiles; ++row)
            toHoldsFiles = m_preview.check(row).status != RowStatus::New;
        while (runner && toHoldsFiles && !m_cancelRun && !runner->prepare(kPrepareBatch))
            guard.step(104, [&] { m_yield(); });
        const int n = runner ? runner->count() : 0;
        outcomes.assign(size_t(n), Runner::cancelled());
        for (int i = 1; i <= n; ++i) {
            guard.step(104, [&] { m_yield(); });
            // Stopped: the rows left stay cancelled.
            if (m_cancelRun)
                break;
            setProgress(double(i) / double(n) * 100.0, m_progressText);
            RowOutcome &outcome = outcomes[size_t(i - 1)];
            guard.step(108, [&] { outcome = runner->check(i - 1); });
            if (outcome.result == RowResult::Pending && outcome.check.status == RowStatus::Replaces
                && !replaces[size_t(i - 1)]) {
                outcome.result = RowResult::Refused;
                outcome.check.detail = StatusDetail::NotAgreed;
            }
            if (outcome.result != RowResult::Pending)
                continue;
            guard.step(110, [&] {
                setProgress(m_progressValue,
                            tr("Processing: ") + fileNamePart(runner->plan().from(i - 1)));
            });
            guard.step(114, [&] { outcome = runner->copy(i - 1, outcome.check, m_yield, &m_cancelRun); });
        }
        // What the run wrote is on disk before the user is told so.
        if (runner)
            failUnsaved(outcomes, runner->finish(m_yield));
    } else {
        guard.step(116, [&] { m_dialogs.message(folderMissingText(m_outputFolder)); });
    }
    setPointer(PointerKind::Default);
    setProgress(0.0, tr("Progress Bar"));
    if (!runner)
        return false;
    // Rows up to the first one not started were looked at; a stopped run
    // says how far it came, and names only those that were not written.
    const int count = int(outcomes.size());
    const int written = int(std::count_if(outcomes.begin(), outcomes.end(),
                                          [](const RowOutcome &o) { return o.result == RowResult::Written; }));
    outcomes.erase(std::find_if(outcomes.begin(), outcomes.end(),
                                [](const RowOutcome &o) { return o.result == RowResult::Cancelled; }),
                   outcomes.end());
    const int lookedAt = int(outcomes.size());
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
