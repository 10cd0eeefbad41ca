// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The collect stage shared by a drop, Add All and zerofold-cli: what a list
// of paths gives, each file once, and what it leaves out and names.
#include "folders/collect.h"
#include "support/files.h"
#include "support/forkedchild.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <sys/stat.h>

class TestCollect : public QObject
{
    Q_OBJECT

private slots:
    void eachFileOnce_data();
    void eachFileOnce();
    void unreadableFoldersNamed();
    void vanishedFoldersNamed_data();
    void vanishedFoldersNamed();
    void outputFolderLeftOut_data();
    void outputFolderLeftOut();
};

namespace {

struct Collected
{
    QStringList files;
    CollectNotes notes;
};

Collected collect(const QStringList &paths, Threads threads = Threads::None)
{
    Collected out;
    CollectHooks hooks;
    hooks.take = [&out](PathList &&files) { out.files += files.toStringList(); };
    hooks.threads = threads;
    out.notes = collectPaths(paths, QStringLiteral("*.*"), hooks);
    return out;
}

// Left out folders by their error numbers' names: "T/b/: ENOENT".
QStringList unreadableLines(const QTemporaryDir &dir, const CollectNotes &notes)
{
    QStringList lines;
    for (const UnreadableFolder &folder : notes.unreadable)
        lines << folder.path.mid(dir.path().size() + 1) + ": " + QString::fromLatin1(strerrorname_np(folder.error));
    return lines;
}

// T/a1.txt, T/~lock5.txt, T/S/b2.txt, T/S/D/c3.txt, and L, a link to T/S.
void makeTree(const QTemporaryDir &dir)
{
    makeFile(dir.filePath("T/a1.txt"));
    makeFile(dir.filePath("T/~lock5.txt"));
    makeFile(dir.filePath("T/S/b2.txt"));
    makeFile(dir.filePath("T/S/D/c3.txt"));
    QVERIFY(QFile::link(dir.filePath("T/S"), dir.filePath("L")));
}

QStringList under(const QTemporaryDir &dir, const QStringList &relative)
{
    QStringList out;
    for (const QString &r : relative)
        out << dir.filePath(r);
    return out;
}

} // namespace

void TestCollect::eachFileOnce_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("tree/ownFilesFirst") << QStringList{"T"} << QStringList{"T/a1.txt", "T/S/b2.txt", "T/S/D/c3.txt"};
    // Dropped files go in untested, a missing one too, and one that its
    // folder's loading leaves out for its "~".
    QTest::newRow("files/asGiven") << QStringList{"gone4.txt", "T/~lock5.txt", "T/a1.txt"}
                                   << QStringList{"gone4.txt", "T/~lock5.txt", "T/a1.txt"};
    QTest::newRow("twice/file") << QStringList{"T/a1.txt", "T/a1.txt"} << QStringList{"T/a1.txt"};
    QTest::newRow("twice/folder") << QStringList{"T", "T/"} << QStringList{"T/a1.txt", "T/S/b2.txt", "T/S/D/c3.txt"};
    QTest::newRow("twice/subFolderAfter") << QStringList{"T", "T/S"}
                                          << QStringList{"T/a1.txt", "T/S/b2.txt", "T/S/D/c3.txt"};
    QTest::newRow("twice/subFolderBefore") << QStringList{"T/S", "T"}
                                           << QStringList{"T/S/b2.txt", "T/S/D/c3.txt", "T/a1.txt"};
    QTest::newRow("twice/fileInAFolder") << QStringList{"T/S/b2.txt", "T", "T/a1.txt"}
                                         << QStringList{"T/S/b2.txt", "T/a1.txt", "T/S/D/c3.txt"};
    // A link into a tree already walked adds nothing.
    QTest::newRow("twice/linkToAFolder") << QStringList{"T", "L"} << QStringList{"T/a1.txt", "T/S/b2.txt", "T/S/D/c3.txt"};
    // A file by its place, its folder and name, however it is reached; the
    // first way it was met is the one listed.
    QTest::newRow("place/throughDotDot") << QStringList{"T/a1.txt", "T/../T/a1.txt", "T/S/../a1.txt"}
                                         << QStringList{"T/a1.txt"};
    QTest::newRow("place/throughLinkedFolder") << QStringList{"L/b2.txt", "T/S/b2.txt"} << QStringList{"L/b2.txt"};
    QTest::newRow("place/givenThenInAFolder") << QStringList{"L/b2.txt", "T"}
                                              << QStringList{"L/b2.txt", "T/a1.txt", "T/S/D/c3.txt"};
    QTest::newRow("place/inAFolderThenGiven") << QStringList{"T", "L/b2.txt", "L/../a1.txt"}
                                              << QStringList{"T/a1.txt", "T/S/b2.txt", "T/S/D/c3.txt"};
    // Two names of one file are two places: each is listed.
    QTest::newRow("place/hardLinksApart") << QStringList{"T/a1.txt", "H/a1.txt"} << QStringList{"T/a1.txt", "H/a1.txt"};
    QTest::newRow("place/missingFileByText") << QStringList{"gone4.txt", "./gone4.txt", "X/gone5.txt", "X/gone5.txt"}
                                             << QStringList{"gone4.txt", "X/gone5.txt"};
}

void TestCollect::eachFileOnce()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    makeTree(dir);
    QVERIFY(QDir(dir.path()).mkdir("H"));
    QCOMPARE(::link(QFile::encodeName(dir.filePath("T/a1.txt")).constData(),
                    QFile::encodeName(dir.filePath("H/a1.txt")).constData()),
             0);

    for (const Threads threads : {Threads::None, Threads::ReadAhead}) {
        const Collected got = collect(under(dir, paths), threads);
        QCOMPARE(got.files, under(dir, files));
        QCOMPARE(got.notes.lostNames, QList<QByteArray>());
        QCOMPARE(got.notes.unreadable.size(), 0);
    }
}

