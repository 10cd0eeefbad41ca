// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The breadth-first folder walk on real temporary trees.
#include "core/failure.h"
#include "folders/folders.h"
#include "support/scripteddialogs.h"

#include "support/forkedchild.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void makeFolders(const QString &root, const QStringList &relative)
{
    for (const QString &path : relative)
        QVERIFY2(QDir().mkpath(root + "/" + path), qPrintable(path));
}

// Walks from `root` + "/" and gives the entries relative to `root`, so that
// "" stands for the starting entry.
QStringList walkFrom(const QString &root, ScriptedDialogs &dialogs, Threads threads, int *yields = nullptr)
{
    QStringList folders{root + "/"};
    int count = 0;
    getSubDirectories2016(folders, true, dialogs.reporter(), [&] { ++count; }, threads);
    if (yields)
        *yields = count;
    QStringList relative;
    for (const QString &f : folders)
        relative << (f.startsWith(root + "/") ? f.mid(root.size() + 1) : "OUTSIDE:" + f);
    return relative;
}

} // namespace

class TestFolderWalk : public QObject
{
    Q_OBJECT

private slots:
    void breadthFirstOrder_data();
    void breadthFirstOrder();
    void missingStartStaysAndIsNotWalked();
    void linksNeverVisitTwice();
    void badNamesLeftOutWithTheirTrees();
    void noPathLengthLimit();
    void refusedFoldersLeftOut();
    void failuresUnderBothGuards();
};

void TestFolderWalk::breadthFirstOrder_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("order/B before D, then C")
        << QStringList{"B/C", "D"} << QStringList{"", "B/", "D/", "B/C/"};
    QTest::newRow("order/grouped by parent, level by level")
        << QStringList{"D/F", "B/C/G", "D/E", "B/C/H"}
        << QStringList{"", "B/", "D/", "B/C/", "D/E/", "D/F/", "B/C/G/", "B/C/H/"};
    QTest::newRow("order/by name regardless of case, then exactly")
        << QStringList{"b", "a", "A", "_z", "B10", "B9"}
        << QStringList{"", "_z/", "A/", "a/", "b/", "B10/", "B9/"};
    QTest::newRow("hidden/dot-folders are ordinary folders")
        << QStringList{".cache/x", "y"} << QStringList{"", ".cache/", "y/", ".cache/x/"};
    QTest::newRow("empty/no sub-folders") << QStringList{} << QStringList{""};
}

void TestFolderWalk::breadthFirstOrder()
{
    QFETCH(QStringList, tree);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    makeFolders(dir.path() + "/A", tree + QStringList{"."});
    // Files beside the folders are not folders.
    QFile(dir.path() + "/A/file").open(QIODevice::WriteOnly);

    // Read one after another, or ahead on helper threads: the same order.
    for (const Threads threads : {Threads::None, Threads::ReadAhead}) {
        ScriptedDialogs dialogs;
        int yields = 0;
        QCOMPARE(walkFrom(dir.path() + "/A", dialogs, threads, &yields), expected);
        QCOMPARE(dialogs.shown.size(), 0);
        // Between items: at least once per folder listed and once per one found.
        QVERIFY2(yields >= 2 * expected.size() - 1, qPrintable(QString::number(yields)));
    }
}

void TestFolderWalk::missingStartStaysAndIsNotWalked()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    QStringList folders{dir.path() + "/missing/", dir.path() + "/"};
    QVERIFY(QDir().mkpath(dir.path() + "/sub"));
    getSubDirectories2016(folders, true, dialogs.reporter(), {});
    QCOMPARE(folders, (QStringList{dir.path() + "/missing/", dir.path() + "/", dir.path() + "/sub/"}));
}

void TestFolderWalk::linksNeverVisitTwice()
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/A";
    makeFolders(dir.path(), {"A/B/C", "A/D", "Outside/Y"});
    makeLink(a, a + "/B/C/up");             // a loop back to the start
    makeLink(a + "/B", a + "/E");           // a second way to B
    makeLink(dir.path() + "/Outside", a + "/L"); // a folder elsewhere
    makeLink(a + "/B/C", a + "/D/again");   // a deeper second way to C

    for (const Threads threads : {Threads::None, Threads::ReadAhead}) {
        ScriptedDialogs dialogs;
        QCOMPARE(walkFrom(a, dialogs, threads), (QStringList{"", "B/", "D/", "L/", "B/C/", "L/Y/"}));
    }
}

