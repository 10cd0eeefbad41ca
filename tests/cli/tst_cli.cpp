// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// zerofold-cli on small real trees: the program itself is run, its
// arguments passed as bytes, and its rows, messages, exit codes and the
// files it leaves compared; and its To paths and statuses against the
// window's controller on the same list.
#include "controller/controller.h"
#include "core/pathat.h"
#include "core/settings.h"
#include "support/exfat.h"
#include "support/files.h"
#include "support/forkedchild.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <pty.h>
#include <sys/fanotify.h>
#include <spawn.h>
#include <sys/wait.h>

// Runs the command-line program as a child process on small file trees and checks what it prints,
// how it exits and which files it leaves. Most tests go through runCli, which gives the child
// private home, configuration, state and data folders. It feeds standard input from a file and
// sends standard output to a file, a pipe with no reader or a full device, and can put a tracer in
// front of the program; it then splits the caught output into lines. Tree builds the inputs and
// turns "R/" in expected text into its real root, while row and json build the expected lines. Two
// globals, g_stateHome and g_wrapper, are set by single tests and cleared again by scope guards. A
// few tests drive the program through a pseudo-terminal instead, and one compares its JSON rows
// with the Controller's preview of the same paths.
extern char **environ;

namespace {

// What one runCli call observed. exitCode stays -1 when the spawn or the wait failed, and is 1000
// plus the signal number when a signal ended the program (1013 for SIGPIPE), so it can never be
// mistaken for a normal exit status of 0 to 255.
struct Outcome
{
    int exitCode = -1;
    QStringList out; // lines of standard output
    QStringList err; // lines of standard error
    // Tests compare this list with an empty one, so a run that writes anything under its private
    // home fails them; the .config folder that runCli makes itself is taken out.
    QStringList settingsFiles; // left in its own home and configuration folders
};

// Splits UTF-8 text at '\n' and drops only the empty piece that a final newline leaves: "a\nb\n"
// gives {"a", "b"}, "a\n\nb" keeps its empty middle line, and empty text gives {} rather than
// {""}.
QStringList lines(const QByteArray &text)
{
    QStringList split = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (!split.isEmpty() && split.last().isEmpty())
        split.removeLast();
    return split;
}

// Runs zerofold-cli in `folder` with these argument bytes, its output
// caught in files so neither pipe can fill up, with a home and a
// configuration folder of its own. Its standard output may instead be a
// pipe nobody reads or a full disk (/dev/full). A `wrapper` (strace with
// its options) runs the program; "OUT" in it stands for the output file.
enum class Reader { File, ClosedEarly, Full };

// Where the program keeps its runs' journals and its Trash: a test that
// undoes sets them for its calls; else each call has folders of its own.
QString g_stateHome;
// An empty value means each runCli call gets a data folder inside its own temporary folder, which
// is removed when the call returns.
QString g_dataHome;
// A program that runs zerofold-cli, with its own arguments before it (strace).
QByteArrayList g_wrapper;

// argv is the wrapper (g_wrapper first, then `wrapper`), then the program, then `arguments`.
// posix_spawn runs argv[0] without a PATH search, so a wrapper's first element must be a full
// path, as strace() gives.
Outcome runCli(const QByteArrayList &arguments, const QString &folder, const QByteArray &input = {},
               Reader reader = Reader::File, const QByteArrayList &wrapper = {})
{
    // Holds the in, out and err files and, unless the globals say otherwise, the home, state and
    // data folders. All of these go when it leaves scope, which is after the output files have
    // been read.
    QTemporaryDir caught;
    const QString home = caught.filePath(QStringLiteral("home"));
    // The configuration folder exists before the run starts; it is removed from settingsFiles at
    // the end, so only what the program adds is reported.
    QDir().mkpath(home + QStringLiteral("/.config"));
    const QString state = g_stateHome.isEmpty() ? caught.filePath(QStringLiteral("state")) : g_stateHome;
    const QString data = g_dataHome.isEmpty() ? caught.filePath(QStringLiteral("data")) : g_dataHome;
    // The four private locations come first in envp. The pointers taken from `environment` stay
    // valid only while the vector lives and is not resized, which holds until the spawn.
    std::vector<QByteArray> environment{"HOME=" + QFile::encodeName(home),
                                        "XDG_CONFIG_HOME=" + QFile::encodeName(home + "/.config"),
                                        "XDG_STATE_HOME=" + QFile::encodeName(state),
                                        "XDG_DATA_HOME=" + QFile::encodeName(data)};
    std::vector<char *> envp;
    for (QByteArray &setting : environment)
        envp.push_back(setting.data());
    // Copies the rest of the parent's environment but skips the four names set above, so each of
    // them appears once, with the test's value. For example, "HOME=/root" is left out.
    for (char **setting = environ; *setting; ++setting) {
        // The name is the text before the first '='; an entry without '=' is taken whole as its
        // name.
        const QByteArray name = QByteArray(*setting).split('=').constFirst();
        if (name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_STATE_HOME" && name != "XDG_DATA_HOME")
            envp.push_back(*setting);
    }
    // posix_spawn needs envp to end in a null pointer, as argv does below.
    envp.push_back(nullptr);
    const QByteArray outPath = QFile::encodeName(caught.filePath(QStringLiteral("out")));
    const QByteArray errPath = QFile::encodeName(caught.filePath(QStringLiteral("err")));
    const QByteArray inPath = QFile::encodeName(caught.filePath(QStringLiteral("in")));
    // Standard input is always this file, empty unless `input` is given. A program that reads it,
    // as with "--files-from -", meets end of file instead of waiting on the test's own input.
    writeFile(QFile::decodeName(inPath), input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.constData(), O_RDONLY, 0);
    // A pipe whose reader is gone before the first row: every write fails.
    int pipeFds[2] = {-1, -1};
    // For ClosedEarly, the read end is closed before the spawn, so every write the child makes to
    // descriptor 1 fails. O_CLOEXEC keeps the pipe's own descriptors out of the child, and only
    // the dup2 copy reaches it. If pipe2 fails, this branch is not taken and the output file is
    // used instead.
    if (reader == Reader::ClosedEarly && ::pipe2(pipeFds, O_CLOEXEC) == 0) {
        ::close(pipeFds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    } else if (reader == Reader::Full) {
        // Every write to /dev/full fails with ENOSPC, which the tests read as a full disk.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    } else {
        // The default: standard output goes to a fresh file that only the owner may read, read
        // back after the child has exited, so no pipe can fill up and block it.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child starts in `folder`, so relative arguments such as "in/Image1.bmp" resolve against
    // the tree. This file action is a glibc extension.
    posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(folder).constData());
    const QByteArray program(ZEROFOLD_CLI);
    // Every "OUT" in either wrapper becomes the output file's path, so a tracer option such as "-P
    // OUT" can name the file that is standard output.
    QByteArrayList wrapped = g_wrapper + wrapper;
    for (QByteArray &argument : wrapped)
        argument.replace("OUT", outPath);
    std::vector<char *> argv;
    for (QByteArray &argument : wrapped)
        argv.push_back(argument.data());
    // posix_spawn takes char *const[]; the const_cast only fits that signature.
    argv.push_back(const_cast<char *>(program.constData()));
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    Outcome outcome;
    pid_t pid = 0;
    int status = 0;
    // The child is waited for before anything is read. If either call fails, exitCode keeps its
    // -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0
        && ::waitpid(pid, &status, 0) == pid)
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    posix_spawn_file_actions_destroy(&actions);
    // The pipe's write end is closed only after the child has exited, so the child held the only
    // other copy until then.
    if (pipeFds[1] >= 0)
        ::close(pipeFds[1]);
    outcome.out = lines(readFile(QFile::decodeName(outPath)));
    outcome.err = lines(readFile(QFile::decodeName(errPath)));
    // Walks the private home recursively, hidden entries included, so any file the program wrote
    // there is reported by its full path.
    QDirIterator left(home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (left.hasNext())
        outcome.settingsFiles << left.next();
    outcome.settingsFiles.removeOne(home + QStringLiteral("/.config"));
    return outcome;
}

// runCli as the user nobody, whom permission bits hold (the tests run as root).
std::optional<Outcome> runCliAsNobody(const QByteArrayList &arguments, const QString &folder)
{
    // The Outcome comes back from the child as a single string: the exit code, the output lines
    // and the error lines, joined by "\n--\n". For example, "1\n--\nrow\n--\nmessage".
    // settingsFiles is not carried over.
    const std::optional<QString> seen = runInChild(ChildUser::Nobody, [&] {
        const Outcome o = runCli(arguments, folder);
        return QString::number(o.exitCode) + "\n--\n" + o.out.join('\n') + "\n--\n" + o.err.join('\n');
    });
    // If runInChild gives back no text, there is no outcome, and callers QVERIFY it.
    if (!seen)
        return std::nullopt;
    // value() yields an empty string for a part that is not there, so a short reply gives empty
    // lists and exit code 0, since toInt of an empty string is 0.
    const QStringList parts = seen->split("\n--\n");
    Outcome outcome;
    outcome.exitCode = parts.value(0).toInt();
    outcome.out = lines(parts.value(1).toUtf8());
    outcome.err = lines(parts.value(2).toUtf8());
    return outcome;
}

// strace as a wrapper with these options; empty when strace is missing or
// may not trace here.
QByteArrayList strace(const QByteArrayList &options)
{
    // Runs strace once on `true`. A failure there (no strace, or tracing not permitted) gives an
    // empty wrapper, and callers skip on it. "-f" follows child processes too.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (program.isEmpty() || QProcess::execute(program, {"-o", "/dev/null", "true"}) != 0)
        return {};
    return QByteArrayList{QFile::encodeName(program), "-f"} + options;
}

// strace as a wrapper that makes the calls `inject` names fail (its
// syntax: "write:error=EIO:when=1", counting only the calls that touch
// `path`, when given).
QByteArrayList straceInjecting(const QByteArray &inject, const QByteArray &path = {})
{
    // The traced call is the text before the first ':': "write:error=EIO:when=1" traces "write".
    // Tracing goes to /dev/null so that strace's own log never mixes into the program's caught
    // standard error.
    const QByteArray call = inject.left(inject.indexOf(':'));
    QByteArrayList options{"-o", "/dev/null", "-e", "trace=" + call, "-e", "inject=" + inject};
    // With "-P", only calls that touch `path` are traced, so "when=N" counts the Nth call on that
    // path alone.
    if (!path.isEmpty())
        options << "-P" << path;
    return strace(options);
}

// A tree of inputs, one of them (in bytes/) named in bytes that are not
// text, and an empty output folder. Paths in expectations are relative to it, written
// with "R/" in front.
struct Tree
{
    ByteNamesDir dir;
    // The names cover numbers of one to three digits, a name with a byte that is not UTF-8,
    // control characters, quotes and a backslash, a second Image1.bmp in twice/ for clashes, and
    // digits inside the folder name 2024.
    Tree()
    {
        for (const char *name : {"in/Image1.bmp", "in/Image23.bmp", "in/Image111.bmp", "in/readme.txt",
                                 "bytes/img\xff" "7.bmp", "bytes/Image8.bmp", "in/sub/Note7.txt", "in/sub/Note365.txt",
                                 "in/sub/deeper/Image5.BMP", "pad/Pic007.jpg", "pad/Pic012.jpg",
                                 "twice/Image1.bmp", "odd/say \"hi\" \\ 1.txt", "out/",
                                 "ctl/a1.txt\nnew         injected 9.txt", "ctl/esc\x1b[8m2.txt", "ctl/del\x7f" "3.txt",
                                 "ctl/csi\xc2\x9b" "4.txt", "ctl/back\\slash5.txt", "ctl/tab\t6.txt",
                                 "2024/IMG2024_1.jpg", "2024/Scan1.jpg", "2024/Scan12.jpg"})
            QVERIFY(dir.make(name));
    }
    QString root() const { return dir.path(); }
    QString filePath(const QString &relative) const { return root() + QLatin1Char('/') + relative; }
    // Every "R/" anywhere in a string becomes the root plus '/', so "R/in/Image1.bmp" becomes
    // "<root>/in/Image1.bmp". Messages such as "the output folder R/nowhere ..." are expanded the
    // same way.
    QStringList expand(QStringList texts) const
    {
        for (QString &text : texts)
            text.replace(QStringLiteral("R/"), root() + QLatin1Char('/'));
        return texts;
    }
    // Lists only the files directly in out/, sorted by name; folders and hidden files are not
    // listed.
    QStringList outputFiles() const
    {
        return QDir(filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    }
};

// One table line: the word padded with blanks to 12 columns, then from, " -> " and to. row("new",
// "a", "b") is "new", nine blanks, and then "a -> b". A word longer than 12 is not cut.
QString row(const char *word, const char *from, const char *to)
{
    return QString::fromLatin1(word).leftJustified(12) + QLatin1String(from) + QStringLiteral(" -> ")
        + QLatin1String(to);
}

// A dry run's JSON row. Its values are inserted as given, so expectations that hold a quote or a
// backslash pass them already escaped, as json/escaped does.
QString json(const char *from, const char *to, const char *status)
{
    return QStringLiteral(R"({"from":"%1","to":"%2","status":"%3"})")
        .arg(QLatin1String(from), QLatin1String(to), QLatin1String(status));
}

} // namespace

// QTest runs each slot that has a _data partner once for every row that partner adds, and fetches
// the row's columns by name.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void dryRun_data();
    void dryRun();
    void run_data();
    void run();
    void escapedNames_data();
    void escapedNames();
    void honestErrors_data();
    void honestErrors();
    void unreadable_data();
    void unreadable();
    void whatIsListed_data();
    void whatIsListed();
    void deepPaths_data();
    void deepPaths();
    void zeros_data();
    void zeros();
    void filesFrom_data();
    void filesFrom();
    void failedOutput_data();
    void failedOutput();
    void lastLookAtTo_data();
    void lastLookAtTo();
    void exfatOutput_data();
    void exfatOutput();
    void stopDuringALargeFile_data();
    void stopDuringALargeFile();
    void bashCompletion();
    void progressOnlyOnATerminal_data();
    void progressOnlyOnATerminal();
    void badUsage_data();
    void badUsage();
    void inPlaceAndUndo();
    void failedSyncFailsEveryRow_data();
    void failedSyncFailsEveryRow();
    void sameAsWindow_data();
    void sameAsWindow();
};

void TestCli::dryRun_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<int>("exitCode");

    // Image1, Image23 and Image111 form one list, and the widest number has three digits, so
    // Image1 becomes Image001 and Image23 becomes Image023. Rows come in byte order of the path,
    // Image111 before Image23, and readme.txt gets no row.
    QTest::newRow("table/folderAsDrop")
        << QByteArrayList{"-n", "in", "-o", "out"}
        << QStringList{row("new", "R/in/Image1.bmp", "R/out/Image001.bmp"),
                       row("new", "R/in/Image111.bmp", "R/out/Image111.bmp"),
                       row("new", "R/in/Image23.bmp", "R/out/Image023.bmp"),
                       row("new", "R/in/sub/Note365.txt", "R/out/Note365.txt"),
                       row("new", "R/in/sub/Note7.txt", "R/out/Note007.txt"),
                       row("new", "R/in/sub/deeper/Image5.BMP", "R/out/Image005.BMP")}
        << 0;
    // Without -o, the plan targets the folder the program runs in, the tree root. The widest of 1
    // and 23 has two digits, so Image1 becomes Image01.
    QTest::newRow("table/noOutputPlansIntoCurrentFolder")
        << QByteArrayList{"--dry-run", "in/Image1.bmp", "in/Image23.bmp"}
        << QStringList{row("new", "R/in/Image1.bmp", "R/Image01.bmp"),
                       row("new", "R/in/Image23.bmp", "R/Image23.bmp")}
        << 0;
    QTest::newRow("json/rows") << QByteArrayList{"-n", "--json", "in/Image1.bmp", "in/Image23.bmp", "-o", "out"}
                               << QStringList{json("R/in/Image1.bmp", "R/out/Image01.bmp", "new"),
                                              json("R/in/Image23.bmp", "R/out/Image23.bmp", "new")}
                               << 0;
    // The quotes and the backslash of the name are escaped in JSON's way, in both from and to.
    QTest::newRow("json/escaped") << QByteArrayList{"-n", "--json", "odd", "-o", "out"}
                                  << QStringList{json(R"(R/odd/say \"hi\" \\ 1.txt)",
                                                      R"(R/out/say \"hi\" \\ 1.txt)", "new")}
                                  << 0;
    // Wildcards match without regard to case, through every sub-folder.
    for (const QByteArray extension : {"bmp", ".bmp"})
        QTest::newRow(qPrintable("extension/tree/" + extension))
            << QByteArrayList{"-n", "-e", extension, "in", "-o", "out"}
            << QStringList{row("new", "R/in/Image1.bmp", "R/out/Image001.bmp"),
                           row("new", "R/in/Image111.bmp", "R/out/Image111.bmp"),
                           row("new", "R/in/Image23.bmp", "R/out/Image023.bmp"),
                           row("new", "R/in/sub/deeper/Image5.BMP", "R/out/Image005.BMP")}
            << 0;
    // Two files of the same name, each of one digit, so nothing is padded. The later one in list
    // order gets "clash", and the exit code is 1.
    QTest::newRow("exit/clash") << QByteArrayList{"-n", "in/Image1.bmp", "twice/Image1.bmp", "-o", "out"}
                                << QStringList{row("new", "R/in/Image1.bmp", "R/out/Image1.bmp"),
                                               row("clash", "R/twice/Image1.bmp", "R/out/Image1.bmp")}
                                << 1;
    // A dry run still lists rows for an output folder that does not exist, but exits with 1.
    QTest::newRow("exit/outputMissing") << QByteArrayList{"-n", "in/Image1.bmp", "-o", "nowhere"}
                                        << QStringList{row("new", "R/in/Image1.bmp", "R/nowhere/Image1.bmp")}
                                        << 1;
    QTest::newRow("exit/noClobber") << QByteArrayList{"-n", "--no-clobber", "in/Image1.bmp", "-o", "twice"}
                                    << QStringList{row("exists", "R/in/Image1.bmp", "R/twice/Image1.bmp")} << 1;
    // Without --no-clobber, the existing twice/Image1.bmp is planned to be replaced, and the run
    // counts as a success.
    QTest::newRow("exit/clobberByDefault") << QByteArrayList{"-n", "in/Image1.bmp", "-o", "twice"}
                                           << QStringList{row("replaces", "R/in/Image1.bmp", "R/twice/Image1.bmp")}
                                           << 0;
    // "-nq" joins two short options. Quiet prints no rows, but the exit code is still 0.
    QTest::newRow("quiet") << QByteArrayList{"-nq", "in", "-o", "out"} << QStringList{} << 0;
}

void TestCli::dryRun()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, out);
    QFETCH(int, exitCode);
    Tree tree;
    // Nothing is made, not even for a moment: the folders' times stay.
    const struct timespec past[2] = {{978307200, 0}, {978307200, 0}};
    // The empty suffix is the root itself, and "/out" is its output folder.
    for (const QByteArray folder : {"", "/out"})
        QCOMPARE(::utimensat(AT_FDCWD, (QFile::encodeName(tree.root()) + folder).constData(), past, 0), 0);

    const Outcome outcome = runCli(arguments, tree.root());
    QCOMPARE(outcome.out, tree.expand(out));
    QCOMPARE(outcome.settingsFiles, QStringList());
    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(tree.outputFiles(), QStringList());
    // Both folders must still carry the past time set above, down to the second.
    for (const QString &folder : {tree.root(), tree.filePath("out")})
        QCOMPARE(qint64(QFileInfo(folder).lastModified().toSecsSinceEpoch()), qint64(978307200));
    // A refusal is named on standard error, each row on a line of its own.
    for (const QString &line : outcome.out) {
        // The from path is the text after the 12-column word, up to " -> ". Each clash or exists
        // row must have exactly one error line "would not be written: <from>:".
        const QString from = line.mid(12).section(QStringLiteral(" -> "), 0, 0);
        if (line.startsWith(QLatin1String("clash")) || line.startsWith(QLatin1String("exists")))
            QVERIFY2(outcome.err.filter(QStringLiteral("would not be written: ") + from + ':').size() == 1,
                     qPrintable(outcome.err.join('\n')));
    }
}

