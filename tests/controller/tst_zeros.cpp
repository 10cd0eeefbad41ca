// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controller/controller.h"
#include "support/controllerfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <utility>

using Kind = ScriptedDialogs::Kind;

namespace {
// Text the scripted dialogs record when Add or Remove Zero is pressed with no rows to work on; the
// "empty/" rows expect it once per such press, and never for a refresh.
const QString kNoFiles = QStringLiteral("No files previewed.");

// Gathers the To column in row order, reading positions 1 through count(), so an empty preview
// gives an empty list that matches a row's QStringList().
QStringList toPaths(const PreviewModel &preview)
{
    QStringList out;
    for (int position = 1; position <= preview.count(); ++position)
        out << preview.toText(position);
    return out;
}

// Runs one step of a table script on the controller.
void run(Controller &controller, const QString &op)
{
    // Each op name maps to one controller call; "dropFiles" empties the list without a refresh,
    // and "out=/other" hands "/other" to the folder box, since mid(4) drops the four characters of
    // the prefix. An unknown name fails the row through QFAIL, so a misspelt script step cannot
    // pass unnoticed.
    if (op == "refresh")
        controller.previewRename();
    else if (op == "add")
        controller.addZero();
    else if (op == "remove")
        controller.removeZero();
    else if (op == "dropFiles") // the file list emptied, as "Clear List" leaves it
        controller.files().clear();
    else if (op == "trailing" || op == "wholePath")
        controller.setTrailingOnly(op == "trailing");
    else if (op.startsWith("out="))
        controller.outputFolderEdited(op.mid(4));
    else
        QFAIL(qPrintable("unknown op " + op));
}
} // namespace

// Drives the Add and Remove Zero commands through a ControllerFixture and checks the resulting To
// column, the Remove Zero state, the pointer and the dialog texts; each slot ending in _data feeds
// rows to the slot of the same name.
class TestZeros : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void pointerAroundCommands_data();
    void pointerAroundCommands();
    void refreshTakenOverWhileYielding();
    void trailingOnlyRemembered();
};

