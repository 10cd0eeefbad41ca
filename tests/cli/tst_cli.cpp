// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// zerofold-cli on small real trees: the program itself is run, its
// arguments passed as bytes, and its rows, messages, exit codes and the
// files it leaves compared; and its To paths and statuses against the
// window's controller on the same list.
#include "controller/controller.h"
#include "core/settings.h"
#include "support/files.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Outcome
{
    int exitCode = -1;
    QStringList out; // lines of standard output
    QStringList err; // lines of standard error
    QStringList settingsFiles; // left in its own home and configuration folders
};

QStringList lines(const QByteArray &text)
{
    QStringList split = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (!split.isEmpty() && split.last().isEmpty())
        split.removeLast();
    return split;
}

// Runs zerofold-cli in `folder` with these argument bytes, its output
// caught in files so neither pipe can fill up, with a home and a
// configuration folder of its own.
Outcome runCli(const QByteArrayList &arguments, const QString &folder)
{
    QTemporaryDir caught;
    const QString home = caught.filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    std::vector<QByteArray> environment{"HOME=" + QFile::encodeName(home),
                                        "XDG_CONFIG_HOME=" + QFile::encodeName(home + "/.config")};
    std::vector<char *> envp;
    for (QByteArray &setting : environment)
        envp.push_back(setting.data());
    for (char **setting = environ; *setting; ++setting)
        if (!QByteArray(*setting).startsWith("HOME=") && !QByteArray(*setting).startsWith("XDG_CONFIG_HOME="))
            envp.push_back(*setting);
    envp.push_back(nullptr);
    const QByteArray outPath = QFile::encodeName(caught.filePath(QStringLiteral("out")));
    const QByteArray errPath = QFile::encodeName(caught.filePath(QStringLiteral("err")));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(folder).constData());
    const QByteArray program(ZEROFOLD_CLI);
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    Outcome outcome;
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0
        && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = lines(readFile(QFile::decodeName(outPath)));
    outcome.err = lines(readFile(QFile::decodeName(errPath)));
    QDirIterator left(home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (left.hasNext())
        outcome.settingsFiles << left.next();
    outcome.settingsFiles.removeOne(home + QStringLiteral("/.config"));
    return outcome;
}

