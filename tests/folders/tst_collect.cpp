// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The collect stage shared by a drop, Add All and zerofold-cli: what a list
// of paths gives, each file once, and what it leaves out and names.
#include "folders/collect.h"
#include "support/files.h"
#include "support/forkedchild.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestCollect : public QObject
{
    Q_OBJECT

private slots:
    void eachFileOnce_data();
    void eachFileOnce();
    void unreadableFoldersNamed();
};

namespace {

struct Collected
{
    QStringList files;
    CollectNotes notes;
};

Collected collect(const QStringList &paths, const QString &pattern = QStringLiteral("*.*"))
{
    Collected out;
    CollectHooks hooks;
    hooks.take = [&out](PathList &&files) { out.files += files.toStringList(); };
    out.notes = collectPaths(paths, pattern, hooks);
    return out;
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
    // Dropped files go in untested, a missing one too.
    QTest::newRow("files/asGiven") << QStringList{"gone4.txt", "T/a1.txt"} << QStringList{"gone4.txt", "T/a1.txt"};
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
}

void TestCollect::eachFileOnce()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    makeFile(dir.filePath("T/a1.txt"));
    makeFile(dir.filePath("T/S/b2.txt"));
    makeFile(dir.filePath("T/S/D/c3.txt"));
    QVERIFY(QFile::link(dir.filePath("T/S"), dir.filePath("L")));

    const Collected got = collect(under(dir, paths));
    QCOMPARE(got.files, under(dir, files));
    QCOMPARE(got.notes.lostNames, QList<QByteArray>());
    QCOMPARE(got.notes.unreadable.size(), 0);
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
        const Collected got = collect({dir.filePath("T")});
        QStringList lines = got.files;
        for (const UnreadableFolder &folder : got.notes.unreadable)
            lines << "unreadable " + folder.path + ": " + folder.reason;
        return lines.join('\n');
    });
    QVERIFY(seen);
    QCOMPARE(seen->split('\n'), (under(dir, {"T/a1.txt", "T/Open/d4.txt"})
                                 << "unreadable " + dir.filePath("T/Locked/") + ": Permission denied"
                                 << "unreadable " + dir.filePath("T/Open/Locked/") + ": Permission denied"));
}

QTEST_GUILESS_MAIN(TestCollect)
#include "tst_collect.moc"