// Each row starts from a file list and a script of ops, and enabledAfter holds one character per
// op. Across the rows a refresh with files turns Remove Zero off, Add turns it on, and Remove
// turns it off only when some row is left without a leading zero.
void TestZeros::sequences_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("enabledAfter"); // "Remove Zero" after each op: 1 on, 0 off
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QStringList>("messages");

    // Notes.txt has no number and gets no row, so three rows result; the widest number, 111, sets
    // the width to three, turning 1 into 001 and 23 into 023.
    const QStringList example{"/in/Image1.bmp", "/in/Image23.bmp", "/in/Image111.bmp", "/in/Notes.txt"};
    const QStringList exampleTo{"/out/Image001.bmp", "/out/Image023.bmp", "/out/Image111.bmp"};
    // Numbers of one and two digits: a fresh preview pads both to two, giving Image01 and Image10.
    const QStringList one10{"/in/Image1.bmp", "/in/Image10.bmp"};

    QTest::newRow("example/refresh") << example << QStringList{"refresh"} << "0" << exampleTo
                                     << QStringList();
    QTest::newRow("example/addThenRemove") << example << QStringList{"refresh", "add", "remove"} << "010"
                                           << exampleTo << QStringList();
    // Each Add puts one zero before every number: three presses take 001, 023 and 111 to six
    // digits.
    QTest::newRow("example/threeAdds")
        << example << QStringList{"refresh", "add", "add", "add"} << "0111"
        << QStringList{"/out/Image000001.bmp", "/out/Image000023.bmp", "/out/Image000111.bmp"}
        << QStringList();
    // Off only after the press that leaves "111" without a leading zero.
    QTest::newRow("example/threeAddsThreeRemoves")
        << example << QStringList{"refresh", "add", "add", "add", "remove", "remove", "remove"}
        << "0111110" << exampleTo << QStringList();
    // Remove acts on a fresh preview even with the state off, taking a zero only from numbers that
    // have one: 001 becomes 01, 023 becomes 23, and 111 stays.
    QTest::newRow("example/removeOnFresh") << example << QStringList{"refresh", "remove"} << "00"
                                           << QStringList{"/out/Image01.bmp", "/out/Image23.bmp",
                                                          "/out/Image111.bmp"}
                                           << QStringList();

    // An empty list yields no rows and leaves Remove Zero in its starting on state.
    QTest::newRow("refresh/emptyListOnOpen") << QStringList() << QStringList{"refresh"} << "1"
                                             << QStringList() << QStringList();
    // The preview follows the list: an emptied list leaves no rows to run,
    // and "Remove Zero" as it was.
    QTest::newRow("refresh/emptyListEmptiesPreview")
        << one10 << QStringList{"refresh", "add", "dropFiles", "refresh"} << "0111"
        << QStringList() << QStringList();
    // A second refresh drops the added zero and turns Remove Zero off again, giving back the
    // two-digit widths.
    QTest::newRow("refresh/rebuilds") << one10 << QStringList{"refresh", "add", "refresh"} << "010"
                                      << QStringList{"/out/Image01.bmp", "/out/Image10.bmp"}
                                      << QStringList();
    // To follows the box at once, keeping the zeros the user chose.
    QTest::newRow("refresh/outputFolderFollowed")
        << one10 << QStringList{"refresh", "add", "out=/other"} << "011"
        << QStringList{"/other/Image001.bmp", "/other/Image010.bmp"} << QStringList();
    // An output folder edited between refreshes is used by the next refresh as well.
    QTest::newRow("refresh/outputFolderUsedByRefresh")
        << one10 << QStringList{"refresh", "out=/other", "refresh"} << "000"
        << QStringList{"/other/Image01.bmp", "/other/Image10.bmp"} << QStringList();

    // A single "0" is never shortened but still counts as a leading zero.
    QTest::newRow("zero/singleZeroStaysOn") << QStringList{"/in/Image0.bmp"}
                                            << QStringList{"refresh", "add", "remove", "remove"} << "0111"
                                            << QStringList{"/out/Image0.bmp"} << QStringList();
    QTest::newRow("zero/singleZeroOnFresh") << QStringList{"/in/Image0.bmp"}
                                            << QStringList{"refresh", "remove"} << "00"
                                            << QStringList{"/out/Image0.bmp"} << QStringList();
    // Add gives 05, the first Remove takes it back to 5, which leaves a row without a leading zero
    // and turns the state off; the second Remove finds nothing to take.
    QTest::newRow("zero/singleDigit") << QStringList{"/in/Image5.bmp"}
                                      << QStringList{"refresh", "add", "remove", "remove"} << "0100"
                                      << QStringList{"/out/Image5.bmp"} << QStringList();
    // Image0 keeps its single zero but Image5 loses its added one, and one row without a leading
    // zero is enough to turn the state off.
    QTest::newRow("zero/mixedSingleDigits") << QStringList{"/in/Image0.bmp", "/in/Image5.bmp"}
                                            << QStringList{"refresh", "add", "remove"} << "010"
                                            << QStringList{"/out/Image0.bmp", "/out/Image5.bmp"}
                                            << QStringList();
    // After Add gives 010 and 099, one Remove brings both back to two digits; the second finds no
    // zero to take and changes nothing.
    QTest::newRow("zero/noneToTake") << QStringList{"/in/Image10.bmp", "/in/Image99.bmp"}
                                     << QStringList{"refresh", "add", "remove", "remove"} << "0100"
                                     << QStringList{"/out/Image10.bmp", "/out/Image99.bmp"}
                                     << QStringList();

    // Only the digits just before the last dot count: a.b.c9 and x10 refresh to c09 and x10, two
    // Adds reach four digits, and one Remove leaves 009 and 010.
    QTest::newRow("name/dots") << QStringList{"/in/a.b.c9.txt", "/in/x10.txt"}
                               << QStringList{"refresh", "add", "add", "remove"} << "0111"
                               << QStringList{"/out/a.b.c009.txt", "/out/x010.txt"} << QStringList();
    // A name ending in a dot keeps that dot, with the number taken from just before it.
    QTest::newRow("name/emptyExtension") << QStringList{"/in/Image5.", "/in/Image10.bmp"}
                                         << QStringList{"refresh", "add", "add", "remove"} << "0111"
                                         << QStringList{"/out/Image005.", "/out/Image010.bmp"}
                                         << QStringList();
    // Names without "." raise no report: numbered ones get rows like any other.
    QTest::newRow("name/noDot") << QStringList{"/in/Scan7", "/in/Scan", "/in/Image10.bmp"}
                                << QStringList{"refresh", "add", "remove", "remove"} << "0100"
                                << QStringList{"/out/Scan7", "/out/Image10.bmp"} << QStringList();
    // A name with no digits, Scan, gets no row, while Scan7 pads like any other.
    QTest::newRow("name/noDotAdded") << QStringList{"/in/Scan7", "/in/Scan", "/in/Image10.bmp"}
                                     << QStringList{"refresh", "add"} << "01"
                                     << QStringList{"/out/Scan007", "/out/Image010.bmp"} << QStringList();
    // The folder is set before the first refresh, so Remove Zero is still on after that step; the
    // digits and dots in the output folder never change the width, which comes from Image1 alone:
    // 1, 01, 001, then 01.
    QTest::newRow("name/folderWithDotsAndDigits")
        << QStringList{"/in/Image1.bmp"}
        << QStringList{"out=/srv/v1.2/out9", "refresh", "add", "add", "remove"} << "10111"
        << QStringList{"/srv/v1.2/out9/Image01.bmp"} << QStringList();

    // The width from the trailing numbers alone; a change of rule makes
    // the preview anew, zeros included.
    const QStringList scans{"/in/2024/Scan1.jpg", "/in/2024/Scan12.jpg", "/in/2024/notes.txt"};
    // Under the whole-path rule the 2024 folder's digits count toward the width: six digits here,
    // against two when only the trailing numbers count.
    QTest::newRow("rule/wholePath") << scans << QStringList{"refresh"} << "0"
                                    << QStringList{"/out/Scan000001.jpg", "/out/Scan000012.jpg"} << QStringList();
    QTest::newRow("rule/trailing") << scans << QStringList{"refresh", "trailing"} << "00"
                                   << QStringList{"/out/Scan01.jpg", "/out/Scan12.jpg"} << QStringList();
    // Switching the rule on a list not yet previewed builds the preview itself, Scan01 and Scan12,
    // before the two Adds and one Remove.
    QTest::newRow("rule/trailingAddRemove") << scans << QStringList{"trailing", "add", "add", "remove"} << "0111"
                                            << QStringList{"/out/Scan001.jpg", "/out/Scan012.jpg"} << QStringList();
    // Going back to the whole-path rule discards the zero added under the trailing rule and pads
    // to six again.
    QTest::newRow("rule/backToWholePath") << scans << QStringList{"trailing", "add", "wholePath"} << "010"
                                          << QStringList{"/out/Scan000001.jpg", "/out/Scan000012.jpg"}
                                          << QStringList();

    // With nothing previewed, Add reports kNoFiles and leaves Remove Zero on.
    QTest::newRow("empty/addNothingPreviewed") << QStringList() << QStringList{"add"} << "1"
                                               << QStringList() << QStringList{kNoFiles};
    QTest::newRow("empty/removeNothingPreviewed") << QStringList() << QStringList{"remove"} << "1"
                                                  << QStringList() << QStringList{kNoFiles};
    // A list whose only name has no number: refresh turns the state off and builds no rows, and
    // each press then reports kNoFiles.
    QTest::newRow("empty/noNumberedFiles") << QStringList{"/in/Notes.txt"}
                                           << QStringList{"refresh", "add", "remove"} << "000"
                                           << QStringList() << QStringList{kNoFiles, kNoFiles};
}

