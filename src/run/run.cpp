// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/run.h"

#include "core/pathat.h"
#include "core/paths.h"
#include "run/copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <chrono>
#include <thread>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString outcomeReason(const RowOutcome &outcome, const Plan &plan)
{
    switch (outcome.result) {
    case RowResult::Refused:
        return refusalReason(outcome.check, plan);
    case RowResult::Failed:
        return copyFailureText(outcome.copy);
    case RowResult::Cancelled:
        return QCoreApplication::translate("Copy", "cancelled");
    default:
        return QString();
    }
}

bool isUsableOutputFolder(const QString &folder)
{
    // Relative text would write wherever the program happens to run.
    return QDir::isAbsolutePath(folder) && isFolder(folder);
}

namespace {

RowChecker::Setup checkSetup(int folder, const fsplatform::CaseProbe &caseProbe)
{
    RowChecker::Setup setup;
    setup.outputFolder = folder;
    setup.caseProbe = caseProbe;
    return setup;
}

} // namespace

Runner::Runner(const Plan &plan, const fsplatform::CaseProbe &caseProbe)
    : m_plan(plan),
      m_folder(openPath(QFile::encodeName(m_plan.toFolder()), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    if (!m_folder.valid())
        m_folderError = errno;
    m_checker = std::make_unique<RowChecker>(m_plan, RowChecker::Mode::Live,
                                             checkSetup(m_folder.get(), caseProbe));
    if (m_folder.valid())
        removeAbandonedTemporaries(m_folder.get());
}

Runner::~Runner()
{
    finish();
}

RowOutcome Runner::cancelled()
{
    RowOutcome outcome;
    outcome.result = RowResult::Cancelled;
    outcome.copy = CopyResult::failed(CopyFailure::Cancelled);
    return outcome;
}

RowOutcome Runner::check(int row)
{
    RowOutcome outcome;
    outcome.result = RowResult::Pending;
    outcome.check = m_checker->check(row);
    if (outcome.check.status == RowStatus::Replaces && m_folder.valid()) {
        // A file this run placed, under this name now (a hard link, or a
        // folder that folds case): never replaced.
        struct stat st {};
        int earlier = -1;
        if (::fstatat(m_folder.get(), QFile::encodeName(m_plan.toName(row)).constData(), &st,
                      AT_SYMLINK_NOFOLLOW)
                == 0
            && S_ISREG(st.st_mode) && m_copier.placed(st.st_dev, st.st_ino, &earlier))
            outcome.check = {RowStatus::Clash, StatusDetail::None, earlier};
    }
    const RowStatus status = outcome.check.status;
    if (status == RowStatus::Unchanged)
        outcome.result = RowResult::Unchanged;
    else if (!isWritten(status))
        outcome.result = RowResult::Refused;
    return outcome.result == RowResult::Pending ? outcome : finishedWith(row, outcome);
}

RowOutcome Runner::copy(int row, const RowCheck &check, const YieldFn &yield,
                        const std::atomic_bool *cancel)
{
    RowOutcome outcome{RowResult::Written, check, CopyResult::success()};
    if (!m_folder.valid()) {
        outcome.result = RowResult::Failed;
        outcome.copy = CopyResult::failed(
            m_folderError == ENOENT || m_folderError == ENOTDIR ? CopyFailure::FolderMissing
                                                                : CopyFailure::Folder,
            m_folderError);
        return finishedWith(row, outcome);
    }
    m_yield = yield;
    CopyOptions options;
    options.yield = yield;
    options.cancel = cancel;
    options.tag = row;
    // Only a file the check saw, and so the preview showed, is replaced.
    options.replace = check.status == RowStatus::Replaces;
    outcome.copy = m_copier.copy(m_plan.from(row), m_folder.get(),
                                 QFile::encodeName(m_plan.toName(row)), options);
    if (outcome.copy.failure == CopyFailure::TargetPlaced) {
        outcome.result = RowResult::Refused;
        outcome.check = {RowStatus::Clash, StatusDetail::None, outcome.copy.other};
    } else if (outcome.copy.failure == CopyFailure::Cancelled) {
        outcome.result = RowResult::Cancelled;
    } else if (!outcome.copy.ok) {
        outcome.result = RowResult::Failed;
    }
    return finishedWith(row, outcome);
}

RowOutcome Runner::runRow(int row, const YieldFn &yield, const std::atomic_bool *cancel)
{
    const RowOutcome checked = check(row);
    return checked.result == RowResult::Pending ? copy(row, checked.check, yield, cancel) : checked;
}

RowOutcome Runner::finishedWith(int row, RowOutcome outcome)
{
    // After the last row the run is over: what it wrote goes to disk before
    // anyone says "Done.".
    if (row == count() - 1 && finish(m_yield) != 0 && outcome.result == RowResult::Written) {
        outcome.result = RowResult::Failed;
        outcome.copy = CopyResult::failed(CopyFailure::Sync, m_syncError);
    }
    return outcome;
}

int Runner::finish(const YieldFn &yield)
{
    if (!m_copier.takeWritten() || !m_folder.valid())
        return m_syncError;
    // One sync of the output's file system costs less than one per file.
    // A path handle cannot be synced; a folder that cannot be opened for
    // reading leaves the whole system's sync.
    const UniqueFd folder(::openat(m_folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto sync = [fd = folder.get()] {
        if (fd < 0) {
            ::sync();
            return 0;
        }
        return ::syncfs(fd) == 0 ? 0 : errno;
    };
    if (!yield) {
        m_syncError = sync();
        return m_syncError;
    }
    // A sync waits for the disk, up to seconds: the caller keeps yielding.
    std::atomic_bool done = false;
    int error = 0;
    std::thread syncing([&] {
        error = sync();
        done = true;
    });
    {
        // The thread is joined however the yield ends, or it would end the
        // program.
        const auto joined = qScopeGuard([&] {
            syncing.join();
            m_syncError = error;
        });
        while (!done) {
            yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return m_syncError;
}

std::vector<RowOutcome> runPlan(const Plan &plan, const RunCallbacks &callbacks)
{
    Runner runner(plan);
    std::vector<RowOutcome> outcomes;
    outcomes.reserve(size_t(runner.count()));
    for (int row = 0; row < runner.count(); ++row) {
        if (callbacks.cancel && callbacks.cancel->load()) {
            outcomes.resize(size_t(runner.count()), Runner::cancelled());
            break;
        }
        if (callbacks.progress)
            callbacks.progress(row, runner.count());
        outcomes.push_back(runner.runRow(row, callbacks.yield, callbacks.cancel));
        if (callbacks.yield)
            callbacks.yield();
    }
    failUnsaved(outcomes, runner.finish(callbacks.yield));
    return outcomes;
}

void failUnsaved(std::vector<RowOutcome> &outcomes, int error)
{
    if (error == 0)
        return;
    for (RowOutcome &outcome : outcomes) {
        if (outcome.result == RowResult::Written) {
            outcome.result = RowResult::Failed;
            outcome.copy = CopyResult::failed(CopyFailure::Sync, error);
        }
    }
}

QString notWrittenText(const Plan &plan, const std::vector<RowOutcome> &outcomes, int limit)
{
    QStringList named;
    int more = 0;
    for (size_t row = 0; row < outcomes.size(); ++row) {
        if (!isNamed(outcomes[row]))
            continue;
        if (named.size() < limit)
            named << plan.from(int(row)) + QStringLiteral(" (") + outcomeReason(outcomes[row], plan)
                    + QLatin1Char(')');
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
