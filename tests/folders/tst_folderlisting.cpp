// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Listing by pattern, the file test and attribute values on real files.
#include "core/failure.h"
#include "folders/folders.h"
#include "folders/wildcard.h"

#include "support/forkedchild.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs each private slot as a test function, and each slot ending in _data fills the table
// that its partner without the suffix then runs once per row. Every test builds its fixture in its
// own subfolder of m_dir, so fixtures from different tests never see each other.
class TestFolderListing : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data();
    void patterns();
    void sortedByNameThenExactly();
    void sortKeyAgreesWithNameLess_data();
    void sortKeyAgreesWithNameLess();
    void emptyAndMissingFolders();
    void linksAndOddNames();
    void refusedListingFails();
    void fileTest_data();
    void fileTest();
    void attributes_data();
    void attributes();
    void badNameChars_data();
    void badNameChars();
    void unreadableAttributes();
    void lostNamesBehind_data();
    void lostNamesBehind();

private:
    // One temporary folder for the whole test object, removed when the object is destroyed. Files
    // whose name bytes are not UTF-8 are unlinked by the tests themselves, because this removal
    // cannot name them.
    QTemporaryDir m_dir;
};

void TestFolderListing::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");

    // The fixture, listed in order: a folder that matches most patterns is
    // never listed.
    const QString dir = m_dir.path() + "/patterns";
    // mkpath makes the fixture folder and also a folder called folder.jpg. Its name matches "*",
    // "*.*" and "*.jpg", yet no expected row holds it, because only files are listed.
    QVERIFY(QDir().mkpath(dir + "/folder.jpg"));
    // The names cover a dot-name, two extensions, upper case, no dot at all, a non-ASCII first
    // letter and an extension that is not the last one.
    for (const char *name : {".hidden.jpg", "a.jpg", "b.tar.gz", "IMG_1.JPG", "note.txt", "README",
                             "x.jpeg", "\xc3\x84rger.TXT", "photo.jpg.bak"})
        makeFile(dir + "/" + QString::fromUtf8(name));

    const QString umlaut = QString::fromUtf8("\xc3\x84rger.TXT");
    // Expected lists are in the listing's own order, which ignores case and puts "." before
    // letters. That is why ".hidden.jpg" comes first, IMG_1.JPG sits between b and n, and the
    // non-ASCII name comes last.
    QTest::newRow("all/starDotStar takes names without a dot")
        << "*.*" << QStringList{".hidden.jpg", "a.jpg", "b.tar.gz", "IMG_1.JPG", "note.txt",
                                "photo.jpg.bak", "README", "x.jpeg", umlaut};
    QTest::newRow("all/star") << "*" << QStringList{".hidden.jpg", "a.jpg", "b.tar.gz", "IMG_1.JPG",
                                                    "note.txt", "photo.jpg.bak", "README",
                                                    "x.jpeg", umlaut};
    // The match is anchored at the end: "x.jpeg" and "photo.jpg.bak" fail, while the dot-name and
    // the upper-case extension pass.
    QTest::newRow("extension/any case, hidden included")
        << "*.jpg" << QStringList{".hidden.jpg", "a.jpg", "IMG_1.JPG"};
    QTest::newRow("extension/upper-case pattern") << "*.JPG" << QStringList{".hidden.jpg", "a.jpg", "IMG_1.JPG"};
    QTest::newRow("extension/non-ASCII case folding") << "*.txt" << QStringList{"note.txt", umlaut};
    QTest::newRow("extension/last one only") << "*.gz" << QStringList{"b.tar.gz"};
    // A pattern must cover the whole name, so "*.jpe" does not match "x.jpeg".
    QTest::newRow("extension/no partial extension") << "*.jpe" << QStringList{};
    // With "*..jpg" a name would need two dots in a row before jpg, and no fixture name has them.
    QTest::newRow("extension/leading dot typed matches nothing") << "*..jpg" << QStringList{};
    QTest::newRow("question/one character") << "?.jpg" << QStringList{"a.jpg"};
    // "?" takes the single non-ASCII letter, and the rest "RGER.txt" matches "rger.TXT" only
    // through case folding.
    QTest::newRow("question/non-ASCII letter") << QString::fromUtf8("?RGER.txt") << QStringList{umlaut};
    QTest::newRow("question/not zero characters") << "a?.jpg" << QStringList{};
    QTest::newRow("literal/whole name any case") << "readme" << QStringList{"README"};
    // A trailing ".*" also takes a name with no dot at all.
    QTest::newRow("literal/dot star takes the bare name") << "README.*" << QStringList{"README"};
    QTest::newRow("star/inside") << "*G_*" << QStringList{"IMG_1.JPG"};
    // The first star must give way so that ".jpg" can match inside "photo.jpg.bak" before the
    // trailing star takes ".bak".
    QTest::newRow("star/backtracks") << "*.jpg*" << QStringList{".hidden.jpg", "a.jpg", "IMG_1.JPG", "photo.jpg.bak"};
}

