// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/forkedchild.h"
#include "support/files.h"

namespace {
// The two separators the rows are run with; the other character is always plain text.
const QChar win = QLatin1Char('\\');
const QChar posix = QLatin1Char('/');

} // namespace

// Checks the path helpers: separator clean-up, folder and name parts, absolute paths, existence
// and folder probes, the desktop folder and the data folder lookup.
class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void normalizeSeparators_data();
    void normalizeSeparators();
    void parts_data();
    void parts();
    void absolutePath_data();
    void absolutePath();
    void absolutePathThroughLink();
    void probes_data();
    void probes();
    void probesWithoutAccess();
    void desktop();
    void dataFolder_data();
    void dataFolder();
};

// Rows give one separator and the result expected from normalizeSeparators, covering runs in the
// middle, leading runs, lone separators and empty input.
void TestPaths::normalizeSeparators_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // Windows: a leading run keeps exactly two separators (network paths).
    QTest::newRow("win/middle/two") << win << R"(C:\a\\b.txt)" << R"(C:\a\b.txt)";
    // Inside a path a run of two becomes one, but runs of three or four become two, not one.
    QTest::newRow("win/middle/three") << win << R"(C:\a\\\b.txt)" << R"(C:\a\\b.txt)";
    QTest::newRow("win/middle/four") << win << R"(C:\a\\\\b.txt)" << R"(C:\a\\b.txt)";
    QTest::newRow("win/middle/twoRuns") << win << R"(C:\\a\\b)" << R"(C:\a\b)";
    QTest::newRow("win/middle/trailing") << win << R"(D:\Out\\)" << R"(D:\Out\)";
    QTest::newRow("win/middle/none") << win << R"(C:\a\b.txt)" << R"(C:\a\b.txt)";
    // On Windows a single leading separator is doubled, and every longer leading run is cut to
    // two.
    QTest::newRow("win/leading/one") << win << R"(\Image01.bmp)" << R"(\\Image01.bmp)";
    QTest::newRow("win/leading/two") << win << R"(\\srv\\share\a)" << R"(\\srv\share\a)";
    QTest::newRow("win/leading/three") << win << R"(\\\srv\a)" << R"(\\srv\a)";
    QTest::newRow("win/only/one") << win << R"(\)" << R"(\\)";
    QTest::newRow("win/only/four") << win << R"(\\\\)" << R"(\\)";
    QTest::newRow("win/empty") << win << QString() << QString();
    // With '\\' as the separator, doubled slashes stay as they are.
    QTest::newRow("win/slashIsPlain") << win << "C:/a//b" << "C:/a//b";

    // POSIX: no network-path prefix, so a leading run becomes one.
    QTest::newRow("posix/middle/two") << posix << "/a//b.txt" << "/a/b.txt";
    // In the middle POSIX follows the Windows rule: three or four become two.
    QTest::newRow("posix/middle/three") << posix << "/a///b.txt" << "/a//b.txt";
    QTest::newRow("posix/middle/four") << posix << "/a////b.txt" << "/a//b.txt";
    QTest::newRow("posix/middle/relative") << posix << "a//b" << "a/b";
    QTest::newRow("posix/middle/none") << posix << "/a/b.txt" << "/a/b.txt";
    QTest::newRow("posix/leading/one") << posix << "/Image01.bmp" << "/Image01.bmp";
    // Any leading run becomes a single '/', whatever its length.
    QTest::newRow("posix/leading/two") << posix << "//srv//a" << "/srv/a";
    QTest::newRow("posix/leading/three") << posix << "///srv/a" << "/srv/a";
    QTest::newRow("posix/only/one") << posix << "/" << "/";
    QTest::newRow("posix/only/three") << posix << "///" << "/";
    QTest::newRow("posix/empty") << posix << QString() << QString();
    QTest::newRow("posix/backslashIsPlain") << posix << R"(/a\\b)" << R"(/a\\b)";
}

void TestPaths::normalizeSeparators()
{
    QFETCH(QChar, sep);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(::normalizeSeparators(path, sep), expected);
}

