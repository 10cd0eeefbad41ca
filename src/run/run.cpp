// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/run.h"

#include "core/linesandmore.h"
#include "core/pathat.h"
#include "core/paths.h"
#include "run/copy.h"
#include "run/copyinternal.h"
#include "run/inplace.h"
#include "run/trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>

#include <algorithm>
#include <optional>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each result maps to one fixed lowercase word; a value outside the enum falls through the switch
// to an empty string.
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
    case RowResult::Renamed:
        return QStringLiteral("renamed");
    }
    return QString();
}

// Only three results carry a reason. Refused asks the plan-aware text of its check, which may name
// the row it clashes with. Failed turns the copy's failure into text. Cancelled gives a translated
// word. Written, Unchanged, Pending and Renamed give an empty string.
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

// Both tests must hold, and the absolute-path test runs first, so a relative path such as "out" is
// refused before the disk is touched.
bool isUsableOutputFolder(const QString &folder)
{
    // Relative text would write wherever the program happens to run.
    return QDir::isAbsolutePath(folder) && isFolder(folder);
}

namespace {

// Takes the runner's folder handle as it stands, whether or not it opened. In place no folder is
// opened at all.
RowChecker::Setup checkSetup(int folder, const fsplatform::CaseProbe &caseProbe)
{
    RowChecker::Setup setup;
    setup.outputFolder = folder;
    setup.caseProbe = caseProbe;
    return setup;
}

// Inputs looked at between two yields while the checks are prepared.
constexpr int kPrepareBatch = 4096;
// A run that reports its rows saves them at least this often, so they
// come out while it goes.
constexpr qint64 kReportEveryMs = 2000;

// Renames whose checks and intents go ahead of them.
constexpr int kRenamesAhead = 256;
// A file whose copy takes a few chunks.
constexpr qint64 kLargeSource = qint64(4) << 20;

// A copy that went without a look at To first and found something there.
bool foundTaken(const RowOutcome &outcome)
{
    // These are the failures that mean something already stood at To. run() redoes such a row with
    // a full check, so it ends as if To had been looked at first.
    switch (outcome.copy.failure) {
    case CopyFailure::TargetFolder:
    case CopyFailure::TargetNotFile:
    case CopyFailure::TargetIsSource:
    case CopyFailure::TargetReadOnly:
    case CopyFailure::TargetDenied:
    case CopyFailure::TargetPlaced:
    case CopyFailure::TargetAppeared:
    case CopyFailure::TargetUnknown:
        return true;
    default:
        return false;
    }
}

// EXDEV joins the errors linksRefused accepts. A hard link into a Trash on another file system
// fails just the same, and replacing() then falls back to a copy.
bool noHardLinks(int error)
{
    return linksRefused(error) || error == EXDEV;
}

} // namespace

// Journals each copy's step and keeps what a copy replaces in the Trash.
class Runner::Watch : public PlacementWatch
{
public:
    // The Watch only refers to its Runner. The Runner owns it through m_watch, so it never
    // outlives the runner.
    explicit Watch(Runner &runner) : m_runner(runner) {}

    JournalWriter journal;
    // place() sets this before each copy, and base() stamps it into every step.
    int row = -1;
    bool intended = false; // the row's intent is in the journal
    bool stampAnnounced = false; // with the copy's identity
    // Looked up once, on the first replace. trashLooked stays set even when no trash was found, so
    // keepsReplaced() reports that first answer from then on.
    std::optional<TrashCan> trash;
    bool trashLooked = false;

    // The copier calls this before it puts its copy in place. When the stat is null,
    // stampAnnounced stays false, so place() adds the identity with the outcome instead.
    int placing(const struct stat *copy) override
    {
        JournalStep step = base(JournalStep::Kind::Copy);
        if (copy)
            step.placed = FileStamp::of(*copy);
        stampAnnounced = copy != nullptr;
        return announce(step);
    }