void TestCli::run_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QStringList>("written"); // the output folder afterwards
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("named");   // on standard error
    QTest::addColumn<int>("atTo");            // out/Image23.bmp: 0 none, 1 writable, 2 read-only
    QTest::addColumn<bool>("kept");           // out/Image23.bmp still holds what it held

    // The widest number has two digits, so Image1.bmp becomes Image01.bmp. No file was there
    // before, so atTo is 0.
    QTest::newRow("writes") << QByteArrayList{"in/Image1.bmp", "in/Image23.bmp", "-o", "out"}
                            << QStringList{"Image01.bmp", "Image23.bmp"} << 0 << QStringList{} << 0 << false;
    // The first in list order is written, the later one refused and named.
    QTest::newRow("exit/clash") << QByteArrayList{"-o", "out", "in/Image1.bmp", "twice/Image1.bmp"}
                                << QStringList{"Image1.bmp"} << 1
                                << QStringList{"not written: R/twice/Image1.bmp: R/in/Image1.bmp has the same"} << 0
                                << false;
    // out/Image23.bmp holds "kept" with mode 0444. The program refuses it by its mode, even though
    // the tests run as root and could write it. The old file stays in the listing and keeps its
    // content.
    QTest::newRow("exit/readOnlyTarget") << QByteArrayList{"-o", "out", "in/Image1.bmp", "in/Image23.bmp"}
                                         << QStringList{"Image01.bmp", "Image23.bmp"} << 1
                                         << QStringList{"not written: R/in/Image23.bmp: a read-only file"} << 2
                                         << true;
    // The same file, writable, is replaced without a message, so standard error holds only the
    // summary.
    QTest::newRow("clobber/byDefault") << QByteArrayList{"-o", "out", "in/Image1.bmp", "in/Image23.bmp"}
                                       << QStringList{"Image01.bmp", "Image23.bmp"} << 0 << QStringList{} << 1
                                       << false;
    QTest::newRow("clobber/no") << QByteArrayList{"--no-clobber", "-o", "out", "in/Image1.bmp", "in/Image23.bmp"}
                                << QStringList{"Image01.bmp", "Image23.bmp"} << 1
                                << QStringList{"not written: R/in/Image23.bmp: would replace an existing file"} << 1
                                << true;
    // Refused by its bytes, never replaced by a look-alike; the rest is done.
    QTest::newRow("notText/argument") << QByteArrayList{"-o", "out", "bytes/img\xff" "7.bmp", "in/Image1.bmp"}
                                      << QStringList{"Image1.bmp"} << 1
                                      << QStringList{"not valid UTF-8 text: bytes/img\\xFF7.bmp"} << 0 << false;
    // Only Image8.bmp is written. The name that is not text is reported with its byte shown as
    // \xFF, and the exit code is 1.
    QTest::newRow("notText/inFolder") << QByteArrayList{"-o", "out", "-e", "bmp", "bytes"}
                                      << QStringList{"Image8.bmp"} << 1
                                      << QStringList{"not valid UTF-8 text: R/bytes/img\\xFF7.bmp"} << 0 << false;
}