// A tree of inputs, one of them (in bytes/) named in bytes that are not
// text, and an empty output folder. Paths in expectations are relative to it, written
// with "R/" in front.
struct Tree
{
    ByteNamesDir dir;
    Tree()
    {
        for (const char *name : {"in/Image1.bmp", "in/Image23.bmp", "in/Image111.bmp", "in/readme.txt",
                                 "bytes/img\xff" "7.bmp", "bytes/Image8.bmp", "in/sub/Note7.txt", "in/sub/Note365.txt",
                                 "in/sub/deeper/Image5.BMP", "pad/Pic007.jpg", "pad/Pic012.jpg",
                                 "twice/Image1.bmp", "odd/say \"hi\" \\ 1.txt", "out/"})
            QVERIFY(dir.make(name));
    }
    QString root() const { return dir.path(); }
    QString filePath(const QString &relative) const { return root() + QLatin1Char('/') + relative; }
    QStringList expand(QStringList texts) const
    {
        for (QString &text : texts)
            text.replace(QStringLiteral("R/"), root() + QLatin1Char('/'));
        return texts;
    }
    QStringList outputFiles() const
    {
        return QDir(filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    }
};

QString row(const char *word, const char *from, const char *to)
{
    return QString::fromLatin1(word).leftJustified(12) + QLatin1String(from) + QStringLiteral(" -> ")
        + QLatin1String(to);
}

QString json(const char *from, const char *to, const char *status)
{
    return QStringLiteral(R"({"from":"%1","to":"%2","status":"%3"})")
        .arg(QLatin1String(from), QLatin1String(to), QLatin1String(status));
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void dryRun_data();
    void dryRun();
    void run_data();
    void run();
    void progressOnlyOnATerminal();
    void badUsage_data();
    void badUsage();
    void sameAsWindow_data();
    void sameAsWindow();
};

void TestCli::dryRun_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("table/folderAsDrop")
        << QByteArrayList{"-n", "in", "-o", "out"}
        << QStringList{row("new", "R/in/Image1.bmp", "R/out/Image001.bmp"),
                       row("new", "R/in/Image111.bmp", "R/out/Image111.bmp"),
                       row("new", "R/in/Image23.bmp", "R/out/Image023.bmp"),
                       row("new", "R/in/sub/Note365.txt", "R/out/Note365.txt"),
                       row("new", "R/in/sub/Note7.txt", "R/out/Note007.txt"),
                       row("new", "R/in/sub/deeper/Image5.BMP", "R/out/Image005.BMP")}
        << 0;
    QTest::newRow("table/noOutputPlansIntoCurrentFolder")
        << QByteArrayList{"--dry-run", "in/Image1.bmp", "in/Image23.bmp"}
        << QStringList{row("new", "R/in/Image1.bmp", "R/Image01.bmp"),
                       row("new", "R/in/Image23.bmp", "R/Image23.bmp")}
        << 0;
    QTest::newRow("json/rows") << QByteArrayList{"-n", "--json", "in/Image1.bmp", "in/Image23.bmp", "-o", "out"}
                               << QStringList{json("R/in/Image1.bmp", "R/out/Image01.bmp", "new"),
                                              json("R/in/Image23.bmp", "R/out/Image23.bmp", "new")}
                               << 0;
    QTest::newRow("json/escaped") << QByteArrayList{"-n", "--json", "odd", "-o", "out"}
                                  << QStringList{json(R"(R/odd/say \"hi\" \\ 1.txt)",
                                                      R"(R/out/say \"hi\" \\ 1.txt)", "new")}
                                  << 0;
    QTest::newRow("zeros/add") << QByteArrayList{"-n", "--json", "-z", "2", "in/Image1.bmp", "in/Image23.bmp",
                                                 "-o", "out"}
                               << QStringList{json("R/in/Image1.bmp", "R/out/Image0001.bmp", "new"),
                                              json("R/in/Image23.bmp", "R/out/Image0023.bmp", "new")}
                               << 0;
    QTest::newRow("zeros/removeOne") << QByteArrayList{"-n", "--json", "--zeros=-1", "pad", "-o", "out"}
                                     << QStringList{json("R/pad/Pic007.jpg", "R/out/Pic07.jpg", "new"),
                                                    json("R/pad/Pic012.jpg", "R/out/Pic12.jpg", "new")}
                                     << 0;
    // No number loses a digit that is not a leading zero.
    QTest::newRow("zeros/removeMoreThanThereAre")
        << QByteArrayList{"-n", "--json", "-z-5", "pad", "-o", "out"}
        << QStringList{json("R/pad/Pic007.jpg", "R/out/Pic7.jpg", "new"),
                       json("R/pad/Pic012.jpg", "R/out/Pic12.jpg", "new")}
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
    QTest::newRow("exit/clash") << QByteArrayList{"-n", "in/Image1.bmp", "twice/Image1.bmp", "-o", "out"}
                                << QStringList{row("new", "R/in/Image1.bmp", "R/out/Image1.bmp"),
                                               row("clash", "R/twice/Image1.bmp", "R/out/Image1.bmp")}
                                << 1;
    QTest::newRow("exit/missingSource") << QByteArrayList{"-n", "in/Image1.bmp", "in/Image2.bmp", "-o", "out"}
                                        << QStringList{row("new", "R/in/Image1.bmp", "R/out/Image1.bmp"),
                                                       row("not a file", "R/in/Image2.bmp", "R/out/Image2.bmp")}
                                        << 1;
    QTest::newRow("exit/outputMissing") << QByteArrayList{"-n", "in/Image1.bmp", "-o", "nowhere"}
                                        << QStringList{row("new", "R/in/Image1.bmp", "R/nowhere/Image1.bmp")}
                                        << 1;
    QTest::newRow("quiet") << QByteArrayList{"-nq", "in", "-o", "out"} << QStringList{} << 0;
}