// Runs the row's script on a fresh fixture, checking the Remove Zero state and a Default pointer
// after every step, then the final To column and the dialog texts.
void TestZeros::sequences()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, ops);
    QFETCH(QString, enabledAfter);
    QFETCH(QStringList, to);
    QFETCH(QStringList, messages);
    // Guards against a row whose state string and script differ in length, which would index
    // enabledAfter past its end.
    QCOMPARE(enabledAfter.size(), ops.size());

    ControllerFixture f;
    Controller &controller = f.controller;
    ScriptedDialogs &dialogs = f.dialogs;
    // The folder is set before the files, so every row's To paths start with /out unless the
    // script edits it.
    controller.outputFolderEdited("/out");
    controller.files().append(files);
    // Remove Zero starts enabled before any command.
    QVERIFY(controller.removeZeroEnabled());

    for (int i = 0; i < ops.size(); ++i) {
        run(controller, ops[i]);
        // Labels a failed check, such as "after step 3 (remove)", so the failing op can be found
        // in the script.
        const QByteArray where = QStringLiteral("after step %1 (%2)").arg(i + 1).arg(ops[i]).toUtf8();
        QVERIFY2(controller.removeZeroEnabled() == (enabledAfter[i] == QLatin1Char('1')), where);
        // Every command must give the pointer back as Default by the time it returns.
        QVERIFY2(controller.pointer() == PointerKind::Default, where);
    }
    QCOMPARE(toPaths(controller.preview()), to);
    QCOMPARE(dialogs.texts(Kind::Message), messages);
    // No row of this table may raise an error report.
    QCOMPARE(dialogs.texts(Kind::ErrorReport), QStringList());
    // The adjustments never touch the From column.
    for (int position = 1; position <= controller.preview().count(); ++position)
        QVERIFY(files.contains(controller.preview().fromText(position)));
}

