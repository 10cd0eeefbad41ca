// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The tree loader reads each folder once; its answers must be those of the
// listing, the file test and the attribute value taken one file at a time.
#include "core/paths.h"
#include "folders/folders.h"
#include "support/scripteddialogs.h"

#include "support/forkedchild.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The loaders' rule taken one file at a time (the listing has passed each
// through the file test).
QStringList oneAtATime(const QString &v, const QString &pattern)
{
    QStringList out;
    for (const QString &name : listFilesByPattern(v, pattern)) {
        const QString p = v + name;
        if (!name.startsWith('~') && attributeValue(p) != 34)
            out << normalizeSeparators(p);
    }
    return out;
}

// Every kind of entry a folder may hold.
void fillFolder(const QString &dir)
{
    QVERIFY(QDir().mkpath(dir + "/sub.txt"));
    makeFile(dir + "/b2.txt");
    makeFile(dir + "/A1.TXT");
    makeFile(dir + "/noext");
    makeFile(dir + "/~lock.txt");
    makeFile(dir + "/.dot.txt");
    makeFile(dir + "/.readonly.txt", 0444);
    makeFile(dir + "/none.txt", 0);
    makeFile(dir + QString::fromUtf8("/\xc3\xa9t\xc3\xa9.txt"));
    makeLink(dir + "/b2.txt", dir + "/link.txt");
    makeLink(dir + "/.dot.txt", dir + "/linktodot.txt");
    makeLink(dir + "/gone", dir + "/dangling.txt");
    makeLink(dir + "/sub.txt", dir + "/linktofolder.txt");
    QVERIFY(::mkfifo(QFile::encodeName(dir + "/fifo.txt").constData(), 0644) == 0);
}

} // namespace

class TestTreeLoader : public QObject
{
    Q_OBJECT

private slots:
    void sameAsOneFileAtATime_data();
    void sameAsOneFileAtATime();
    void folderThatCannotBeSearched();
    void lostNames_data();
    void lostNames();
};

void TestTreeLoader::sameAsOneFileAtATime_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("all") << "*.*";
    QTest::newRow("extension") << "*.txt";
    QTest::newRow("extension upper case") << "*.TXT";
    QTest::newRow("question marks") << "??.*";
    QTest::newRow("nothing") << "*.none";
}