void TestFolderWalk::badNamesLeftOutWithTheirTrees()
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/A";
    const QStringList bad{QString("tab\tname"), QString("what?"), QString("c1") + QChar(0x85)};
    for (const QString &name : bad)
        makeFolders(a, {name + "/below"});
    makeFolders(a, {QString::fromUtf8("caf\xc3\xa9 \xe2\x80\x99s/below")});
    // Name bytes that are not UTF-8.
    const QByteArray raw = QFile::encodeName(a) + "/raw\xff";
    QVERIFY(::mkdir(raw.constData(), 0755) == 0);

    ScriptedDialogs dialogs;
    const QStringList walked = walkFrom(a, dialogs, Threads::None);
    QVERIFY(::rmdir(raw.constData()) == 0); // the fixture's clean-up cannot name it
    const QString good = QString::fromUtf8("caf\xc3\xa9 \xe2\x80\x99s/");
    QCOMPARE(walked, (QStringList{"", good, good + "below/"}));
}

void TestFolderWalk::noPathLengthLimit()
{
    // A chain of 200-byte names, far longer than the kernel takes a path at
    // once; made relative to open folders, since the full paths cannot be
    // used whole.
    QTemporaryDir dir;
    const QString name(200, QLatin1Char('n'));
    const QByteArray encodedName = QFile::encodeName(name);
    int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int level = 0; level < 25; ++level) {
        QVERIFY(::mkdirat(fd, encodedName.constData(), 0755) == 0);
        const int next = ::openat(fd, encodedName.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        QVERIFY(next >= 0);
        fd = next;
    }
    ::close(fd);

    ScriptedDialogs dialogs;
    QStringList folders{dir.path() + "/"};
    getSubDirectories2016(folders, true, dialogs.reporter(), {});
    QProcess::execute("rm", {"-rf", dir.path()});

    // Every folder is there, at any depth.
    QString path = dir.path() + "/";
    for (int level = 0; level < 25; ++level)
        path += name + "/";
    QCOMPARE(folders.size(), 26);
    QCOMPARE(folders.last(), path);
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestFolderWalk::refusedFoldersLeftOut()
{
    // nobody must reach the tree, so it lives in a folder that all may enter.
    QTemporaryDir dir(QDir::tempPath() + "/zf-walk-XXXXXX");
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString r = dir.path() + "/R";
    makeFolders(r, {"a/x", "b/y", "c", "d/e/f", "d/g", "h"});
    for (const char *closed : {"a", "c", "d/e"})
        QVERIFY(::chmod(QFile::encodeName(r + "/" + closed).constData(), 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(r + "/h").constData(), 0111) == 0); // enter, not list
    QVERIFY(QDir().mkpath(dir.path() + "/closedstart/sub"));
    QVERIFY(::chmod(QFile::encodeName(dir.path() + "/closedstart").constData(), 0) == 0);

    const std::optional<QString> result = runInChild(ChildUser::Nobody, [&] {
        QStringList out;
        for (const Threads threads : {Threads::None, Threads::ReadAhead}) {
            ScriptedDialogs dialogs;
            out << walkFrom(r, dialogs, threads);
            QStringList closedStart{dir.path() + "/closedstart/"};
            getSubDirectories2016(closedStart, true, dialogs.reporter(), {}, threads);
            out << "|" << closedStart << QString::number(dialogs.shown.size()) << "||";
        }
        return out.join('\n');
    });
    for (const char *closed : {"a", "c", "d/e", "h"})
        ::chmod(QFile::encodeName(r + "/" + closed).constData(), 0755);
    ::chmod(QFile::encodeName(dir.path() + "/closedstart").constData(), 0755);
    if (!result)
        QSKIP("cannot drop privileges to nobody (setresuid 65534) in this environment");

    // Refused folders go with everything below them; their siblings stay;
    // a refused starting folder leaves the list empty; nothing is shown.
    const QStringList once{"", "b/", "d/", "b/y/", "d/g/", "|", "0", "||"};
    QCOMPARE(result->split('\n'), once + once);
}

void TestFolderWalk::failuresUnderBothGuards()
{
    // A yield that always fails: before the first listing the report shows
    // it and the walk goes on; inside the listing it ends that entry
    // silently, and the entry stays in the list.
    QTemporaryDir dir;
    makeFolders(dir.path(), {"A/B", "A/C"});
    ScriptedDialogs dialogs;
    QStringList folders{dir.path() + "/A/"};
    getSubDirectories2016(folders, true, dialogs.reporter(), [] { throw Failure("yield failed"); });
    QCOMPARE(folders, QStringList{dir.path() + "/A/"});
    QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::ErrorReport),
             QStringList{errorReportText("yield failed", kFolderWalkLocation, 114)});
}

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_folderwalk.moc"