void TestCli::run()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, written);
    QFETCH(int, exitCode);
    QFETCH(QStringList, named);
    QFETCH(int, atTo);
    QFETCH(bool, kept);
    Tree tree;
    const QString existing = tree.filePath("out/Image23.bmp");
    // atTo 1 leaves a writable file holding "kept" at out/Image23.bmp, and atTo 2 leaves the same
    // file read-only.
    if (atTo > 0) {
        QVERIFY(writeFile(existing, "kept"));
        QVERIFY(::chmod(QFile::encodeName(existing).constData(), atTo == 2 ? 0444 : 0644) == 0);
    }

    const Outcome outcome = runCli(arguments, tree.root());
    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(tree.outputFiles(), written);
    QCOMPARE(outcome.settingsFiles, QStringList());
    // Each expected message must occur in exactly one line of standard error.
    for (const QString &text : tree.expand(named))
        QVERIFY2(outcome.err.filter(text).size() == 1, qPrintable(outcome.err.join('\n')));
    // With no messages expected, standard error must hold the summary line alone.
    if (named.isEmpty())
        QCOMPARE(outcome.err.size(), 1); // the summary alone
    if (atTo > 0)
        QCOMPARE(readFile(existing) == "kept", kept);
    // A run that is not a dry run has only "written" and "refused" as row words.
    for (const QString &line : outcome.out)
        QVERIFY2(line.startsWith(QLatin1String("written ")) || line.startsWith(QLatin1String("refused ")),
                 qPrintable(line));
}

// Control characters in a name are shown escaped: a newline as \n, a tab as \t, ESC as \x1B, DEL
// as \x7F, and each byte of a C1 character in hex. A backslash is doubled, so every escape can be
// read back as meant.
void TestCli::escapedNames_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("out");

    // A line break would forge a row, an escape sequence be obeyed.
    QTest::newRow("newline") << QByteArray("ctl/a1.txt\nnew         injected 9.txt")
                             << row("new", "R/ctl/a1.txt\\nnew         injected 9.txt",
                                    "R/out/a1.txt\\nnew         injected 09.txt");
    QTest::newRow("escape") << QByteArray("ctl/esc\x1b[8m2.txt")
                            << row("new", "R/ctl/esc\\x1B[8m2.txt", "R/out/esc\\x1B[8m02.txt");
    QTest::newRow("tab") << QByteArray("ctl/tab\t6.txt") << row("new", "R/ctl/tab\\t6.txt", "R/out/tab\\t6.txt");
    QTest::newRow("del") << QByteArray("ctl/del\x7f" "3.txt") << row("new", "R/ctl/del\\x7F3.txt", "R/out/del\\x7F3.txt");
    QTest::newRow("c1") << QByteArray("ctl/csi\xc2\x9b" "4.txt")
                        << row("new", "R/ctl/csi\\xC2\\x9B4.txt", "R/out/csi\\xC2\\x9B4.txt");
    // So that "\n" in a row always means the escape.
    QTest::newRow("backslash") << QByteArray("ctl/back\\slash5.txt")
                               << row("new", "R/ctl/back\\\\slash5.txt", "R/out/back\\\\slash5.txt");
}

void TestCli::escapedNames()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, out);
    Tree tree;

    const Outcome table = runCli({"-n", "-o", "out", path}, tree.root());
    QCOMPARE(table.exitCode, 0);
    // The table shows the escaped name as one row, so the newline inside it does not forge a
    // second row.
    QCOMPARE(table.out, tree.expand({out}));
    // JSON stays as it was: the name itself, in JSON's own escapes.
    const Outcome json = runCli({"-n", "--json", "-o", "out", path}, tree.root());
    QCOMPARE(json.out.size(), 1);
    // The JSON "from" decodes back to the path's raw bytes. All names in these rows are valid
    // UTF-8, so fromUtf8 round-trips them.
    QCOMPARE(QJsonDocument::fromJson(json.out[0].toUtf8()).object()["from"].toString(),
             QString::fromUtf8(QFile::encodeName(tree.root()) + '/' + path));
}

// Each row is an error that stops the program before any work: exit 2, no rows, and the named
// message once.
void TestCli::honestErrors_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("named");

    QTest::newRow("path/missing") << QByteArrayList{"-o", "out", "in/Image1.bmp", "in/Image2.bmp"}
                                  << "R/in/Image2.bmp: no such file or folder";
    QTest::newRow("path/missingDryRun") << QByteArrayList{"-n", "in/Image1.bmp", "in/Image2.bmp"}
                                        << "R/in/Image2.bmp: no such file or folder";
    QTest::newRow("path/missingNamedEscaped") << QByteArrayList{"-n", "gone\x1b" "1.txt"}
                                              << "R/gone\\x1B1.txt: no such file or folder";
    QTest::newRow("path/missingFolderOfExtension") << QByteArrayList{"-n", "-e", "jpg", "missing-folder"}
                                                   << "R/missing-folder: no such file or folder";
    QTest::newRow("output/missing") << QByteArrayList{"-o", "nowhere", "in/Image1.bmp"}
                                    << "the output folder R/nowhere does not exist; nothing is written";
    QTest::newRow("output/isAFile") << QByteArrayList{"-o", "in/readme.txt", "in/Image1.bmp"}
                                    << "the output folder R/in/readme.txt is not a folder";
    QTest::newRow("output/notText") << QByteArrayList{"-o", "out\xff", "in/Image1.bmp"}
                                    << "the output folder out\\xFF is not valid UTF-8 text";
    QTest::newRow("list/missing") << QByteArrayList{"-o", "out", "--files-from", "nolist", "in/Image1.bmp"}
                                  << "cannot read the list nolist";
    QTest::newRow("list/namesAMissingPath") << QByteArrayList{"-o", "out", "--files-from", "list"}
                                            << "R/in/Image2.bmp: no such file or folder";
}

void TestCli::honestErrors()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, named);
    Tree tree;
    // Only the list/ rows read this file; its second entry names a file that does not exist.
    QVERIFY(writeFile(tree.filePath("list"), "in/Image1.bmp\nin/Image2.bmp\n"));

    const Outcome outcome = runCli(arguments, tree.root());
    // Even with -n, a path that is missing or unreadable ends the program with 2 and prints no
    // rows.
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(outcome.out, QStringList());
    QVERIFY2(outcome.err.filter(tree.expand({named}).first()).size() == 1, qPrintable(outcome.err.join('\n')));
    QCOMPARE(tree.outputFiles(), QStringList());
}

void TestCli::unreadable_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QStringList>("out");

    // Named before any work when given; left out and named when met in a tree.
    QTest::newRow("given/file") << QByteArrayList{"-n", "in/Image1.bmp", "locked/Image2.bmp"} << 2
                                << "R/locked/Image2.bmp: the file cannot be read: Permission denied" << QStringList{};
    QTest::newRow("given/folder") << QByteArrayList{"-n", "in/Image1.bmp", "in/locked"} << 2
                                  << "R/in/locked: the folder cannot be read: Permission denied" << QStringList{};
    QTest::newRow("inTree/subFolder") << QByteArrayList{"-n", "-e", "bmp", "in"} << 1
                                      << "cannot read the folder R/in/locked/: Permission denied; its files are left out"
                                      << QStringList{row("new", "R/in/Image1.bmp", "R/Image001.bmp"),
                                                     row("new", "R/in/Image111.bmp", "R/Image111.bmp"),
                                                     row("new", "R/in/Image23.bmp", "R/Image023.bmp"),
                                                     row("new", "R/in/sub/deeper/Image5.BMP", "R/Image005.BMP")};
}

void TestCli::unreadable()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    QFETCH(QStringList, out);
    Tree tree;
    // The file is made before its folder is locked, so the folder has something to hide.
    QVERIFY(tree.dir.make("in/locked/Image9.bmp"));
    QVERIFY(tree.dir.make("locked/Image2.bmp", 0));
    // With mode 0, the user nobody can neither list in/locked nor enter it.
    QVERIFY(::chmod(tree.dir.bytes("in/locked").constData(), 0) == 0);
    // Opening the root to everyone lets nobody reach the tree, so that only the locked entries are
    // held back.
    QVERIFY(::chmod(QFile::encodeName(tree.root()).constData(), 0777) == 0);

    // Run as nobody, because root passes the permission bits that these rows test.
    const std::optional<Outcome> outcome = runCliAsNobody(arguments, tree.root());
    QVERIFY(outcome);
    QCOMPARE(outcome->exitCode, exitCode);
    QVERIFY2(outcome->err.filter(tree.expand({named}).first()).size() == 1, qPrintable(outcome->err.join('\n')));
    QCOMPARE(outcome->out, tree.expand(out));
}

