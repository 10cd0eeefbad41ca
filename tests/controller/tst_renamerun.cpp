// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check.h"
#include "controller/controller.h"
#include "core/settings.h"
#include "run/run.h"
#include "support/scripteddialogs.h"

#include "support/forkedchild.h"
#include "support/files.h"
#include "support/xdghome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using Kind = ScriptedDialogs::Kind;

namespace {

const QString kDone = QStringLiteral("Done.");
const QString kFolderMissing = QStringLiteral("Folder does not exist. Please select another folder.");
const QString kNotWritten = QStringLiteral("These files were not written:\r");
const QString kInputReason =
    QStringLiteral(" (another listed input file stands at its To path, and input files are never changed)");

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
    // Lists files of the input folder and previews them.
    void list(const QStringList &names)
    {
        for (const QString &name : names)
            controller.files().append(in(name));
        controller.previewRename();
    }
    QString out(const QString &name = {}) const { return dir.filePath("out/" + name); }
    QString path(const QString &relative) const { return dir.filePath(relative); }
};

} // namespace

// Journals and the Trash of the runs go to a folder of the test's own.
static const OwnXdgFolders ownXdgFolders;

class TestRenameRun : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with no runs to undo.
    void init() { QDir(ownXdgFolders.runs()).removeRecursively(); }
    void progressFollowsRows();
    void refusedRowsNamed();
    void outputFolderTest_data();
    void outputFolderTest();
    void clashWritesFirstRow();
    void readOnlyTargetKept();
    void inputFilesUnchanged_data();
    void inputFilesUnchanged();
    void droppedInputKept();
    void vanishedSourceNamed();
    void readOnlyFolderNamed();
    void longListIsCut();
    void snapshotAndSecondStart();
    void startWaitsForThePreview_data();
    void startWaitsForThePreview();
    void consentBeforeReplacing_data();
    void consentBeforeReplacing();
    void fileAppearedAfterThePreview();
    void takenToKeptWithoutALookFirst_data();
    void takenToKeptWithoutALookFirst();
    void refreshAfterARunShowsWhatALookShows_data();
    void refreshAfterARunShowsWhatALookShows();
    void failedSyncNamesEveryRow();
    void noTrashAsksToDeleteForGood();
    void inPlaceAsksThenUndoes();
    void undoNamesWhatChanged();
};

