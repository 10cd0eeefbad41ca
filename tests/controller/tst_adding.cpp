// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Adding files through the Controller: the file dialog, drops and whole folders.
#include "controller/controller.h"
#include "controller/locations.h"
#include "core/failure.h"
#include "core/settings.h"
#include "folders/folders.h"
#include "support/scripteddialogs.h"
#include "support/files.h"
#include "support/forkedchild.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Kind = ScriptedDialogs::Kind;

namespace {

const QString kPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

const QString kOneLost = QStringLiteral(
    "1 file was not added because its name is not valid UTF-8 text (bytes that are not text are "
    "shown as \\xNN):");
const QString kOneLostFolder = QStringLiteral(
    "1 folder was not added because its name is not valid UTF-8 text (bytes that are not text are "
    "shown as \\xNN):");
const QString kFileAndFolderLost = QStringLiteral(
    "1 file and 1 folder were not added because their names are not valid UTF-8 text (bytes that "
    "are not text are shown as \\xNN):");

// One controller over a temporary tree, with scripted dialogs and its own store.
struct Fixture
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Settings settings{dir.filePath("s.conf")};
    QList<PointerKind> pointerAtYield;
    Controller controller{dialogs, settings, dir.path(), [this] { pointerAtYield << controller.pointer(); }};
    QAbstractItemModelTester tester{&controller.files(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    QString path(const QString &relative) const { return dir.path() + "/" + relative; }
    QStringList paths(const QStringList &relative) const
    {
        QStringList out;
        for (const QString &r : relative)
            out << path(r);
        return out;
    }
    // A tree with every kind of file the folder loaders tell apart.
    void makeTree()
    {
        makeFile(path("T/b2.txt"));
        makeFile(path("T/A1.TXT"));
        makeFile(path("T/noext3"));
        makeFile(path("T/~lock4.txt"));
        makeFile(path("T/.hidden5.txt"));         // hidden + archive: 34, skipped
        makeFile(path("T/.readonly6.txt"), 0444); // 35: added
        makeFile(path("T/c7.doc"));
        makeFile(path("T/Sub/d8.txt"));
        makeFile(path("T/Sub/Deeper/e9.txt"));
        makeFile(path("T/Other/f10.txt"));
        QVERIFY(QDir().mkpath(path("T/Empty")));
    }
};

} // namespace

class TestAdding : public QObject
{
    Q_OBJECT

private slots:
    void addFiles_data();
    void addFiles();
    void addFilesRefusesUnreadableNames();
    void namesThatAreNotText_data();
    void namesThatAreNotText();
    void dropFolderTakesItsTreeInWalkOrder();
    void dropMixedPaths();
    void unreadableFoldersNamed_data();
    void unreadableFoldersNamed();
    void outputFolderLeftOut_data();
    void outputFolderLeftOut();
    void addAll_data();
    void addAll();
    void addAllRemembersAnswers();
    void addAllCancels();
    void addAllBusyAndBatched();
    void failuresAreReportedAndTheCommandGoesOn();
};

void TestAdding::addFiles_data()
{
    QTest::addColumn<QStringList>("chosen");   // relative to the fixture, "" for absolute
    QTest::addColumn<QStringList>("expected"); // appended items, relative

    QTest::newRow("cancel/nothing chosen") << QStringList{} << QStringList{};
    QTest::newRow("one/as returned, untested") << QStringList{"missing//x1.txt"}
                                               << QStringList{"missing//x1.txt"};
    QTest::newRow("several/in order, doubled separators collapsed")
        << QStringList{"F/b2.txt", "F//a1.txt", "F/c3"} << QStringList{"F/b2.txt", "F/a1.txt", "F/c3"};
    QTest::newRow("several/a file already listed goes in again")
        << QStringList{"F/a1.txt", "F/a1.txt"} << QStringList{"F/a1.txt", "F/a1.txt"};
}

void TestAdding::addFiles()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, expected);
    Fixture fx;
    for (const char *name : {"F/a1.txt", "F/b2.txt", "F/c3"})
        makeFile(fx.path(name));
    // Something in the list already, so a rebuilt preview shows.
    fx.controller.files().append(fx.path("F/z9.txt"));
    QCOMPARE(fx.controller.preview().count(), 0);

    fx.dialogs.files.push_back(fx.paths(chosen));
    fx.controller.addFiles();

    QCOMPARE(fx.dialogs.shown.size(), 1);
    QCOMPARE(fx.dialogs.shown[0].kind, Kind::OpenFiles);
    QCOMPARE(fx.dialogs.shown[0].text, QString("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(fx.dialogs.shown[0].extra, QString("All Files (*)"));
    QCOMPARE(fx.controller.files().items().toStringList(), fx.paths(QStringList{"F/z9.txt"} + expected));
    // The preview is rebuilt on every path, a cancel included.
    QCOMPARE(fx.controller.preview().count(), fx.controller.files().count());
}

void TestAdding::addFilesRefusesUnreadableNames()
{
    Fixture fx;
    makeFile(fx.path("F/a1.txt"));
    makeFile(fx.path("F/b2.txt"));
    const QByteArray raw = QFile::encodeName(fx.path("F/")) + "bad\xff" "3.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    const QString bad = QFile::decodeName(raw); // how a dialog would name it
    fx.dialogs.files.push_back({fx.path("F/a1.txt"), bad, fx.path("F/gone4.txt"), fx.path("F//b2.txt")});

    fx.controller.addFiles();
    ::unlink(raw.constData());

    // A file that is gone gets its own message; the name that is not text
    // is named by its bytes.
    QCOMPARE(fx.controller.files().items().toStringList(), fx.paths({"F/a1.txt", "F/b2.txt"}));
    const QString tail = "\r\rwas not added because it has bad characters in the filename.";
    QCOMPARE(fx.dialogs.texts(Kind::Message),
             (QStringList{fx.path("F/gone4.txt") + tail,
                          kOneLost + "\r\r" + fx.path("F/bad\\xFF3.txt")}));
    QCOMPARE(fx.dialogs.texts(Kind::ErrorReport), QStringList());
}

void TestAdding::namesThatAreNotText_data()
{
    QTest::addColumn<QString>("how");           // the way in
    QTest::addColumn<bool>("lookAlike");        // T/img<U+FFFD>1.bmp exists as a real name
    QTest::addColumn<QStringList>("expected");  // items added, relative
    QTest::addColumn<QByteArrayList>("refused"); // named in the one message, relative

    const QString fffd(QChar(0xFFFD));
    const QString alike = "T/img" + fffd + "1.bmp";
    const QByteArray bad = "T/img\\xFF1.bmp";
    const QByteArray folder = "T/d\\xFE/";
    // The walk reads bytes: the bad names are counted, a real U+FFFD name
    // is just a name.
    for (const QString how : {"add all", "drop folder"}) {
        QTest::newRow(qPrintable(how + "/counted and named"))
            << how << false << QStringList{"T/a1.bmp"} << QByteArrayList{bad, folder};
        QTest::newRow(qPrintable(how + "/look-alike added, bad name not"))
            << how << true << QStringList{"T/a1.bmp", alike} << QByteArrayList{bad, folder};
    }
    // A dialog or a drop gives text: a text that may stand for a name that
    // is not text is refused, even where it also names the look-alike.
    for (const QString how : {"pick one", "pick several", "drop files"}) {
        QTest::newRow(qPrintable(how + "/refused by its bytes"))
            << how << false << QStringList{} << QByteArrayList{bad};
        QTest::newRow(qPrintable(how + "/never the look-alike"))
            << how << true << QStringList{} << QByteArrayList{bad};
    }
    QTest::newRow("drop files/a folder of them") << "drop folder text" << false << QStringList{}
                                                 << QByteArrayList{folder};
}

void TestAdding::namesThatAreNotText()
{
    QFETCH(QString, how);
    QFETCH(bool, lookAlike);
    QFETCH(QStringList, expected);
    QFETCH(QByteArrayList, refused);
    ByteNamesDir bytes;
    ScriptedDialogs dialogs;
    Settings settings(bytes.path() + "/s.conf");
    Controller controller(dialogs, settings, bytes.path(), YieldFn());
    for (const QByteArray name : {"T/a1.bmp", "T/img\xff" "1.bmp", "T/d\xfe/x2.bmp"})
        QVERIFY(bytes.make(name));
    if (lookAlike)
        QVERIFY(bytes.make("T/img\xef\xbf\xbd" "1.bmp"));
    const QString root = bytes.path() + "/";
    const QString shown = root + "T/img" + QChar(0xFFFD) + "1.bmp"; // as a dialog or a drop names it

    if (how == "add all") {
        dialogs.inputs.push_back("bmp");
        dialogs.folders.push_back(root + "T");
        controller.addAllFilesInFolder();
    } else if (how == "drop folder") {
        controller.dropPaths({root + "T"});
    } else if (how == "drop folder text") {
        controller.dropPaths({root + "T/d" + QChar(0xFFFD)});
    } else if (how == "drop files") {
        controller.dropPaths({shown});
    } else if (how == "pick one") {
        dialogs.files.push_back({shown});
        controller.addFiles();
    } else {
        dialogs.files.push_back({shown, root + "T/a1.bmp"});
        expected << "T/a1.bmp";
        controller.addFiles();
    }

    QStringList items = controller.files().items().toStringList();
    for (QString &item : items)
        item.remove(0, root.size());
    std::sort(items.begin(), items.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(items, expected);
    // One message: how many, and each one with its bytes escaped.
    const QStringList messages = dialogs.texts(Kind::Message);
    QCOMPARE(messages.size(), 1);
    QStringList names = messages.first().split("\r\r").last().split('\r');
    for (QString &name : names)
        name.remove(0, root.size());
    std::sort(names.begin(), names.end());
    QStringList expectedNames;
    for (const QByteArray &name : refused)
        expectedNames << QString::fromLatin1(name);
    std::sort(expectedNames.begin(), expectedNames.end());
    QCOMPARE(names, expectedNames);
    const QString head = refused.size() == 1 ? (refused.first().endsWith('/') ? kOneLostFolder : kOneLost)
                                             : kFileAndFolderLost;
    QCOMPARE(messages.first().section("\r\r", 0, 0), head);
    QCOMPARE(dialogs.texts(Kind::ErrorReport), QStringList());
}

void TestAdding::dropFolderTakesItsTreeInWalkOrder()
{
    Fixture fx;
    fx.makeTree();
    fx.controller.files().append(fx.path("before1.txt"));
    fx.controller.previewRename();
    const int previewRows = fx.controller.preview().count();

    fx.controller.dropPaths({fx.path("T")});

    // Own files first (listing order, "~" and 34 left out, 35 in), then
    // the sub-folders breadth first.
    QCOMPARE(fx.controller.files().items().toStringList(),
             fx.paths({"before1.txt", "T/.readonly6.txt", "T/A1.TXT", "T/b2.txt", "T/c7.doc",
                       "T/noext3", "T/Other/f10.txt", "T/Sub/d8.txt", "T/Sub/Deeper/e9.txt"}));
    // The preview follows the list; the refresh leaves the pointer at rest.
    QVERIFY(previewRows < fx.controller.preview().count());
    QCOMPARE(fx.controller.preview().count(), fx.controller.files().count());
    QCOMPARE(fx.controller.pointer(), PointerKind::Default);
    QVERIFY(!fx.pointerAtYield.isEmpty());
    QCOMPARE(fx.dialogs.shown.size(), 0);
}

// Only the wiring: the collect stage's cases, a file or folder met again
// among them, are tst_collect's.
void TestAdding::dropMixedPaths()
{
    Fixture fx;
    makeFile(fx.path("X/x1.txt"));
    makeFile(fx.path("X/Y/y2.txt"));
    makeFile(fx.path("~file4.txt"));
    QSignalSpy inserted(&fx.controller.files(), &QAbstractItemModel::rowsInserted);

    // Dropped files go in as dropped; a folder's tree follows in drop order.
    fx.controller.dropPaths({fx.path("~file4.txt"), fx.path("gone5.txt"), fx.path("X")});
    QCOMPARE(fx.controller.files().items().toStringList(),
             fx.paths({"~file4.txt", "gone5.txt", "X/x1.txt", "X/Y/y2.txt"}));
    // A drop that loads quickly goes in as one batch.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(fx.controller.preview().count(), fx.controller.files().count());
    QCOMPARE(fx.dialogs.shown.size(), 0);
}

void TestAdding::unreadableFoldersNamed_data()
{
    QTest::addColumn<bool>("addAll");
    QTest::addColumn<int>("locked");

    QTest::newRow("drop/one") << false << 1;
    QTest::newRow("addAll/one") << true << 1;
    QTest::newRow("addAll/more than shown") << true << 23;
}

void TestAdding::unreadableFoldersNamed()
{
    QFETCH(bool, addAll);
    QFETCH(int, locked);
    Fixture fx;
    makeFile(fx.path("T/a1.txt"));
    makeFile(fx.path("T/Open/b2.txt"));
    QStringList lockedFolders;
    for (int i = 0; i < locked; ++i) {
        const QString folder = fx.path(QStringLiteral("T/Locked%1/").arg(i, 2, 10, QLatin1Char('0')));
        makeFile(folder + "c3.txt");
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
        lockedFolders << folder;
    }
    QVERIFY(::chmod(QFile::encodeName(fx.dir.path()).constData(), 0755) == 0);

    // Root reads every folder: the listing is refused only to another user.
    const std::optional<QString> seen = runInChild(ChildUser::Nobody, [&] {
        if (addAll) {
            fx.dialogs.inputs.push_back("txt");
            fx.dialogs.folders.push_back(fx.path("T"));
            fx.controller.addAllFilesInFolder();
        } else {
            fx.controller.dropPaths({fx.path("T")});
        }
        return fx.controller.files().items().toStringList().join('\n') + "\n--\n" + fx.dialogs.texts(Kind::Message).join("\n--\n");
    });
    QVERIFY(seen);
    const QStringList parts = seen->split("\n--\n");
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].split('\n'), fx.paths({"T/a1.txt", "T/Open/b2.txt"}));
    QStringList shown = parts[1].split('\r');
    QCOMPARE(shown.takeFirst(), locked == 1 ? QString("1 folder could not be read; its files were not added:")
                                            : QString("%1 folders could not be read; their files were not added:")
                                                  .arg(locked));
    QCOMPARE(shown.takeFirst(), QString());
    QStringList expected;
    for (int i = 0; i < locked && i < 20; ++i)
        expected << lockedFolders[i] + " (Permission denied)";
    if (locked > 20)
        expected << QString("... and %1 more.").arg(locked - 20);
    QCOMPARE(shown, expected);
}