void TestCli::whatIsListed_data()
{
    QTest::addColumn<QByteArrayList>("made");      // more files; "L -> in" makes a link
    QTest::addColumn<QByteArrayList>("arguments"); // after -n
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("named");        // on standard error, each once
    QTest::addColumn<QStringList>("notNamed");

    // Two .txt files start with "~", one in a subfolder. ~y4.doc starts with "~" too but does not
    // match "txt". So the count is 2, and -v names only the two text files.
    const QByteArrayList tilde{"tl/~$Doc1.txt", "tl/Doc2.txt", "tl/sub/~x3.txt", "tl/~y4.doc"};
    const QStringList tildeRow{row("new", "R/tl/Doc2.txt", "R/out/Doc2.txt")};
    // A "~" file is left out of a folder as an office lock file is, and
    // counted; -v names those the pattern would have taken.
    QTest::newRow("tilde/counted") << tilde << QByteArrayList{"-e", "txt", "-o", "out", "tl"} << tildeRow
                                   << QStringList{"1 row: 1 new; 2 starting with ~ left out"}
                                   << QStringList{"starts with ~"};
    // With -v, each "~" file the pattern would have taken is named on its own line instead of only
    // being counted.
    QTest::newRow("tilde/verboseNames")
        << tilde << QByteArrayList{"-v", "-e", "txt", "-o", "out", "tl"} << tildeRow
        << QStringList{"starts with ~: R/tl/~$Doc1.txt", "starts with ~: R/tl/sub/~x3.txt"}
        << QStringList{"~y4.doc"};
    // A "~" file given by name is taken like any other, and no message about "~" appears.
    QTest::newRow("tilde/givenIsTaken") << tilde << QByteArrayList{"-v", "-o", "out", "tl/~$Doc1.txt"}
                                        << QStringList{row("new", "R/tl/~$Doc1.txt", "R/out/~$Doc1.txt")}
                                        << QStringList{} << QStringList{"starts with ~"};
    // One file, reached three ways: one row, no clash with itself.
    QTest::newRow("place/oneFileThreeWays")
        << QByteArrayList{"L -> in"}
        << QByteArrayList{"-o", "out", "in/Image23.bmp", "in/../in/Image23.bmp", "L/Image23.bmp"}
        << QStringList{row("new", "R/in/Image23.bmp", "R/out/Image23.bmp")} << QStringList{}
        << QStringList{"clash", "would not be written"};
    // Its old copies would be inputs, and refuse the new ones.
    QTest::newRow("output/insideWalkedFolder")
        << QByteArrayList{"in/sub/Image1.bmp"} << QByteArrayList{"-o", "in/sub", "in"}
        << QStringList{row("new", "R/in/Image1.bmp", "R/in/sub/Image001.bmp"),
                       row("new", "R/in/Image111.bmp", "R/in/sub/Image111.bmp"),
                       row("new", "R/in/Image23.bmp", "R/in/sub/Image023.bmp")}
        << QStringList{"the output folder R/in/sub/ lies inside a folder given; it is left out"}
        << QStringList{"would not be written"};
}

void TestCli::whatIsListed()
{
    QFETCH(QByteArrayList, made);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, out);
    QFETCH(QStringList, named);
    QFETCH(QStringList, notNamed);
    Tree tree;
    for (const QByteArray &entry : made) {
        // "L -> in" makes a symbolic link L whose target is "in". A relative target resolves from
        // the link's folder, the root, so L/Image23.bmp is in/Image23.bmp.
        const qsizetype arrow = entry.indexOf(" -> ");
        if (arrow < 0)
            QVERIFY(tree.dir.make(entry));
        else
            QVERIFY(::symlink(entry.mid(arrow + 4).constData(), tree.dir.bytes(entry.left(arrow)).constData()) == 0);
    }

    // Every row here is a dry run; "-n" goes before the row's own arguments.
    const Outcome outcome = runCli(QByteArrayList{"-n"} + arguments, tree.root());
    QCOMPARE(outcome.out, tree.expand(out));
    for (const QString &text : tree.expand(named))
        QVERIFY2(outcome.err.filter(text).size() == 1, qPrintable(text + "\n--\n" + outcome.err.join('\n')));
    for (const QString &text : notNamed)
        QVERIFY2(outcome.err.filter(text).isEmpty(), qPrintable(outcome.err.join('\n')));
}

void TestCli::deepPaths_data()
{
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<bool>("deepOutput"); // the output folder at the bottom too

    QTest::newRow("dryRun/listed") << true << false;
    QTest::newRow("run/copied") << false << false;
    QTest::newRow("run/intoDeepFolder") << false << true;
}

// A file below 22 folders of 200-byte names, a path longer than the kernel
// takes at once, is listed and copied like any other.
void TestCli::deepPaths()
{
    QFETCH(bool, dryRun);
    QFETCH(bool, deepOutput);
    Tree tree;
    // Each of the 22 folders has a name of 200 'd' bytes. The chain "deep" plus 22 times ('/' and
    // 200 bytes) is 4 + 4422 = 4426 bytes long, more than 4096.
    const QByteArray name(200, 'd');
    QByteArray chain = "deep";
    // y22.txt sits at the top of deep/, and x1.txt sits at the bottom.
    QVERIFY(tree.dir.make("deep/y22.txt"));
    int fd = ::open(tree.dir.bytes("deep").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Each folder is made and opened relative to the one above it, because the whole path soon
    // grows too long to pass at once. If an openat fails, the loop ends with fd at -1, and the
    // QVERIFY after it fails.
    for (int level = 0; level < 22 && fd >= 0; ++level) {
        QVERIFY(::mkdirat(fd, name.constData(), 0755) == 0);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        chain += '/' + name;
    }
    QVERIFY(fd >= 0);
    const int file = ::openat(fd, "x1.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(file >= 0 && ::write(file, "bottom", 6) == 6 && ::close(file) == 0);
    // Only for deepOutput is out/ made at the bottom; otherwise the check short-circuits and
    // nothing is made.
    QVERIFY(!deepOutput || ::mkdirat(fd, "out", 0755) == 0);
    ::close(fd);
    // Removes the deep chain with "rm -rf" when the test ends, however it ends.
    const auto removed = qScopeGuard([&] { QProcess::execute("rm", {"-rf", tree.filePath("deep")}); });
    // Checks that the path really is longer than 4096 bytes.
    QVERIFY(tree.dir.bytes(chain).size() > 4096);

    // For deepOutput, the output folder is given by its whole deep relative path.
    const QByteArray output = deepOutput ? chain + "/out" : QByteArray("out");
    QByteArrayList arguments{"-o", output, "deep"};
    if (dryRun)
        arguments.prepend("-n");
    const Outcome outcome = runCli(arguments, tree.root());
    const QString to = tree.filePath(QString::fromLatin1(output));
    const char *word = dryRun ? "new" : "written";
    // row(word, "", "").left(12) gives the padded word alone. y22 has two digits, so x1.txt
    // becomes x01.txt. y22.txt, at the top, is listed first.
    QCOMPARE(outcome.out, (QStringList{row(word, "", "").left(12) + tree.filePath("deep/y22.txt") + " -> " + to + "/y22.txt",
                                       row(word, "", "").left(12) + tree.filePath(QString::fromLatin1(chain) + "/x1.txt")
                                           + " -> " + to + "/x01.txt"}));
    QCOMPARE(outcome.exitCode, 0);
    if (dryRun)
        return;
    const int copy = openPath(QFile::encodeName(to + "/x01.txt"), O_RDONLY | O_CLOEXEC);
    // The buffer starts as zeros, so after reading six bytes QByteArray(bytes) stops at the first
    // zero and holds exactly "bottom".
    char bytes[16] = {};
    QVERIFY(copy >= 0 && ::read(copy, bytes, sizeof bytes) == 6 && ::close(copy) == 0);
    QCOMPARE(QByteArray(bytes), QByteArray("bottom"));
}

void TestCli::zeros_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error, "" for nothing but the summary

    const QByteArrayList threeWidths{"in/Image1.bmp", "in/Image23.bmp", "in/Image111.bmp"};
    // The widest number, 111, has three digits; two more make five, so 1 becomes 00001.
    QTest::newRow("add/two") << QByteArrayList{"-z", "2"} + threeWidths
                             << QStringList{"Image00001.bmp", "Image00023.bmp", "Image00111.bmp"} << 0 << "";
    // Names of 255 bytes, as long as a name can be.
    QTest::newRow("add/upToTheLongestName") << QByteArrayList{"-z", "243"} + threeWidths
                                            << QStringList{"Image" + QString(245, '0') + "1.bmp",
                                                           "Image" + QString(244, '0') + "23.bmp",
                                                           "Image" + QString(243, '0') + "111.bmp"}
                                            << 0 << "";
    // With -z 243, 243 + 3 = 246 digits, and "Image" + 246 digits + ".bmp" is 255 bytes, so it is
    // still taken. With -z 253, 256 digits would be needed, so the program exits with 2 and lists
    // no row.
    QTest::newRow("add/beyondTheLongestName") << QByteArrayList{"-z", "253"} + threeWidths << QStringList{} << 2
                                              << "--zeros 253: numbers of 256 digits fit in no file name";
    // Pic007 and Pic012 each have a zero to spare, so one zero is taken off both.
    QTest::newRow("remove/one") << QByteArrayList{"--zeros=-1", "pad"} << QStringList{"Pic07.jpg", "Pic12.jpg"}
                                << 0 << "";
    // The widest number keeps the common width: no number loses its
    // place in the sort.
    QTest::newRow("remove/fewerThanAsked") << QByteArrayList{"-z-5", "pad"} << QStringList{"Pic07.jpg", "Pic12.jpg"}
                                           << 0 << "removed 1 of the 5 zeros asked for";
    // Image111 has no leading zero, so no zero can go. The names keep the default width of three,
    // and the program says 0 were removed.
    QTest::newRow("remove/noneToSpare") << QByteArrayList{"-z", "-1"} + threeWidths
                                        << QStringList{"Image001.bmp", "Image023.bmp", "Image111.bmp"} << 0
                                        << "removed 0 of the 1 zeros asked for";
    // The smallest int is accepted, and the message shows its size as a positive count,
    // 2147483648.
    QTest::newRow("remove/mostNegative") << QByteArrayList{"-z", "-2147483648", "pad"}
                                        << QStringList{"Pic07.jpg", "Pic12.jpg"} << 0
                                        << "removed 1 of the 2147483648 zeros asked for";

    // Every digit of the path counts by default, the folder's too; with
    // --trailing-only only the number each name ends in.
    QTest::newRow("rule/wholePath") << QByteArrayList{"2024"}
                                    << QStringList{"IMG2024_000000001.jpg", "Scan000000001.jpg", "Scan000000012.jpg"}
                                    << 0 << "";
    // Only the number each name ends in counts. The widest, 12, has two digits, so Scan1 becomes
    // Scan01 and IMG2024_1 becomes IMG2024_01, while "2024" itself is untouched.
    QTest::newRow("rule/trailing") << QByteArrayList{"--trailing-only", "2024"}
                                   << QStringList{"IMG2024_01.jpg", "Scan01.jpg", "Scan12.jpg"} << 0 << "";
    // Two digits plus one zero: Scan12 becomes Scan012 and Scan1 becomes Scan001.
    QTest::newRow("rule/trailingAddZero") << QByteArrayList{"--trailing-only", "-z", "1", "2024"}
                                          << QStringList{"IMG2024_001.jpg", "Scan001.jpg", "Scan012.jpg"} << 0 << "";
    // Remove Zero stops at the same names under either rule, having
    // taken away the zeros that rule added.
    const QByteArrayList mixed{"-z", "-5", "2024/Scan12.jpg", "pad/Pic007.jpg"};
    QTest::newRow("rule/wholePathRemoveZero") << mixed << QStringList{"Scan12.jpg", "Pic07.jpg"} << 0
                                              << "removed 4 of the 5 zeros asked for";
    QTest::newRow("rule/trailingRemoveZero") << QByteArrayList{"--trailing-only"} + mixed
                                             << QStringList{"Scan12.jpg", "Pic07.jpg"} << 0
                                             << "removed 1 of the 5 zeros asked for";
}

void TestCli::zeros()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, to);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    Tree tree;

    const Outcome outcome = runCli(QByteArrayList{"-n", "--json", "-o", "out"} + arguments, tree.root());
    QCOMPARE(outcome.exitCode, exitCode);
    // Only the last segment of each JSON "to" is compared, the file name alone.
    QStringList names;
    for (const QString &line : outcome.out)
        names << QJsonDocument::fromJson(line.toUtf8()).object()["to"].toString().section('/', -1);
    QCOMPARE(names, to);
    // An empty `said` means standard error holds only the summary line.
    if (said.isEmpty())
        QCOMPARE(outcome.err.size(), 1);
    else
        QVERIFY2(outcome.err.filter(tree.expand({said}).first()).size() == 1, qPrintable(outcome.err.join('\n')));
}