void TestRenameRun::progressFollowsRows()
{
    Fixture f;
    for (const char *name : {"a1.txt", "a2.txt", "a3.txt"})
        QVERIFY(writeFile(f.in(name), name));
    f.list({"a1.txt", "a2.txt", "a3.txt"});

    f.controller.startRenaming();

    const QList<Progress> expected = {
        {100.0 / 3, "Progress Bar"},         {100.0 / 3, "Processing: a1.txt"},
        {200.0 / 3, "Processing: a1.txt"},   {200.0 / 3, "Processing: a2.txt"},
        {100.0, "Processing: a2.txt"},       {100.0, "Processing: a3.txt"},
        // The closing sync says what the window waits for.
        {100.0, "Saving the copies to disk"}, {0.0, "Progress Bar"},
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
    QCOMPARE(entries(f.out()), (QStringList{"a1.txt", "a2.txt", "a3.txt"}));
    QCOMPARE(readFile(f.out("a2.txt")), QByteArray("a2.txt"));
}

void TestRenameRun::refusedRowsNamed()
{
    // Hidden, missing and folder sources are not copied: the bar still
    // advances, its text stays, and each row is named before "Done.".
    Fixture f;
    QVERIFY(writeFile(f.in(".a1.txt"), "hidden"));
    QVERIFY(QDir(f.in()).mkdir("a3.txt"));
    f.list({".a1.txt", "a2.txt", "a3.txt"});

    f.controller.startRenaming();

    const QList<double> values = {100.0 / 3, 200.0 / 3, 100.0, 0.0};
    QCOMPARE(f.progress.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        QCOMPARE(f.progress[i].text, QStringLiteral("Progress Bar"));
        QCOMPARE(f.progress[i].value, values[i]);
    }
    QCOMPARE(f.dialogs.texts(Kind::Message),
             (QStringList{kNotWritten + f.in(".a1.txt") + " (it is a hidden file)\r" + f.in("a2.txt")
                              + " (the file no longer exists)\r" + f.in("a3.txt")
                              + " (it is a folder, not a file)",
                          kDone}));
    QCOMPARE(entries(f.out()), QStringList());
}

void TestRenameRun::outputFolderTest_data()
{
    // Box text relative to the temporary folder; empty stays empty.
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QStringList>("messages"); // "%" stands for the box's text
    QTest::addColumn<QStringList>("written");  // in the folder named "other"

    const QString missing = kFolderMissing + "\r\r%";
    QTest::newRow("box/empty") << "" << true
                               << QStringList{kFolderMissing + "\r\r(No folder is given.)"}
                               << QStringList();
    QTest::newRow("box/missing") << "nowhere" << true << QStringList{missing} << QStringList();
    // The box's text is tested as it stands, blanks included.
    QTest::newRow("box/untrimmed") << "other " << true << QStringList{missing} << QStringList();
    // Relative text would write wherever the program runs.
    QTest::newRow("box/relative") << "./other" << true << QStringList{missing} << QStringList();
    QTest::newRow("rows/none") << "other" << false << QStringList{kDone} << QStringList();
    // The copies go where the box points at the click.
    QTest::newRow("box/changedAfterPreview") << "other" << true << QStringList{kDone}
                                             << QStringList{"a1.txt"};
}

void TestRenameRun::outputFolderTest()
{
    QFETCH(QString, box);
    QFETCH(bool, withRow);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, written);

    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("other"));
    QVERIFY(writeFile(f.in("a1.txt"), "a"));
    if (withRow)
        f.list({"a1.txt"});
    const QString text = box.isEmpty() || box.startsWith('.') ? box : f.path(box);
    f.controller.outputFolderEdited(text);

    f.controller.startRenaming();

    QCOMPARE(f.dialogs.texts(Kind::Message), messages.replaceInStrings("%", text));
    QCOMPARE(entries(f.path("other")), written);
    QCOMPARE(entries(f.out()), QStringList());
    QCOMPARE(f.controller.progressValue(), 0.0);
    QCOMPARE(f.controller.progressText(), QStringLiteral("Progress Bar"));
}

void TestRenameRun::clashWritesFirstRow()
{
    // Two inputs with one To: the first in list order is written, replacing
    // the file there; the other is named with the one written instead.
    Fixture f;
    QVERIFY(QDir(f.in()).mkpath("b"));
    QVERIFY(writeFile(f.in("x1.txt"), "first"));
    QVERIFY(writeFile(f.in("b/x1.txt"), "second"));
    QVERIFY(writeFile(f.out("x1.txt"), "there before"));
    f.list({"x1.txt", "b/x1.txt"});
    QCOMPARE(f.controller.preview().check(2).status, RowStatus::Clash);
    f.dialogs.answers.push_back(true); // replace x1.txt

    f.controller.startRenaming();

    QCOMPARE(readFile(f.out("x1.txt")), QByteArray("first"));
    QCOMPARE(entries(f.out()), QStringList{"x1.txt"});
    QCOMPARE(f.dialogs.texts(Kind::Message),
             (QStringList{kNotWritten + f.in("b/x1.txt") + " (" + f.in("x1.txt")
                              + " has the same To path and is written instead)",
                          kDone}));
}