void TestAdding::outputFolderLeftOut_data()
{
    QTest::addColumn<bool>("addAll");

    QTest::newRow("drop") << false;
    QTest::newRow("addAll") << true;
}

// The output folder inside the folder added: its earlier copies are not
// added, and the user is told once.
void TestAdding::outputFolderLeftOut()
{
    QFETCH(bool, addAll);
    Fixture fx;
    makeFile(fx.path("T/a1.txt"));
    makeFile(fx.path("T/Out/a001.txt"));
    fx.controller.outputFolderEdited(fx.path("T/Out"));
    if (addAll) {
        fx.dialogs.inputs.push_back("txt");
        fx.dialogs.folders.push_back(fx.path("T"));
        fx.controller.addAllFilesInFolder();
    } else {
        fx.controller.dropPaths({fx.path("T"), fx.path("T")});
    }
    QCOMPARE(fx.controller.files().items().toStringList(), fx.paths({"T/a1.txt"}));
    QCOMPARE(fx.dialogs.texts(Kind::Message),
             QStringList{"The output folder " + fx.path("T/Out/") + " lies inside a folder that was added. Its "
                         "files were not added, so that earlier copies never become inputs."});
}

void TestAdding::addAll_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("all/star takes names without a dot")
        << "*" << QStringList{"T/.readonly6.txt", "T/A1.TXT", "T/b2.txt", "T/c7.doc", "T/noext3",
                              "T/Other/f10.txt", "T/Sub/d8.txt", "T/Sub/Deeper/e9.txt"};
    QTest::newRow("extension/any case, own files first")
        << "txt" << QStringList{"T/.readonly6.txt", "T/A1.TXT", "T/b2.txt", "T/Other/f10.txt",
                                "T/Sub/d8.txt", "T/Sub/Deeper/e9.txt"};
    QTest::newRow("extension/one file") << "DOC" << QStringList{"T/c7.doc"};
    // The dot typed in front of an extension is taken as meant.
    QTest::newRow("dot/leading dot") << ".txt" << QStringList{"T/.readonly6.txt", "T/A1.TXT", "T/b2.txt",
                                                              "T/Other/f10.txt", "T/Sub/d8.txt",
                                                              "T/Sub/Deeper/e9.txt"};
    QTest::newRow("dot/leading dot, all files") << ".*" << QStringList{"T/.readonly6.txt", "T/A1.TXT",
                                                                      "T/b2.txt", "T/c7.doc", "T/noext3",
                                                                      "T/Other/f10.txt", "T/Sub/d8.txt",
                                                                      "T/Sub/Deeper/e9.txt"};
    QTest::newRow("dot/only one is taken") << "..txt" << QStringList{};
}

