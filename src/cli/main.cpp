// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// zerofold-cli: the window's job from a shell. Collects the paths as a drop
// (or "Add All File(s) In Folder" with --extension) would, plans, checks and
// runs them with the same stages, and prints each row as it is known.
#include "check/check.h"
#include "cli/options.h"
#include "cli/output.h"
#include "core/about.h"
#include "core/bytenames.h"
#include "core/failure.h"
#include "core/pathat.h"
#include "core/paths.h"
#include "folders/collect.h"
#include "folders/folders.h"
#include "plan/plan.h"
#include "run/run.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by SIGINT, SIGTERM or SIGHUP; the copier's yield and the row loops
// read it.
std::atomic_bool g_stop{false};
volatile std::sig_atomic_t g_signal = 0;
static_assert(std::atomic_bool::is_always_lock_free);

void onStop(int signal)
{
    g_signal = signal;
    g_stop = true;
}

// Until the rows begin nothing is written, and SIGINT, SIGTERM or SIGHUP
// (the terminal closed) end the program at once. From then on the first one
// stops the run at the next chunk; the handler then resets, so a second one
// ends the program at once. A signal the program was started ignoring
// (nohup, a background job) stays ignored.
void catchStopSignals()
{
    struct sigaction stop {};
    stop.sa_handler = onStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &stop, nullptr);
    }
}

// A reader that goes away shows as a failed write, not as death.
void ignoreBrokenPipes()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

// The command as the user called it, for messages.
QString g_program = QStringLiteral("zerofold-cli");

QString number(qint64 n)
{
    static const QLocale english(QLocale::English);
    return english.toString(n);
}

QString absolute(const QString &path)
{
    return absolutePath(path, QDir::currentPath());
}

// Why `folder` cannot take the copies.
QString missing(const QString &folder)
{
    return pathExists(folder) ? QStringLiteral("is not a folder") : QStringLiteral("does not exist");
}