void TestCli::filesFrom_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QByteArray>("listName");

    // One list, one width: Image1 gets two zeros from Image111 in the list.
    QTest::newRow("null/withPathArguments")
        << QByteArrayList{"-0", "--files-from", "list", "in/Image23.bmp"}
        << QByteArrayLiteral("in/Image1.bmp\0in/Image111.bmp\0")
        << QStringList{row("new", "R/in/Image23.bmp", "R/out/Image023.bmp"),
                       row("new", "R/in/Image1.bmp", "R/out/Image001.bmp"),
                       row("new", "R/in/Image111.bmp", "R/out/Image111.bmp")}
        << QByteArray("list");
    // The list is opened by its bytes, as any name given.
    QTest::newRow("lines/listNamedInBytes") << QByteArrayList{"--files-from", "list\xff"}
                                            << QByteArray("in/Image1.bmp\nin/Image23.bmp\n")
                                            << QStringList{row("new", "R/in/Image1.bmp", "R/out/Image01.bmp"),
                                                           row("new", "R/in/Image23.bmp", "R/out/Image23.bmp")}
                                            << QByteArray("list\xff");
    // QByteArrayLiteral keeps the embedded NUL bytes, which a QByteArray built from a plain C
    // string would stop at. With NUL as separator, the newline is part of the name, and the last
    // entry needs no NUL after it. The 9 becomes 009, because Image111 sets the width of the whole
    // list.
    QTest::newRow("null/aNameWithANewline")
        << QByteArrayList{"--null", "--files-from=list"}
        << QByteArrayLiteral("ctl/a1.txt\nnew         injected 9.txt\0in/Image111.bmp")
        << QStringList{row("new", "R/ctl/a1.txt\\nnew         injected 9.txt",
                           "R/out/a1.txt\\nnew         injected 009.txt"),
                       row("new", "R/in/Image111.bmp", "R/out/Image111.bmp")}
        << QByteArray("list");
    // Empty lines are skipped; a path met twice is listed once.
    QTest::newRow("lines/stdin") << QByteArrayList{"--files-from", "-", "in/Image1.bmp"}
                                 << QByteArray("in/Image111.bmp\n\nodd/say \"hi\" \\ 1.txt\nin/Image1.bmp\n")
                                 << QStringList{row("new", "R/in/Image1.bmp", "R/out/Image001.bmp"),
                                                row("new", "R/in/Image111.bmp", "R/out/Image111.bmp"),
                                                row("new", "R/odd/say \"hi\" \\\\ 1.txt", "R/out/say \"hi\" \\\\ 001.txt")}
                                 << QByteArray("list");
    // Note7.txt, given by the list, is also inside "in" and is listed once, at its place among
    // in's files. Path arguments come first, then the list's entries, as in the other rows.
    QTest::newRow("lines/folderAndItsFile") << QByteArrayList{"--files-from", "list", "in"}
                                            << QByteArray("in/sub/Note7.txt\npad\n")
                                            << QStringList{row("new", "R/in/Image1.bmp", "R/out/Image001.bmp"),
                                                           row("new", "R/in/Image111.bmp", "R/out/Image111.bmp"),
                                                           row("new", "R/in/Image23.bmp", "R/out/Image023.bmp"),
                                                           row("new", "R/in/sub/Note365.txt", "R/out/Note365.txt"),
                                                           row("new", "R/in/sub/Note7.txt", "R/out/Note007.txt"),
                                                           row("new", "R/in/sub/deeper/Image5.BMP", "R/out/Image005.BMP"),
                                                           row("new", "R/pad/Pic007.jpg", "R/out/Pic007.jpg"),
                                                           row("new", "R/pad/Pic012.jpg", "R/out/Pic012.jpg")}
                                            << QByteArray("list");
}

void TestCli::filesFrom()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, list);
    QFETCH(QStringList, out);
    QFETCH(QByteArray, listName);
    Tree tree;
    // The list is made with ::open on its raw bytes, so a name such as "list\xff" exists as
    // exactly those bytes. QFile only writes through the descriptor and closes it.
    QFile file(QFile::decodeName(tree.dir.bytes(listName)));
    const int fd = ::open(tree.dir.bytes(listName).constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(file.write(list), list.size());
    file.close();

    // An argument of "-" means the list is read from standard input, so the same bytes are passed
    // to runCli as input.
    const bool fromStdin = arguments.contains("-");
    // Every row here succeeds, with "-n -o out" in front of the row's arguments.
    const Outcome outcome = runCli(QByteArrayList{"-n", "-o", "out"} + arguments, tree.root(),
                                   fromStdin ? list : QByteArray());
    QCOMPARE(outcome.out, tree.expand(out));
    QCOMPARE(outcome.exitCode, 0);
}

void TestCli::failedOutput_data()
{
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<int>("reader");
    QTest::addColumn<QByteArray>("injected"); // a write error strace gives standard output
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // "" for nothing about standard output

    // The Reader values are stored as int in the table and cast back in failedOutput.
    const int closed = int(Reader::ClosedEarly);
    const int file = int(Reader::File);
    const int full = int(Reader::Full);
    // A dry run whose reader is gone ends quietly with 0, without a message.
    QTest::newRow("closed/dryRun/endsQuietly") << true << closed << QByteArray() << 0 << "";
    // A real run goes on with its copies. Its exit code of 1 comes from the refused
    // twice/Image1.bmp, not from the lost rows.
    QTest::newRow("closed/run/goesOn") << false << closed << QByteArray() << 1 << "";
    // Only a reader that went away is quiet: a full disk lost rows.
    QTest::newRow("full/dryRun/stops")
        << true << full << QByteArray() << 1
        << "cannot write the rows to standard output: the disk is full; the dry run stops";
    // The copies go on even though every row is lost, and the loss is reported once.
    QTest::newRow("full/run/goesOn") << false << full << QByteArray() << 1
                                     << "cannot write the rows to standard output: the disk is full; the copies go on";
    // strace makes the first write to the output file fail with EIO. A dry run then stops, with
    // exit code 1.
    QTest::newRow("injected/EIO/dryRun") << true << file << QByteArray("EIO") << 1
                                         << "standard output: input/output error; the dry run stops";
    QTest::newRow("injected/EFBIG/run") << false << file << QByteArray("EFBIG") << 1
                                        << "standard output: file too large for the destination; the copies go on";
}

void TestCli::failedOutput()
{
    QFETCH(bool, dryRun);
    QFETCH(int, reader);
    QFETCH(QByteArray, injected);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    Tree tree;
    QByteArrayList wrapper;
    if (!injected.isEmpty()) {
        // "OUT" is replaced by runCli with the output file's path, so "when=1" counts only writes
        // to standard output.
        wrapper = straceInjecting("write:error=" + injected + ":when=1", "OUT");
        if (wrapper.isEmpty())
            QSKIP("strace is not installed or may not trace here");
    }

    // The real run adds "twice", whose Image1.bmp is refused, so the summary and the messages that
    // follow the failure have something to report.
    const QByteArrayList arguments = dryRun ? QByteArrayList{"-n", "-o", "out", "in"}
                                            : QByteArrayList{"-v", "-o", "out", "in", "twice"};
    const Outcome outcome = runCli(arguments, tree.root(), {}, Reader(reader), wrapper);
    // Never killed by SIGPIPE.
    QVERIFY2(outcome.exitCode < 1000, qPrintable(QString::number(outcome.exitCode)));
    // Exactly one line about standard output is expected when `said` is given, and none otherwise.
    const QStringList aboutOutput = outcome.err.filter("standard output");
    QCOMPARE(aboutOutput.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty())
        QVERIFY2(aboutOutput.first().endsWith(said), qPrintable(aboutOutput.first()));
    QCOMPARE(outcome.exitCode, exitCode);
    if (dryRun) {
        // In a dry run, nothing but that line reaches standard error, not even a summary, and no
        // file is made.
        QCOMPARE(outcome.err, aboutOutput);
        QCOMPARE(tree.outputFiles(), QStringList());
        return;
    }
    // Every row done; what was not written and the summary still told.
    QCOMPARE(tree.outputFiles(),
             (QStringList{"Image001.bmp", "Image005.BMP", "Image023.bmp", "Image111.bmp", "Note007.txt", "Note365.txt"}));
    // The refusal is still named, and the summary "7 rows: 6 written, 1 refused" is the last line,
    // although the rows were lost.
    QVERIFY2(outcome.err.filter(tree.expand({"not written: R/twice/Image1.bmp"}).first()).size() == 1,
             qPrintable(outcome.err.join('\n')));
    QVERIFY2(outcome.err.last().startsWith("7 rows: 6 written, 1 refused"), qPrintable(outcome.err.join('\n')));
}