void TestFolderListing::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    // Each pattern runs on the folder path without and with a trailing separator, and both runs
    // must give the same list.
    QCOMPARE(listFilesByPattern(m_dir.path() + "/patterns", pattern), expected);
    QCOMPARE(listFilesByPattern(m_dir.path() + "/patterns/", pattern), expected);
}

// Checks the full ordering rule. "_" comes before letters. Digits compare as characters, so "a10"
// precedes "a2". Case is ignored first, and on a tie the upper-case form wins ("B" before "b").
// Non-ASCII names follow "z", with U+00C4 before U+00E4.
void TestFolderListing::sortedByNameThenExactly()
{
    const QString dir = m_dir.path() + "/order";
    QVERIFY(QDir().mkpath(dir));
    for (const char *name : {"b", "B", "a10", "a2", "C", "_x", "\xc3\xa4", "\xc3\x84", "z"})
        makeFile(dir + "/" + QString::fromUtf8(name));
    const QStringList expected{"_x", "a10", "a2", "B", "b", "C", "z", QString::fromUtf8("\xc3\x84"),
                               QString::fromUtf8("\xc3\xa4")};
    QCOMPARE(listFilesByPattern(dir, "*.*"), expected);
}

// Each row is a pair of names and whether their sort keys alone decide the order. In the rows,
// keys decide when the names first differ in an ASCII character within the first sixteen. They tie
// on a case-only difference, on names equal through sixteen characters, on "abcdefgh" against
// "abcdefgh1", and whenever a non-ASCII character is involved.
void TestFolderListing::sortKeyAgreesWithNameLess_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("keysTell"); // the keys alone order the pair

    QTest::newRow("ascii/number") << "IMG_10.jpg" << "IMG_9.jpg" << true;
    QTest::newRow("ascii/caseFolded") << "b.txt" << "A.txt" << true;
    QTest::newRow("ascii/underscoreBeforeLetters") << "_x" << "B" << true;
    QTest::newRow("ascii/shorterFirst") << "abc" << "abcd" << true;
    QTest::newRow("ascii/shorterFirstAtEight") << "abcdefg" << "abcdefgh" << true;
    QTest::newRow("same/caseOnly") << "Abc" << "abc" << false;
    QTest::newRow("second/number") << "IMG_123010.jpg" << "IMG_123009.jpg" << true;
    QTest::newRow("second/shorterFirst") << "abcdefghij" << "abcdefghijk" << true;
    QTest::newRow("second/caseFolded") << "abcdefghB" << "ABCDEFGHa" << true;
    QTest::newRow("same/firstSixteen") << "abcdefghijklmnop2" << "abcdefghijklmnop10" << false;
    QTest::newRow("same/oneEndsAtEight") << "abcdefgh" << "abcdefgh1" << false;
    QTest::newRow("nonAscii/second") << QString::fromUtf8("abcdefgh\xc3\xa4") << "abcdefghz" << false;
    QTest::newRow("nonAscii/first") << QString::fromUtf8("\xc3\xa4") + "1" << "a2" << false;
    QTest::newRow("nonAscii/late") << QString::fromUtf8("ab\xc3\xa4") << "abz" << false;
}

void TestFolderListing::sortKeyAgreesWithNameLess()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, keysTell);
    const NameSortKey ka = nameSortKey(a), kb = nameSortKey(b);
    // A zero keyOrder must mean exactly the rows where keysTell is false, so a tie carries no
    // ordering claim.
    QCOMPARE(keyOrder(ka, kb) != 0, keysTell);
    // Swapping the keys must negate the result exactly, not just flip its sign.
    QCOMPARE(keyOrder(kb, ka), -keyOrder(ka, kb));
    // Only where the keys decide must their verdict match nameLess. Tied keys leave the order to
    // nameLess.
    if (keysTell)
        QCOMPARE(keyOrder(ka, kb) < 0, nameLess(a, b));
}