void TestRenameRun::readOnlyTargetKept()
{
    Fixture f;
    QVERIFY(writeFile(f.in("x1.txt"), "new"));
    makeFile(f.out("x1.txt"), 0444);
    f.list({"x1.txt"});
    QCOMPARE(f.controller.preview().check(1).status, RowStatus::Protected);

    f.controller.startRenaming();

    QCOMPARE(readFile(f.out("x1.txt")), QByteArray());
    QCOMPARE(f.dialogs.texts(Kind::Message),
             (QStringList{kNotWritten + f.in("x1.txt") + " (a read-only file stands at its To path)",
                          kDone}));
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
                                      << QStringList{"Image1.bmp"};
    QTest::newRow("other/linkedFolder") << QStringList{"Image1.bmp", "Image01.bmp"} << "link"
                                        << QStringList{"Image1.bmp"};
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
    }
    f.controller.outputFolderEdited(f.path(box));
    f.list(names);
    QCOMPARE(f.controller.preview().count(), names.size());

    f.controller.startRenaming();

    QStringList messages;
    if (!refused.isEmpty()) {
        QStringList lines;
        for (const QString &name : refused)
            lines << f.in(name) + kInputReason;
        messages << kNotWritten + lines.join('\r');
    }
    messages << kDone;
    QCOMPARE(f.dialogs.texts(Kind::Message), messages);
    QCOMPARE(entries(f.in()), [&] { QStringList s = names; s.sort(); return s; }());
    for (const QString &name : names) {
        QCOMPARE(checksum(f.in(name)), sums[name]);
        QCOMPARE(inodeOf(f.in(name)), inodes[name]);
    }
}

void TestRenameRun::droppedInputKept()
{
    // Two files listed, the output folder is their own, and a third input
    // dropped afterwards stands where the first would be written.
    Fixture f;
    QVERIFY(writeFile(f.in("x1.bmp"), "x1"));
    QVERIFY(writeFile(f.in("y10.bmp"), "y10"));
    QVERIFY(writeFile(f.in("x01.bmp"), "x01"));
    f.list({"x1.bmp", "y10.bmp"});
    f.controller.outputFolderEdited(f.in());
    f.controller.dropPaths({f.in("x01.bmp")});
    QCOMPARE(f.controller.preview().count(), 3);
    QCOMPARE(f.controller.preview().check(1).status, RowStatus::Input);

    f.controller.startRenaming();

    QCOMPARE(readFile(f.in("x01.bmp")), QByteArray("x01"));
    QCOMPARE(readFile(f.in("x1.bmp")), QByteArray("x1"));
    QCOMPARE(f.dialogs.texts(Kind::Message),
             (QStringList{kNotWritten + f.in("x1.bmp") + kInputReason, kDone}));
}

void TestRenameRun::vanishedSourceNamed()
{
    Fixture f;
    QVERIFY(writeFile(f.in("a1.txt"), "a"));
    QVERIFY(writeFile(f.in("b2.txt"), "b"));
    f.list({"a1.txt", "b2.txt"});
    // Gone after the check, before the copy.
    QObject::connect(&f.controller, &Controller::progressChanged, [&](double, const QString &text) {
        if (text == "Processing: a1.txt")
            QFile::remove(f.in("a1.txt"));
    });

    f.controller.startRenaming();

    QCOMPARE(f.dialogs.texts(Kind::Message),
             (QStringList{kNotWritten + f.in("a1.txt") + " (the source file no longer exists)",
                          kDone}));
    QCOMPARE(entries(f.out()), QStringList{"b2.txt"});
}

void TestRenameRun::readOnlyFolderNamed()
{
    Fixture f;
    QVERIFY(writeFile(f.in("x1.txt"), "a"));
    QVERIFY(writeFile(f.in("y2.txt"), "b"));
    QVERIFY(writeFile(f.out("x1.txt"), "there before"));
    f.list({"x1.txt", "y2.txt"});
    f.dialogs.answers.push_back(true); // replace x1.txt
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

    // The check sees it before any copy is tried.
    const QString reason = " (the output folder cannot be written: permission denied)";
    QCOMPARE(*shown, kNotWritten + f.in("x1.txt") + reason + '\r' + f.in("y2.txt") + reason
                 + '\n' + kDone);
    QCOMPARE(readFile(f.out("x1.txt")), QByteArray("there before"));
    QCOMPARE(entries(f.out()), QStringList{"x1.txt"});
}

