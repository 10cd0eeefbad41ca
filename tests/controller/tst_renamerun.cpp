#include "controller/controller.h"
#include "core/settings.h"
#include "support/scripteddialogs.h"

#include "support/forkedchild.h"
#include "support/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using Kind = ScriptedDialogs::Kind;

namespace {

const QString kDone = QStringLiteral("Done.");
const QString kFolderMissing = QStringLiteral("Folder does not exist. Please select another folder.");
const QString kFailureHead = QStringLiteral("These files could not be written:\r");

QByteArray checksum(const QString &path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
}

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

struct Progress
{
    double value;
    QString text;
};

// A run with an input and an output folder in one temporary folder. The
// controller's yield calls `onYield`, which a test may set.
struct Fixture
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Settings settings{dir.filePath("s.conf")};
    std::function<void()> onYield;
    Controller controller{dialogs, settings, dir.path(), [this] {
                      if (onYield)
                          onYield();
                  }};
    QList<Progress> progress;
    QList<bool> renaming;

    Fixture()
    {
        QDir(dir.path()).mkpath("in");
        QDir(dir.path()).mkpath("out");
        controller.outputFolderEdited(out());
        QObject::connect(&controller, &Controller::progressChanged,
                         [this](double value, const QString &text) { progress.append({value, text}); });
        QObject::connect(&controller, &Controller::renamingChanged,
                         [this](bool running) { renaming.append(running); });
    }
    QString in(const QString &name = {}) const { return dir.filePath("in/" + name); }
    QString out(const QString &name = {}) const { return dir.filePath("out/" + name); }
    QString path(const QString &relative) const { return dir.filePath(relative); }
};

} // namespace

class TestRenameRun : public QObject
{
    Q_OBJECT
private slots:
    void progressFollowsRows();
    void skippedRows();
    void outputFolderTest_data();
    void outputFolderTest();
    void sameTargetTwice();
    void inputFilesUnchanged_data();
    void inputFilesUnchanged();
    void vanishedSourceNamed();
    void readOnlyFolderNamed();
    void longFailureListIsCut();
    void snapshotAndSecondStart();
};

void TestRenameRun::progressFollowsRows()
{
    Fixture f;
    for (const char *name : {"a1.txt", "a2.txt", "a3.txt"}) {
        QVERIFY(writeFile(f.in(name), name));
        f.controller.preview().append(f.in(name), f.out(QString(name).replace('a', 'b')));
    }

    f.controller.startRenaming();

    const QList<Progress> expected = {
        {100.0 / 3, "Progress Bar"},         {100.0 / 3, "Processing: a1.txt"},
        {200.0 / 3, "Processing: a1.txt"},   {200.0 / 3, "Processing: a2.txt"},
        {100.0, "Processing: a2.txt"},       {100.0, "Processing: a3.txt"},
        {0.0, "Progress Bar"},
    };
    QCOMPARE(f.progress.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(f.progress[i].text, expected[i].text);
        QCOMPARE(f.progress[i].value, expected[i].value);
    }
    QCOMPARE(f.dialogs.texts(Kind::Message), QStringList{kDone});
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.renaming, (QList<bool>{true, false}));
    QCOMPARE(f.controller.pointer(), PointerKind::Default);
    QCOMPARE(entries(f.out()), (QStringList{"b1.txt", "b2.txt", "b3.txt"}));
    QCOMPARE(readFile(f.out("b2.txt")), QByteArray("a2.txt"));
}

void TestRenameRun::skippedRows()
{
    // Missing, hidden and folder From paths are passed over without a word;
    // the bar still advances.
    Fixture f;
    QVERIFY(writeFile(f.in(".a1.txt"), "hidden"));
    QVERIFY(QDir(f.in()).mkdir("a3.txt"));
    f.controller.preview().append(f.in(".a1.txt"), f.out("b1.txt"));
    f.controller.preview().append(f.in("a2.txt"), f.out("b2.txt"));
    f.controller.preview().append(f.in("a3.txt"), f.out("b3.txt"));

    f.controller.startRenaming();

    const QList<double> values = {100.0 / 3, 200.0 / 3, 100.0, 0.0};
    QCOMPARE(f.progress.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        QCOMPARE(f.progress[i].text, QStringLiteral("Progress Bar"));
        QCOMPARE(f.progress[i].value, values[i]);
    }
    QCOMPARE(f.dialogs.texts(Kind::Message), QStringList{kDone});
    QCOMPARE(entries(f.out()), QStringList());
}