void TestAdding::addAll()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, expected);
    Fixture fx;
    fx.makeTree();
    fx.dialogs.inputs.push_back(extension);
    fx.dialogs.folders.push_back(fx.path("T"));

    fx.controller.addAllFilesInFolder();

    QCOMPARE(fx.controller.files().items().toStringList(), fx.paths(expected));
    QCOMPARE(fx.controller.preview().count(), expected.size());
    QCOMPARE(fx.settings.readSetting("Extension"), extension); // as typed
    QCOMPARE(fx.dialogs.texts(Kind::Message), QStringList());
    QCOMPARE(fx.dialogs.texts(Kind::ErrorReport), QStringList());
}

void TestAdding::addAllRemembersAnswers()
{
    Fixture fx;
    makeFile(fx.path("D/a1.txt"));
    makeFile(fx.path("D/Sub/b2.txt"));
    makeFile(fx.path("D/c3.doc"));

    // First use: "*" proposed, the picker at its default place.
    fx.dialogs.inputs = {"txt", "txt"};
    fx.dialogs.folders = {fx.path("D"), fx.path("D") + "/"};
    fx.controller.addAllFilesInFolder();
    QCOMPARE(fx.dialogs.shown.size(), 2);
    QCOMPARE(fx.dialogs.shown[0].kind, Kind::InputBox);
    QCOMPARE(fx.dialogs.shown[0].text, kPrompt);
    QCOMPARE(fx.dialogs.shown[0].extra, QString("*"));
    QCOMPARE(fx.dialogs.shown[1].kind, Kind::BrowseForFolder);
    QCOMPARE(fx.dialogs.shown[1].text, QString("Please select folder:"));
    QCOMPARE(fx.dialogs.shown[1].extra, QString());
    QCOMPARE(fx.settings.readSetting("Extension"), QString("txt"));
    QCOMPARE(fx.settings.readSetting("LastFolder"), fx.path("D"));

    // The next run proposes both answers; a folder given with its separator
    // gives single separators; every file goes in again.
    fx.controller.addAllFilesInFolder();
    QCOMPARE(fx.dialogs.shown[2].extra, QString("txt"));
    QCOMPARE(fx.dialogs.shown[3].extra, fx.path("D"));
    QCOMPARE(fx.controller.files().items().toStringList(), fx.paths({"D/a1.txt", "D/Sub/b2.txt", "D/a1.txt", "D/Sub/b2.txt"}));
    QCOMPARE(fx.settings.readSetting("LastFolder"), fx.path("D") + "/");
}