void TestCli::lastLookAtTo_data()
{
    QTest::addColumn<bool>("trash");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("reason");

    // Only "no such file" means nothing stands there; any other error
    // at the copier's last look, or at the look of the Trash that is to
    // keep the file, may hide a file that must stay.
    const QString look = QStringLiteral("cannot look at the file at the destination: ");
    const QString trash = QStringLiteral("the file there could not be kept in the Trash, so it is not replaced: ");
    // ENOENT at the copier's last look means the place is free, so the file is replaced and the
    // run exits with 0.
    QTest::newRow("copier/ENOENT/free") << false << QByteArray("ENOENT") << true << QString();
    QTest::newRow("copier/EIO/kept") << false << QByteArray("EIO") << false << look;
    QTest::newRow("copier/EACCES/kept") << false << QByteArray("EACCES") << false << look;
    QTest::newRow("trash/EIO/kept") << true << QByteArray("EIO") << false << trash;
}

void TestCli::lastLookAtTo()
{
    QFETCH(bool, trash);
    QFETCH(QByteArray, error);
    QFETCH(bool, replaced);
    QFETCH(QString, reason);
    const QByteArrayList arguments{"-o", "out", "in/Image1.bmp", "in/Image23.bmp"};
    // The first pass, on a throwaway tree, only counts. It records every newfstatat on out/ and
    // finds the position of the look to fail. The second pass, on a fresh tree, fails that look.
    int look = 0;
    {
        Tree traced;
        QVERIFY(writeFile(traced.filePath("out/Image23.bmp"), "kept"));
        const QString log = traced.filePath("log");
        // Traced with "-P" on out/ in both passes, so the positions in the log and "when=" count
        // the same calls.
        const QByteArrayList wrapper = strace({"-o", QFile::encodeName(log), "-e", "trace=newfstatat", "-P",
                                               QFile::encodeName(traced.filePath("out"))});
        if (wrapper.isEmpty())
            QSKIP("strace is not installed or may not trace here");
        // The recording run must succeed: the writable out/Image23.bmp is replaced.
        QCOMPARE(runCli(arguments, traced.root(), {}, Reader::File, wrapper).exitCode, 0);
        const QStringList calls = lines(readFile(log)).filter("newfstatat(");
        // The last look at To is the Trash's, at the file it keeps; the
        // copier's comes just before it.
        QList<int> looks;
        // Positions are 1-based, as "when=" counts them. If calls 3 and 5 name Image23.bmp, the
        // Trash row injects at 5 and the copier rows at 3.
        for (qsizetype i = 0; i < calls.size(); ++i)
            if (calls[i].contains("\"Image23.bmp\""))
                looks << int(i) + 1;
        QVERIFY(looks.size() >= 2);
        look = looks.at(looks.size() - (trash ? 1 : 2));
    }
    // A fresh tree, since the first pass replaced the file.
    Tree tree;
    QVERIFY(writeFile(tree.filePath("out/Image23.bmp"), "kept"));

    const Outcome outcome = runCli(arguments, tree.root(), {}, Reader::File,
                                   straceInjecting("newfstatat:error=" + error + ":when=" + QByteArray::number(look),
                                                   QFile::encodeName(tree.filePath("out"))));
    // The file still holds "kept" exactly when it was not replaced.
    QCOMPARE(readFile(tree.filePath("out/Image23.bmp")) == "kept", !replaced);
    QCOMPARE(outcome.exitCode, replaced ? 0 : 1);
    if (!replaced)
        QVERIFY2(outcome.err.filter(tree.expand({"not written: R/in/Image23.bmp: " + reason}).first()).size() == 1,
                 qPrintable(outcome.err.join('\n')));
}

void TestCli::exfatOutput_data()
{
    QTest::addColumn<QByteArrayList>("arguments"); // "-o OUT" is added
    QTest::addColumn<QStringList>("out");          // "X:/" stands for the exFAT root
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("exitCode");

    // Rows name the exFAT mount's root as "X:/", which is replaced with its real path in
    // exfatOutput.
    QTest::newRow("run/writes") << QByteArrayList{"in/Image1.bmp", "in/Image23.bmp"}
                                << QStringList{row("written", "R/in/Image1.bmp", "X:/Image01.bmp"),
                                               row("written", "R/in/Image23.bmp", "X:/Image23.bmp")}
                                << QStringList{"Image01.bmp", "Image23.bmp"} << 0;
    // Only a run may probe the empty folder: it finds names fold there.
    QTest::newRow("run/caseClash") << QByteArrayList{"case/a1.txt", "CASE/A1.TXT"}
                                   << QStringList{row("written", "R/case/a1.txt", "X:/a1.txt"),
                                                  row("refused", "R/CASE/A1.TXT", "X:/A1.TXT")}
                                   << QStringList{"a1.txt"} << 1;
    // A dry run plans both files as new and leaves the mount untouched.
    QTest::newRow("dryRun/writesNothing") << QByteArrayList{"-n", "in/Image1.bmp", "in/Image23.bmp"}
                                          << QStringList{row("new", "R/in/Image1.bmp", "X:/Image01.bmp"),
                                                         row("new", "R/in/Image23.bmp", "X:/Image23.bmp")}
                                          << QStringList{} << 0;
}

// The output folder is a real exFAT file system through FUSE.
void TestCli::exfatOutput()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, out);
    QFETCH(QStringList, written);
    QFETCH(int, exitCode);
    // The test is skipped when no exFAT file system can be mounted here.
    ExfatMount exfat;
    if (!exfat.mounted())
        QSKIP(qPrintable(exfat.skipReason()));
    Tree tree;
    QVERIFY(tree.dir.make("case/a1.txt") && tree.dir.make("CASE/A1.TXT"));
    // The mount root gets a fixed past time; it is checked only when nothing is written, so a dry
    // run must leave no trace, not even a probe.
    const struct timespec past[2] = {{978307200, 0}, {978307200, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(exfat.path()).constData(), past, 0), 0);

    // The output folder is the mount's absolute path, appended to the row's arguments.
    const Outcome outcome = runCli(arguments + QByteArrayList{"-o", QFile::encodeName(exfat.path())}, tree.root());
    QStringList expected = tree.expand(out);
    expected.replaceInStrings("X:/", exfat.path() + '/');
    QCOMPARE(outcome.out, expected);
    QCOMPARE(outcome.exitCode, exitCode);
    // Hidden entries are listed too, so a probe file left behind would show up.
    QCOMPARE(QDir(exfat.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             written);
    if (written.isEmpty())
        QCOMPARE(qint64(QFileInfo(exfat.path()).lastModified().toSecsSinceEpoch()), qint64(978307200));
}

void TestCli::stopDuringALargeFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ignored"); // the program was started ignoring it
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("shown"); // lines on the terminal
    QTest::addColumn<QStringList>("notShown");

    // The three files: A1.bin is written before the stop, Big2.bin is cut off, and C3.bin is never
    // started.
    const QString written = row("written", "R/big/A1.bin", "R/out/A1.bin");
    const QString cut = row("cancelled", "R/big/Big2.bin", "R/out/Big2.bin");
    const QString summary = "stopped: 1 written, 2 not started";
    // The exit codes are 128 plus the signal number: 130 for SIGINT, 143 for SIGTERM and 129 for
    // SIGHUP. Without -v, C3.bin is not named.
    QTest::newRow("sigint") << SIGINT << false << QByteArrayList{} << 130 << QStringList{written, cut, summary}
                            << QStringList{"not started:", "C3.bin"};
    // Unlike SIGINT, the row only checks that C3.bin is not named.
    QTest::newRow("sigterm") << SIGTERM << false << QByteArrayList{} << 143 << QStringList{written, cut, summary}
                             << QStringList{"C3.bin"};
    // The terminal closed: stopped as by SIGTERM.
    QTest::newRow("sighup") << SIGHUP << false << QByteArrayList{} << 129 << QStringList{written, cut, summary}
                            << QStringList{"C3.bin"};
    // As under nohup: the run goes on to its end.
    QTest::newRow("sighup/ignoredAtStart")
        << SIGHUP << true << QByteArrayList{} << 0
        << QStringList{written, row("written", "R/big/Big2.bin", "R/out/Big2.bin"), "3 rows: 3 written"}
        << QStringList{"stopped"};
    // With -v, the file that was not started is named on its own line.
    QTest::newRow("verbose/listsNotStarted") << SIGINT << false << QByteArrayList{"-v"} << 130
                                             << QStringList{written, summary, "not started: R/big/C3.bin"}
                                             << QStringList{};
    // JSON lists C3.bin as a row of its own, with status "unchecked" and result "cancelled". The
    // summary stays a plain line.
    QTest::newRow("json/listsNotStarted")
        << SIGINT << false << QByteArrayList{"--json"} << 130
        << QStringList{R"({"from":"R/big/A1.bin","to":"R/out/A1.bin","status":"new","result":"written","reason":""})",
                       R"({"from":"R/big/C3.bin","to":"R/out/C3.bin","status":"unchecked","result":"cancelled","reason":"not started"})",
                       summary}
        << QStringList{};
}