// Rows give the expected fileNamePart and folderPart: the folder ends with the last separator, a
// path without one has an empty folder, and a path ending in one has an empty name.
void TestPaths::parts_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("folder");

    QTest::newRow("win/file") << win << R"(C:\Pics\Image1.bmp)" << "Image1.bmp" << R"(C:\Pics\)";
    QTest::newRow("win/bare") << win << "Image1.bmp" << "Image1.bmp" << QString();
    QTest::newRow("win/endsInSep") << win << R"(C:\Pics\)" << QString() << R"(C:\Pics\)";
    QTest::newRow("win/network") << win << R"(\\srv\share\a.txt)" << "a.txt" << R"(\\srv\share\)";
    QTest::newRow("posix/file") << posix << "/home/u/Image1.bmp" << "Image1.bmp" << "/home/u/";
    QTest::newRow("posix/bare") << posix << "Image1.bmp" << "Image1.bmp" << QString();
    QTest::newRow("posix/endsInSep") << posix << "/home/u/" << QString() << "/home/u/";
    QTest::newRow("posix/root") << posix << "/" << QString() << "/";
    QTest::newRow("posix/backslashInName") << posix << R"(/tmp/a\b.txt)" << R"(a\b.txt)" << "/tmp/";
    // No 16-bit position limit: a last separator far beyond 32767.
    const QString deep = QString(40000, QLatin1Char('d')) + QLatin1Char('/');
    // The last separator sits at index 40000, so the split must work past any 16-bit position.
    QTest::newRow("posix/beyond16bit") << posix << deep + "x.txt" << "x.txt" << deep;
}

void TestPaths::parts()
{
    QFETCH(QChar, sep);
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, folder);
    QCOMPARE(fileNamePart(path, sep), fileName);
    QCOMPARE(folderPart(path, sep), folder);
    // For every row the folder followed by the name must give back the path unchanged.
    QCOMPARE(folderPart(path, sep) + fileNamePart(path, sep), path);
}

// Rows resolve against "/home/u": "." segments go, doubled separators merge, a trailing separator
// or "." is dropped except for the root, and ".." is kept as text.
void TestPaths::absolutePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("relative") << "a1.txt" << "/home/u/a1.txt";
    QTest::newRow("dot") << "./sub/./a1.txt" << "/home/u/sub/a1.txt";
    // ".." is not folded into the folder before it, because a link can make the result name
    // another file; absolutePathThroughLink shows this.
    QTest::newRow("dotDot/kept") << "../v/a1.txt" << "/home/u/../v/a1.txt";
    QTest::newRow("dotDot/afterFolder") << "/t/link/../x1.t" << "/t/link/../x1.t";
    QTest::newRow("absolute/doubled") << "/t//b2.txt" << "/t/b2.txt";
    QTest::newRow("trailing/separator") << "sub/" << "/home/u/sub";
    QTest::newRow("trailing/dot") << "/t/sub/." << "/t/sub";
    QTest::newRow("root") << "/" << "/";
}

void TestPaths::absolutePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(::absolutePath(path, "/home/u"), expected);
}

void TestPaths::absolutePathThroughLink()
{
    // L leads to D/sub, so L/../x1.t is D/x1.t to the kernel, not the x1.t
    // beside L that folding the text would name.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("D/sub"));
    QVERIFY(writeFile(dir.filePath("D/x1.t"), "in D"));
    QVERIFY(writeFile(dir.filePath("x1.t"), "beside L"));
    // L is a link to D/sub, so reading the returned path must give D/x1.t's "in D" and not the
    // "beside L" of the x1.t beside L.
    QVERIFY(QFile::link(dir.filePath("D/sub"), dir.filePath("L")));
    QCOMPARE(readFile(::absolutePath("L/../x1.t", dir.path())), QByteArray("in D"));
}