void TestCollect::unreadableFoldersNamed()
{
    QTemporaryDir dir;
    makeFile(dir.filePath("T/a1.txt"));
    makeFile(dir.filePath("T/Locked/b2.txt"));
    makeFile(dir.filePath("T/Open/Locked/c3.txt"));
    makeFile(dir.filePath("T/Open/d4.txt"));
    for (const char *locked : {"T/Locked", "T/Open/Locked"})
        QVERIFY(::chmod(QFile::encodeName(dir.filePath(locked)).constData(), 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);

    // Root reads every folder: a listing is refused only to another user.
    const std::optional<QString> seen = runInChild(ChildUser::Nobody, [&] {
        QStringList lines;
        for (const Threads threads : {Threads::None, Threads::ReadAhead}) {
            const Collected got = collect({dir.filePath("T")}, threads);
            lines << got.files << unreadableLines(dir, got.notes);
        }
        return lines.join('\n');
    });
    QVERIFY(seen);
    const QStringList once = under(dir, {"T/a1.txt", "T/Open/d4.txt"}) << "T/Locked/: EACCES"
                                                                       << "T/Open/Locked/: EACCES";
    QCOMPARE(seen->split('\n'), once + once);
}

void TestCollect::vanishedFoldersNamed_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("byAFile"); // a file put in its place
    QTest::addColumn<QStringList>("named");

    QTest::newRow("beforeItsListing") << "listing" << false << QStringList{"T/b/: ENOENT"};
    QTest::newRow("beforeItsFiles") << "files" << false << QStringList{"T/b/: ENOENT", "T/b/c/: ENOENT"};
    QTest::newRow("replacedByAFile") << "files" << true << QStringList{"T/b/: ENOTDIR", "T/b/c/: ENOTDIR"};
}

// T/b is renamed while T is walked, once T has been read, or once the walk
// is over and its files are to be read: its files are left out, and named
// as folders that cannot be read are.
void TestCollect::vanishedFoldersNamed()
{
    QFETCH(QString, when);
    QFETCH(bool, byAFile);
    QFETCH(QStringList, named);
    QTemporaryDir dir;
    makeFile(dir.filePath("T/a/a1.txt"));
    makeFile(dir.filePath("T/b/b2.txt"));
    makeFile(dir.filePath("T/b/c/c3.txt"));
    bool moved = false;
    const auto move = [&] {
        if (moved)
            return;
        moved = true;
        QVERIFY(QDir(dir.path()).rename("T/b", "moved"));
        if (byAFile)
            QVERIFY(writeFile(dir.filePath("T/b")));
    };

    Collected out;
    CollectHooks hooks;
    hooks.take = [&out](PathList &&files) { out.files += files.toStringList(); };
    // The walk yields before it reads T, then at each entry of T's listing.
    int yields = 0;
    hooks.yield = [&] {
        if (when == "listing" && ++yields == 2)
            move();
    };
    hooks.step = [&](int number, const std::function<void()> &body) {
        if (when == "files" && number == 122)
            move();
        body();
    };
    out.notes = collectFolderTree(dir.filePath("T"), "*.*", hooks);

    QVERIFY(moved);
    QCOMPARE(out.files, under(dir, {"T/a/a1.txt"}));
    QCOMPARE(unreadableLines(dir, out.notes), named);
}

void TestCollect::outputFolderLeftOut_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("skipped");

    const QStringList all{"T/a1.txt", "T/S/b2.txt", "T/S/D/c3.txt"};
    QTest::newRow("inside") << QStringList{"T"} << "T/S" << QStringList{"T/a1.txt"} << "T/S/";
    QTest::newRow("deeper") << QStringList{"T"} << "T/S/D" << QStringList{"T/a1.txt", "T/S/b2.txt"} << "T/S/D/";
    // Met through a link, it is the same folder.
    QTest::newRow("throughLink") << QStringList{"T"} << "L" << QStringList{"T/a1.txt"} << "T/S/";
    // Met again in another tree (M holds a link to it): named where met first.
    QTest::newRow("metTwiceNamedOnce") << QStringList{"T", "M"} << "T/S/D"
                                       << QStringList{"T/a1.txt", "T/S/b2.txt"} << "T/S/D/";
    // The folder given is walked: only one met inside is left out.
    QTest::newRow("givenItself") << QStringList{"T/S"} << "T/S" << QStringList{"T/S/b2.txt", "T/S/D/c3.txt"} << "";
    QTest::newRow("elsewhere") << QStringList{"T"} << "O" << all << "";
}

void TestCollect::outputFolderLeftOut()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, output);
    QFETCH(QStringList, files);
    QFETCH(QString, skipped);
    QTemporaryDir dir;
    makeTree(dir);
    QVERIFY(QDir(dir.path()).mkdir("O"));
    QVERIFY(QDir(dir.path()).mkdir("M"));
    QVERIFY(QFile::link(dir.filePath("T/S/D"), dir.filePath("M/Dlink")));

    Collected out;
    CollectHooks hooks;
    hooks.take = [&out](PathList &&files) { out.files += files.toStringList(); };
    hooks.outputFolder = dir.filePath(output);
    out.notes = collectPaths(under(dir, paths), "*.*", hooks);
    QCOMPARE(out.files, under(dir, files));
    QCOMPARE(out.notes.skippedOutput, skipped.isEmpty() ? QString() : dir.filePath(skipped));
    QCOMPARE(out.notes.unreadable.size(), 0);
}

QTEST_GUILESS_MAIN(TestCollect)
#include "tst_collect.moc"