void TestRenameRun::longListIsCut()
{
    Fixture f;
    QStringList names;
    for (int i = 1; i <= 25; ++i)
        names << QString("b%1.txt").arg(i);
    f.list(names);

    f.controller.startRenaming();

    const QStringList messages = f.dialogs.texts(Kind::Message);
    QCOMPARE(messages.size(), 2);
    const QStringList lines = messages[0].split('\r');
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines[1], f.in("b1.txt") + " (the file no longer exists)");
    QCOMPARE(lines[20], f.in("b20.txt") + " (the file no longer exists)");
    QCOMPARE(lines[21], QStringLiteral("... and 5 more."));
}

void TestRenameRun::snapshotAndSecondStart()
{
    Fixture f;
    QVERIFY(writeFile(f.in("a1.txt"), "a"));
    QVERIFY(writeFile(f.in("b2.txt"), "b"));
    QVERIFY(writeFile(f.in("c3.txt"), "c"));
    f.list({"a1.txt", "b2.txt"});
    // While the run yields, the list changes and Start is pressed again.
    bool once = false;
    f.onYield = [&] {
        if (!f.controller.isRenaming() || std::exchange(once, true))
            return;
        f.controller.clearList();
        f.controller.files().append(f.in("c3.txt"));
        f.controller.previewRename();
        f.controller.startRenaming();
    };

    f.controller.startRenaming();

    QVERIFY(once);
    QCOMPARE(entries(f.out()), (QStringList{"a1.txt", "b2.txt"}));
    QCOMPARE(f.dialogs.texts(Kind::Message), QStringList{kDone});
    QCOMPARE(f.renaming, (QList<bool>{true, false}));
    QVERIFY(!f.controller.isRenaming());
}

void TestRenameRun::startWaitsForThePreview_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<bool>("escape"); // Escape while the Start waits

    // A large drop has just been listed: the plan is being made, then each
    // row's status is checked, in batches that yield to the window.
    QTest::newRow("plan/runs once the preview is complete") << "plan" << false;
    QTest::newRow("check/runs once the preview is complete") << "check" << false;
    QTest::newRow("check/escape drops the waiting start") << "check" << true;
}

void TestRenameRun::startWaitsForThePreview()
{
    QFETCH(QString, phase);
    QFETCH(bool, escape);
    constexpr int rows = 40000;
    Fixture f;
    // Only the first and the last file exist: every row is looked at, and
    // the ones between are named as gone.
    QVERIFY(writeFile(f.in("a1.txt"), "first"));
    QVERIFY(writeFile(f.in(QString("a%1.txt").arg(rows)), "last"));
    QStringList names;
    for (int i = 1; i <= rows; ++i)
        names << f.in(QString("a%1.txt").arg(i));
    f.controller.files().append(names);
    QList<bool> waiting;
    QObject::connect(&f.controller, &Controller::startWaitingChanged, [&](bool w) { waiting << w; });
    bool pressed = false;
    QStringList shownAtPress;
    f.onYield = [&] {
        if (pressed || f.controller.isRenaming())
            return;
        const bool planning = f.controller.preview().count() == 0;
        const bool checking = !planning && f.controller.preview().check(rows).status == RowStatus::Unchecked;
        if ((phase == "plan" && planning) || (phase == "check" && checking)) {
            pressed = true;
            QVERIFY(!f.controller.isPreviewReady());
            f.controller.startRenaming();
            shownAtPress = f.dialogs.texts(Kind::Message);
            if (escape)
                f.controller.cancelRun();
        }
    };

    f.controller.previewRename();

    QVERIFY(pressed);
    QVERIFY(f.controller.isPreviewReady());
    // Nothing ran on the preview that was being made.
    QCOMPARE(shownAtPress, QStringList());
    QCOMPARE(waiting, (QList<bool>{true, false}));
    QVERIFY(!f.controller.isStartWaiting());
    if (escape) {
        QCOMPARE(f.dialogs.shown.size(), 0);
        QCOMPARE(entries(f.out()), QStringList());
        QCOMPARE(f.renaming, QList<bool>());
        return;
    }
    QCOMPARE(f.renaming, (QList<bool>{true, false}));
    QCOMPARE(entries(f.out()), (QStringList{"a00001.txt", QString("a%1.txt").arg(rows)}));
    const QStringList messages = f.dialogs.texts(Kind::Message);
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[0].endsWith(QString("\r... and %1 more.").arg(rows - 2 - 20)), qPrintable(messages[0].right(60)));
    QCOMPARE(messages[1], kDone);
}