void TestCli::dryRun()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, out);
    QFETCH(int, exitCode);
    Tree tree;

    const Outcome outcome = runCli(arguments, tree.root());
    QCOMPARE(outcome.out, tree.expand(out));
    QCOMPARE(outcome.settingsFiles, QStringList());
    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(tree.outputFiles(), QStringList());
    // A refusal is named on standard error, each row on a line of its own.
    for (const QString &line : outcome.out) {
        const QString from = line.mid(12).section(QStringLiteral(" -> "), 0, 0);
        if (line.startsWith(QLatin1String("clash")) || line.startsWith(QLatin1String("not a file")))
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
    QTest::addColumn<bool>("readOnlyAtTo");   // out/Image23.bmp is there, read-only

    QTest::newRow("writes") << QByteArrayList{"in/Image1.bmp", "in/Image23.bmp", "-o", "out"}
                            << QStringList{"Image01.bmp", "Image23.bmp"} << 0 << QStringList{} << false;
    // The first in list order is written, the later one refused and named.
    QTest::newRow("exit/clash") << QByteArrayList{"-o", "out", "in/Image1.bmp", "twice/Image1.bmp"}
                                << QStringList{"Image1.bmp"} << 1
                                << QStringList{"not written: R/twice/Image1.bmp: R/in/Image1.bmp has the same"} << false;
    QTest::newRow("exit/readOnlyTarget") << QByteArrayList{"-o", "out", "in/Image1.bmp", "in/Image23.bmp"}
                                         << QStringList{"Image01.bmp", "Image23.bmp"} << 1
                                         << QStringList{"not written: R/in/Image23.bmp: a read-only file"} << true;
    QTest::newRow("exit/outputMissing") << QByteArrayList{"-o", "nowhere", "in/Image1.bmp"} << QStringList{} << 1
                                        << QStringList{"the output folder R/nowhere does not exist"} << false;
    QTest::newRow("exit/outputIsAFile") << QByteArrayList{"-o", "in/readme.txt", "in/Image1.bmp"} << QStringList{}
                                        << 1 << QStringList{"the output folder R/in/readme.txt is not a folder"}
                                        << false;
    // Refused by its bytes, never replaced by a look-alike; the rest is done.
    QTest::newRow("notText/argument") << QByteArrayList{"-o", "out", "bytes/img\xff" "7.bmp", "in/Image1.bmp"}
                                      << QStringList{"Image1.bmp"} << 1
                                      << QStringList{"not valid UTF-8 text: bytes/img\\xFF7.bmp"} << false;
    QTest::newRow("notText/output") << QByteArrayList{"-o", "out\xff", "in/Image1.bmp"} << QStringList{} << 1
                                    << QStringList{"the output folder out\\xFF is not valid UTF-8 text"} << false;
    QTest::newRow("notText/inFolder") << QByteArrayList{"-o", "out", "-e", "bmp", "bytes"}
                                      << QStringList{"Image8.bmp"} << 1
                                      << QStringList{"not valid UTF-8 text: R/bytes/img\\xFF7.bmp"} << false;
}

void TestCli::run()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, written);
    QFETCH(int, exitCode);
    QFETCH(QStringList, named);
    QFETCH(bool, readOnlyAtTo);
    Tree tree;
    const QString kept = tree.filePath("out/Image23.bmp");
    if (readOnlyAtTo) {
        QVERIFY(writeFile(kept, "kept"));
        QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0444) == 0);
    }

    const Outcome outcome = runCli(arguments, tree.root());
    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(tree.outputFiles(), written);
    QCOMPARE(outcome.settingsFiles, QStringList());
    for (const QString &text : tree.expand(named))
        QVERIFY2(outcome.err.filter(text).size() == 1, qPrintable(outcome.err.join('\n')));
    if (named.isEmpty())
        QCOMPARE(outcome.err.size(), 1); // the summary alone
    if (readOnlyAtTo)
        QCOMPARE(readFile(kept), QByteArray("kept"));
    for (const QString &line : outcome.out)
        QVERIFY2(line.startsWith(QLatin1String("written ")) || line.startsWith(QLatin1String("refused ")),
                 qPrintable(line));
}

