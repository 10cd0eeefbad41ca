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
#include "run/undo.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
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
                                                   : systemMessage(error);
    }
    if (S_ISDIR(st.st_mode)) {
        const int fd = ::openat(at.dir(), at.rest(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return QStringLiteral("the folder cannot be read: ") + systemMessage(errno);
        ::close(fd);
    } else if (S_ISREG(st.st_mode) && ::faccessat(at.dir(), at.rest(), R_OK, AT_EACCESS) != 0) {
        return QStringLiteral("the file cannot be read: ") + systemMessage(errno);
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
            why = systemMessage(errno);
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
                    .arg(shownBytes(m_o.output)));
            return 2;
        }
        const QString outputFolder =
            m_o.output.isEmpty() ? QDir::currentPath() : absolute(QFile::decodeName(m_o.output));
        const bool usableOutput = m_o.inPlace || isUsableOutputFolder(outputFolder);
        if (!usableOutput && !m_o.dryRun) {
            say(QStringLiteral("the output folder %1 %2; nothing is written")
                    .arg(shownName(outputFolder), missing(outputFolder)));
            return 2;
        }
        QStringList paths;
        if (!usablePaths(paths))
            return 2;
        // In place there is no output folder to keep out of the walk.
        Plan plan(collect(paths, m_o.inPlace ? QString() : outputFolder), outputFolder, {},
                  m_o.trailingOnly ? WidthRule::TrailingOnly : WidthRule::WholePath);
        plan.setInPlace(m_o.inPlace);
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
        say(QStringLiteral("not added, the name is not valid UTF-8 text: ") + shownBytes(path));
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
                say(QStringLiteral("cannot read the list %1: %2").arg(shownBytes(list), why));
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
        hooks.threads = Threads::ReadAhead;
        hooks.report = [this](const ErrorReport &report) {
            say(report.description);
            m_named = true;
        };
        hooks.takeListed = [this, &files](PathList &&batch, std::vector<bool> &&plain) {
            files.append(std::move(batch));
            m_plain.insert(m_plain.end(), plain.begin(), plain.end());
        };
        const CollectNotes notes = collectPaths(paths, folderPattern(m_o.extension), hooks);
#ifdef __GLIBC__
        // The reader threads' arenas keep the room their folder listings
        // took; the rows made next come from the main arena, so it goes
        // back now rather than add to the peak.
        ::malloc_trim(0);
#endif
        for (const QByteArray &lost : notes.lostNames)
            notText(lost);
        m_tilde = notes.tildeFiles;
        if (!notes.skippedOutput.isEmpty())
            say(QStringLiteral("the output folder %1 lies inside a folder given; it is left out, so that "
                               "its files are never inputs")
                    .arg(shownName(notes.skippedOutput)));
        for (const UnreadableFolder &folder : notes.unreadable)
            say(QStringLiteral("cannot read the folder %1: %2; its files are left out")
                    .arg(shownName(folder.path), systemMessage(folder.error)));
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

    // --runs: the kept runs, oldest first.
    int listRuns()
    {
        QByteArray out;
        for (const RunRecord &run : readRuns(defaultRunsFolder())) {
            const QString undone = run.undoEnded ? QStringLiteral("undone")
                : run.undoBegun                  ? QStringLiteral("partly undone")
                                                 : QStringLiteral("not undone");
            const QString rows = QString::number(run.doneRows());
            if (m_o.json) {
                QByteArray object = "{";
                appendJsonField(object, "run", run.header.id);
                appendJsonField(object, "time", run.header.time);
                appendJsonField(object, "mode", runModeName(run.header.mode));
                object += ",\"rows\":" + rows.toUtf8();
                appendJsonField(object, "folder", run.header.folder);
                appendJsonField(object, "undone", undone);
                out += object + "}\n";
            } else {
                appendShown(out, QStringLiteral("%1  %2  %3  %4 rows  %5  %6\n")
                                     .arg(run.header.id.rightJustified(3), run.header.time,
                                          runModeName(run.header.mode).leftJustified(8), rows.rightJustified(6),
                                          undone.leftJustified(13),
                                          run.header.folder.isEmpty() ? QStringLiteral("-") : run.header.folder)
                                     .chopped(1));
                out += '\n';
            }
        }
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // --undo[=RUN]: each row reversed or kept, last first.
    int undo()
    {
        const QString id = QString::fromLatin1(m_o.undoRun);
        UndoHooks hooks;
        hooks.progress = [this](int done, int count) { m_bar.show("undoing", done, count); };
        const UndoResult result = undoRun(defaultRunsFolder(), id, hooks);
        m_bar.clear();
        if (result.refusal != UndoResult::Refusal::None) {
            say(undoRefusalText(result, id));
            return 2;
        }
        QByteArray out;
        for (const UndoRow &row : result.rows) {
            const QString word = row.reversed ? QStringLiteral("undone") : QStringLiteral("kept");
            const QString reason = undoKeptText(row);
            if (m_o.json) {
                QByteArray object = "{";
                appendJsonField(object, "path", row.path);
                if (!row.oldPath.isEmpty())
                    appendJsonField(object, "oldPath", row.oldPath);
                appendJsonField(object, "result", word);
                appendJsonField(object, "reason", reason);
                out += object + "}\n";
            } else if (!m_o.quiet) {
                out += word.leftJustified(12).toUtf8();
                appendShown(out, row.path);
                if (!row.oldPath.isEmpty()) {
                    out += " -> ";
                    appendShown(out, row.oldPath);
                }
                out += '\n';
            }
            if (!row.reversed)
                say(QStringLiteral("kept: %1: %2").arg(shownName(row.path), shownName(reason)));
        }
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fflush(stdout);
        if (!m_o.quiet)
            print(stderr, QStringLiteral("run %1: %2 undone, %3 kept\n")
                              .arg(result.run.header.id, number(result.reversed()), number(result.kept())));
        return result.kept() > 0 ? 1 : 0;
    }
public:
    int runOrUndo()
    {
        if (m_o.runs)
            return listRuns();
        if (m_o.undo) {
            catchStopSignals();
            return undo();
        }
        return run();
    }
private:

    // False when it ended early: stopped, or its reader went away.
    bool dryRun(const Plan &plan)
    {
        RowChecker::Setup setup;
        setup.plainInputs = std::move(m_plain);
        RowChecker checker(plan, RowChecker::Mode::Listed, setup);
        // Rows are formed and written on a second thread while the checks go
        // on here. On a terminal each row clears the progress bar this
        // thread draws, so they are written here.
        const bool threaded = !m_o.quiet && !::isatty(STDOUT_FILENO);
        RowPrinter printer(STDOUT_FILENO, m_o.json, m_bar);
        QString words[kKinds];
        for (int i = 0; i < kKinds; ++i)
            words[i] = i == kKept ? kKeptWord : statusName(RowStatus(i));
        QString toName;
        RowWriterThread writer(
            [&](int row, quint8 kind) {
                const QStringView to = threaded ? (plan.toNameInto(row, toName), QStringView(toName))
                                                : QStringView(checker.toName(row));
                printer.planned(plan.fromFolder(row), plan.fromName(row),
                                plan.inPlace() ? plan.fromFolder(row) : QStringView(plan.toFolder()), to,
                                words[kind]);
                return !printer.closed();
            },
            threaded);
        const int n = plan.count();
        const auto ended = [&] {
            writer.finish();
            m_bar.clear();
            printer.flush();
            noteOutput(printer);
        };
        for (int row = 0; row < n; ++row) {
            if (g_stop) {
                ended();
                print(stderr, QStringLiteral("stopped: %1 of %2 rows checked\n").arg(number(row), number(n)));
                return false;
            }
            // Nobody reads the plan any more, or it cannot be written:
            // nothing is left to do.
            if (writer.stopped()) {
                ended();
                return false;
            }
            m_bar.show("checking", row, n);
            const RowCheck check = checker.check(row);
            const bool kept = wouldClobber(check);
            const int kind = kept ? kKept : int(check.status);
            ++m_counts[kind];
            if (!m_o.quiet)
                writer.add(quint8(kind));
            if (isRefused(check.status) || kept) {
                const RowCheck refused = kept ? keptByNoClobber(check) : check;
                say(QStringLiteral("would not be written: %1: %2")
                        .arg(shownName(plan.from(row)), shownName(refusalReason(refused, plan))));
                m_named = true;
            }
        }
        ended();
        if (printer.closed())
            return false;
        if (!m_o.quiet)
            summary(n, [](int i) { return i == kKept ? kKeptWord : statusName(RowStatus(i)); });
        return true;
    }

    bool copy(const Plan &plan)
    {
        RunSetup setup;
        setup.mode = m_o.inPlace ? RunMode::InPlace : RunMode::Copy;
        setup.runsFolder = defaultRunsFolder();
        Runner runner(plan, setup);
        RowPrinter printer(STDOUT_FILENO, m_o.json, m_bar);
        const int n = plan.count();
        int reached = 0;
        std::vector<bool> reported(size_t(n), false);
        RunHooks hooks;
        hooks.cancel = &g_stop;
        // Quiet, no row is printed as it comes: one sync at the end saves them.
        hooks.reportWhileRunning = !m_o.quiet;
        hooks.progress = [&](int done, int count) { m_bar.show(m_o.inPlace ? "renaming" : "copying", done, count); };
        hooks.consent = [&](int, const RowCheck &) {
            return m_o.noClobber ? StatusDetail::NoClobber : StatusDetail::None;
        };
        // Rows come here once saved: a failed sync fails each of them.
        hooks.done = [&](int row, const RowOutcome &outcome) {
            ++reached;
            reported[size_t(row)] = true;
            ++m_counts[int(outcome.result)];
            const QString reason = outcomeReason(outcome, plan);
            printRow(printer, plan, row, outcome.check.status, outcome.result, reason);
            noteOutput(printer);
            if (isNamed(outcome) && outcome.result != RowResult::Cancelled) {
                say(QStringLiteral("not written: %1: %2").arg(shownName(plan.from(row)), shownName(reason)));
                m_named = true;
            }
        };
        const std::vector<RowOutcome> outcomes = runner.run(hooks);
        m_bar.clear();
        printer.flush();
        noteOutput(printer);
        const int notSaved = int(std::count_if(outcomes.begin(), outcomes.end(), [](const RowOutcome &o) {
            return o.result == RowResult::Failed && o.copy.failure == CopyFailure::Sync;
        }));
        if (notSaved > 0)
            m_named = true;
        if (!g_stop) {
            if (!runner.runId().isEmpty() && m_o.verbose
                && m_counts[int(RowResult::Written)] + m_counts[int(RowResult::Renamed)] > 0)
                print(stderr, QStringLiteral("run %1: zerofold-cli --undo=%1 undoes it\n").arg(runner.runId()));
            if (!m_o.quiet)
                summary(n, [](int i) { return resultName(RowResult(i)); });
            return true;
        }
        // A row stopped during its copy counts as not started: nothing of
        // it is left. It was printed; the rows after it are listed only on
        // request.
        const int cancelledInRow = m_counts[int(RowResult::Cancelled)];
        const int started = reached - cancelledInRow;
        for (int row = 0; row < n; ++row) {
            if (reported[size_t(row)])
                continue;
            if (m_o.json)
                printRow(printer, plan, row, RowStatus::Unchecked, RowResult::Cancelled, QStringLiteral("not started"));
            if (m_o.verbose)
                print(stderr, QStringLiteral("not started: %1\n").arg(shownName(plan.from(row))));
        }
        printer.flush();
        noteOutput(printer);
        QStringList parts{QStringLiteral("%1 written").arg(number(m_counts[int(RowResult::Written)]
                                                                  + m_counts[int(RowResult::Renamed)]))};
        for (const RowResult other : {RowResult::Unchanged, RowResult::Refused, RowResult::Failed})
            if (m_counts[int(other)] > 0)
                parts << QStringLiteral("%1 %2").arg(number(m_counts[int(other)]), resultName(other));
        parts << QStringLiteral("%1 not started").arg(number(n - started));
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
    return Job(parsed.options).runOrUndo();
}