void TestRenameRun::consentBeforeReplacing_data()
{
    QTest::addColumn<int>("atTo");   // files standing at To before the run
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("written"); // files of the run's own in out/ after it
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("nothing at To/asks nothing") << 0 << false << 8 << QStringList{kDone};
    QTest::newRow("one at To/yes replaces it") << 1 << true << 8 << QStringList{kDone};
    QTest::newRow("one at To/no writes nothing") << 1 << false << 0 << QStringList();
    QTest::newRow("seven at To/names five, counts the rest") << 7 << true << 8 << QStringList{kDone};
}

void TestRenameRun::consentBeforeReplacing()
{
    QFETCH(int, atTo);
    QFETCH(bool, answer);
    QFETCH(int, written);
    QFETCH(QStringList, messages);
    Fixture f;
    QStringList names;
    for (int i = 1; i <= 8; ++i) {
        names << QString("p%1.txt").arg(i);
        QVERIFY(writeFile(f.in(names.last()), "new"));
    }
    QStringList replaced;
    for (int i = 1; i <= atTo; ++i) {
        replaced << f.out(names[i - 1]);
        QVERIFY(writeFile(replaced.last(), "there before"));
    }
    f.list(names);
    f.dialogs.answers.push_back(answer);

    f.controller.startRenaming();

    QStringList questions;
    if (atTo > 0) {
        QString question = QString("%1 file(s) in the output folder will be replaced by the renamed copies:\r\r")
                               .arg(atTo)
            + replaced.mid(0, 5).join('\r');
        if (atTo > 5)
            question += QString("\r... and %1 more.").arg(atTo - 5);
        questions << question
                + "\r\rThe replaced files go to the Trash, and Undo Last Run brings them back. Replace them? No "
                  "writes nothing.";
    }
    QCOMPARE(f.dialogs.texts(Kind::Question), questions);
    QCOMPARE(f.dialogs.texts(Kind::Message), messages);
    int newContent = 0;
    for (const QString &name : std::as_const(names))
        newContent += readFile(f.out(name)) == "new" ? 1 : 0;
    QCOMPARE(newContent, written);
    // A copy that replaces a file is put on disk before it takes the name,
    // and the window says what it waits for.
    QStringList saved;
    for (const Progress &progress : std::as_const(f.progress))
        if (progress.text.startsWith("Saving to disk: ") && !saved.contains(progress.text.mid(16)))
            saved << progress.text.mid(16);
    QCOMPARE(saved, written > 0 ? names.mid(0, atTo) : QStringList());
    if (written == 0) {
        QCOMPARE(entries(f.out()).size(), atTo);
        for (const QString &path : std::as_const(replaced))
            QCOMPARE(readFile(path), QByteArray("there before"));
    }
}