// Why a PATH cannot be collected, or "" when it can: it must exist, and a
// folder must list and a file must open for reading. Anything else (a FIFO,
// a device) gets its row and is refused there as "not a file".
QString unusablePath(const QString &path)
{
    const PathAt at(QFile::encodeName(path));
    struct stat st {};
    if (::fstatat(at.dir(), at.rest(), &st, 0) != 0) {
        const int error = at.ok() ? errno : at.error();
        return error == ENOENT || error == ENOTDIR ? QStringLiteral("no such file or folder")
                                                   : QString::fromLocal8Bit(std::strerror(error));
    }
    if (S_ISDIR(st.st_mode)) {
        const int fd = ::openat(at.dir(), at.rest(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return QStringLiteral("the folder cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
    } else if (S_ISREG(st.st_mode) && ::faccessat(at.dir(), at.rest(), R_OK, AT_EACCESS) != 0) {
        return QStringLiteral("the file cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    return QString();
}

// The paths in a list file: one a line, or NUL-separated; empty entries
// are skipped. False when the list cannot be read. The list is opened by
// its bytes, which need not be text.
bool readList(const QByteArray &name, bool nullSeparated, QList<QByteArray> &paths, QString &why)
{
    QFile list;
    if (name == "-") {
        if (!list.open(stdin, QIODevice::ReadOnly)) {
            why = list.errorString();
            return false;
        }
    } else {
        const int fd = openPath(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        list.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    }
    const QByteArray all = list.readAll();
    if (list.error() != QFileDevice::NoError) {
        why = list.errorString();
        return false;
    }
    const char separator = nullSeparated ? '\0' : '\n';
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf(separator, start);
        if (end < 0)
            end = all.size();
        if (end > start)
            paths << all.mid(start, end - start);
        start = end + 1;
    }
    return true;
}

// ".jpg" is taken as "jpg", as the window's extension box takes it.
QString folderPattern(const QByteArray &extension)
{
    if (extension.isEmpty())
        return QStringLiteral("*.*");
    const QString text = QFile::decodeName(extension);
    return QStringLiteral("*.") + (text.startsWith(QLatin1Char('.')) ? text.mid(1) : text);
}

class Job
{
public:
    explicit Job(const CliOptions &options)
        : m_o(options), m_bar(stderr, !options.quiet && ::isatty(STDERR_FILENO))
    {
    }

    int run()
    {
        if (!m_o.output.isEmpty() && !survivesText(m_o.output)) {
            say(QStringLiteral("the output folder %1 is not valid UTF-8 text; nothing is written")
                    .arg(escapedName(m_o.output)));
            return 2;
        }
        const QString outputFolder =
            m_o.output.isEmpty() ? QDir::currentPath() : absolute(QFile::decodeName(m_o.output));
        const bool usableOutput = isUsableOutputFolder(outputFolder);
        if (!usableOutput && !m_o.dryRun) {
            say(QStringLiteral("the output folder %1 %2; nothing is written")
                    .arg(shownName(outputFolder), missing(outputFolder)));
            return 2;
        }
        QStringList paths;
        if (!usablePaths(paths))
            return 2;
        Plan plan(collect(paths, outputFolder), outputFolder, {},
                  m_o.trailingOnly ? WidthRule::TrailingOnly : WidthRule::WholePath);
        if (!adjustZeros(plan))
            return 2;
        m_leftOut = leftOut(plan);

        catchStopSignals();
        const bool finished = m_o.dryRun ? dryRun(plan) : copy(plan);
        if (!finished)
            return g_stop ? stopStatus() : exitStatus();
        if (!usableOutput) {
            say(QStringLiteral("the output folder %1 %2; a run would write nothing")
                    .arg(shownName(outputFolder), missing(outputFolder)));
            m_named = true;
        }
        return exitStatus();
    }

private:
    int exitStatus() const { return m_named ? 1 : 0; }
    static int stopStatus() { return 128 + int(g_signal); }

    // One line on standard error, off the progress bar's line.
    void say(const QString &text)
    {
        m_bar.clear();
        print(stderr, g_program + QStringLiteral(": ") + text + QLatin1Char('\n'));
    }

    // A failed write of the rows. EPIPE is quiet: nobody reads them any
    // more. Any other failure (a full disk) is named once and fails the
    // exit status; a dry run stops, a run goes on with its copies.
    void noteOutput(const RowPrinter &printer)
    {
        const int error = printer.error();
        if (error == 0 || error == EPIPE || m_outputNamed)
            return;
        m_outputNamed = true;
        m_named = true;
        say(QStringLiteral("cannot write the rows to standard output: %1; %2")
                .arg(systemErrorText(error), m_o.dryRun ? QStringLiteral("the dry run stops")
                                                        : QStringLiteral("the copies go on")));
    }

    void notText(const QByteArray &path)
    {
        say(QStringLiteral("not added, the name is not valid UTF-8 text: ") + escapedName(path));
        ++m_notText;
        m_named = true;
    }

    // Every PATH and every path of the lists, made absolute; false (with
    // each one named) when one is missing or cannot be read, or a list
    // cannot be read, so that nothing is done on a typo.
    bool usablePaths(QStringList &paths)
    {
        QList<QByteArray> given = m_o.paths;
        bool usable = true;
        for (const QByteArray &list : m_o.listFiles) {
            QString why;
            if (!readList(list, m_o.nullSeparated, given, why)) {
                say(QStringLiteral("cannot read the list %1: %2").arg(escapedName(list), why));
                usable = false;
            }
        }
        for (const QByteArray &bytes : std::as_const(given)) {
            if (!survivesText(bytes)) {
                notText(bytes);
                continue;
            }
            const QString path = absolute(QFile::decodeName(bytes));
            const QString why = unusablePath(path);
            if (!why.isEmpty()) {
                say(QStringLiteral("%1: %2").arg(shownName(path), why));
                usable = false;
            }
            paths << path;
        }
        if (!usable)
            say(QStringLiteral("nothing is written"));
        return usable;
    }

    PathList collect(const QStringList &paths, const QString &outputFolder)
    {
        PathList files;
        CollectHooks hooks;
        hooks.outputFolder = outputFolder;
        hooks.report = [this](const QString &text) {
            say(text.section(QLatin1Char('\r'), 0, 0));
            m_named = true;
        };
        hooks.takeListed = [this, &files](PathList &&batch, std::vector<bool> &&plain) {
            files.append(std::move(batch));
            m_plain.insert(m_plain.end(), plain.begin(), plain.end());
        };
        const CollectNotes notes = collectPaths(paths, folderPattern(m_o.extension), hooks);
        for (const QByteArray &lost : notes.lostNames)
            notText(lost);
        m_tilde = notes.tildeFiles;
        if (!notes.skippedOutput.isEmpty())
            say(QStringLiteral("the output folder %1 lies inside a folder given; it is left out, so that "
                               "its files are never inputs")
                    .arg(shownName(notes.skippedOutput)));
        for (const UnreadableFolder &folder : notes.unreadable)
            say(QStringLiteral("cannot read the folder %1: %2; its files are left out")
                    .arg(shownName(folder.path), folder.reason));
        m_named = m_named || !notes.unreadable.isEmpty();
        return files;
    }

    // Adds or removes the zeros asked for; false when the numbers would
    // be longer than a file name can be.
    bool adjustZeros(Plan &plan)
    {
        if (m_o.zeros > 0) {
            if (plan.count() > 0 && plan.width() + m_o.zeros > kMostZeros) {
                say(QStringLiteral("--zeros %1: numbers of %2 digits fit in no file name (at most %3 bytes); "
                                   "nothing is written")
                        .arg(m_o.zeros)
                        .arg(plan.width() + m_o.zeros)
                        .arg(kMostZeros));
                return false;
            }
            for (int i = 0; i < m_o.zeros; ++i)
                plan.addZero();
            return true;
        }
        // As the window's Remove Zero: only while the widest number has a
        // leading zero to spare, so every number keeps the common width. Past
        // a width of one digit no number changes.
        const qint64 wanted = -qint64(m_o.zeros);
        qint64 removed = 0;
        while (removed < wanted && removed < plan.width() - 1 && plan.everyNumberStartsWithZero()) {
            plan.removeZero();
            ++removed;
        }
        if (removed < wanted && plan.count() > 0)
            say(QStringLiteral("removed %1 of the %2 zeros asked for: the widest number has no more "
                               "leading zeros to spare")
                    .arg(removed)
                    .arg(wanted));
        return true;
    }

    // The files the plan has no row for: their names end in no number.
    static QStringList leftOut(const Plan &plan)
    {
        QStringList out;
        int row = 0;
        for (qsizetype i = 0; i < plan.inputs().size(); ++i) {
            if (row < plan.count() && plan.input(row) == i)
                ++row;
            else
                out << plan.inputs().at(i);
        }
        return out;
    }

    bool wouldClobber(const RowCheck &check) const
    {
        return m_o.noClobber && check.status == RowStatus::Replaces;
    }

    // False when it ended early: stopped, or its reader went away.
    bool dryRun(const Plan &plan)
    {
        RowChecker::Setup setup;
        setup.plainInputs = std::move(m_plain);
        RowChecker checker(plan, RowChecker::Mode::Listed, setup);
        RowPrinter printer(STDOUT_FILENO, m_o.json, m_bar);
        const int n = plan.count();
        for (int row = 0; row < n; ++row) {
            if (g_stop) {
                m_bar.clear();
                print(stderr, QStringLiteral("stopped: %1 of %2 rows checked\n").arg(number(row), number(n)));
                return false;
            }
            // Nobody reads the plan any more, or it cannot be written:
            // nothing is left to do.
            if (printer.closed()) {
                noteOutput(printer);
                return false;
            }
            m_bar.show("checking", row, n);
            const RowCheck check = checker.check(row);
            const bool kept = wouldClobber(check);
            ++m_counts[kept ? kKept : int(check.status)];
            if (!m_o.quiet) {
                printer.planned(plan.fromFolder(row), plan.fromName(row), plan.toFolder(), checker.toName(row),
                                kept ? kKeptWord : statusName(check.status));
            }
            if (isRefused(check.status) || kept) {
                const RowCheck refused = kept ? keptByNoClobber(check) : check;
                say(QStringLiteral("would not be written: %1: %2")
                        .arg(shownName(plan.from(row)), shownName(refusalReason(refused, plan))));
                m_named = true;
            }
        }
        m_bar.clear();
        printer.flush();
        if (printer.closed()) {
            noteOutput(printer);
            return false;
        }
        if (!m_o.quiet)
            summary(n, [](int i) { return i == kKept ? kKeptWord : statusName(RowStatus(i)); });
        return true;
    }

    RowOutcome runRow(Runner &runner, int row)
    {
        RowOutcome outcome = runner.check(row);
        if (outcome.result != RowResult::Pending)
            return outcome;
        if (wouldClobber(outcome.check))
            return {RowResult::Refused, keptByNoClobber(outcome.check), {}};
        // A stop between two chunks of a large file drops that copy.
        return runner.copy(row, outcome.check, {}, &g_stop);
    }

    bool copy(const Plan &plan)
    {
        Runner runner(plan);
        RowPrinter printer(STDOUT_FILENO, m_o.json, m_bar);
        const int n = plan.count();
        int row = 0;
        for (; row < n && !g_stop; ++row) {
            m_bar.show("copying", row, n);
            const RowOutcome outcome = runRow(runner, row);
            ++m_counts[int(outcome.result)];
            const QString reason = outcomeReason(outcome, plan);
            printRow(printer, plan, row, outcome.check.status, outcome.result, reason);
            noteOutput(printer);
            if (outcome.result == RowResult::Cancelled)
                break;
            if (isNamed(outcome)) {
                say(QStringLiteral("not written: %1: %2").arg(shownName(plan.from(row)), shownName(reason)));
                m_named = true;
            }
        }
        m_bar.clear();
        printer.flush();
        noteOutput(printer);
        // What was written is on disk before the exit status says so.
        if (const int error = runner.finish()) {
            say(QStringLiteral("the copies could not be saved to disk: %1").arg(systemErrorText(error)));
            m_named = true;
        }
        if (!g_stop) {
            if (!m_o.quiet)
                summary(n, [](int i) { return resultName(RowResult(i)); });
            return true;
        }
        // A row stopped during its copy counts as not started: nothing of
        // it is left. It was printed; the rows after it are listed only on
        // request.
        const bool cut = row < n && m_counts[int(RowResult::Cancelled)] > 0;
        for (int later = cut ? row + 1 : row; later < n; ++later) {
            if (m_o.json)
                printRow(printer, plan, later, RowStatus::Unchecked, RowResult::Cancelled, QStringLiteral("not started"));
            if (m_o.verbose)
                print(stderr, QStringLiteral("not started: %1\n").arg(shownName(plan.from(later))));
        }
        printer.flush();
        noteOutput(printer);
        QStringList parts{QStringLiteral("%1 written").arg(number(m_counts[int(RowResult::Written)]))};
        for (const RowResult other : {RowResult::Unchanged, RowResult::Refused, RowResult::Failed})
            if (m_counts[int(other)] > 0)
                parts << QStringLiteral("%1 %2").arg(number(m_counts[int(other)]), resultName(other));
        parts << QStringLiteral("%1 not started").arg(number(n - row));
        print(stderr, QStringLiteral("stopped: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('\n'));
        return false;
    }

    void printRow(RowPrinter &printer, const Plan &plan, int row, RowStatus status, RowResult result,
                  const QString &reason)
    {
        if (!m_o.quiet)
            printer.ran(plan.from(row), plan.to(row), statusName(status), resultName(result), reason);
    }

    // A row --no-clobber keeps from replacing its file.
    static RowCheck keptByNoClobber(RowCheck check)
    {
        check.detail = StatusDetail::NoClobber;
        return check;
    }

    template<typename WordOf>
    void summary(int rows, WordOf wordOf)
    {
        QStringList parts;
        for (int i = 0; i < kKinds; ++i)
            if (m_counts[i] > 0)
                parts << QStringLiteral("%1 %2").arg(number(m_counts[i]), wordOf(i));
        QString text = QStringLiteral("%1 %2").arg(number(rows), rows == 1 ? "row" : "rows");
        if (!parts.isEmpty())
            text += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
        if (!m_leftOut.isEmpty())
            text += QStringLiteral("; %1 without a number left out").arg(number(m_leftOut.size()));
        if (m_notText > 0)
            text += QStringLiteral("; %1 not valid UTF-8 text left out").arg(number(m_notText));
        if (!m_tilde.isEmpty())
            text += QStringLiteral("; %1 starting with ~ left out").arg(number(m_tilde.size()));
        if (m_o.verbose) {
            for (const QString &file : std::as_const(m_leftOut))
                print(stderr, QStringLiteral("no number: ") + shownName(file) + QLatin1Char('\n'));
            for (const QString &file : std::as_const(m_tilde))
                print(stderr, QStringLiteral("starts with ~: ") + shownName(file) + QLatin1Char('\n'));
        }
        print(stderr, text + QLatin1Char('\n'));
    }

    // Counts by status (dry run) or result (run); one more slot for the
    // rows --no-clobber keeps.
    static constexpr int kKinds = 16;
    static constexpr int kKept = kKinds - 1;
    inline static const QString kKeptWord = QStringLiteral("exists");
    const CliOptions &m_o;
    ProgressBar m_bar;
    bool m_named = false;
    bool m_outputNamed = false;
    int m_notText = 0;
    int m_counts[kKinds] = {};
    QStringList m_leftOut;
    // Files of the folders left out for their leading "~".
    QStringList m_tilde;
    // Which collected files the folder listing showed as plain files.
    std::vector<bool> m_plain;
};

} // namespace

int main(int argc, char *argv[])
{
    g_program = calledName(argv[0], g_program);
    const ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.error.isEmpty()) {
        print(stderr, QStringLiteral("%1: %2. Try '%1 --help'.\n").arg(g_program, parsed.error));
        return 2;
    }
    if (parsed.options.help) {
        print(stdout, cliHelpText(g_program));
        return 0;
    }
    if (parsed.options.version) {
        print(stdout, versionText(g_program, QStringLiteral(ZEROFOLD_VERSION)));
        return 0;
    }
    ignoreBrokenPipes();
    return Job(parsed.options).run();
}