void TestAdding::addAllCancels()
{
    Fixture fx;
    makeFile(fx.path("D/a1.txt"));
    fx.controller.files().append(fx.path("D/a1.txt"));
    fx.settings.writeSetting("LastFolder", fx.path("Old"));

    // Cancelled input box: no setting changes, nothing added, preview rebuilt.
    fx.controller.addAllFilesInFolder();
    QCOMPARE(fx.settings.contains("Extension"), false);
    QCOMPARE(fx.settings.readSetting("LastFolder"), fx.path("Old"));
    QCOMPARE(fx.dialogs.texts(Kind::BrowseForFolder), QStringList());
    QCOMPARE(fx.controller.files().count(), 1);
    QCOMPARE(fx.controller.preview().count(), 1);

    // Cancelled picker after a new extension: the extension is kept.
    fx.controller.preview().clear();
    fx.dialogs.inputs.push_back("jpg");
    fx.controller.addAllFilesInFolder();
    QCOMPARE(fx.settings.readSetting("Extension"), QString("jpg"));
    QCOMPARE(fx.settings.readSetting("LastFolder"), fx.path("Old"));
    QCOMPARE(fx.dialogs.texts(Kind::BrowseForFolder), QStringList{"Please select folder:"});
    QCOMPARE(fx.controller.files().count(), 1);
    QCOMPARE(fx.controller.preview().count(), 1);
    QCOMPARE(fx.controller.pointer(), PointerKind::Default);
    QCOMPARE(fx.dialogs.texts(Kind::ErrorReport), QStringList());
}