void TestRenameRun::fileAppearedAfterThePreview()
{
    // The preview showed nothing to replace, so nothing was asked; a file
    // that comes to stand at To before the run reaches it is kept.
    Fixture f;
    QVERIFY(writeFile(f.in("a1.txt"), "a"));
    QVERIFY(writeFile(f.in("b2.txt"), "b"));
    f.list({"a1.txt", "b2.txt"});
    QCOMPARE(f.controller.preview().check(2).status, RowStatus::New);
    QVERIFY(writeFile(f.out("b2.txt"), "someone else's"));

    f.controller.startRenaming();

    QCOMPARE(f.dialogs.texts(Kind::Question), QStringList());
    QCOMPARE(readFile(f.out("b2.txt")), QByteArray("someone else's"));
    QCOMPARE(readFile(f.out("a1.txt")), QByteArray("a"));
    QCOMPARE(f.dialogs.texts(Kind::Message),
             (QStringList{kNotWritten + f.in("b2.txt")
                              + " (a file appeared at its To path after the preview, and none is "
                                "replaced without asking)",
                          kDone}));
}

void TestRenameRun::takenToKeptWithoutALookFirst_data()
{
    // A row the preview showed as new is copied without another look at
    // To: whatever stands there by then fails the placing, and the row is
    // then checked as the look would have, refused and named. Undo leaves
    // what stood there.
    QTest::addColumn<QString>("taken"); // file, folder, link, readOnly
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("duringRun"); // as the row starts, not before the run
    QTest::addColumn<QString>("reason");

    const QString notAsked = " (a file appeared at its To path after the preview, and none is replaced without asking)";
    QTest::newRow("file/empty") << "file" << QByteArray() << false << notAsked;
    QTest::newRow("file/content") << "file" << QByteArray("b") << false << notAsked;
    QTest::newRow("file/empty/duringRun") << "file" << QByteArray() << true << notAsked;
    QTest::newRow("file/content/duringRun") << "file" << QByteArray("b") << true << notAsked;
    QTest::newRow("folder") << "folder" << QByteArray("b") << false
                            << " (something that is not a file stands at its To path)";
    // Not followed, not replaced: a link at To needs the user's yes too.
    QTest::newRow("link/empty") << "link" << QByteArray() << false << notAsked;
    QTest::newRow("readOnly/duringRun") << "readOnly" << QByteArray("b") << true
                                        << " (a read-only file stands at its To path)";
}

void TestRenameRun::takenToKeptWithoutALookFirst()
{
    QFETCH(QString, taken);
    QFETCH(QByteArray, source);
    QFETCH(bool, duringRun);
    QFETCH(QString, reason);
    Fixture f;
    QVERIFY(writeFile(f.in("a1.txt"), "a"));
    QVERIFY(writeFile(f.in("b2.txt"), source));
    f.list({"a1.txt", "b2.txt"});
    QCOMPARE(f.controller.preview().check(2).status, RowStatus::New);
    const QString to = f.out("b2.txt");
    const auto take = [&] {
        if (taken == "folder")
            QDir().mkpath(to);
        else if (taken == "link")
            QFile::link(f.path("nowhere"), to);
        else
            writeFile(to, "someone else's");
        if (taken == "readOnly")
            QFile::setPermissions(to, QFileDevice::ReadOwner);
    };
    if (duringRun) {
        QObject::connect(&f.controller, &Controller::progressChanged, [&](double, const QString &text) {
            if (text == "Processing: b2.txt" && !QFileInfo::exists(to) && !QFileInfo(to).isSymLink())
                take();
        });
    } else {
        take();
    }

    f.controller.startRenaming();

    QCOMPARE(f.dialogs.texts(Kind::Question), QStringList());
    QCOMPARE(f.dialogs.texts(Kind::Message), (QStringList{kNotWritten + f.in("b2.txt") + reason, kDone}));
    QCOMPARE(entries(f.out()), (QStringList{"a1.txt", "b2.txt"}));
    const auto standsAsTaken = [&] {
        const QFileInfo there(to);
        if (taken == "folder")
            return there.isDir();
        if (taken == "link")
            return there.isSymLink() && there.symLinkTarget() == f.path("nowhere");
        return there.isFile() && readFile(to) == "someone else's";
    };
    QVERIFY(standsAsTaken());
    f.dialogs.answers = {true};
    f.controller.undoLastRun();
    QCOMPARE(entries(f.out()), QStringList{"b2.txt"});
    QVERIFY(standsAsTaken());
}

