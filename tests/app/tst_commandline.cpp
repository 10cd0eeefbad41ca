// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's command line: FILE arguments listed as a drop would, --help
// and --version without a display, one line and exit code 1 when the display
// does not answer.
#include "app/commandline.h"
#include "controller/controller.h"
#include "support/controllerfixture.h"
#include "support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using Kind = ScriptedDialogs::Kind;

namespace {

// A display number no X server listens on.
QString silentDisplay()
{
    // X servers listen on sockets named /tmp/.X11-unix/X<n>; the first number from 99 upward with
    // no such socket is taken.
    for (int n = 99; n < 200; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    // When every number up to 199 has a socket, :199 is used anyway.
    return QStringLiteral(":199");
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void absolute_data();
    void absolute();
    void opensAsDrop();
    void process_data();
    void process();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("error");

    QTest::newRow("files") << QStringList{"a1.txt", "/t/b2.txt"} << false << false
                           << QStringList{"a1.txt", "/t/b2.txt"} << false;
    QTest::newRow("help/short") << QStringList{"-h"} << true << false << QStringList{} << false;
    // --help is set, and the file given before it is still kept.
    QTest::newRow("help/long") << QStringList{"a1.txt", "--help"} << true << false << QStringList{"a1.txt"}
                               << false;
    QTest::newRow("version") << QStringList{"--version"} << false << true << QStringList{} << false;
    // After "--" every argument is a file, even one shaped like an option.
    QTest::newRow("dashDash/namesAnOption") << QStringList{"--", "--version"} << false << false
                                            << QStringList{"--version"} << false;
    // An unknown option sets an error, yet the file after it is still collected.
    QTest::newRow("unknown") << QStringList{"--bogus", "a1.txt"} << false << false << QStringList{"a1.txt"}
                             << true;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(QStringList, files);
    QFETCH(bool, error);

    // The first entry stands for the program's own name, as in argv, and is never taken as a file.
    const WindowCommandLine line = parseWindowCommandLine(QStringList{"Zerofold"} + arguments);
    QCOMPARE(line.help, help);
    QCOMPARE(line.version, version);
    QCOMPARE(line.files, files);
    QCOMPARE(!line.error.isEmpty(), error);
}

void TestCommandLine::absolute_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    QTest::newRow("relative") << "a1.txt" << "/home/u/a1.txt";
    // A leading "./" is dropped when the name is joined to the folder.
    QTest::newRow("dot") << "./sub/a1.txt" << "/home/u/sub/a1.txt";
    // ".." is left to the kernel: after a link it leads elsewhere.
    QTest::newRow("dotDot") << "../v/a1.txt" << "/home/u/../v/a1.txt";
    // Repeated separators collapse, and an absolute name ignores the folder.
    QTest::newRow("absolute") << "/t//b2.txt" << "/t/b2.txt";
    // A trailing separator is removed.
    QTest::newRow("folder") << "sub/" << "/home/u/sub";
}

void TestCommandLine::absolute()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // "/home/u" serves only as text to join onto; the folder need not exist.
    QCOMPARE(absolutePaths({file}, "/home/u"), QStringList{expected});
}

void TestCommandLine::opensAsDrop()
{
    ControllerFixture fx;
    ByteNamesDir tree;
    // The last name holds a byte that is not valid UTF-8, so it cannot be passed on as text
    // unchanged.
    for (const QByteArray name : {"a1.txt", "b22.txt", "sub/c3.txt", "img\xff" "4.bmp"})
        QVERIFY(tree.make(name));
    // Arguments reach the program as text; bytes that are not text become U+FFFD.
    const QStringList files{"a1.txt", tree.path() + "/b22.txt", "sub", QFile::decodeName("img\xff" "4.bmp")};

    // "sub" names a folder, and the last argument, once decoded, no longer matches the file on
    // disk.
    openFromCommandLine(fx.controller, files, tree.path());
    // openFromCommandLine only queues the opening; nothing is listed until events are processed.
    QCOMPARE(fx.controller.files().count(), 0); // not before the event loop runs
    QCoreApplication::processEvents();

    const QString p = tree.path();
    // The folder brings in its file, and the undecodable name is not listed.
    QCOMPARE(fx.controller.files().items().toStringList(), (QStringList{p + "/a1.txt", p + "/b22.txt", p + "/sub/c3.txt"}));
    QCOMPARE(fx.controller.preview().count(), 3);
    const QStringList messages = fx.dialogs.texts(Kind::Message);
    QCOMPARE(messages.size(), 1);
    // The one message names the missing file, with the replaced byte shown as \xFF.
    QVERIFY2(messages[0].endsWith(p + "/img\\xFF4.bmp"), qPrintable(messages[0]));
}