void TestAdding::addAllBusyAndBatched()
{
    Fixture fx;
    fx.makeTree();
    fx.dialogs.inputs.push_back("*");
    fx.dialogs.folders.push_back(fx.path("T"));
    QSignalSpy inserted(&fx.controller.files(), &QAbstractItemModel::rowsInserted);
    QSignalSpy pointer(&fx.controller, &Controller::pointerChanged);

    fx.controller.addAllFilesInFolder();

    // The hourglass through the whole walk, the arrow after it, while the
    // rows' statuses are worked out.
    const qsizetype busy = fx.pointerAtYield.count(PointerKind::Hourglass);
    QVERIFY(busy > 0);
    QCOMPARE(fx.pointerAtYield.mid(0, busy), QList<PointerKind>(busy, PointerKind::Hourglass));
    QCOMPARE(fx.pointerAtYield.mid(busy), QList<PointerKind>(fx.pointerAtYield.size() - busy, PointerKind::Default));
    QCOMPARE(fx.controller.pointer(), PointerKind::Default);
    QCOMPARE(pointer.first().first().value<PointerKind>(), PointerKind::Hourglass);
    // A tree that loads in well under 100 ms goes in as one batch.
    QCOMPARE(inserted.count(), 1);
}

void TestAdding::failuresAreReportedAndTheCommandGoesOn()
{
    QTemporaryDir dir;
    makeFile(dir.filePath("T/a1.txt"));
    makeFile(dir.filePath("T/Sub/b2.txt"));
    ScriptedDialogs dialogs;
    Settings settings(dir.filePath("s.conf"));
    Controller controller(dialogs, settings, dir.path(), [] { throw Failure("no events"); });

    // The walk reports its own failure and goes on; the command reports the
    // one after its folder and still resets the pointer and rebuilds the
    // preview. The listing failure left the sub-folder out.
    dialogs.inputs.push_back("*");
    dialogs.folders.push_back(dir.filePath("T"));
    controller.addAllFilesInFolder();
    QCOMPARE(controller.files().items().toStringList(), QStringList{dir.filePath("T/a1.txt")});
    QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::ErrorReport),
             (QStringList{errorReportText("no events", kFolderWalkLocation, 114),
                          errorReportText("no events", Location::AddAllFilesInFolder, 132)}));
    QCOMPARE(controller.pointer(), PointerKind::Default);
    QCOMPARE(controller.preview().count(), 1);

    // A drop is not guarded: nothing of the failure leaves it but the
    // walk's own report.
    dialogs.shown.clear();
    controller.dropPaths({dir.filePath("T")});
    QCOMPARE(controller.files().count(), 2);
    QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::ErrorReport),
             QStringList{errorReportText("no events", kFolderWalkLocation, 114)});
}

QTEST_GUILESS_MAIN(TestAdding)
#include "tst_adding.moc"