void TestRenameRun::refreshAfterARunShowsWhatALookShows_data()
{
    QTest::addColumn<bool>("boxChangedDuringRun");
    // The rows the run wrote are taken from it; the others are looked at.
    QTest::newRow("rowsOfTheRun") << false;
    // Another output folder while the run yields: the run's rows are not
    // the preview's any more, and every row is looked at.
    QTest::newRow("boxChangedDuringRun") << true;
}

void TestRenameRun::refreshAfterARunShowsWhatALookShows()
{
    QFETCH(bool, boxChangedDuringRun);
    Fixture f;
    // Written, vanished, appeared at To, and two with one To.
    for (const char *name : {"a1.txt", "b2.txt", "c3.txt", "c03.txt", "d4.txt"})
        QVERIFY(writeFile(f.in(name), name));
    QVERIFY(QDir().mkpath(f.path("other")));
    f.list({"a1.txt", "b2.txt", "c3.txt", "c03.txt", "d4.txt"});
    QFile::remove(f.in("a1.txt"));
    QVERIFY(writeFile(f.out("b02.txt"), "someone else's"));
    bool changed = false;
    f.onYield = [&] {
        if (boxChangedDuringRun && f.controller.isRenaming() && !std::exchange(changed, true))
            f.controller.outputFolderEdited(f.path("other"));
    };

    f.controller.startRenaming();

    QCOMPARE(entries(f.out()), (QStringList{"b02.txt", "c03.txt", "d04.txt"}));
    QCOMPARE(changed, boxChangedDuringRun);
    const PreviewModel &preview = f.controller.preview();
    RowChecker look(preview.plan(), RowChecker::Mode::Listed);
    for (int row = 0; row < preview.count(); ++row) {
        const RowCheck shown = preview.check(row + 1);
        const RowCheck seen = look.check(row);
        QCOMPARE(int(shown.status), int(seen.status));
        QCOMPARE(int(shown.detail), int(seen.detail));
        QCOMPARE(shown.clashRow, seen.clashRow);
    }
    QCOMPARE(preview.check(5).status, boxChangedDuringRun ? RowStatus::New : RowStatus::Replaces);
}

void TestRenameRun::failedSyncNamesEveryRow()
{
    Fixture f;
    for (const char *name : {"a1.txt", "a2.txt", "a3.txt"})
        QVERIFY(writeFile(f.in(name), name));
    f.list({"a1.txt", "a2.txt", "a3.txt"});
    f.controller.runSetup().syncFolder = [](int) { return EIO; };

    f.controller.startRenaming();

    const QString reason = " (not saved to disk: input/output error)";
    QCOMPARE(f.dialogs.texts(Kind::Message),
             (QStringList{kNotWritten + f.in("a1.txt") + reason + '\r' + f.in("a2.txt") + reason + '\r'
                              + f.in("a3.txt") + reason,
                          kDone}));
}