// An empty folder, a missing path and a path that is a plain file all give an empty list. An
// exception here would fail the test, so none of these cases may throw.
void TestFolderListing::emptyAndMissingFolders()
{
    QVERIFY(QDir().mkpath(m_dir.path() + "/empty"));
    QCOMPARE(listFilesByPattern(m_dir.path() + "/empty", "*.*"), QStringList());
    QCOMPARE(listFilesByPattern(m_dir.path() + "/missing", "*.*"), QStringList());
    makeFile(m_dir.path() + "/plain");
    QCOMPARE(listFilesByPattern(m_dir.path() + "/plain", "*.*"), QStringList());
}

// Of the "*.txt" entries, only the real file and the link to it are listed. The dangling link, the
// link to a folder, the FIFO and the name whose bytes are not UTF-8 are all left out.
void TestFolderListing::linksAndOddNames()
{
    const QString dir = m_dir.path() + "/links";
    QVERIFY(QDir().mkpath(dir + "/sub"));
    makeFile(dir + "/real.txt");
    makeLink(dir + "/real.txt", dir + "/tofile.txt");
    makeLink(dir + "/gone.txt", dir + "/dangling.txt");
    makeLink(dir + "/sub", dir + "/tofolder.txt");
    QVERIFY(::mkfifo(QFile::encodeName(dir + "/pipe.txt").constData(), 0644) == 0);
    // Bytes that are not UTF-8 have no name that opens them again.
    const QByteArray raw = QFile::encodeName(dir) + "/bad\xff.txt";
    // The file is created from raw bytes, because no QString path would produce the 0xFF byte.
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);

    // The listing is taken while the undecodable file still exists, and the file is removed before
    // the comparison so that a failing QCOMPARE cannot leave it behind.
    const QStringList listed = listFilesByPattern(dir, "*.txt");
    ::unlink(raw.constData()); // the fixture's clean-up cannot name it
    QCOMPARE(listed, (QStringList{"real.txt", "tofile.txt"}));
}

// A listing the system refuses must throw Failure with a non-empty description rather than return
// an empty list. The check runs as nobody in a child process, since a privileged user would not be
// refused.
void TestFolderListing::refusedListingFails()
{
    // The parent folder is opened to 0755 so that nobody can reach "closed" and be refused by that
    // folder's own mode 0, not by its parent.
    QTemporaryDir shared(QDir::tempPath() + "/zf-listing-XXXXXX");
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0755) == 0);
    const QString closed = shared.path() + "/closed";
    QVERIFY(QDir().mkpath(closed));
    makeFile(closed + "/a.txt");
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0) == 0);

    // The child reports a plain string: the joined listing on success, or "failure: " plus the
    // description when a Failure is caught.
    const std::optional<QString> result = runInChild(ChildUser::Nobody, [&] {
        try {
            return listFilesByPattern(closed, "*.*").join('|');
        } catch (const Failure &failure) {
            return "failure: " + failure.description();
        }
    });
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    // An empty optional means the child could not switch to nobody, so the refusal cannot be
    // tested here.
    if (!result)
        QSKIP("cannot drop privileges to nobody in this environment");
    QVERIFY2(result->startsWith("failure: "), qPrintable(*result));
    // "failure: " is nine characters, so a size above nine proves the description is not empty.
    QVERIFY(result->size() > 9);
}

void TestFolderListing::fileTest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");

    const QString dir = m_dir.path() + "/filetest";
    QVERIFY(QDir().mkpath(dir + "/folder"));
    makeFile(dir + "/file.txt");
    // Mode 0 still counts as a file, because the test opens with no access rights requested.
    makeFile(dir + "/norights.txt", 0);
    makeLink(dir + "/file.txt", dir + "/link.txt");
    makeLink(dir + "/folder", dir + "/folderlink");
    QVERIFY(::mkfifo(QFile::encodeName(dir + "/pipe").constData(), 0644) == 0);
    // U+FFFD written through QString encodes to valid UTF-8, so this is a real name that opens
    // again, unlike raw 0xFF bytes.
    makeFile(dir + "/" + QChar(0xFFFD));

    // A file is one that opens with no access rights requested.
    QTest::newRow("file/plain") << "file.txt" << true;
    QTest::newRow("file/replacement character") << QString(QChar(0xFFFD)) << true;
    QTest::newRow("file/no rights at all") << "norights.txt" << true;
    QTest::newRow("file/through a link") << "link.txt" << true;
    QTest::newRow("not/folder") << "folder" << false;
    QTest::newRow("not/link to a folder") << "folderlink" << false;
    QTest::newRow("not/fifo") << "pipe" << false;
}