// Each row sets a pointer, optionally after one refresh, then runs one op and lists the
// pointerChanged signals it emits.
void TestZeros::pointerAroundCommands_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("previewFirst");
    QTest::addColumn<PointerKind>("before");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QList<PointerKind>>("changes");

    const QStringList one{"/in/Image1.bmp"};
    // A command with work to do shows the hourglass and then returns to Default, even when the
    // pointer was Custom before it.
    const QList<PointerKind> busy{PointerKind::Hourglass, PointerKind::Default};
    QTest::newRow("refresh/files") << one << false << PointerKind::Default << "refresh" << busy;
    QTest::newRow("refresh/fromHand") << one << false << PointerKind::Custom << "refresh" << busy;
    // With no files, or with Add or Remove before any refresh, nothing is done and the pointer is
    // never touched.
    QTest::newRow("refresh/noFiles") << QStringList() << false << PointerKind::Custom << "refresh"
                                     << QList<PointerKind>();
    QTest::newRow("add/rows") << one << true << PointerKind::Default << "add" << busy;
    QTest::newRow("add/noRows") << one << false << PointerKind::Custom << "add" << QList<PointerKind>();
    QTest::newRow("remove/rows") << one << true << PointerKind::Custom << "remove" << busy;
    QTest::newRow("remove/noRows") << one << false << PointerKind::Default << "remove"
                                   << QList<PointerKind>();
}

void TestZeros::pointerAroundCommands()
{
    QFETCH(QStringList, files);
    QFETCH(bool, previewFirst);
    QFETCH(PointerKind, before);
    QFETCH(QString, op);
    QFETCH(QList<PointerKind>, changes);

    ControllerFixture f;
    Controller &controller = f.controller;
    controller.outputFolderEdited("/out");
    controller.files().append(files);
    if (previewFirst)
        controller.previewRename();
    // Set before connecting, so this change is not among those recorded.
    controller.setPointer(before);

    QList<PointerKind> seen;
    // Captures signals by reference; the list is compared right after run() returns.
    connect(&controller, &Controller::pointerChanged, this, [&](PointerKind kind) { seen << kind; });
    run(controller, op);
    QCOMPARE(seen, changes);
}

void TestZeros::refreshTakenOverWhileYielding()
{
    // A list large enough that making its plan yields; a drop handled
    // while it yields refreshes the preview itself, and the older refresh
    // must not put its stale rows back.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Settings settings(dir.filePath("s.conf"));
    bool dropped = false;
    std::function<void()> onYield;
    // The controller calls this function at its yield points; it forwards to onYield only once
    // that is set, so yields before onYield is assigned do nothing.
    Controller controller(dialogs, settings, dir.path(), [&] {
        if (onYield)
            onYield();
    });
    QStringList paths;
    // Forty thousand numbered names give a plan long enough to reach a yield point.
    for (int i = 0; i < 40000; ++i)
        paths << QStringLiteral("/in/img%1.jpg").arg(i);
    controller.files().append(paths);
    onYield = [&] {
        // std::exchange sets the flag before dropPaths runs, so yields reached during the refresh
        // that the drop starts do not drop again.
        if (!std::exchange(dropped, true))
            controller.dropPaths({QStringLiteral("/in/late123456.jpg")});
    };

    controller.previewRename();

    QVERIFY(dropped);
    // 40000 listed names plus the dropped one: the rows of the refresh made by the drop stand, not
    // the older ones.
    QCOMPARE(controller.preview().count(), 40001);
    // No output folder was edited, so the To text is the name after a slash; its six digits are
    // the widest in the list, so it gains no zero.
    QCOMPARE(controller.preview().toText(40001), QStringLiteral("/late123456.jpg"));
    // Both refreshes done, the pointer is Default again.
    QCOMPARE(controller.pointer(), PointerKind::Default);
}

void TestZeros::trailingOnlyRemembered()
{
    QTemporaryDir dir;
    const QString store = dir.filePath("s.conf");
    {
        ScriptedDialogs dialogs;
        Settings settings(store);
        Controller controller(dialogs, settings, dir.path(), YieldFn());
        controller.loadTrailingOnly();
        // Off in a store that never had it: the width of old.
        QVERIFY(!controller.trailingOnly());
        controller.setTrailingOnly(true);
    }
    // A fresh Settings on the same file reads the choice back, stored as "1".
    QCOMPARE(Settings(store).readSetting("TrailingOnly"), QStringLiteral("1"));
    ScriptedDialogs dialogs;
    Settings settings(store);
    Controller controller(dialogs, settings, dir.path(), YieldFn());
    QList<bool> told;
    // Connected before the load, so the load's own signal is counted: exactly one, carrying true.
    connect(&controller, &Controller::trailingOnlyChanged, this, [&](bool on) { told << on; });
    controller.loadTrailingOnly();
    QVERIFY(controller.trailingOnly());
    QCOMPARE(told, QList<bool>{true});
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestZeros)
#include "tst_zeros.moc"
