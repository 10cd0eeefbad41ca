// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The preview commands: refresh, "Add Zero" and "Remove Zero", and the
// status check that follows each of them.
#include "check/check.h"
#include "controller/controller.h"
#include "controller/dialogs.h"
#include "controller/locations.h"
#include "core/failure.h"
#include "core/paths.h"
#include "core/settings.h"
#include "plan/plan.h"

namespace {
// Rows checked between two yields: a few milliseconds of work.
constexpr int kCheckBatch = 512;
const QString kTrailingOnlyKey = QStringLiteral("TrailingOnly");
} // namespace

void Controller::setTrailingOnly(bool on)
{
    if (m_trailingOnly == on)
        return;
    m_trailingOnly = on;
    m_settings.writeSetting(kTrailingOnlyKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    emit trailingOnlyChanged(on);
    // Another width: the zeros chosen for the old one start over too.
    if (m_files.count() > 0)
        previewRename();
}

void Controller::loadTrailingOnly()
{
    // Off unless stored as on, so stores from before keep the old width.
    const bool on = m_settings.readSetting(kTrailingOnlyKey) == QLatin1String("1");
    if (m_trailingOnly != on) {
        m_trailingOnly = on;
        emit trailingOnlyChanged(on);
    }
}

void Controller::previewRename()
{
    Guard guard(reporter(), Location::PreviewRename);
    if (m_files.count() == 0) {
        ++m_previewGeneration;
        // The preview follows the list, so an emptied list leaves nothing to
        // run; the pointer and "Remove Zero" stay as they are.
        if (m_preview.count() > 0) {
            previewChanging();
            guard.step(102, [&] { m_preview.clear(); });
        }
        previewSettled();
        return;
    }
    // A large list yields while its plan is made; a change of the list in
    // the meantime starts a refresh of its own, which this one leaves to.
    const quint64 generation = ++m_previewGeneration;
    setPointer(PointerKind::Hourglass);
    previewChanging();
    guard.step(102, [&] { m_preview.clear(); });
    bool current = true;
    guard.step(104, [&] { current = buildPlan(generation); });
    if (!current) {
        setPointer(PointerKind::Default);
        return;
    }
    setRemoveZeroEnabled(false);
    setPointer(PointerKind::Default);
    checkRows(true);
}

bool Controller::buildPlan(quint64 generation)
{
    Guard guard(reporter(), Location::AutoAddZero);
    bool current = true;
    guard.step(100, [&] {
        Plan plan(m_files.items(), m_outputFolder, m_yield,
                  m_trailingOnly ? WidthRule::TrailingOnly : WidthRule::WholePath);
        plan.setInPlace(m_inPlace);
        current = generation == m_previewGeneration;
        // The box may have changed while the plan was made.
        if (current && plan.outputFolder() != m_outputFolder)
            plan.setOutputFolder(m_outputFolder);
        if (current)
            m_preview.setPlan(std::move(plan));
    });
    return current;
}

void Controller::addZero()
{
    adjustZeros(true);
}

void Controller::removeZero()
{
    adjustZeros(false);
}

void Controller::adjustZeros(bool add)
{
    Guard guard(reporter(), add ? Location::AddZero : Location::RemoveZero);
    if (m_preview.count() == 0) {
        guard.step(100, [&] { m_dialogs.message(tr("No files previewed.")); });
        return;
    }
    setPointer(PointerKind::Hourglass);
    // One number for the whole list: nothing here can fail.
    add ? m_preview.addZero() : m_preview.removeZero();
    // "Remove Zero" is on after an added zero, and off as soon as one row
    // has no zero left to give.
    if (add)
        setRemoveZeroEnabled(true);
    else if (!m_preview.plan().everyNumberStartsWithZero())
        setRemoveZeroEnabled(false);
    setPointer(PointerKind::Default);
    checkRows(false);
}

void Controller::previewChanging()
{
    m_previewReady = false;
    m_checker.reset();
    // A check pass that yields below this call must not go on over rows
    // that are gone.
    ++m_checkGeneration;
}

void Controller::previewSettled()
{
    m_previewReady = true;
    if (m_startWaiting) {
        setStartWaiting(false);
        startRenaming();
    }
}

void Controller::checkRows(bool newChecker, const std::vector<RowCheck> &known)
{
    const quint64 generation = ++m_checkGeneration;
    m_previewReady = false;
    // What the collecting saw holds for this pass only.
    std::vector<bool> plain = m_files.takeListedPlain();
    if (m_preview.count() == 0) {
        m_checker.reset();
        previewSettled();
        return;
    }
    // Let the new rows show before the first of them are checked.
    bool yieldFailed = false;
    const auto stillCurrent = [&] {
        try {
            m_yield();
        } catch (...) {
            // Not a guarded command: rows left unchecked are checked again
            // by the run anyway, and a run never replaces a file the
            // preview did not show as replaced.
            yieldFailed = true;
            return false;
        }
        // A change made while yielding has started a check of its own.
        return generation == m_checkGeneration;
    };
    const auto stop = [&] {
        if (yieldFailed && generation == m_checkGeneration)
            previewSettled();
    };
    if (!stillCurrent())
        return stop();
    const int n = m_preview.count();
    const bool allUnknown = known.size() != size_t(n);
    const auto unknown = [&](int row) { return allUnknown || known[size_t(row)].status == RowStatus::Unchecked; };
    bool anyUnknown = allUnknown;
    for (int row = 0; row < n && !anyUnknown; ++row)
        anyUnknown = unknown(row);
    // Nothing is read where every status is known.
    if (anyUnknown) {
        if (newChecker || !m_checker) {
            RowChecker::Setup setup;
            setup.plainInputs = std::move(plain);
            m_checker = std::make_unique<RowChecker>(m_preview.plan(), RowChecker::Mode::Listed, setup);
        } else {
            m_checker->refresh(m_preview.plan());
        }
        if (!stillCurrent())
            return stop();
        // Output folders that hold files need every input looked at: in parts.
        while (!m_checker->prepare(kPrepareBatch)) {
            if (!stillCurrent())
                return stop();
        }
    }
    std::vector<RowCheck> batch;
    for (int first = 0; first < n; first += kCheckBatch) {
        const int last = std::min(n, first + kCheckBatch);
        batch.clear();
        for (int row = first; row < last; ++row)
            batch.push_back(unknown(row) ? m_checker->check(row) : known[size_t(row)]);
        m_preview.setChecks(first + 1, batch);
        // The last batch needs no yield: the pass is complete.
        if (last < n && !stillCurrent())
            return stop();
    }
    previewSettled();
}