void TestFolderListing::fileTest()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    // Every row lists the whole folder with "*" and checks only whether its own name is present.
    QCOMPARE(listFilesByPattern(m_dir.path() + "/filetest", "*").contains(name), listed);
}

// The expected values add up from the row labels. An archive file is 32 and read-only adds 1, so
// 33. A folder is 16 and a dot-name adds 2, so 18. An alias adds 1024 to the value of its target:
// 1056 = 1024 + 32 and 1040 = 1024 + 16. A dangling alias with a dot-name gives 1026 = 1024 + 2.
void TestFolderListing::attributes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");

    const QString dir = m_dir.path() + "/attributes";
    QVERIFY(QDir().mkpath(dir + "/folder"));
    QVERIFY(QDir().mkpath(dir + "/.dotfolder"));
    makeFile(dir + "/plain.txt");
    makeFile(dir + "/readonly.txt", 0444);
    makeFile(dir + "/.dotfile", 0644);
    makeFile(dir + "/.readonlydot", 0444);
    makeLink(dir + "/plain.txt", dir + "/filelink");
    makeLink(dir + "/folder", dir + "/folderlink");
    makeLink(dir + "/nowhere", dir + "/.dangling");

    QTest::newRow("file/archive") << "plain.txt" << 32;
    QTest::newRow("file/read-only") << "readonly.txt" << 33;
    QTest::newRow("file/writable dot-file is skipped as 34") << ".dotfile" << 34;
    QTest::newRow("file/read-only dot-file") << ".readonlydot" << 35;
    QTest::newRow("folder/plain") << "folder" << 16;
    // A trailing separator gives the same value, and "folderlink/" is still reported as an alias
    // rather than as the folder it reaches.
    QTest::newRow("folder/trailing separator") << "folder/" << 16;
    QTest::newRow("folder/dot-name") << ".dotfolder" << 18;
    QTest::newRow("alias/to a file") << "filelink" << 1056;
    QTest::newRow("alias/to a folder") << "folderlink" << 1040;
    QTest::newRow("alias/to a folder, trailing separator") << "folderlink/" << 1040;
    QTest::newRow("alias/dangling dot-name") << ".dangling" << 1026;
    // A path that does not exist gives -1.
    QTest::newRow("unreadable/missing") << "missing" << -1;
}

void TestFolderListing::attributes()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QCOMPARE(attributeValue(m_dir.path() + "/attributes/" + name), value);
}

// Rows mark as bad "?", controls below 32, U+007F and the C1 range from U+0080 to U+009F. U+00A0
// just past that range is good, as are an empty name, accented letters and a character outside the
// basic plane.
void TestFolderListing::badNameChars_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bad");

    QTest::newRow("good/letters and digits") << "Photo 0012.jpg" << false;
    QTest::newRow("good/empty") << "" << false;
    QTest::newRow("good/accents and curly apostrophe") << QString::fromUtf8("caf\xc3\xa9 \xe2\x80\x99n.txt") << false;
    QTest::newRow("good/beyond the basic plane") << QString::fromUtf8("\xf0\x9f\x98\x80.png") << false;
    QTest::newRow("good/no-break space U+00A0") << QString::fromUtf8("a\xc2\xa0" "b") << false;
    QTest::newRow("bad/question mark") << "what?.txt" << true;
    QTest::newRow("bad/tab") << "a\tb" << true;
    QTest::newRow("bad/code 31") << QString("a") + QChar(31) << true;
    QTest::newRow("bad/delete U+007F") << QString("a") + QChar(0x7F) << true;
    QTest::newRow("bad/C1 U+0085") << QString("a") + QChar(0x85) << true;
    QTest::newRow("bad/C1 U+009F") << QString("a") + QChar(0x9F) << true;
}

void TestFolderListing::badNameChars()
{
    QFETCH(QString, name);
    QFETCH(bool, bad);
    QCOMPARE(hasBadNameChars(name), bad);
}

void TestFolderListing::unreadableAttributes()
{
    const QString dir = m_dir.path() + "/unreadable";
    QVERIFY(QDir().mkpath(dir));
    // Mode 0 still leaves attributes readable, since they come without opening the file.
    makeFile(dir + "/ok.txt", 0);
    QCOMPARE(attributesUnreadable(dir + "/ok.txt"), false);
    QCOMPARE(attributesUnreadable(dir), false);
    QCOMPARE(attributesUnreadable(dir + "/missing.txt"), true);
    // An empty path counts as unreadable.
    QCOMPARE(attributesUnreadable(QString()), true);

    // A file whose name bytes are not UTF-8 is seen with U+FFFD in its
    // name, which names no file.
    const QByteArray raw = QFile::encodeName(dir) + "/bad\xff.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // The check runs before unlink, so the file really exists under its raw name while the decoded
    // name is tried.
    const bool unreadable = attributesUnreadable(QFile::decodeName(raw));
    ::unlink(raw.constData());
    QCOMPARE(unreadable, true);
    // A lone surrogate cannot be written in the file-name encoding at all.
    QCOMPARE(attributesUnreadable(dir + "/" + QChar(0xD800) + ".txt"), true);
}

