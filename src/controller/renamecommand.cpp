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

#include <optional>

namespace {
QString folderMissingText(const QString &folder)
{
    const QString missing = Controller::tr("Folder does not exist. Please select another folder.");
    if (folder.isEmpty())
        return missing + Controller::tr("\r\r(No folder is given.)");
    return missing + QStringLiteral("\r\r") + folder;
}
} // namespace

void Controller::startRenaming()
{
    // The window disables the button while a run goes on; a start that
    // slips through while the run yields is ignored.
    if (m_renaming)
        return;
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
        // The run works on the rows as they stood at the click: the preview
        // may change while it yields.
        guard.step(102, [&] {
            Plan plan = m_preview.plan();
            plan.setOutputFolder(m_outputFolder);
            runner.emplace(plan, m_files.items());
        });
        const int n = runner ? runner->count() : 0;
        outcomes.assign(size_t(n), Runner::cancelled());
        for (int i = 1; i <= n; ++i) {
            guard.step(104, [&] { m_yield(); });
            // Stopped between files only: the rows left stay cancelled.
            if (m_cancelRun)
                break;
            setProgress(double(i) / double(n) * 100.0, m_progressText);
            RowOutcome &outcome = outcomes[size_t(i - 1)];
            guard.step(108, [&] { outcome = runner->check(i - 1); });
            if (outcome.result != RowResult::Pending)
                continue;
            guard.step(110, [&] {
                setProgress(m_progressValue,
                            tr("Processing: ") + fileNamePart(runner->plan().from(i - 1)));
            });
            guard.step(114, [&] { outcome = runner->copy(i - 1, outcome.check, m_yield); });
        }
    } else {
        guard.step(116, [&] { m_dialogs.message(folderMissingText(m_outputFolder)); });
    }
    setPointer(PointerKind::Default);
    setProgress(0.0, tr("Progress Bar"));
    if (!usable)
        return;
    QString notWritten;
    guard.step(122, [&] {
        notWritten = notWrittenText(runner->plan(), outcomes);
        if (!notWritten.isEmpty())
            m_dialogs.message(notWritten);
    });
    guard.step(124, [&] { m_dialogs.message(tr("Done.")); });
}

void Controller::cancelRun()
{
    if (m_renaming)
        m_cancelRun = true;
}

Controller::Close Controller::closeRequested()
{
    if (!m_renaming)
        return Close::Now;
    if (!m_dialogs.question(QStringLiteral(
            "Files are being renamed. Stop after the current file and close?")))
        return Close::No;
    cancelRun();
    return Close::AfterRun;
}