void TestRenameRun::outputFolderTest_data()
{
    // Box text relative to the temporary folder; empty stays empty.
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("box/empty") << "" << true << QStringList{kFolderMissing, kDone} << QStringList();
    QTest::newRow("box/missing") << "nowhere" << true << QStringList{kFolderMissing, kDone}
                                 << QStringList();
    // The box's text is tested as it stands, blanks included.
    QTest::newRow("box/untrimmed") << "out " << true << QStringList{kFolderMissing, kDone}
                                   << QStringList();
    QTest::newRow("rows/none") << "out" << false << QStringList{kDone} << QStringList();
    // Only the box is tested; the copies go where the To paths say.
    QTest::newRow("box/changedAfterPreview") << "in" << true << QStringList{kDone}
                                             << QStringList{"b.txt"};
}

void TestRenameRun::outputFolderTest()
{
    QFETCH(QString, box);
    QFETCH(bool, withRow);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, written);

    Fixture f;
    QVERIFY(writeFile(f.in("a.txt"), "a"));
    if (withRow)
        f.controller.preview().append(f.in("a.txt"), f.out("b.txt"));
    f.controller.outputFolderEdited(box.isEmpty() ? box : f.path(box));

    f.controller.startRenaming();

    QCOMPARE(f.dialogs.texts(Kind::Message), messages);
    QCOMPARE(entries(f.out()), written);
    QCOMPARE(f.controller.progressValue(), 0.0);
    QCOMPARE(f.controller.progressText(), QStringLiteral("Progress Bar"));
}

void TestRenameRun::sameTargetTwice()
{
    // The later row wins, and a file already there is replaced unasked.
    Fixture f;
    QVERIFY(writeFile(f.in("a.txt"), "first"));
    QVERIFY(writeFile(f.in("b.txt"), "second"));
    QVERIFY(writeFile(f.out("x.txt"), "there before"));
    f.controller.preview().append(f.in("a.txt"), f.out("x.txt"));
    f.controller.preview().append(f.in("b.txt"), f.out("x.txt"));

    f.controller.startRenaming();

    QCOMPARE(readFile(f.out("x.txt")), QByteArray("second"));
    QCOMPARE(entries(f.out()), QStringList{"x.txt"});
    QCOMPARE(f.dialogs.texts(Kind::Message), QStringList{kDone});
}

void TestRenameRun::inputFilesUnchanged_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("refused");

    // A To path that is its own From path: nothing to do, nothing said.
    QTest::newRow("own/sameFolder") << QStringList{"Image5.bmp"} << "in" << QStringList();
    QTest::newRow("own/trailingSeparator") << QStringList{"Image5.bmp"} << "in/" << QStringList();
    QTest::newRow("own/linkedFolder") << QStringList{"Image5.bmp"} << "link" << QStringList();
    // Image1.bmp becomes Image01.bmp, which is the other input file.
    QTest::newRow("other/sameFolder") << QStringList{"Image1.bmp", "Image01.bmp"} << "in"
                                      << QStringList{"in/Image01.bmp"};
    QTest::newRow("other/linkedFolder") << QStringList{"Image1.bmp", "Image01.bmp"} << "link"
                                        << QStringList{"link/Image01.bmp"};
}

void TestRenameRun::inputFilesUnchanged()
{
    QFETCH(QStringList, names);
    QFETCH(QString, box);
    QFETCH(QStringList, refused);

    Fixture f;
    QVERIFY(QFile::link(f.in(), f.path("link")));
    QHash<QString, QByteArray> sums;
    QHash<QString, ino_t> inodes;
    for (const QString &name : names) {
        QVERIFY(writeFile(f.in(name), "content of " + name.toUtf8()));
        sums[name] = checksum(f.in(name));
        inodes[name] = inodeOf(f.in(name));
        f.controller.files().append(f.in(name));
    }
    f.controller.outputFolderEdited(f.path(box));
    f.controller.previewRename();
    QCOMPARE(f.controller.preview().count(), names.size());

    f.controller.startRenaming();

    QStringList messages;
    if (!refused.isEmpty()) {
        QStringList lines;
        for (const QString &to : refused)
            lines << f.path(to) + " (it is an input file, and input files are never changed)";
        messages << kFailureHead + lines.join('\r');
    }
    messages << kDone;
    QCOMPARE(f.dialogs.texts(Kind::Message), messages);
    QCOMPARE(entries(f.in()), [&] { QStringList s = names; s.sort(); return s; }());
    for (const QString &name : names) {
        QCOMPARE(checksum(f.in(name)), sums[name]);
        QCOMPARE(inodeOf(f.in(name)), inodes[name]);
    }
}