// Rows name a path under a temporary folder and whether pathExists and isFolder must hold for it.
void TestPaths::probes_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("folder");

    QTest::newRow("missing") << "nothing.txt" << false << false;
    QTest::newRow("missingInside") << "nowhere/nothing.txt" << false << false;
    // A path that goes on through a regular file as if it were a folder does not exist.
    QTest::newRow("throughFile") << "file.txt/x" << false << false;
    QTest::newRow("file") << "file.txt" << true << false;
    QTest::newRow("fileNonAscii") << "Bild ü 1.jpg" << true << false;
    QTest::newRow("folder") << "sub" << true << true;
    QTest::newRow("folderTrailingSep") << "sub/" << true << true;
    // Links are followed: a link to a folder counts as a folder, and a link to nothing counts as
    // missing.
    QTest::newRow("linkToFolder") << "linkToSub" << true << true;
    QTest::newRow("danglingLink") << "dangling" << false << false;
    // Regression: the text after a NUL was dropped, so "sub" was probed.
    QTest::newRow("nulInside") << QString("sub") + QChar(0) + "x" << false << false;
}

void TestPaths::probes()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    QFETCH(bool, folder);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("file.txt")));
    QVERIFY(writeFile(dir.filePath("Bild ü 1.jpg")));
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(QFile::link(dir.filePath("sub"), dir.filePath("linkToSub")));
    // The link's target "gone" is never made, so this link is left dangling.
    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));

    const QString path = dir.path() + QLatin1Char('/') + relative;
    QCOMPARE(pathExists(path), exists);
    QCOMPARE(isFolder(path), folder);
}

// The closed folder is 0700 and not owned by nobody, so a child running as nobody cannot search
// it: what lies inside reads as missing, while closed itself, reached through its open parent, is
// still a folder.
void TestPaths::probesWithoutAccess()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString closed = dir.filePath("closed");
    QVERIFY(QDir(dir.path()).mkdir("closed"));
    QVERIFY(QDir(closed).mkdir("sub"));
    QVERIFY(writeFile(closed + "/file.txt"));
    QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The temporary folder itself must be reachable by the child.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther));

    // runInChild gives no value when the child cannot switch to nobody, and the case is then
    // skipped.
    const std::optional<QString> answers = runInChild(ChildUser::Nobody, [&] {
        const auto yesNo = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
        // The answers come in a fixed order: the file exists, sub is a folder, closed is a folder.
        return yesNo(pathExists(closed + "/file.txt")) + ' ' + yesNo(isFolder(closed + "/sub"))
            + ' ' + yesNo(isFolder(closed));
    });
    if (!answers)
        QSKIP("could not drop to the nobody user to test a folder without access");
    QCOMPARE(*answers, QStringLiteral("no no yes"));
}

void TestPaths::desktop()
{
    const QString desktop = desktopFolder();
    // The desktop folder must end in exactly one native separator, not two.
    QVERIFY2(desktop.endsWith(nativeSeparator()), qPrintable(desktop));
    QVERIFY2(!desktop.endsWith(QString(2, nativeSeparator())), qPrintable(desktop));
    // It is specialFolderPath(0) with a separator added, and index 5 gives an empty string.
    QCOMPARE(desktop, specialFolderPath(0) + nativeSeparator());
    QCOMPARE(specialFolderPath(5), QString());
}

// Rows list the folders that get a Samples subfolder and the folder dataFolder must pick when
// given bin: bin when it has Samples or when neither does, share/zerofold when only that has
// Samples.
void TestPaths::dataFolder_data()
{
    QTest::addColumn<QStringList>("samplesIn");
    QTest::addColumn<QString>("expected");

    QTest::newRow("buildTree") << QStringList{"bin"} << "bin";
    QTest::newRow("installed") << QStringList{"share/zerofold"} << "share/zerofold";
    QTest::newRow("besideWins") << QStringList{"bin", "share/zerofold"} << "bin";
    QTest::newRow("neither") << QStringList{} << "bin";
}

void TestPaths::dataFolder()
{
    QFETCH(QStringList, samplesIn);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // bin is always made, so it exists in every row, even when it has no Samples.
    QVERIFY(QDir(dir.path()).mkdir("bin"));
    for (const QString &folder : samplesIn)
        QVERIFY(QDir(dir.path()).mkpath(folder + "/Samples"));
    // share/zerofold sits beside bin under the temporary folder, and expected is resolved against
    // that folder.
    QCOMPARE(::dataFolder(dir.filePath("bin")), dir.filePath(expected));
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
