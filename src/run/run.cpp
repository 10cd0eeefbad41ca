// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/run.h"

#include "core/paths.h"
#include "run/copy.h"

#include <QCoreApplication>
#include <QDir>

QString resultName(RowResult result)
{
    switch (result) {
    case RowResult::Written:
        return QStringLiteral("written");
    case RowResult::Unchanged:
        return QStringLiteral("unchanged");
    case RowResult::Refused:
        return QStringLiteral("refused");
    case RowResult::Failed:
        return QStringLiteral("failed");
    case RowResult::Cancelled:
        return QStringLiteral("cancelled");
    case RowResult::Pending:
        return QStringLiteral("pending");
    }
    return QString();
}

bool isUsableOutputFolder(const QString &folder)
{
    // Relative text would write wherever the program happens to run.
    return QDir::isAbsolutePath(folder) && isFolder(folder);
}

Runner::Runner(const Plan &plan, const QStringList &inputs)
    : m_plan(plan), m_checker(std::make_unique<RowChecker>(m_plan, inputs))
{
    removeAbandonedTemporaries(m_plan.toFolder());
}

Runner::~Runner() = default;

RowOutcome Runner::cancelled()
{
    return {RowResult::Cancelled, {}, QStringLiteral("cancelled")};
}

RowOutcome Runner::check(int row)
{
    RowOutcome outcome;
    outcome.result = RowResult::Pending;
    outcome.check = m_checker->check(row);
    const RowStatus status = outcome.check.status;
    if (status == RowStatus::Unchanged) {
        outcome.result = RowResult::Unchanged;
    } else if (!isWritten(status)) {
        outcome.result = RowResult::Refused;
        const int first = m_plan.clashesWith(row);
        outcome.reason = refusalReason(outcome.check, first >= 0 ? m_plan.from(first) : QString());
    }
    return outcome;
}

RowOutcome Runner::copy(int row, const RowCheck &check, const YieldFn &yield)
{
    const CopyResult copied = m_copier.copy(m_plan.from(row), m_plan.to(row), yield);
    return {copied.ok ? RowResult::Written : RowResult::Failed, check, copied.reason};
}

RowOutcome Runner::runRow(int row, const YieldFn &yield)
{
    const RowOutcome checked = check(row);
    return checked.result == RowResult::Pending ? copy(row, checked.check, yield) : checked;
}

std::vector<RowOutcome> runPlan(const Plan &plan, const QStringList &inputs,
                                const RunCallbacks &callbacks)
{
    Runner runner(plan, inputs);
    std::vector<RowOutcome> outcomes;
    outcomes.reserve(size_t(runner.count()));
    for (int row = 0; row < runner.count(); ++row) {
        if (callbacks.cancel && callbacks.cancel->load()) {
            outcomes.resize(size_t(runner.count()), Runner::cancelled());
            break;
        }
        if (callbacks.progress)
            callbacks.progress(row, runner.count());
        outcomes.push_back(runner.runRow(row, callbacks.yield));
        if (callbacks.yield)
            callbacks.yield();
    }
    return outcomes;
}

QString notWrittenText(const Plan &plan, const std::vector<RowOutcome> &outcomes, int limit)
{
    QStringList named;
    int more = 0;
    for (size_t row = 0; row < outcomes.size(); ++row) {
        if (!isNamed(outcomes[row]))
            continue;
        if (named.size() < limit)
            named << plan.from(int(row)) + QStringLiteral(" (") + outcomes[row].reason + QLatin1Char(')');
        else
            ++more;
    }
    if (named.isEmpty())
        return QString();
    QString text = QCoreApplication::translate("Run", "These files were not written:\r") + named.join(QLatin1Char('\r'));
    if (more > 0)
        text += QStringLiteral("\r... and %1 more.").arg(more);
    return text;
}