void TestRenameRun::vanishedSourceNamed()
{
    Fixture f;
    QVERIFY(writeFile(f.in("a.txt"), "a"));
    QVERIFY(writeFile(f.in("b.txt"), "b"));
    f.controller.preview().append(f.in("a.txt"), f.out("x.txt"));
    f.controller.preview().append(f.in("b.txt"), f.out("y.txt"));
    // Gone after the lookup, before the copy.
    QObject::connect(&f.controller, &Controller::progressChanged, [&](double, const QString &text) {
        if (text == "Processing: a.txt")
            QFile::remove(f.in("a.txt"));
    });

    f.controller.startRenaming();

    QCOMPARE(f.dialogs.texts(Kind::Message),
             (QStringList{kFailureHead + f.out("x.txt") + " (the source file no longer exists)",
                          kDone}));
    QCOMPARE(entries(f.out()), QStringList{"y.txt"});
}

void TestRenameRun::readOnlyFolderNamed()
{
    Fixture f;
    QVERIFY(writeFile(f.in("a.txt"), "a"));
    QVERIFY(writeFile(f.in("b.txt"), "b"));
    QVERIFY(writeFile(f.out("x.txt"), "there before"));
    f.controller.preview().append(f.in("a.txt"), f.out("x.txt"));
    f.controller.preview().append(f.in("b.txt"), f.out("y.txt"));
    // Nobody may read the inputs and enter the output folder, not write in it.
    for (const QString &path : {f.dir.path(), f.in(), f.out()})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(f.out()).constData(), 0555), 0);

    const std::optional<QString> shown = runInChild(ChildUser::Nobody, [&] {
        f.controller.startRenaming();
        return f.dialogs.texts(Kind::Message).join('\n');
    });
    ::chmod(QFile::encodeName(f.out()).constData(), 0755);
    if (!shown)
        QSKIP("Could not run a child process as user nobody to make a folder read-only.");

    const QString reason = " (cannot write in the folder: permission denied)";
    QCOMPARE(*shown, kFailureHead + f.out("x.txt") + reason + '\r' + f.out("y.txt") + reason
                 + '\n' + kDone);
    QCOMPARE(readFile(f.out("x.txt")), QByteArray("there before"));
    QCOMPARE(entries(f.out()), QStringList{"x.txt"});
}

void TestRenameRun::longFailureListIsCut()
{
    Fixture f;
    QVERIFY(writeFile(f.in("a.txt"), "a"));
    for (int i = 1; i <= 25; ++i)
        f.controller.preview().append(f.in("a.txt"), f.path(QString("gone/b%1.txt").arg(i)));

    f.controller.startRenaming();

    const QStringList messages = f.dialogs.texts(Kind::Message);
    QCOMPARE(messages.size(), 2);
    const QStringList lines = messages[0].split('\r');
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines[1], f.path("gone/b1.txt") + " (the folder does not exist)");
    QCOMPARE(lines[20], f.path("gone/b20.txt") + " (the folder does not exist)");
    QCOMPARE(lines[21], QStringLiteral("... and 5 more."));
}

void TestRenameRun::snapshotAndSecondStart()
{
    Fixture f;
    QVERIFY(writeFile(f.in("a.txt"), "a"));
    QVERIFY(writeFile(f.in("b.txt"), "b"));
    f.controller.preview().append(f.in("a.txt"), f.out("x.txt"));
    f.controller.preview().append(f.in("b.txt"), f.out("y.txt"));
    // While the run yields, the preview is rebuilt and Start pressed again.
    bool once = false;
    f.onYield = [&] {
        if (std::exchange(once, true))
            return;
        QVERIFY(f.controller.isRenaming());
        f.controller.preview().clear();
        f.controller.preview().append(f.in("a.txt"), f.out("z.txt"));
        f.controller.startRenaming();
    };

    f.controller.startRenaming();

    QVERIFY(once);
    QCOMPARE(entries(f.out()), (QStringList{"x.txt", "y.txt"}));
    QCOMPARE(f.dialogs.texts(Kind::Message), QStringList{kDone});
    QCOMPARE(f.renaming, (QList<bool>{true, false}));
    QVERIFY(!f.controller.isRenaming());
}

QTEST_GUILESS_MAIN(TestRenameRun)
#include "tst_renamerun.moc"