void TestCli::progressOnlyOnATerminal()
{
    Tree tree;
    const QByteArray program(ZEROFOLD_CLI);
    const QByteArray folder = QFile::encodeName(tree.root());
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        QSKIP("no pseudo-terminal to be had here");
    if (pid == 0) {
        if (::chdir(folder.constData()) == 0)
            ::execl(program.constData(), program.constData(), "-n", "in", "-o", "out", nullptr);
        ::_exit(127);
    }
    QByteArray screen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, n);
    ::close(terminal);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // Drawn, cleared off its line before each row, and gone at the end.
    QVERIFY2(screen.contains("\rchecking  ["), screen.constData());
    QVERIFY2(screen.contains("\r\033[Knew "), screen.constData());
    QVERIFY2(screen.contains("6 rows: 6 new"), screen.constData());
}

void TestCli::badUsage_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("hint");

    QTest::newRow("noPath") << QByteArrayList{"-n"} << "no PATH given";
    QTest::newRow("noOutput") << QByteArrayList{"in"} << "--output DIR is needed";
    QTest::newRow("unknown/long") << QByteArrayList{"--colour", "in"} << "unknown option '--colour'";
    QTest::newRow("unknown/short") << QByteArrayList{"-nx", "in"} << "unknown option '-x'";
    QTest::newRow("value/missing") << QByteArrayList{"-n", "in", "-o"} << "-o needs a value";
    QTest::newRow("value/notANumber") << QByteArrayList{"-n", "-z", "two", "in"} << "not 'two'";
    QTest::newRow("value/onAFlag") << QByteArrayList{"--dry-run=yes", "in"} << "--dry-run takes no value";
    QTest::newRow("quietAndVerbose") << QByteArrayList{"-nqv", "in"} << "exclude each other";
}

void TestCli::badUsage()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, hint);
    Tree tree;

    const Outcome outcome = runCli(arguments, tree.root());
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

    QTest::newRow("folder") << QStringList{"in"} << 0;
    QTest::newRow("files/addZero") << QStringList{"in/Image1.bmp", "in/sub/Note7.txt", "in/readme.txt"} << 1;
    QTest::newRow("mixed/clash") << QStringList{"in/Image1.bmp", "pad", "twice/Image1.bmp", "odd"} << 0;
    QTest::newRow("padded/removeZero") << QStringList{"pad", "in/Image23.bmp"} << -2;
}

void TestCli::sameAsWindow()
{
    QFETCH(QStringList, paths);
    QFETCH(int, zeros);
    Tree tree;
    const QString output = tree.filePath("out");

    QByteArrayList arguments{"-n", "--json", "-z", QByteArray::number(zeros), "-o", QFile::encodeName(output)};
    for (const QString &path : paths)
        arguments << QFile::encodeName(path);
    const Outcome outcome = runCli(arguments, tree.root());

    ScriptedDialogs dialogs;
    QTemporaryDir store;
    Settings settings(store.filePath("s.conf"));
    Controller controller(dialogs, settings, store.path(), YieldFn());
    controller.outputFolderEdited(output);
    controller.dropPaths(tree.expand(QStringList(paths).replaceInStrings(QRegularExpression("^"), "R/")));
    for (int i = 0; i < zeros; ++i)
        controller.addZero();
    for (int i = 0; i > zeros; --i)
        controller.removeZero();

    QStringList window;
    for (int position = 1; position <= controller.preview().count(); ++position)
        window << controller.preview().fromText(position) + " -> " + controller.preview().toText(position) + " "
                + statusName(controller.preview().check(position).status);
    QStringList cli;
    for (const QString &line : outcome.out) {
        const QJsonObject row = QJsonDocument::fromJson(line.toUtf8()).object();
        cli << row["from"].toString() + " -> " + row["to"].toString() + " " + row["status"].toString();
    }
    QVERIFY(!window.isEmpty());
    QCOMPARE(cli, window);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