// The copy of Big2.bin is held at its first chunk, with fanotify, until the
// signal has been sent: a stop inside one file, whatever the machine's pace.
void TestCli::stopDuringALargeFile()
{
    QFETCH(int, signal);
    QFETCH(bool, ignored);
    QFETCH(QByteArrayList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    Tree tree;
    QVERIFY(tree.dir.make("big/A1.bin"));
    QVERIFY(tree.dir.make("big/C3.bin"));
    const QString big = tree.filePath("big/Big2.bin");
    // 16 << 20 bytes, 16777216 bytes of 'z'.
    QVERIFY(writeFile(big, QByteArray(16 << 20, 'z')));

    // Permission events need FAN_CLASS_CONTENT; where fanotify may not be used, the test is
    // skipped.
    const int watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (watch < 0)
        QSKIP("fanotify is not allowed here");
    // Every read of Big2.bin now waits until the test writes a response, so the program is held
    // inside that file.
    QVERIFY(::fanotify_mark(watch, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, QFile::encodeName(big).constData()) == 0);

    const QByteArray program(ZEROFOLD_CLI);
    const QByteArray folder = QFile::encodeName(tree.root());
    // The argument vector is built in the parent, and the child only takes pointers into it.
    std::vector<QByteArray> arguments{program, "-o", "out", "big"};
    for (const QByteArray &option : options)
        arguments.push_back(option);
    int terminal = -1;
    // The child's standard input, output and error are the pseudo-terminal, so the program sees a
    // terminal, as it would from a shell.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(pid >= 0);
    if (pid == 0) {
        std::vector<char *> argv;
        for (QByteArray &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // As from a terminal, whatever this process was started with.
        ::signal(signal, ignored ? SIG_IGN : SIG_DFL);
        // If chdir or execv fails, the child exits with 127, and the exit code check fails.
        if (::chdir(folder.constData()) == 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Non-blocking, so draining the terminal before the signal cannot hang.
    QVERIFY(::fcntl(terminal, F_SETFL, O_NONBLOCK) == 0);
    QByteArray screen;
    bool signalled = false;
    bool rowBeforeStop = false;
    // Waits on both the terminal output and the fanotify events.
    pollfd waits[2] = {{terminal, POLLIN, 0}, {watch, POLLIN, 0}};
    for (;;) {
        // A failed poll, such as an interrupted one, is simply tried again.
        if (::poll(waits, 2, -1) < 0)
            continue;
        if (waits[1].revents & POLLIN) {
            char buffer[4096];
            ssize_t n = ::read(watch, buffer, sizeof buffer);
            // One read can hold several event records; FAN_EVENT_OK and FAN_EVENT_NEXT walk them
            // within the n bytes read.
            for (auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer); FAN_EVENT_OK(event, n);
                 event = FAN_EVENT_NEXT(event, n)) {
                // Only the first event sends the signal: the copy of Big2.bin is still waiting at
                // its first read. Later events are only allowed.
                if (!signalled) {
                    // Rows are printed as they are done: A1's row is out already.
                    char more[4096];
                    // Takes in whatever the terminal holds so far, to see that A1's row came out
                    // before the stop.
                    for (ssize_t got; (got = ::read(terminal, more, sizeof more)) > 0;)
                        screen.append(more, got);
                    rowBeforeStop = screen.contains("A1.bin");
                    ::kill(pid, signal);
                    signalled = true;
                }
                // Every event must get a response, or the program's read stays blocked for good.
                // Its descriptor is then closed.
                const fanotify_response allow{event->fd, FAN_ALLOW};
                QCOMPARE(::write(watch, &allow, sizeof allow), ssize_t(sizeof allow));
                ::close(event->fd);
            }
        }
        // A hang-up or error also counts, so the loop notices when the child's side is gone.
        if (waits[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            // Nothing to read yet, so back to poll.
            if (n < 0 && errno == EAGAIN)
                continue;
            // End of file or an error, such as EIO once the child's side has closed, ends the
            // loop.
            if (n <= 0)
                break;
            screen.append(buffer, n);
        }
    }
    ::close(terminal);
    ::close(watch);
    int status = 0;
    // The loop has ended, so the child is reaped here.
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(signalled);
    QVERIFY(rowBeforeStop);
    // The program catches the signal and exits with a code, rather than being ended by the signal.
    QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
    QCOMPARE(WEXITSTATUS(status), exitCode);
    // Each line as it stands once the progress bar has been drawn over.
    QStringList onScreen;
    // Removes each erase-to-end-of-line, splits at "\r\n", and keeps the text after a line's last
    // '\r', where it was drawn over the bar. For example, "\rchecking  [..]\rwritten     ..."
    // keeps "written     ...".
    for (const QString &line : QString::fromUtf8(screen).remove("\033[K").split("\r\n"))
        onScreen << line.section('\r', -1);
    for (const QString &line : tree.expand(shown))
        QVERIFY2(onScreen.contains(line), qPrintable(line + "\n--\n" + onScreen.join('\n')));
    for (const QString &text : notShown)
        QVERIFY2(onScreen.filter(text).isEmpty(), qPrintable(onScreen.join('\n')));
    // The large file's copy was undone at once; nothing half-made is left.
    QCOMPARE(QDir(tree.filePath("out")).entryList(QDir::Files | QDir::Hidden | QDir::System),
             ignored ? (QStringList{"A1.bin", "Big2.bin", "C3.bin"}) : QStringList{"A1.bin"});
    // The source file is left whole, all 16777216 bytes.
    QCOMPARE(QFileInfo(big).size(), qint64(16 << 20));
}

void TestCli::bashCompletion()
{
    // The script is taken from the source tree; the framework is the one installed system-wide.
    const QString script = QStringLiteral(ZEROFOLD_SOURCE_DIR "/packaging/completions/zerofold-cli.bash");
    const QString framework = QStringLiteral("/usr/share/bash-completion/bash_completion");
    if (!QFile::exists(framework))
        QSKIP("bash-completion is not installed");
    QProcess bash;
    // $1 is the framework and $2 is the script, with "bash" as $0. Exit 3 means the completion was
    // not registered. For each partial line, the COMP_ variables are set as bash would set them,
    // the function is called with the current and the previous word, and the replies are printed
    // on one line.
    bash.start("bash", {"--norc", "-c",
                        "source \"$1\"; source \"$2\"; complete -p zerofold-cli >/dev/null || exit 3;"
                        "for line in 'zerofold-cli --fi' 'zerofold-cli -n --no-c' 'zerofold-cli --json --ex'; do"
                        "  COMP_LINE=$line; COMP_POINT=${#line}; read -ra COMP_WORDS <<< \"$line\";"
                        "  COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); COMPREPLY=();"
                        "  _zerofold_cli zerofold-cli \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\";"
                        "  echo \"${COMPREPLY[*]}\"; done",
                        "bash", framework, script});
    QVERIFY(bash.waitForFinished());
    QCOMPARE(bash.exitCode(), 0);
    // Each of the three prefixes completes to exactly one option, in that order.
    QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             (QStringList{"--files-from", "--no-clobber", "--extension"}));
}

void TestCli::progressOnlyOnATerminal_data()
{
    QTest::addColumn<QByteArray>("term"); // empty: not set
    QTest::addColumn<QByteArray>("cleared"); // what takes the bar off its line
    // An empty term means TERM is unset in the child.
    QTest::newRow("xterm") << QByteArray("xterm") << QByteArray("\r\033[K");
    // Blanks, not escapes, where the terminal may not know them.
    QTest::newRow("dumb") << QByteArray("dumb") << QByteArray("   \r");
    QTest::newRow("unset") << QByteArray() << QByteArray("   \r");
}

void TestCli::progressOnlyOnATerminal()
{
    QFETCH(QByteArray, term);
    QFETCH(QByteArray, cleared);
    Tree tree;
    const QByteArray program(ZEROFOLD_CLI);
    const QByteArray folder = QFile::encodeName(tree.root());
    int terminal = -1;
    // The program needs a terminal on its output to draw the progress bar; without a
    // pseudo-terminal the test is skipped.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        QSKIP("no pseudo-terminal to be had here");
    if (pid == 0) {
        // TERM is changed only in the child, after the fork, so the test's own environment stays
        // as it was.
        term.isEmpty() ? ::unsetenv("TERM") : ::setenv("TERM", term.constData(), 1);
        if (::chdir(folder.constData()) == 0)
            ::execl(program.constData(), program.constData(), "-n", "in", "-o", "out", nullptr);
        ::_exit(127);
    }
    QByteArray screen;
    char buffer[4096];
    // Blocking reads until the terminal ends, by end of file or by EIO once the child has exited.
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, n);
    ::close(terminal);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // Drawn, cleared off its line before the rows, and gone at the end.
    QVERIFY2(screen.contains("\rchecking  ["), screen.constData());
    // The bar is taken off its line by the expected sequence right before the first row, "new".
    QVERIFY2(screen.contains(cleared + "new "), screen.constData());
    // The summary of the six rows still reaches the terminal.
    QVERIFY2(screen.contains("6 rows: 6 new"), screen.constData());
    // An escape byte appears anywhere only when the expected sequence itself uses one, so "dumb"
    // and an unset TERM get blanks alone.
    QCOMPARE(screen.contains('\033'), cleared.contains('\033'));
}

void TestCli::badUsage_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("hint");

    QTest::newRow("noPath") << QByteArrayList{"-n"} << "no PATH given";
    QTest::newRow("noOutput") << QByteArrayList{"in"} << "--output DIR is needed";
    // An unknown long option is named without its value, as the next row shows with
    // "--colour=red".
    QTest::newRow("unknown/long") << QByteArrayList{"--colour", "in"} << "option '--colour'";
    QTest::newRow("unknown/longWithValue") << QByteArrayList{"--colour=red", "in"} << "option '--colour'";
    // In "-nx", the n is known and the x is not, so the message names the single letter.
    QTest::newRow("unknown/short") << QByteArrayList{"-nx", "in"} << "unknown option '-x'";
    // "-o" as the last argument has no value after it.
    QTest::newRow("value/missing") << QByteArrayList{"-n", "in", "-o"} << "-o needs a value";
    QTest::newRow("value/notANumber") << QByteArrayList{"-n", "-z", "two", "in"} << "not 'two'";
    QTest::newRow("value/onAFlag") << QByteArrayList{"--dry-run=yes", "in"} << "--dry-run takes no value";
    QTest::newRow("quietAndVerbose") << QByteArrayList{"-nqv", "in"} << "exclude each other";
    // Refused while the arguments are read: 256 zeros plus even one digit is more than a 255-byte
    // name can hold. "-z 253" in zeros_data fails only after the numbers have been seen.
    QTest::newRow("zeros/beyondAnyName") << QByteArrayList{"-n", "-z", "256", "in"} << "no file name can hold";
    // One past the largest int is refused as not a number, while "-2147483648" is accepted in
    // zeros_data.
    QTest::newRow("zeros/beyondInt") << QByteArrayList{"-n", "-z", "2147483648", "in"} << "not '2147483648'";
    // "-n0" sets --null without --files-from.
    QTest::newRow("list/nullWithoutList") << QByteArrayList{"-n0", "in"} << "--null goes with --files-from";
    // The same list source twice, once as a separate value and once with "=", is refused.
    QTest::newRow("list/stdinTwice") << QByteArrayList{"-n", "--files-from", "-", "--files-from=-"}
                                     << "standard input can be read only once";
}

void TestCli::badUsage()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, hint);
    Tree tree;

    const Outcome outcome = runCli(arguments, tree.root());
    // Every usage error exits with 2, prints no rows, and writes exactly one line that ends by
    // pointing to --help.
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(outcome.out, QStringList());
    QCOMPARE(outcome.err.size(), 1);
    QVERIFY2(outcome.err[0].contains(hint), qPrintable(outcome.err[0]));
    QVERIFY2(outcome.err[0].endsWith("Try 'zerofold-cli --help'."), qPrintable(outcome.err[0]));
}