void TestCommandLine::process_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // set on top of a display-less one
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // start of standard output
    QTest::addColumn<QStringList>("err"); // on standard error: the first line, in part, and the lines after

    // Looked up once, so the expected text and the environment name the same display.
    const QString display = silentDisplay();
    // The build names the program Zerofold, and it says so as called.
    QTest::newRow("version/noDisplay") << QStringList{"--version"} << QStringList{} << 0
                                       << "Zerofold " ZEROFOLD_VERSION "\nCopyright (C) 2026 The Zerofold developers\n"
                                          "License GPLv3+" << QStringList();
    QTest::newRow("help/noDisplay") << QStringList{"--help"} << QStringList{} << 0
                                    << "Usage: Zerofold [options] [FILE...]\n" << QStringList();
    // With no display variable set at all, the program says none was found and exits with 1.
    QTest::newRow("display/none") << QStringList{"a1.txt"} << QStringList{} << 1 << ""
                                  << QStringList{"none was found"};
    // What was tried, then Qt's own reason.
    QTest::newRow("display/silent") << QStringList{"a1.txt"} << QStringList{"DISPLAY=" + display} << 1 << ""
                                    << QStringList{"Zerofold cannot open its window (tried DISPLAY=" + display + "). Qt says:",
                                                   "qt.qpa.xcb: could not connect to display " + display};
    QTest::newRow("display/noPlugin") << QStringList{"a1.txt"} << QStringList{"QT_QPA_PLATFORM=nosuchplatform"} << 1
                                      << "" << QStringList{"(tried QT_QPA_PLATFORM=nosuchplatform)",
                                                           "Could not find the Qt platform plugin \"nosuchplatform\""};
    // With the offscreen platform a window could open, so exit code 2 comes from the bad option
    // alone.
    QTest::newRow("usage/unknownOption") << QStringList{"--bogus"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
                                         << 2 << "" << QStringList{"Zerofold: Unknown option 'bogus'"};
}

void TestCommandLine::process()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QStringList, err);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every row starts without any display settings inherited from the test's own session.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QTemporaryDir runtime; // private, so Qt has nothing to warn about
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // section splits at the first "=": "QT_QPA_PLATFORM=offscreen" gives the name
    // "QT_QPA_PLATFORM" and the value "offscreen", and any later "=" stays in the value.
    for (const QString &setting : std::as_const(environment))
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZEROFOLD_PROGRAM), arguments);
    // Fails the row if the program has not finished within a minute.
    QVERIFY(program.waitForFinished(60000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());
    // An empty expected output means the program must print nothing at all to standard output.
    if (out.isEmpty())
        QCOMPARE(stdOut, QString());
    else
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    // Blank lines are dropped, so a trailing newline adds no empty line.
    const QStringList lines = stdErr.split('\n', Qt::SkipEmptyParts);
    // Standard error is empty exactly when the row expects nothing there.
    QCOMPARE(lines.isEmpty(), err.isEmpty());
    for (qsizetype i = 0; i < err.size(); ++i) {
        // Qt's lines come in its order, after the one of ours.
        const qsizetype at = i == 0 ? 0 : lines.indexOf(QRegularExpression(".*" + QRegularExpression::escape(err[i]) + ".*"));
        // at >= 0 guards the lookup, since indexOf gives -1 when no line matches.
        QVERIFY2(at >= 0 && lines[at].contains(err[i]), qPrintable(stdErr));
    }
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
