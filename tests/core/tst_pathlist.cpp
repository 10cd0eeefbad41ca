// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/pathlist.h"

#include <QTest>

// Checks that PathList gives back every path in order, split at its last separator into a folder
// and a name, that copies stay unchanged while the original is edited, and when a moved-in list's
// text is reused rather than copied.
class TestPathList : public QObject
{
    Q_OBJECT
private slots:
    void keepsEveryPath_data();
    void keepsEveryPath();
    void sharesAndEdits();
    void takesOverMovedLists_data();
    void takesOverMovedLists();
};

// Each row pairs every path with the folder it must report, which is the text up to and including
// the last '/'; the name is what follows it.
void TestPathList::keepsEveryPath_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("folders");

    QTest::newRow("plain") << QStringList{"/a/b1.txt", "/a/b2.txt", "/c/d.txt"}
                           << QStringList{"/a/", "/a/", "/c/"};
    // With the default '/' separator, "name" and "" have an empty folder, "/" is all folder with
    // an empty name, and the backslash in "/a/b\\c" is plain text, so its name is "b\\c".
    QTest::newRow("edges") << QStringList{"name", "/", "/root", "", "/a/", "/a/b\\c"}
                           << QStringList{"", "/", "/", "", "/a/", "/a/"};
    QStringList many;
    QStringList manyFolders;
    // Enough names to fill several blocks; folders come and go.
    for (int i = 0; i < 30000; ++i) {
        // The folder changes every seven paths and cycles through three: i = 0..6 give /f0/, 7..13
        // give /f1/, 14..20 give /f2/, then 21..27 give /f0/ again, so a folder comes back after
        // others.
        const QString folder = QStringLiteral("/f%1/").arg(i / 7 % 3);
        many << folder + QStringLiteral("Image%1.bmp").arg(i);
        manyFolders << folder;
    }
    QTest::newRow("blocks") << many << manyFolders;
    // A name of 70000 characters is longer than a 16-bit length or offset can hold.
    const QString huge(70000, QLatin1Char('n'));
    QTest::newRow("long names") << QStringList{"/x/a1", "/x/" + huge, "/x/b2", "/y/" + huge + "3"}
                                << QStringList{"/x/", "/x/", "/x/", "/y/"};
}

void TestPathList::keepsEveryPath()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, folders);
    const PathList list(paths);
    QCOMPARE(list.size(), paths.size());
    QCOMPARE(list.toStringList(), paths);
    for (qsizetype i = 0; i < list.size(); ++i) {
        QCOMPARE(list.folder(i).toString(), folders.at(i));
        // The name is the path minus the expected folder's length, so folder plus name always
        // rebuilds the path.
        QCOMPARE(list.name(i).toString(), paths.at(i).mid(folders.at(i).size()));
        // Neighbours in the same folder must give equal folder values in their entries, not only
        // equal folder text.
        if (i > 0 && folders.at(i) == folders.at(i - 1))
            QCOMPARE(list.entry(i).folder, list.entry(i - 1).folder);
    }
}

void TestPathList::sharesAndEdits()
{
    PathList list(QStringList{"/a/x1", "/a/x2"});
    const PathList plan = list; // what a plan keeps while the list goes on
    // This view points into the text the copy shares, so the 20000 appends that follow must
    // neither move nor free it.
    const QStringView kept = plan.name(1);
    for (int i = 0; i < 20000; ++i)
        list.append(QStringLiteral("/b/y%1").arg(i));
    QCOMPARE(kept, u"x2");
    QCOMPARE(plan.toStringList(), QStringList({"/a/x1", "/a/x2"}));

    list.replace(0, u"/c/z9");
    // Removing index 1 drops "/a/x2", so "/b/y0" moves up to index 1.
    list.removeAt(1);
    QCOMPARE(list.at(0), "/c/z9");
    QCOMPARE(list.at(1), "/b/y0");
    QCOMPARE(plan.at(0), "/a/x1");

    PathList other(QStringList{"/o/p1", "/o/p2", "/q/r3"});
    list.append(other);
    // 2 paths plus 20000 appended, minus 1 removed, plus the 3 from other gives 20004.
    QCOMPARE(list.size(), 20004);
    // Index 20000 holds the last appended "/b/y19999", and other's three paths follow it in their
    // own order.
    QCOMPARE(list.toStringList().mid(20000), QStringList({"/b/y19999", "/o/p1", "/o/p2", "/q/r3"}));

    list.clear();
    QVERIFY(list.isEmpty());
    list.append(u"/n/m1");
    QCOMPARE(list.toStringList(), QStringList{"/n/m1"});
    // Clearing the list and appending to it again still leaves the earlier copy whole.
    QCOMPARE(plan.at(1), "/a/x2");

    // Another separator cuts there.
    const PathList windows(QStringList{R"(C:\P\a1.bmp)"}, QLatin1Char('\\'));
    QCOMPARE(windows.folder(0), u"C:\\P\\");
    QCOMPARE(windows.name(0), u"a1.bmp");
}

void TestPathList::takesOverMovedLists_data()
{
    QTest::addColumn<int>("names");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<bool>("takenOver");

    // Only an unshared batch of 1000 names is taken over; a batch that is also held elsewhere, or
    // one of 3 names, is copied.
    QTest::newRow("a folder of files") << 1000 << false << true;
    QTest::newRow("kept elsewhere too") << 1000 << true << false;
    QTest::newRow("a few names") << 3 << false << false;
}

void TestPathList::takesOverMovedLists()
{
    QFETCH(int, names);
    QFETCH(bool, shared);
    QFETCH(bool, takenOver);

    PathList list(QStringList{"/a/x1", "/a/x2"});
    const PathList plan = list;
    QStringList expected = list.toStringList();

    // Built as a folder's files are, with its text reserved.
    QStringList batchPaths;
    for (int i = 0; i < names; ++i)
        batchPaths << QStringLiteral("/f/Image%1.bmp").arg(i);
    PathList batch;
    // Room for all entries and their text is reserved before the appends.
    batch.reserve(names, names * 14);
    for (const QString &path : std::as_const(batchPaths))
        batch.append(path);
    // When shared, a second PathList holds the batch's text, so moving the batch must not hand
    // that text to list.
    const PathList elsewhere = shared ? batch : PathList();
    // The address of the first name's characters tells afterwards whether list reuses the batch's
    // buffer or a copy of it.
    const QChar *firstName = batch.name(0).data();

    list.append(std::move(batch));
    QVERIFY(batch.isEmpty());
    // The addresses match only when the text was taken over.
    QCOMPARE(list.name(2).data() == firstName, takenOver);
    if (shared)
        QCOMPARE(elsewhere.toStringList(), batchPaths);

    // The list goes on filling, after names it took over or copied.
    for (int i = 0; i < 3000; ++i)
        list.append(QStringLiteral("/g/y%1").arg(i));
    expected << batchPaths;
    for (int i = 0; i < 3000; ++i)
        expected << QStringLiteral("/g/y%1").arg(i);
    QCOMPARE(list.toStringList(), expected);
    QCOMPARE(plan.toStringList(), QStringList({"/a/x1", "/a/x2"}));
    QCOMPARE(list.folder(2), u"/f/");
    // The batch fills indices 2 to names + 1, so its last entry must share the folder of its
    // first.
    QCOMPARE(list.entry(names + 1).folder, list.entry(2).folder);
}

QTEST_APPLESS_MAIN(TestPathList)
#include "tst_pathlist.moc"