void TestRenameRun::noTrashAsksToDeleteForGood()
{
    // The home's data folder on another file system, and a top folder the
    // user may not write: no trash for the output folder, and the question
    // says so before anything is replaced.
    Fixture f;
    struct stat shm {};
    struct stat here {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(f.dir.path()).constData(), &here) != 0
        || shm.st_dev == here.st_dev)
        QSKIP("needs /dev/shm on a file system of its own");
    QVERIFY(writeFile(f.in("a1.txt"), "new"));
    QVERIFY(writeFile(f.out("a1.txt"), "there before"));
    f.list({"a1.txt"});
    for (const QString &path : {f.dir.path(), f.in(), f.out()})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    QCOMPARE(::chmod(QFile::encodeName(f.out("a1.txt")).constData(), 0666), 0);
    const std::optional<QString> asked = runInChild(ChildUser::Nobody, [&] {
        QTemporaryDir data(QStringLiteral("/dev/shm/zerofold-data-XXXXXX"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        f.dialogs.answers = {false};
        f.controller.startRenaming();
        return f.dialogs.texts(Kind::Question).join('\n');
    });
    if (!asked)
        QSKIP("Could not run a child process as user nobody.");
    QVERIFY2(asked->contains("The replaced files will be deleted for good: their file system has no Trash. Replace "
                             "them? No writes nothing."),
             qPrintable(*asked));
    QCOMPARE(readFile(f.out("a1.txt")), QByteArray("there before"));
}

void TestRenameRun::inPlaceAsksThenUndoes()
{
    Fixture f;
    for (const char *name : {"a1.txt", "a2.txt", "a10.txt"})
        QVERIFY(writeFile(f.in(name), name));
    f.controller.setInPlace(true);
    f.list({"a1.txt", "a2.txt", "a10.txt"});
    QCOMPARE(f.controller.preview().toText(1), f.in("a01.txt"));
    // The statuses follow the zeros: a010 is no longer a10's own name.
    f.controller.addZero();
    QCOMPARE(f.controller.preview().check(3).status, RowStatus::New);
    f.controller.removeZero();
    QCOMPARE(f.controller.preview().check(3).status, RowStatus::Unchanged);
    QVERIFY(!f.controller.undoAvailable());
    f.dialogs.answers = {true, true};

    f.controller.startRenaming();

    QCOMPARE(f.dialogs.texts(Kind::Question),
             QStringList{"Rename 2 files in place? Undo Last Run puts the old names back."});
    QCOMPARE(entries(f.in()), (QStringList{"a01.txt", "a02.txt", "a10.txt"}));
    QCOMPARE(entries(f.out()), QStringList());
    QVERIFY(f.controller.undoAvailable());

    f.controller.undoLastRun();

    QCOMPARE(f.dialogs.texts(Kind::Question).size(), 2);
    QVERIFY(f.dialogs.texts(Kind::Question)[1].contains("It renamed 2 file(s); they get their old names back."));
    QCOMPARE(entries(f.in()), (QStringList{"a1.txt", "a10.txt", "a2.txt"}));
    QCOMPARE(f.dialogs.texts(Kind::Message), (QStringList{kDone, "Undone: 2 file(s)."}));
    QVERIFY(!f.controller.undoAvailable());
    // The preview follows: the old names are back to be renamed.
    QCOMPARE(f.controller.preview().check(1).status, RowStatus::New);
}

void TestRenameRun::undoNamesWhatChanged()
{
    // No: nothing is undone. Yes: what still stands as the run left it
    // goes; a copy changed since stays and is named.
    Fixture f;
    for (const char *name : {"a1.txt", "a2.txt"})
        QVERIFY(writeFile(f.in(name), name));
    f.list({"a1.txt", "a2.txt"});
    f.controller.startRenaming();
    QVERIFY(writeFile(f.out("a2.txt"), "edited since"));
    f.dialogs.answers = {false, true};

    f.controller.undoLastRun();
    QCOMPARE(entries(f.out()), (QStringList{"a1.txt", "a2.txt"}));
    f.controller.undoLastRun();

    QCOMPARE(entries(f.out()), QStringList{"a2.txt"});
    QCOMPARE(f.dialogs.texts(Kind::Message),
             (QStringList{kDone, "Undone: 1 file(s).\r\rThese files were left as they are:\r" + f.out("a2.txt")
                                     + " (the copy was changed after the run, so it is kept)"}));
    f.controller.undoLastRun();
    QCOMPARE(f.dialogs.texts(Kind::Message).last(), QStringLiteral("There is no run to undo."));
}

QTEST_GUILESS_MAIN(TestRenameRun)
#include "tst_renamerun.moc"