void TestCli::sameAsWindow_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("zeros");
    QTest::addColumn<bool>("trailingOnly");

    // A positive zeros value means that many Add Zero steps. A negative one means up to that many
    // Remove Zero steps, as the window allows them.
    QTest::newRow("folder") << QStringList{"in"} << 0 << false;
    QTest::newRow("files/addZero") << QStringList{"in/Image1.bmp", "in/sub/Note7.txt", "in/readme.txt"} << 1 << false;
    QTest::newRow("mixed/clash") << QStringList{"in/Image1.bmp", "pad", "twice/Image1.bmp", "odd"} << 0 << false;
    QTest::newRow("padded/removeZero") << QStringList{"pad", "in/Image23.bmp"} << -2 << false;
    QTest::newRow("repeated/listedOnce") << QStringList{"in/sub", "in", "in/Image1.bmp", "in/", "pad/Pic007.jpg", "pad"}
                                         << 0 << false;
    QTest::newRow("trailing/addZero") << QStringList{"2024", "in/Image1.bmp"} << 1 << true;
    QTest::newRow("trailing/removeZero") << QStringList{"2024", "pad"} << -1 << true;
}

void TestCli::sameAsWindow()
{
    QFETCH(QStringList, paths);
    QFETCH(int, zeros);
    QFETCH(bool, trailingOnly);
    Tree tree;
    const QString output = tree.filePath("out");

    // "-z 0" is passed too, and the output folder is given as an absolute path, so both sides name
    // it the same way.
    QByteArrayList arguments{"-n", "--json", "-z", QByteArray::number(zeros), "-o", QFile::encodeName(output)};
    if (trailingOnly)
        arguments << "--trailing-only";
    for (const QString &path : paths)
        arguments << QFile::encodeName(path);
    const Outcome outcome = runCli(arguments, tree.root());

    // The window's controller, with scripted dialogs and its own settings file in a temporary
    // store.
    ScriptedDialogs dialogs;
    QTemporaryDir store;
    Settings settings(store.filePath("s.conf"));
    Controller controller(dialogs, settings, store.path(), YieldFn());
    controller.outputFolderEdited(output);
    controller.setTrailingOnly(trailingOnly);
    // A "^" match puts "R/" before each path, and expand turns it into the absolute path. For
    // example, "in" becomes "<root>/in", because the window receives absolute dropped paths.
    controller.dropPaths(tree.expand(QStringList(paths).replaceInStrings(QRegularExpression("^"), "R/")));
    // Adds zeros when zeros is positive. The next loop removes one zero at a time, up to -zeros
    // times, and stops early once some number has no leading zero, as in the window.
    for (int i = 0; i < zeros; ++i)
        controller.addZero();
    // As the window lets it: while the widest number has a zero to spare.
    for (int i = 0; i > zeros && controller.preview().plan().everyNumberStartsWithZero(); --i)
        controller.removeZero();

    QStringList window;
    // Preview positions run from 1 to count(). Each line is "from -> to status", built the same
    // way as the program's JSON lines below.
    for (int position = 1; position <= controller.preview().count(); ++position)
        window << controller.preview().fromText(position) + " -> " + controller.preview().toText(position) + " "
                + statusName(controller.preview().check(position).status);
    QStringList cli;
    for (const QString &line : outcome.out) {
        const QJsonObject row = QJsonDocument::fromJson(line.toUtf8()).object();
        cli << row["from"].toString() + " -> " + row["to"].toString() + " " + row["status"].toString();
    }
    // A non-empty window list keeps the comparison from passing with nothing on either side.
    QVERIFY(!window.isEmpty());
    QCOMPARE(cli, window);
}

void TestCli::inPlaceAndUndo()
{
    // Renamed where they stand, listed among the runs, undone once.
    Tree tree;
    QTemporaryDir state;
    // The state folder is shared by every call in this test, so the journal the run writes is
    // found by --runs and --undo. The guard clears it again for the other tests.
    g_stateHome = state.path();
    const auto reset = qScopeGuard([] { g_stateHome.clear(); });
    const QStringList before = QDir(tree.filePath("pad")).entryList(QDir::Files, QDir::Name);

    // A dry run in place: Pic007 and Pic012 keep their names, so their rows are "unchanged", with
    // from equal to to. The widest number, from pad, has three digits, so Image1 becomes Image001.
    const Outcome dry = runCli({"-n", "--in-place", "pad", "in/Image1.bmp"}, tree.root());
    QCOMPARE(dry.out, tree.expand({row("unchanged", "R/pad/Pic007.jpg", "R/pad/Pic007.jpg"),
                                   row("unchanged", "R/pad/Pic012.jpg", "R/pad/Pic012.jpg"),
                                   row("new", "R/in/Image1.bmp", "R/in/Image001.bmp")}));
    // The dry run makes no journal: no folder appears in the state home.
    QVERIFY(!QDir(state.path()).exists("zerofold"));

    const Outcome ran = runCli({"--in-place", "--json", "in"}, tree.root());
    QCOMPARE(ran.exitCode, 0);
    QCOMPARE(QDir(tree.filePath("in")).entryList(QDir::Files, QDir::Name),
             (QStringList{"Image001.bmp", "Image023.bmp", "Image111.bmp", "readme.txt"}));
    QCOMPARE(ran.out.first(),
             tree.expand({R"({"from":"R/in/Image1.bmp","to":"R/in/Image001.bmp","status":"new","result":"renamed","reason":""})"})
                 .first());

    // Exactly one run is listed, the in-place run just done, and it is not yet undone.
    const Outcome runs = runCli({"--runs", "--json"}, tree.root());
    QCOMPARE(runs.out.size(), 1);
    const QJsonObject listed = QJsonDocument::fromJson(runs.out[0].toUtf8()).object();
    QCOMPARE(listed["run"].toString(), QStringLiteral("1"));
    QCOMPARE(listed["mode"].toString(), QStringLiteral("in place"));
    QCOMPARE(listed["rows"].toInt(), 4); // two of them in in/sub
    QCOMPARE(listed["undone"].toString(), QStringLiteral("not undone"));

    // "--undo" without a number undoes that run; all 4 rows are undone, and the summary is the
    // only line on standard error.
    const Outcome undone = runCli({"--undo", "--json"}, tree.root());
    QCOMPARE(undone.exitCode, 0);
    QCOMPARE(undone.out.size(), 4);
    QCOMPARE(QJsonDocument::fromJson(undone.out[0].toUtf8()).object()["result"].toString(), QStringLiteral("undone"));
    QCOMPARE(undone.err, QStringList{"run 1: 4 undone, 0 kept"});
    QCOMPARE(QDir(tree.filePath("in")).entryList(QDir::Files, QDir::Name),
             (QStringList{"Image1.bmp", "Image111.bmp", "Image23.bmp", "readme.txt"}));
    QCOMPARE(QDir(tree.filePath("pad")).entryList(QDir::Files, QDir::Name), before);

    // Undoing the same run twice, or a run that does not exist, exits with 2 and a single error
    // line.
    const Outcome again = runCli({"--undo=1"}, tree.root());
    QCOMPARE(again.exitCode, 2);
    QCOMPARE(again.err, QStringList{"zerofold-cli: Run 1 was undone already."});
    QCOMPARE(runCli({"--undo=9"}, tree.root()).err, QStringList{"zerofold-cli: There is no run 9 to undo."});
}

void TestCli::failedSyncFailsEveryRow_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("table") << false;
    QTest::newRow("json") << true;
}

void TestCli::failedSyncFailsEveryRow()
{
    // Every written row waits for the sync that saves it: when the sync
    // fails, each of them says so, in the table and in the JSON.
    QFETCH(bool, json);
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        QSKIP("strace is not installed (Debian package strace)");
    Tree tree;
    // Every syncfs call fails with EIO, since no "when" is given, and "-f" follows children too.
    // It goes in g_wrapper, the part runCli places first.
    g_wrapper = {QFile::encodeName(strace), "-f", "-o", "/dev/null", "-e", "inject=syncfs:error=EIO"};
    // The guard clears the wrapper, so the tests after this one run the program untraced.
    const auto reset = qScopeGuard([] { g_wrapper.clear(); });
    // Five files: three from in/ and two from pad/.
    QByteArrayList arguments{"-o", "out", "in/Image1.bmp", "in/Image23.bmp", "in/Image111.bmp", "pad"};
    if (json)
        arguments << "--json";
    const Outcome outcome = runCli(arguments, tree.root());
    // Killed by SIGKILL, or a PTRACE message on standard error, means strace could not trace here.
    if (outcome.exitCode == 1000 + SIGKILL || outcome.err.filter("PTRACE").size() > 0)
        QSKIP("strace cannot trace here");
    QCOMPARE(outcome.exitCode, 1);
    // Each of the five written rows is marked failed, because none of them was saved.
    QCOMPARE(outcome.out.size(), 5);
    const QString reason = QStringLiteral("not saved to disk: input/output error");
    for (const QString &line : outcome.out) {
        if (json) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            QCOMPARE(o["result"].toString(), QStringLiteral("failed"));
            QCOMPARE(o["reason"].toString(), reason);
        } else {
            QVERIFY2(line.startsWith("failed "), qPrintable(line));
        }
    }
    // Each failed row names the same reason on standard error, five lines in all, before the
    // summary "5 rows: 5 failed".
    QCOMPARE(outcome.err.filter(": " + reason).size(), 5);
    QVERIFY2(outcome.err.last().startsWith("5 rows: 5 failed"), qPrintable(outcome.err.join('\n')));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