void TestTreeLoader::sameAsOneFileAtATime()
{
    QFETCH(QString, pattern);
    QTemporaryDir dir;
    fillFolder(dir.path() + "/T");
    fillFolder(dir.path() + "/T/sub.txt");
    const QByteArray raw = QFile::encodeName(dir.path()) + "/T/raw\xff.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    const auto unlinkRaw = qScopeGuard([&] { ::unlink(raw.constData()); }); // the fixture's clean-up cannot name it

    ScriptedDialogs dialogs;
    QStringList walked{dir.path() + "/T/"};
    getSubDirectories2016(walked, true, dialogs.reporter(), {}, Threads::None);
    QStringList expected;
    for (const QString &v : walked)
        expected << oneAtATime(v, pattern);

    // From the walk's own reading, and from a fresh one.
    FolderTreeLoader loader;
    QStringList folders{dir.path() + "/T/"};
    loader.walk(folders, dialogs.reporter(), {}, Threads::None);
    QStringList loaded, reread;
    for (const QString &v : folders) {
        loaded << loader.filesToLoad(v, pattern).files.toStringList();
        reread << loader.filesToLoad(v, pattern).files.toStringList();
    }
    // Folder by folder, on the caller's thread or worked out ahead on two
    // others, with a folder gone since the walk among them.
    for (const Threads threads : {Threads::None, Threads::ReadAhead}) {
        FolderTreeLoader each;
        QStringList eachFolders{dir.path() + "/T/"};
        each.walk(eachFolders, dialogs.reporter(), {}, threads);
        eachFolders.insert(1, dir.path() + "/T/gone/");
        FolderTreeLoader::EachFolder files(each, eachFolders, pattern, true, threads);
        QStringList handed;
        for (qsizetype i = 0; i < eachFolders.size(); ++i) {
            const FolderFiles got = files.take(i, {});
            if (got.error != 0 || got.plain.size() != size_t(got.files.size()))
                handed << "unexpected at " + eachFolders.at(i);
            handed << got.files.toStringList();
        }
        QCOMPARE(handed, expected);
        // The folder gone since the walk is named, its files left out.
        QCOMPARE(each.unreadableFolders().size(), 1);
        QCOMPARE(each.unreadableFolders().first().path, dir.path() + "/T/gone/");
        QCOMPARE(each.unreadableFolders().first().error, ENOENT);
        // The first loader read every folder twice, so it named the file twice.
        QCOMPARE(each.lostNames(), loader.lostNames().isEmpty() ? QList<QByteArray>() : QList<QByteArray>{raw});
    }
    QCOMPARE(folders, walked);
    QCOMPARE(loaded, expected);
    QCOMPARE(reread, expected);
    if (pattern == "*.*")
        QCOMPARE(expected.size(), 16); // eight of each folder: the fixture shows something
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestTreeLoader::folderThatCannotBeSearched()
{
    // nobody may list the folder but not look its names up: nothing opens.
    QTemporaryDir dir(QDir::tempPath() + "/zf-loader-XXXXXX");
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString t = dir.path() + "/T";
    QVERIFY(QDir().mkpath(t));
    makeFile(t + "/a1.txt");
    makeFile(t + "/b2.txt");
    QVERIFY(::chmod(QFile::encodeName(t).constData(), 0744) == 0);

    const std::optional<QString> result = runInChild(ChildUser::Nobody, [&] {
        ScriptedDialogs dialogs;
        FolderTreeLoader loader;
        QStringList folders{t + "/"};
        loader.walk(folders, dialogs.reporter(), {}, Threads::None);
        QStringList out{QString::number(folders.size())};
        out << loader.filesToLoad(t + "/", "*.*").files.toStringList() << "|" << oneAtATime(t + "/", "*.*");
        return out.join('\n');
    });
    if (!result)
        QSKIP("cannot drop privileges to nobody (setresuid 65534) in this environment");
    QCOMPARE(result->split('\n'), (QStringList{"1", "|"}));
}

void TestTreeLoader::lostNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArrayList>("lost"); // relative to T/

    // Only what would have been loaded: no "~" file, no writable dot-file,
    // nothing the pattern leaves out; a folder whatever it holds.
    const QByteArray img = "img\xff" "1.bmp";
    const QByteArray raw = "raw\xe9.txt";
    const QByteArray readOnlyDot = ".ro\xff.txt";
    const QByteArray folder = "d\xfe/";
    const QByteArray below = "e/f\xff" "2.txt";
    QTest::newRow("all") << "*.*" << QByteArrayList{img, raw, readOnlyDot, folder, below};
    QTest::newRow("extension") << "*.bmp" << QByteArrayList{img, folder};
    QTest::newRow("extension in any case") << "*.TXT" << QByteArrayList{raw, readOnlyDot, folder, below};
}

void TestTreeLoader::lostNames()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArrayList, lost);
    ByteNamesDir dir;
    for (const QByteArray name : {"T/a1.bmp", "T/img\xff" "1.bmp", "T/raw\xe9.txt", "T/~lock\xff.txt",
                                  "T/.dot\xff.txt", "T/d\xfe/x2.bmp", "T/e/f\xff" "2.txt"})
        QVERIFY2(dir.make(name), name.constData());
    QVERIFY(dir.make("T/.ro\xff.txt", 0444));

    ScriptedDialogs dialogs;
    FolderTreeLoader loader;
    QStringList folders{dir.path() + "/T/"};
    loader.walk(folders, dialogs.reporter(), {}, Threads::None);
    QStringList loaded;
    for (const QString &v : folders)
        loaded << loader.filesToLoad(v, pattern).files.toStringList();

    QByteArrayList expected;
    for (const QByteArray &name : lost)
        expected << dir.bytes("T/" + name);
    QByteArrayList found(loader.lostNames().begin(), loader.lostNames().end());
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
    QCOMPARE(loaded.contains(dir.path() + "/T/a1.bmp"), pattern != "*.TXT");
    QCOMPARE(dialogs.shown.size(), 0);
}

QTEST_GUILESS_MAIN(TestTreeLoader)
#include "tst_treeloader.moc"