    // The order is: stat what stands at To, reserve a Trash name, put the intent on disk, then
    // link or copy the old file into the Trash. ENOENT means nothing is there, so 0 is returned
    // and nothing is journaled.
    int replacing(const struct stat &copy, int folder, const QByteArray &name) override
    {
        struct stat old {};
        // AT_SYMLINK_NOFOLLOW stamps a link at To as the link itself, not its target.
        if (::fstatat(folder, name.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? 0 : errno;
        JournalStep step = base(JournalStep::Kind::Replace);
        step.placed = FileStamp::of(copy);
        step.old = FileStamp::of(old);
        if (!trashLooked) {
            trashLooked = true;
            trash = TrashCan::forFolder(folder, m_runner.m_plan.toFolder(), dataHome());
        }
        // Without a trash the file goes for good, as the question said.
        if (!trash)
            return announce(step, true);
        QByteArray trashName;
        // The Trash name is reserved for the file's full To path; if that fails, no step is
        // announced.
        if (const int error = trash->reserve(m_runner.m_plan.toFolder() + QFile::decodeName(name), trashName))
            return error;
        step.trash = trash->path();
        step.trashName = QFile::decodeName(trashName);
        step.kept = step.old;
        // When the journal write fails, the reserved info entry is dropped, so the Trash holds no
        // entry for a file never put there.
        if (const int error = announce(step, true)) {
            trash->dropInfo(trashName);
            return error;
        }
        // A second name in the Trash: the file is never without one.
        if (::linkat(folder, name.constData(), trash->filesFolder(), trashName.constData(), 0) != 0) {
            const int error = errno;
            // Only a regular file can be copied instead. A link or any other kind, on a file
            // system without hard links, fails the replace.
            if (!noHardLinks(error) || !S_ISREG(old.st_mode)) {
                trash->dropInfo(trashName);
                return error;
            }
            // No hard links here: a copy of it goes to the Trash instead.
            struct stat kept {};
            if (const int copyError = keepCopy(folder, name, trashName, old, kept)) {
                ::unlinkat(trash->filesFolder(), trashName.constData(), 0);
                trash->dropInfo(trashName);
                return copyError;
            }
            // The kept stamp becomes the copy's own, and the step is announced again with it, so
            // the journal names the copy's identity instead of the old file's.
            step.kept = FileStamp::of(kept);
            if (const int journalError = announce(step, true))
                return journalError;
        }
        m_runner.at(RunPoint::Trashed, row);
        return 0;
    }

    // An empty setting falls back to defaultDataHome().
    QString dataHome() const
    {
        return m_runner.m_setup.dataHome.isEmpty() ? defaultDataHome() : m_runner.m_setup.dataHome;
    }

private:
    // Every step carries its row, the output folder, the row's From and its To name; the caller
    // sets only the kind.
    JournalStep base(JournalStep::Kind kind) const
    {
        JournalStep step;
        step.kind = kind;
        step.row = row;
        step.folder = m_runner.m_plan.toFolder();
        step.from = m_runner.m_plan.from(row);
        step.to = m_runner.m_plan.toName(row);
        return step;
    }

    // Writes the intent; a replace is on disk before the file it replaces
    // leaves its place, as the copy is.
    int announce(const JournalStep &step, bool sync = false)
    {
        // This is set even with no journal open, so place() still reports Placed and the outcome
        // for this row.
        intended = true;
        if (journal.isOpen()) {
            const YieldFn yield = m_runner.m_hooks ? m_runner.m_hooks->yield : YieldFn();
            // With sync, the intent is queued and then synced while yielding, so the caller keeps
            // running through the disk wait. Without it, the intent is written at once.
            if (const int error = sync ? (journal.queueIntent(step), whileYielding(yield, [this] { return journal.sync(); }))
                                       : journal.intent(step))
                return error;
        }
        m_runner.at(RunPoint::Placing, row);
        return 0;
    }

    // The file at `name` copied into the Trash's files/ as `trashName`,
    // with its time, on disk.
    int keepCopy(int folder, const QByteArray &name, const QByteArray &trashName, const struct stat &old,
                 struct stat &kept)
    {
        // O_NOFOLLOW fails on a link at the name instead of copying its target.
        const UniqueFd in(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!in.valid())
            return errno;
        // O_EXCL: the reserved name must be new, and the copy takes the old file's permission
        // bits.
        UniqueFd out(::openat(trash->filesFolder(), trashName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              old.st_mode & 0777));
        if (!out.valid())
            return errno;
        unsigned refused = 0;
        std::unique_ptr<char[]> buffer;
        const YieldFn yield = m_runner.m_hooks ? m_runner.m_hooks->yield : YieldFn();
        const copydetail::ContentContext context{refused, buffer, yield, nullptr};
        const CopyResult copied = copydetail::copyContent(in.get(), out.get(), old.st_size, false, context);
        if (!copied.ok)
            return copied.error ? copied.error : EIO;
        // UTIME_OMIT leaves the access time as it is, while the modification time becomes the old
        // file's.
        const struct timespec times[2] = {{0, UTIME_OMIT}, old.st_mtim};
        ::futimens(out.get(), times);
        if (const int error = whileYielding(yield, [&out] { return ::fsync(out.get()) == 0 ? 0 : errno; }))
            return error;
        if (::fstat(out.get(), &kept) != 0)
            return errno;
        // The result of closing the copy is returned, so an error on close fails the replace.
        return out.close();
    }

    Runner &m_runner;
};

// In place no output folder is opened, so m_folder stays invalid with m_folderError 0. For copies,
// a failed open keeps errno, and copy() turns it into each row's failure.
Runner::Runner(const Plan &plan, const RunSetup &setup)
    : m_plan(plan), m_setup(setup), m_watch(std::make_unique<Watch>(*this))
{
    m_plan.setInPlace(setup.mode == RunMode::InPlace);
    if (!m_plan.inPlace()) {
        m_folder.reset(openPath(QFile::encodeName(m_plan.toFolder()), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!m_folder.valid())
            m_folderError = errno;
    }
    m_checker = std::make_unique<RowChecker>(m_plan, RowChecker::Mode::Live,
                                             checkSetup(m_folder.get(), setup.caseProbe));
    // Abandoned temporaries are removed only through the handle that was opened, never by path.
    if (m_folder.valid())
        removeAbandonedTemporaries(m_folder.get());
}

Runner::~Runner() = default;

// In place the answer is always true, since renames never go over a file. With no folder it is
// false. Once replacing() has looked, its cached answer holds; until then TrashCan is asked.
bool Runner::keepsReplaced() const
{
    if (m_plan.inPlace())
        return true;
    if (!m_folder.valid())
        return false;
    if (m_watch->trashLooked)
        return m_watch->trash.has_value();
    return TrashCan::available(m_folder.get(), m_plan.toFolder(), m_watch->dataHome());
}

// run() fills every row with this before it starts, so rows it never reaches keep it.
RowOutcome Runner::cancelled()
{
    RowOutcome outcome;
    outcome.result = RowResult::Cancelled;
    outcome.copy = CopyResult::failed(CopyFailure::Cancelled);
    return outcome;
}

void Runner::at(RunPoint point, int row)
{
    if (m_hooks && m_hooks->at)
        m_hooks->at(point, row);
}

// With lookAtTo false, To is left to the copy itself to find through checkExceptTo.
RowOutcome Runner::check(int row, bool lookAtTo)
{
    RowOutcome outcome;
    outcome.result = RowResult::Pending;
    outcome.check = lookAtTo ? m_checker->check(row) : m_checker->checkExceptTo(row);
    // Example: rows 3 and 7 both land on "a.txt" in a folder that folds case. Row 7's Replaces
    // becomes a Clash with row 3, since the copier placed that file, instead of putting row 3's
    // copy in the Trash.
    if (outcome.check.status == RowStatus::Replaces && m_folder.valid()) {
        // A file this run placed, under this name now (a hard link, or a
        // folder that folds case): never replaced.
        struct stat st {};
        int earlier = -1;
        if (::fstatat(m_folder.get(), QFile::encodeName(m_plan.toName(row)).constData(), &st,
                      AT_SYMLINK_NOFOLLOW)
                == 0
            && S_ISREG(st.st_mode) && m_copier.placed(FileId::of(st), &earlier))
            outcome.check = {RowStatus::Clash, StatusDetail::None, earlier};
    }
    // Unchanged stays Unchanged, and any status isWritten rejects becomes Refused; the rest stay
    // Pending for the caller to place.
    const RowStatus status = outcome.check.status;
    if (status == RowStatus::Unchanged)
        outcome.result = RowResult::Unchanged;
    else if (!isWritten(status))
        outcome.result = RowResult::Refused;
    return outcome;
}

// With no folder, every row fails: FolderMissing for ENOENT or ENOTDIR, Folder for any other
// error, each with the saved errno.
RowOutcome Runner::copy(int row, const RowCheck &check)
{
    RowOutcome outcome{RowResult::Written, check, CopyResult::success()};
    if (!m_folder.valid()) {
        outcome.result = RowResult::Failed;
        outcome.copy = CopyResult::failed(
            m_folderError == ENOENT || m_folderError == ENOTDIR ? CopyFailure::FolderMissing
                                                                : CopyFailure::Folder,
            m_folderError);
        return outcome;
    }
    CopyOptions options;
    // m_hooks is set by run() for its whole length, and copy() is called only from within it.
    options.yield = m_hooks->yield;
    if (m_hooks->syncing)
        options.syncing = [this, row] { m_hooks->syncing(row); };
    options.cancel = m_hooks->cancel;
    options.tag = row;
    // Only a file the check saw, and so the preview showed, is replaced.
    options.replace = check.status == RowStatus::Replaces;
    options.watch = m_watch.get();
    outcome.copy = m_copier.copy(m_plan.from(row), m_folder.get(), QFile::encodeName(m_plan.toName(row)), options);
    // TargetPlaced becomes a refused Clash with copy.other as the earlier row, the same outcome
    // check() gives when it sees this first.
    if (outcome.copy.failure == CopyFailure::TargetPlaced) {
        outcome.result = RowResult::Refused;
        outcome.check = {RowStatus::Clash, StatusDetail::None, outcome.copy.other};
    } else if (outcome.copy.failure == CopyFailure::Cancelled) {
        outcome.result = RowResult::Cancelled;
    } else if (!outcome.copy.ok) {
        outcome.result = RowResult::Failed;
    } else if (m_written.empty()) {
        m_written.emplace_back(m_copier.lastPlaced().st_dev, UniqueFd(::fcntl(m_folder.get(), F_DUPFD_CLOEXEC, 0)));
    }
    return outcome;
}

// EEXIST becomes a refused Exists, ENOENT a failed SourceGone, and any other error a failed
// Folder.
RowOutcome Runner::rename(const JournalStep &step, int folder, const RowCheck &check)
{
    RowOutcome outcome{RowResult::Renamed, check, CopyResult::success()};
    at(RunPoint::Placing, step.row);
    if (const int error = renameWithoutReplacing(folder, step.from.toUtf8().constData(), step.to.toUtf8().constData())) {
        outcome.result = error == EEXIST ? RowResult::Refused : RowResult::Failed;
        outcome.copy = CopyResult::failed(error == ENOENT ? CopyFailure::SourceGone : CopyFailure::Folder, error);
        if (error == EEXIST)
            outcome.check = {RowStatus::Exists, StatusDetail::None};
        return outcome;
    }
    // The device comes from the source's stamp; a rename within its folder keeps it. One
    // duplicated handle per device is kept for sync().
    const dev_t device = dev_t(step.placed.id.device);
    const bool known = std::any_of(m_written.begin(), m_written.end(),
                                   [&](const auto &written) { return written.first == device; });
    if (!known)
        m_written.emplace_back(device, UniqueFd(::fcntl(folder, F_DUPFD_CLOEXEC, 0)));
    return outcome;
}

// The order matters. Consent is asked only of Pending rows that replace. A journal error then
// fails only rows still Pending, so refused rows keep their own reason.
RowOutcome Runner::checked(int row, const RunHooks &hooks, int journalError, bool lookAtTo)
{
    RowOutcome outcome = check(row, lookAtTo);
    if (outcome.result == RowResult::Pending && outcome.check.status == RowStatus::Replaces && hooks.consent) {
        const StatusDetail refusal = hooks.consent(row, outcome.check);
        if (refusal != StatusDetail::None) {
            outcome.result = RowResult::Refused;
            outcome.check.detail = refusal;
        }
    }
    if (outcome.result == RowResult::Pending && journalError) {
        outcome.result = RowResult::Failed;
        outcome.copy = CopyResult::failed(CopyFailure::Journal, journalError);
    }
    return outcome;
}

// Rows go in chunks of kRenamesAhead. Each chunk is checked and its intents queued, one flush
// writes them, then its renames run. Example: 600 rows give chunks 0–255, 256–511 and 512–599.
void Runner::runInPlace(const std::vector<int> &order, const RunHooks &hooks, int journalError)
{
    std::vector<RowOutcome> &outcomes = *m_outcomes;
    const int n = count();
    // The checks and the intents of a few hundred rows go ahead of their
    // renames, so that one write announces them all.
    struct Ahead
    {
        RowOutcome outcome;
        JournalStep step;
        int folder = -1;
    };
    std::vector<Ahead> ahead;
    std::vector<UniqueFd> folders;
    QString lastFolder;
    for (int first = 0; first < n;) {
        const int end = std::min(n, first + kRenamesAhead);
        // assign resets every entry, so nothing from the previous chunk is left behind.
        ahead.assign(size_t(end - first), Ahead());
        folders.clear();
        for (int k = first; k < end; ++k) {
            const int row = order[size_t(k)];
            Ahead &a = ahead[size_t(k - first)];
            a.outcome = checked(row, hooks, journalError);
            if (a.outcome.result != RowResult::Pending)
                continue;
            at(RunPoint::Checked, row);
            a.step.kind = JournalStep::Kind::Rename;
            a.step.row = row;
            // One text per folder, shared by its rows.
            if (m_plan.fromFolder(row) != lastFolder)
                a.step.folder = m_plan.fromFolder(row).toString();
            else
                a.step.folder = lastFolder;
            a.step.from = m_plan.fromName(row).toString();
            a.step.to = m_checker->toName(row);
            a.step.placed = FileStamp::of(*m_checker->inPlaceSource());
            // The checker's handle on the row's folder, kept while the
            // chunk's renames need it.
            if (folders.empty() || a.step.folder != lastFolder) {
                // A new handle is duplicated only where the folder text changes. Since folders is
                // cleared per chunk, each chunk starts with a fresh one. The duplicate stays open
                // after the checker moves to another folder.
                folders.emplace_back(::fcntl(m_checker->fromFolderHandle(), F_DUPFD_CLOEXEC, 0));
                lastFolder = a.step.folder;
            }
            a.folder = folders.back().get();
            m_watch->journal.queueIntent(a.step);
        }
        // A failed flush fails every row still pending in the chunk, so no rename runs without its
        // intent written.
        if (const int error = m_watch->journal.flush()) {
            for (Ahead &a : ahead)
                if (a.outcome.result == RowResult::Pending)
                    a.outcome = {RowResult::Failed, a.outcome.check, CopyResult::failed(CopyFailure::Journal, error)};
        }
        for (int k = first; k < end; ++k) {
            if (hooks.yield)
                hooks.yield();
            // Returning leaves the unreached rows with the cancelled outcome run() gave them.
            if (hooks.cancel && hooks.cancel->load())
                return;
            const int row = order[size_t(k)];
            if (hooks.progress)
                hooks.progress(k, n);
            Ahead &a = ahead[size_t(k - first)];
            if (a.outcome.result == RowResult::Pending) {
                if (hooks.starting)
                    hooks.starting(row);
                a.outcome = rename(a.step, a.folder, a.outcome.check);
                at(RunPoint::Placed, row);
                // The outcome goes into the journal only after the rename and the Placed point.
                m_watch->journal.outcome(row, isDone(a.outcome.result));
            }
            outcomes[size_t(row)] = a.outcome;
            // Renamed rows wait for the sync; others are final now.
            report(row, a.outcome, !isDone(a.outcome.result));
        }
        first = end;
        saveNowAndThen(hooks);
    }
}

void Runner::saveNowAndThen(const RunHooks &hooks)
{
    // A save happens only for a run reporting while it goes, with rows waiting, and at least
    // kReportEveryMs since the last save.
    if (reportsWaiting(hooks) && m_sinceSync.elapsed() >= kReportEveryMs)
        saveAndReport();
}

bool Runner::reportsWaiting(const RunHooks &hooks) const
{
    return hooks.done && hooks.reportWhileRunning && !m_unreported.empty();
}

void Runner::saveAndReport()
{
    // A sync error fails every done row so far, before the waiting rows are reported with those
    // outcomes.
    failUnsaved(*m_outcomes, sync());
    flushReports();
    m_sinceSync.restart();
}

// The steps run in this order: prepare the inputs, begin the journal, take the checker's order,
// run the rows, sync, end the journal, and flush the reports.
std::vector<RowOutcome> Runner::run(const RunHooks &hooks)
{
    m_hooks = &hooks;
    const int n = count();
    std::vector<RowOutcome> outcomes(size_t(n), cancelled());
    m_outcomes = &outcomes;
    const auto stopped = [&] { return hooks.cancel && hooks.cancel->load(); };
    const auto yield = [&] {
        if (hooks.yield)
            hooks.yield();
    };
    // prepare() returns true once every input is looked at; until then the loop yields after each
    // batch of kPrepareBatch, and a stop breaks out.
    while (hooks.prepareInputs && !stopped() && !m_checker->prepare(kPrepareBatch))
        yield();
    int journalError = 0;
    // With no runs folder or no rows there is no journal. When begin fails, its error goes to
    // checked(), which fails every row that would be written.
    if (!m_setup.runsFolder.isEmpty() && n > 0) {
        JournalHeader header;
        header.mode = m_setup.mode;
        header.folder = m_plan.inPlace() ? QString() : m_plan.toFolder();
        header.rows = n;
        header.version = QStringLiteral(ZEROFOLD_VERSION);
        journalError = m_watch->journal.begin(m_setup.runsFolder, header);
        if (!journalError)
            m_runId = header.id;
    }
    const std::vector<int> order = m_checker->runOrder();
    m_sinceSync.start();
    if (m_plan.inPlace())
        runInPlace(order, hooks, journalError);
    // The condition skips this loop entirely in place, where runInPlace has already run every row.
    for (int done = 0; done < n && !m_plan.inPlace(); ++done) {
        yield();
        if (stopped())
            break;
        const int row = order[size_t(done)];
        if (hooks.progress)
            hooks.progress(done, n);
        // A row the preview just found free is copied without looking at
        // its To again: its copy finds out itself.
        const bool lookAtTo = !(hooks.previewedNew && hooks.previewedNew(row));
        RowOutcome outcome = checked(row, hooks, journalError, lookAtTo);
        if (outcome.result == RowResult::Pending)
            outcome = place(row, outcome, hooks);
        // A row copied without a look that found To taken is checked fully and placed again.
        if (!lookAtTo && foundTaken(outcome)) {
            outcome = checked(row, hooks, journalError);
            if (outcome.result == RowResult::Pending)
                outcome = place(row, outcome, hooks);
        }
        outcomes[size_t(row)] = outcome;
        report(row, outcome, !isDone(outcome.result));
        // A stop within a large file: its copy is dropped, the rest not begun.
        if (outcome.result == RowResult::Cancelled)
            break;
        saveNowAndThen(hooks);
    }
    // What the run wrote is on disk before anyone says "Done.".
    const int error = sync();
    failUnsaved(outcomes, error);
    at(RunPoint::Ended, -1);
    // A journal with no steps is discarded and the id cleared, so runId() comes back empty.
    if (m_watch->journal.isOpen() && !m_watch->journal.hasSteps()) {
        // Nothing was done that an undo could reverse.
        m_watch->journal.discard();
        m_runId.clear();
    } else if (m_watch->journal.isOpen()) {
        // The end record tells undo whether the final sync succeeded.
        m_watch->journal.record(error ? QByteArrayLiteral("{\"end\":\"not saved\"}") : QByteArrayLiteral("{\"end\":\"saved\"}"));
        m_watch->journal.sync();
    }
    flushReports();
    m_outcomes = nullptr;
    m_hooks = nullptr;
    return outcomes;
}

RowOutcome Runner::place(int row, const RowOutcome &checked, const RunHooks &hooks)
{
    // Rows that wait to be reported are saved and told before a large
    // file, whose copy may take a while.
    if (reportsWaiting(hooks) && largeSource(row))
        saveAndReport();
    at(RunPoint::Checked, row);
    if (hooks.starting)
        hooks.starting(row);
    // The Watch's per-row state is reset so flags from the previous row cannot leak into this one.
    m_watch->row = row;
    m_watch->intended = false;
    m_watch->stampAnnounced = false;
    const RowOutcome outcome = copy(row, checked.check);
    // When no step was announced, the copy stopped before placing anything, so neither Placed nor
    // an outcome is recorded.
    if (m_watch->intended) {
        at(RunPoint::Placed, row);
        const bool placed = isDone(outcome.result);
        // An empty file's identity is known only once it is made.
        m_watch->journal.outcome(row, placed,
                                 placed && !m_watch->stampAnnounced ? FileStamp::of(m_copier.lastPlaced())
                                                                    : FileStamp());
    }
    return outcome;
}

bool Runner::largeSource(int row) const
{
    struct stat st {};
    // A From that cannot be stat'ed counts as not large. The threshold is 4 << 20, that is 4194304
    // bytes.
    return statPath(QFile::encodeName(m_plan.from(row)), &st) == 0 && st.st_size >= kLargeSource;
}

// Example: row 2 is written and waits for the sync, then row 5 is refused. Row 5 queues behind row
// 2, and both come out in flushReports, in order.
void Runner::report(int row, const RowOutcome &outcome, bool final)
{
    if (!m_hooks->done)
        return;
    // Rows come out in order: once one waits for the sync, the rest wait too.
    if (final && m_unreported.empty())
        m_hooks->done(row, outcome);
    else
        m_unreported.push_back(row);
}

// Outcomes are read from m_outcomes at flush time, so rows failUnsaved changed are reported as
// failed.
void Runner::flushReports()
{
    if (!m_hooks || !m_hooks->done)
        return;
    for (const int row : m_unreported)
        m_hooks->done(row, (*m_outcomes)[size_t(row)]);
    m_unreported.clear();
}

// m_written is moved out, so a later call syncs only what was written since. The first error
// sticks in m_syncError for every later call.
int Runner::sync()
{
    if (m_written.empty())
        return m_syncError;
    std::vector<std::pair<dev_t, UniqueFd>> written = std::move(m_written);
    m_written.clear();
    if (m_hooks && m_hooks->syncing)
        m_hooks->syncing(-1);
    // One sync of each file system written costs less than one per file.
    // A path handle cannot be synced; a folder that cannot be opened for
    // reading leaves the whole system's sync. The journal is on disk
    // wherever the run's files are put there. Each waits for the disk, up
    // to seconds: the caller keeps yielding meanwhile.
    const int error = whileYielding(m_hooks ? m_hooks->yield : YieldFn(), [&] {
        m_watch->journal.sync();
        int error = 0;
        for (const auto &[device, fd] : written) {
            const UniqueFd folder(::openat(fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            // A folder that cannot be reopened for reading falls back to ::sync() and counts as
            // saved. A syncFolder setting replaces syncfs, and only the first failure is kept.
            const int failed = !folder.valid()   ? (::sync(), 0)
                : m_setup.syncFolder             ? m_setup.syncFolder(folder.get())
                                                 : (::syncfs(folder.get()) == 0 ? 0 : errno);
            if (failed && error == 0)
                error = failed;
        }
        return error;
    });
    if (error && !m_syncError)
        m_syncError = error;
    return m_syncError;
}

// An error of 0 leaves every outcome as it was.
void failUnsaved(std::vector<RowOutcome> &outcomes, int error)
{
    if (error == 0)
        return;
    for (RowOutcome &outcome : outcomes) {
        if (isDone(outcome.result)) {
            outcome.result = RowResult::Failed;
            outcome.copy = CopyResult::failed(CopyFailure::Sync, error);
        }
    }
}

// Example: with limit 20 and 25 named rows, 20 are listed, more becomes 5, and linesAndMore is
// told 25 in all.
QString notWrittenText(const Plan &plan, const std::vector<RowOutcome> &outcomes, int limit)
{
    QStringList named;
    int more = 0;
    for (size_t row = 0; row < outcomes.size(); ++row) {
        // A stopped run names what it did not reach apart.
        if (!isNamed(outcomes[row]) || outcomes[row].result == RowResult::Cancelled)
            continue;
        if (named.size() < limit)
            named << plan.from(int(row)) + QStringLiteral(" (") + outcomeReason(outcomes[row], plan)
                    + QLatin1Char(')');
        else
            ++more;
    }
    if (named.isEmpty())
        return QString();
    return QCoreApplication::translate("Run", "These files were not written:\r")
        + linesAndMore(named, named.size() + more);
}