// Each row gives raw names to create, the text a user would hand over with U+FFFD in place of
// bytes that are not UTF-8, and which on-disk names that text could stand for.
void TestFolderListing::lostNamesBehind_data()
{
    QTest::addColumn<QByteArrayList>("onDisk"); // files, and folders ending in "/"
    QTest::addColumn<QString>("text");          // relative, as a dialog or a drop gives it
    QTest::addColumn<QByteArrayList>("lost");   // relative

    const QString fffd(QChar(0xFFFD));
    const QByteArray bad = "img\xff" "1.bmp";
    // "alike" holds the UTF-8 bytes of U+FFFD itself, so it decodes to the same text as "bad" but
    // is a real name that opens again.
    const QByteArray alike = "img\xef\xbf\xbd" "1.bmp";
    QTest::newRow("text/no replacement character") << QByteArrayList{bad, "img1.bmp"} << "img1.bmp"
                                                   << QByteArrayList{};
    QTest::newRow("bytes/the name the text stands for") << QByteArrayList{bad} << "img" + fffd + "1.bmp"
                                                        << QByteArrayList{bad};
    // The dialog shows both the same way: the text cannot tell which.
    QTest::newRow("bytes/next to its look-alike") << QByteArrayList{bad, alike} << "img" + fffd + "1.bmp"
                                                  << QByteArrayList{bad};
    // Every invalid byte in that position reads as the same U+FFFD, so all three are returned. The
    // expected list is in byte order to match the sort in lostNamesBehind.
    QTest::newRow("bytes/every name that reads the same")
        << QByteArrayList{bad, "img\xfe" "1.bmp", "img\xc3" "1.bmp"} << "img" + fffd + "1.bmp"
        << QByteArrayList{"img\xc3" "1.bmp", "img\xfe" "1.bmp", bad};
    QTest::newRow("bytes/in a folder on the way") << QByteArrayList{"d\xfe/x2.bmp"} << "d" + fffd + "/x2.bmp"
                                                  << QByteArrayList{"d\xfe/x2.bmp"};
    // A folder given with its separator comes back as the raw folder name, still ending in "/".
    QTest::newRow("bytes/a folder, dropped with its separator")
        << QByteArrayList{"d\xfe/x2.bmp"} << "d" + fffd + "/" << QByteArrayList{"d\xfe/"};
    // A name that truly contains U+FFFD is found by its text, so nothing is lost.
    QTest::newRow("look-alike/only the real character") << QByteArrayList{alike} << "img" + fffd + "1.bmp"
                                                        << QByteArrayList{};
    QTest::newRow("gone/nothing reads the same") << QByteArrayList{"other\xff"} << "img" + fffd + "1.bmp"
                                                 << QByteArrayList{};
    // The folder matches, but no file below it reads as "x3.bmp", so nothing is returned.
    QTest::newRow("gone/folder there, file not") << QByteArrayList{"d\xfe/x2.bmp"} << "d" + fffd + "/x3.bmp"
                                                 << QByteArrayList{};
}

void TestFolderListing::lostNamesBehind()
{
    QFETCH(QByteArrayList, onDisk);
    QFETCH(QString, text);
    QFETCH(QByteArrayList, lost);
    // ByteNamesDir creates names from raw bytes, and dir.bytes turns each relative name into the
    // full byte path that lostNamesBehind returns.
    ByteNamesDir dir;
    for (const QByteArray &name : onDisk)
        QVERIFY2(dir.make(name), name.constData());

    QList<QByteArray> found = ::lostNamesBehind(dir.path() + "/" + text);
    // Results are sorted because the order of matches is not part of the contract checked here.
    std::sort(found.begin(), found.end());
    QByteArrayList expected;
    for (const QByteArray &name : lost)
        expected << dir.bytes(name);
    QCOMPARE(found, expected);
}

// The test has no widgets, so QTEST_GUILESS_MAIN is enough. The .moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestFolderListing)
#include "tst_folderlisting.moc"
