// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real window, offscreen: layout, start-up, pointer feedback, the zero
// buttons, the file list's removal, clearing and drag move, help.
#include "controller/controller.h"
#include "app/listviews.h"
#include "app/mainwindow.h"
#include "core/paths.h"
#include "core/settings.h"
#include "support/scripteddialogs.h"
#include "support/files.h"
#include "support/windowfixture.h"
#include "support/xdghome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using Fixture = WindowFixture;

// Journals and the Trash of the runs go to a folder of the test's own.
static const OwnXdgFolders ownXdgFolders;

// Each slot builds its own WindowFixture, so no state passes from one slot to the next.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void windowAndColumns();
    void outputFolderAtStartUp_data();
    void outputFolderAtStartUp();
    void damagedSettingsStoreAtStartUp();
    void outputFolderBrowse();
    void previewFollowsTheBox();
    void skin();
    void pointerFeedback();
    void zeroButtons();
    void removalRefusedWhileBusy();
    void clearList();
    void dragMove();
    void help();
    void progressBar();
    void dropOnFileList();
    void addAllFilesInFolder();
    void runThenUndoLastRun_data();
    void runThenUndoLastRun();
    void renameInPlaceBox();
};

void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");

    // Each row names a widget, its caption and its rectangle in twips as left, top, width and
    // height.
    const auto row = [](const char *name, const char *caption, int l, int t, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                            << QRect(l, t, w, h);
    };
    row("Frame1", "Save Results To This Folder", 120, 7350, 7800, 810);
    row("Text1", "", 240, 300, 6630, 345);
    row("PushButton10", "...", 6960, 300, 600, 345);
    row("PushButton8", "Help", 120, 120, 7800, 405);
    row("ListView1", "", 120, 630, 7800, 2535);
    row("ProgressBar1", "Progress Bar", 120, 8790, 7800, 405);
    row("PushButton1", "Add File(s)", 120, 3250, 3840, 405);
    row("PushButton3", "Add All File(s) In Folder", 4080, 3250, 3840, 405);
    row("PushButton2", "Start Renaming", 120, 8280, 7800, 405);
    row("PushButton4", "Add Zero", 120, 6900, 3840, 405);
    row("PushButton5", "Remove Zero", 4080, 6900, 3840, 405);
    row("ListView2", "", 120, 4280, 7800, 2535);
    row("PushButton7", "Load Sample/Example Files", 4080, 3760, 3840, 405);
    row("PushButton9", "Clear List", 120, 3760, 3840, 405);
    // The row of options below the progress bar.
    row("CheckBox1", "Rename in place", 120, 9300, 2400, 405);
    row("TrailingOnly", "Trailing numbers only", 2640, 9300, 3000, 405);
    row("PushButton11", "Undo Last Run", 5760, 9300, 2160, 405);
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    Fixture f;
    f.open();
    // The row's name is the widget's object name, so a renamed widget fails here.
    QWidget *widget = f.child<QWidget>(name);
    QVERIFY2(widget, qPrintable(name));
    // Each twip coordinate goes through MainWindow::pixels on its own, so the expected rectangle
    // uses exactly the window's conversion.
    const QRect expected(MainWindow::pixels(twips.x()), MainWindow::pixels(twips.y()),
                         MainWindow::pixels(twips.width()), MainWindow::pixels(twips.height()));
    QCOMPARE(widget->geometry(), expected);

    QString shown;
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        shown = button->text();
        // Every push button has an 11.25-point bold font.
        QCOMPARE(button->font().pointSizeF(), 11.25);
        QVERIFY(button->font().bold());
    } else if (auto *frame = qobject_cast<QGroupBox *>(widget)) {
        shown = frame->title().remove(QLatin1Char('&')); // the mnemonic's marker
    } else if (auto *bar = qobject_cast<QProgressBar *>(widget)) {
        shown = bar->text();
    } else if (auto *box = qobject_cast<QAbstractButton *>(widget)) {
        shown = box->text().remove(QLatin1Char('&'));
    }
    // The text box and the two lists have no caption, so only their geometry is checked.
    if (!caption.isEmpty())
        QCOMPARE(shown, caption);
}

void TestMainWindow::windowAndColumns()
{
    Fixture f;
    MainWindow &w = f.open();
    QCOMPARE(w.windowTitle(), QStringLiteral("Zerofold"));
    // The window's fixed size in pixels.
    QCOMPARE(w.size(), QSize(536, 655));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(w.font().pointSizeF(), 9.0);
    QVERIFY(w.font().bold());
    QVERIFY(!w.windowIcon().isNull());
    // The dialogs were given the same title the window shows.
    QCOMPARE(f.dialogs.applicationTitle(), QStringLiteral("Zerofold"));

    auto *files = f.fileList();
    QCOMPARE(files->toolTip(),
             QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line "
                            "to right and out of window to reveal full names."));
    QCOMPARE(files->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File(s)"));
    // The column is far wider than the list, so full names can be revealed by moving the column
    // line, as the tool tip says.
    QCOMPARE(files->columnWidth(0), MainWindow::pixels(7000));
    auto *preview = f.child<QTableView>(QStringLiteral("ListView2"));
    QCOMPARE(preview->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("From"));
    QCOMPARE(preview->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("To"));
    QCOMPARE(preview->columnWidth(0), MainWindow::pixels(7000));
    QCOMPARE(preview->columnWidth(1), MainWindow::pixels(7000));
    QVERIFY(f.child<QWidget>(QStringLiteral("Text1"))->toolTip().isEmpty());

    // Tab order as designed.
    QStringList order;
    // Starts at the file list and follows the focus chain for fifteen named stops.
    QWidget *at = files;
    for (int i = 0; i < 15; ++i, at = at->nextInFocusChain()) {
        // Widgets that take no focus or have no object name, such as containers, are skipped.
        while (at->focusPolicy() == Qt::NoFocus || at->objectName().isEmpty())
            at = at->nextInFocusChain();
        order << at->objectName();
    }
    QCOMPARE(order, QStringList({"ListView1", "PushButton1", "PushButton3", "PushButton2",
                                 "PushButton4", "PushButton5", "ListView2", "PushButton7",
                                 "PushButton8", "PushButton9", "Text1", "PushButton10", "CheckBox1",
                                 "TrailingOnly", "PushButton11"}));
    // Opening the window showed no dialog.
    QVERIFY(f.dialogs.shown.isEmpty());
}

void TestMainWindow::outputFolderAtStartUp_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("value");
    // With no stored value, the box shows defaultOutputFolder().
    QTest::newRow("first start/default") << false << QString();
    QTest::newRow("remembered/folder") << true << QStringLiteral("/srv/out/");
    // A box the user emptied stays empty: the default is only for a key never written.
    QTest::newRow("remembered/emptied") << true << QString(u""_qs);
}

void TestMainWindow::outputFolderAtStartUp()
{
    QFETCH(bool, stored);
    QFETCH(QString, value);
    Fixture f;
    if (stored)
        f.settings->writeSetting(QStringLiteral("Text1"), value);
    f.open();
    const QString expected = stored ? value : defaultOutputFolder();
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("Text1"))->text(), expected);
    QCOMPARE(f.controller->outputFolder(), expected);
    // A fresh Settings on the same file proves that the value reached the file, including the
    // default of a first start.
    Settings reread(f.settings->fileName());
    QVERIFY(reread.contains(QStringLiteral("Text1")));
    QCOMPARE(reread.readSetting(QStringLiteral("Text1"), QStringLiteral("absent")), expected);

    // Every keystroke is remembered.
    auto *box = f.child<QLineEdit>(QStringLiteral("Text1"));
    // Cleared first so that the typed text replaces the old value instead of being added to it.
    box->clear();
    QTest::keyClicks(box, QStringLiteral("/tmp/x"));
    // The last stored value is the whole typed text.
    QCOMPARE(Settings(f.settings->fileName()).readSetting(QStringLiteral("Text1")), QStringLiteral("/tmp/x"));
}

void TestMainWindow::damagedSettingsStoreAtStartUp()
{
    Fixture f;
    const QString file = f.settings->fileName();
    // The group header lacks its closing bracket; the key after it is still readable.
    QVERIFY(writeFile(file, "[Zerofold\nText1=/kept/\n"));
    // Replaced so that the fixture opens the damaged file instead of the one it made.
    f.settings = std::make_unique<Settings>(file);

    f.open();

    // One message naming the file, with the application title; the window
    // starts with what could be read.
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].kind, ScriptedDialogs::Kind::Message);
    // The message carries the product name as its title.
    QCOMPARE(f.dialogs.shown[0].title, MainWindow::productName());
    QVERIFY2(f.dialogs.shown[0].text.startsWith("The settings file " + file + " is damaged"),
             qPrintable(f.dialogs.shown[0].text));
    // The damage message does not keep the window from starting.
    QVERIFY(f.window->isEnabled());
    QCOMPARE(f.controller->outputFolder(), QStringLiteral("/kept/"));
}

void TestMainWindow::outputFolderBrowse()
{
    Fixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/old/"));
    f.open();
    auto *box = f.child<QLineEdit>(QStringLiteral("Text1"));

    // Cancel: nothing changes.
    QTest::mouseClick(f.button("PushButton10"), Qt::LeftButton);
    // No folder is queued in the scripted dialogs, so the picker acts as cancelled.
    QCOMPARE(box->text(), QStringLiteral("/old/"));
    // A cancelled pick stores no last folder.
    QVERIFY(!f.settings->contains(QStringLiteral("LastFolderDot")));

    // Two picks are queued: the first for the next press and the second for the press after it.
    f.dialogs.folders = {QStringLiteral("/srv/photos"), QStringLiteral("/")};
    QTest::mouseClick(f.button("PushButton10"), Qt::LeftButton);
    // The picked folder gains a trailing separator in the box, while LastFolderDot keeps it as it
    // was picked.
    QCOMPARE(box->text(), QStringLiteral("/srv/photos/"));
    QCOMPARE(f.settings->readSetting(QStringLiteral("LastFolderDot")), QStringLiteral("/srv/photos"));
    QCOMPARE(f.settings->readSetting(QStringLiteral("Text1")), QStringLiteral("/srv/photos/"));

    // The next press opens at the remembered folder; the root keeps one separator.
    QTest::mouseClick(f.button("PushButton10"), Qt::LeftButton);
    // extra holds the folder the picker opened at.
    QCOMPARE(f.dialogs.shown.last().extra, QStringLiteral("/srv/photos"));
    QCOMPARE(f.dialogs.shown.last().text, QStringLiteral("Please select folder:"));
    // "/" already ends in a separator, so none is added.
    QCOMPARE(box->text(), QStringLiteral("/"));
}

void TestMainWindow::previewFollowsTheBox()
{
    Fixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/a"));
    f.open();
    // The two numbers differ in length, so the preview pads Image1 to Image01 before any zero is
    // added.
    f.addFiles({"/in/Image1.bmp", "/in/Image10.bmp"});
    f.controller->previewRename();
    // Add Zero pads every number by one more digit: Image01 becomes Image001 and Image10 becomes
    // Image010.
    QTest::mouseClick(f.button("PushButton4"), Qt::LeftButton);

    auto *box = f.child<QLineEdit>(QStringLiteral("Text1"));
    box->clear();
    // Typing the folder alone updates the preview; no pick is needed.
    QTest::keyClicks(box, QStringLiteral("/b/"));
    QTest::mouseClick(f.button("PushButton10"), Qt::LeftButton); // cancelled: no change

    // Typed and picked folders alike move every To; the added zero stays.
    const PreviewModel &preview = f.controller->preview();
    QCOMPARE(preview.toText(1), QStringLiteral("/b/Image001.bmp"));
    // toText counts from 1 while the model's rows count from 0, so these two lines read different
    // files; model row 1 is the second file.
    QCOMPARE(preview.data(preview.index(1, 1)).toString(), QStringLiteral("/b/Image010.bmp"));
    f.dialogs.folders = {QStringLiteral("/c")};
    QTest::mouseClick(f.button("PushButton10"), Qt::LeftButton);
    QCOMPARE(preview.toText(2), QStringLiteral("/c/Image010.bmp"));
    // Remove Zero stays enabled because the added zero survived both folder changes.
    QVERIFY(f.button("PushButton5")->isEnabled());
}

void TestMainWindow::skin()
{
    Fixture f;
    f.open();
    // With no skin file in the program folder, the window keeps the white background of
    // windowAndColumns.
    QVERIFY(!f.window->skinApplied());
    QCOMPARE(f.window->palette().color(QPalette::Window), QColor(Qt::white));

    Fixture skinned;
    // A stylesheet at x/o.cjs below the program folder is what turns the skin on.
    QDir(skinned.programDir.path()).mkpath(QStringLiteral("x"));
    QFile skin(skinned.programDir.filePath(QStringLiteral("x/o.cjs")));
    QVERIFY(skin.open(QIODevice::WriteOnly));
    skin.write("QPushButton { color: #204080; }");
    skin.close();
    skinned.open();
    QVERIFY(skinned.window->skinApplied());
    const QColor face = QApplication::palette().color(QPalette::Button);
    // With the skin, the window and the frame take the button face colour instead of white.
    QCOMPARE(skinned.window->palette().color(QPalette::Window), face);
    QCOMPARE(skinned.child<QGroupBox>(QStringLiteral("Frame1"))->palette().color(QPalette::Window), face);
    // The file's text is applied unchanged as the window's style sheet.
    QCOMPARE(skinned.window->styleSheet(), QStringLiteral("QPushButton { color: #204080; }"));
}

void TestMainWindow::pointerFeedback()
{
    Fixture f;
    // The pointer image is copied into the program folder before opening, which makes
    // hasCustomPointer true below.
    QVERIFY(QFile::copy(QStringLiteral(ZEROFOLD_SOURCE_DIR "/resources/HAND-M.CUR"),
                        f.programDir.filePath(QStringLiteral("HAND-M.CUR"))));
    MainWindow &w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.hasCustomPointer());
    Controller &e = *f.controller;

    QTest::mouseMove(f.button("PushButton4"));
    // Hovering over a button selects the custom pointer, drawn from the image as a bitmap cursor.
    QCOMPARE(e.pointer(), PointerKind::Custom);
    QCOMPARE(w.cursor().shape(), Qt::BitmapCursor);
    // An empty part of the window sets the pointer back to the default arrow.
    QTest::mouseMove(&w, QPoint(2, 2));
    QCOMPARE(e.pointer(), PointerKind::Default);
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(f.button("PushButton8"));
    // Going from a button straight to the file list also ends in the default pointer.
    QTest::mouseMove(f.fileList()->viewport(), QPoint(10, 10));
    QCOMPARE(e.pointer(), PointerKind::Default);

    // The hourglass is never replaced by hover feedback.
    e.setPointer(PointerKind::Hourglass);
    // The hourglass shows as Qt's wait cursor.
    QCOMPARE(w.cursor().shape(), Qt::WaitCursor);
    QTest::mouseMove(f.button("PushButton2"));
    QTest::mouseMove(&w, QPoint(3, 3));
    QTest::mouseMove(f.child<QAbstractItemView>(QStringLiteral("ListView2"))->viewport(), QPoint(5, 5));
    QCOMPARE(e.pointer(), PointerKind::Hourglass);

    // Without a pointer image the custom pointer is the arrow.
    w.hide();
    Fixture plain;
    plain.open().show();
    QVERIFY(QTest::qWaitForWindowExposed(plain.window.get()));
    QVERIFY(!plain.window->hasCustomPointer());
    QTest::mouseMove(plain.button("PushButton4"));
    QCOMPARE(plain.controller->pointer(), PointerKind::Custom);
    // The pointer kind is still Custom; only its shape falls back to the arrow.
    QCOMPARE(plain.window->cursor().shape(), Qt::ArrowCursor);
}

void TestMainWindow::zeroButtons()
{
    Fixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/out"));
    f.open();
    QPushButton *add = f.button("PushButton4");
    QPushButton *remove = f.button("PushButton5");
    // Remove Zero starts enabled while nothing is previewed.
    QVERIFY(remove->isEnabled());

    // With an empty preview, Add Zero only reports that fact.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(f.dialogs.texts(ScriptedDialogs::Kind::Message), QStringList({"No files previewed."}));
    QCOMPARE(f.dialogs.shown.last().title, QStringLiteral("Zerofold"));

    f.addFiles({QStringLiteral("/p/Image1.bmp"), QStringLiteral("/p/Image23.bmp"),
                QStringLiteral("/p/Image111.bmp")});
    f.controller->previewRename();
    // A fresh preview has no added zero, so Remove Zero is disabled.
    QVERIFY(!remove->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    QVERIFY(remove->isEnabled());
    // Image111 has the longest number, three digits, and the added zero makes it Image0111.
    QCOMPARE(f.controller->preview().toText(3), QStringLiteral("/out/Image0111.bmp"));
    QTest::mouseClick(remove, Qt::LeftButton);
    // Removing the zero brings back the preview's own padding: Image1 as Image001 to match three
    // digits, and Image111 unchanged.
    QCOMPARE(f.controller->preview().toText(1), QStringLiteral("/out/Image001.bmp"));
    QCOMPARE(f.controller->preview().toText(3), QStringLiteral("/out/Image111.bmp"));
    QVERIFY(!remove->isEnabled());
    // The pointer is back at default after both commands.
    QCOMPARE(f.controller->pointer(), PointerKind::Default);
}

void TestMainWindow::removalRefusedWhileBusy()
{
    Fixture f;
    f.open();
    f.addFiles({"/a/1.txt", "/a/2.txt", "/a/3.txt"});
    FileListView *list = f.fileList();
    // Positions count from 1, so this selects "/a/2.txt".
    list->selectPosition(2);

    f.controller->setPointer(PointerKind::Hourglass);
    // While the hourglass shows, neither Delete nor a double-click removes anything.
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(f.controller->files().count(), 3);

    f.controller->setPointer(PointerKind::Default);
    // Keys other than Delete leave the list alone.
    QTest::keyClick(list, Qt::Key_A);
    QCOMPARE(f.controller->files().count(), 3);
    QTest::keyClick(list, Qt::Key_Delete);
    // Delete removed the selected second item.
    QCOMPARE(f.controller->files().items().toStringList(), QStringList({"/a/1.txt", "/a/3.txt"}));
    list->selectPosition(1);
    // Model row 0 is position 1, "/a/1.txt", which the double-click removes.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(f.controller->files().items().toStringList(), QStringList({"/a/3.txt"}));

    // Nothing selected: nothing removed.
    list->selectionModel()->clearSelection();
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(f.controller->files().count(), 1);
}

void TestMainWindow::clearList()
{
    Fixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/out"));
    f.open();
    f.addFiles({"/a/Image1.bmp", "/a/Image2.bmp"});
    f.controller->previewRename();
    QCOMPARE(f.controller->preview().count(), 2);

    f.controller->setPointer(PointerKind::Hourglass);
    // The hourglass blocks clearing, just as it blocks removal.
    QTest::mouseClick(f.button("PushButton9"), Qt::LeftButton);
    QCOMPARE(f.controller->files().count(), 2);
    // The refresh still ran and left the pointer at default.
    QCOMPARE(f.controller->pointer(), PointerKind::Default);

    // With the default pointer, the same button empties both the file list and the preview.
    QTest::mouseClick(f.button("PushButton9"), Qt::LeftButton);
    QCOMPARE(f.controller->files().count(), 0);
    QCOMPARE(f.controller->preview().count(), 0);
}

void TestMainWindow::dragMove()
{
    Fixture f;
    f.open();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.addFiles({"/a/1", "/a/2", "/a/3", "/a/4", "/a/5"});
    FileListView *list = f.fileList();
    QWidget *vp = list->viewport();
    // Maps a 1-based position to the centre of its row.
    const auto centre = [&](int position) {
        return list->visualRect(list->model()->index(position - 1, 0)).center();
    };

    QTest::mousePress(vp, Qt::LeftButton, {}, centre(2));
    // The press starts a drag of position 2 and changes the viewport's cursor.
    QCOMPARE(f.controller->dragItem(), 2);
    QVERIFY(vp->cursor().shape() != Qt::ArrowCursor);
    for (int over : {3, 4}) {
        // Built by hand so that the left button is held in the move events; each move over a row
        // carries the dragged item there.
        QMouseEvent move(QEvent::MouseMove, centre(over), vp->mapToGlobal(centre(over)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, centre(4));
    // "/a/2" moved past 3 and 4 and now sits at position 4.
    QCOMPARE(f.controller->files().items().toStringList(), QStringList({"/a/1", "/a/3", "/a/4", "/a/2", "/a/5"}));
    QCOMPARE(list->selectedPosition(), 4);
    // The release ends the drag and restores the arrow.
    QCOMPARE(vp->cursor().shape(), Qt::ArrowCursor);

    // A move without a pressed button exchanges nothing.
    QTest::mouseMove(vp, centre(1));
    QCOMPARE(f.controller->files().item(1), QStringLiteral("/a/1"));
}

void TestMainWindow::help()
{
    Fixture f;
    f.open();
    f.addFiles({"/a/Image1.bmp"});
    QTest::mouseClick(f.button("PushButton8"), Qt::LeftButton);
    const QString text = f.dialogs.texts(ScriptedDialogs::Kind::Message).value(0);
    // The message is the example list, one name per line, with lines separated by carriage returns
    // alone.
    QCOMPARE(text.split(QLatin1Char('\r')),
             QStringList({"Files should have similar filenames such as", "New Bitmap Image1.bmp",
                          "New Bitmap Image2.bmp", "New Bitmap Image3.bmp", "New Bitmap Image23.bmp",
                          "New Bitmap Image111.bmp"}));
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QCOMPARE(f.dialogs.shown.last().title, QStringLiteral("Zerofold"));
    // Showing help leaves the list untouched.
    QCOMPARE(f.controller->files().count(), 1);
}

void TestMainWindow::progressBar()
{
    Fixture f;
    f.open();
    auto *bar = f.child<QProgressBar>(QStringLiteral("ProgressBar1"));
    QCOMPARE(bar->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(bar->value(), 0);
    // A file name is shown as it is, "%" and all.
    f.controller->setProgress(100.0 / 3, QStringLiteral("Processing: 50%p off.bmp"));
    QCOMPARE(bar->text(), QStringLiteral("Processing: 50%p off.bmp"));
    // 100/3 percent, about 33.33, shows as 333, so the bar counts in tenths of a percent and drops
    // the rest.
    QCOMPARE(bar->value(), 333);
}

namespace {
// Sends a whole drag-and-drop of `mime` onto the file list; true when accepted.
bool dropOn(QWidget *target, QMimeData *mime)
{
    // One point inside the viewport is used for both events.
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A rejected enter ends the drag, so no drop is sent, just as in a real drag.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}
} // namespace

void TestMainWindow::dropOnFileList()
{
    Fixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/out"));
    f.open();
    QTemporaryDir tree;
    QDir(tree.path()).mkpath(QStringLiteral("A/B"));
    QVERIFY(writeFile(tree.filePath(QStringLiteral("A/Image2.bmp"))));
    // A file whose name starts with "~" is expected to be left out of the list.
    QVERIFY(writeFile(tree.filePath(QStringLiteral("A/~lock.bmp"))));
    // A file two folders down is expected to be included.
    QVERIFY(writeFile(tree.filePath(QStringLiteral("A/B/Image10.bmp"))));
    QVERIFY(writeFile(tree.filePath(QStringLiteral("single7.txt"))));
    f.addFiles({QStringLiteral("/old/Image1.bmp")});
    f.controller->previewRename();
    QWidget *target = f.fileList()->viewport();

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    // Plain text carries no file URLs and is refused at the enter.
    QVERIFY(!dropOn(target, &text));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(tree.filePath(QStringLiteral("single7.txt"))),
                   QUrl::fromLocalFile(tree.filePath(QStringLiteral("A")))});
    QVERIFY(dropOn(target, &files));
    // Dropped items follow the file already listed, in drop order; folder A brings Image2.bmp and
    // B's Image10.bmp, without the "~" file.
    QCOMPARE(f.controller->files().items().toStringList(),
             QStringList({"/old/Image1.bmp", tree.filePath("single7.txt"),
                          tree.filePath("A/Image2.bmp"), tree.filePath("A/B/Image10.bmp")}));
    // The preview follows the list.
    QCOMPARE(f.controller->preview().count(), 4);
}

void TestMainWindow::addAllFilesInFolder()
{
    Fixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/out"));
    f.open();
    QTemporaryDir tree;
    QDir(tree.path()).mkpath(QStringLiteral("Sub"));
    QVERIFY(writeFile(tree.filePath(QStringLiteral("Note1.txt"))));
    QVERIFY(writeFile(tree.filePath(QStringLiteral("Sub/Note20.TXT"))));
    QVERIFY(writeFile(tree.filePath(QStringLiteral("Image3.bmp"))));

    // One answer for the extension prompt and one folder for the picker.
    f.dialogs.inputs = {QStringLiteral("txt")};
    f.dialogs.folders = {tree.path()};
    QTest::mouseClick(f.button("PushButton3"), Qt::LeftButton);
    // Note20.TXT in the subfolder matches despite its upper-case extension, and Image3.bmp is left
    // out.
    QCOMPARE(f.controller->files().items().toStringList(),
             QStringList({tree.filePath("Note1.txt"), tree.filePath("Sub/Note20.TXT")}));
    QCOMPARE(f.controller->preview().count(), 2);
    // Note20 has two digits, so Note1 is padded to Note01.
    QCOMPARE(f.controller->preview().toText(1), QStringLiteral("/out/Note01.txt"));
    QCOMPARE(f.controller->pointer(), PointerKind::Default);
    QCOMPARE(f.settings->readSetting(QStringLiteral("Extension")), QStringLiteral("txt"));
    // Both answers are remembered for the next run.
    QCOMPARE(f.settings->readSetting(QStringLiteral("LastFolder")), tree.path());

    // The next run proposes what was answered.
    QTest::mouseClick(f.button("PushButton3"), Qt::LeftButton);
    // The queues are used up, so the second run's prompt is the last dialog shown, and its extra
    // holds the proposed extension.
    const auto &prompt = f.dialogs.shown.at(f.dialogs.shown.size() - 1);
    QCOMPARE(prompt.kind, ScriptedDialogs::Kind::InputBox);
    QCOMPARE(prompt.extra, QStringLiteral("txt"));
}

void TestMainWindow::runThenUndoLastRun_data()
{
    QTest::addColumn<bool>("shortcut");
    QTest::newRow("button") << false;
    QTest::newRow("Ctrl+Z") << true;
}

void TestMainWindow::runThenUndoLastRun()
{
    // The output folder is as it was before the run: the copies gone, the
    // file they replaced back.
    QFETCH(bool, shortcut);
    // Clears the records of earlier runs, so that Undo starts disabled and only this run is
    // undone.
    QDir(ownXdgFolders.runs()).removeRecursively();
    Fixture f;
    QTemporaryDir files;
    QDir(files.path()).mkpath("out");
    // Each source file holds its own name as content, so the copies can be told apart.
    for (const char *name : {"Image1.bmp", "Image10.bmp"})
        QVERIFY(writeFile(files.filePath(name), name));
    // A file already sits in the output folder under the name Image1.bmp will get.
    QVERIFY(writeFile(files.filePath("out/Image01.bmp"), "there before"));
    f.settings->writeSetting(QStringLiteral("Text1"), files.filePath("out"));
    MainWindow &w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QPushButton *undo = f.button("PushButton11");
    // Undo starts disabled because no run has been recorded.
    QVERIFY(!undo->isEnabled());
    f.addFiles({files.filePath("Image1.bmp"), files.filePath("Image10.bmp")});
    f.controller->previewRename();
    // Two yes answers for the questions the run asks.
    f.dialogs.answers = {true, true};

    QTest::mouseClick(f.button("PushButton2"), Qt::LeftButton);
    // The run copied both files, replacing the Image01.bmp that was there.
    QCOMPARE(QDir(files.filePath("out")).entryList(QDir::Files), (QStringList{"Image01.bmp", "Image10.bmp"}));
    QVERIFY(undo->isEnabled());

    if (shortcut)
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    else
        QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(QDir(files.filePath("out")).entryList(QDir::Files), QStringList{"Image01.bmp"});
    // The replaced file came back with its own content.
    QCOMPARE(readFile(files.filePath("out/Image01.bmp")), QByteArray("there before"));
    QCOMPARE(f.dialogs.texts(ScriptedDialogs::Kind::Message).last(), QStringLiteral("Undone: 2 file(s)."));
    // Undo is disabled again once the last run has been undone.
    QVERIFY(!undo->isEnabled());
}

void TestMainWindow::renameInPlaceBox()
{
    // On, the output folder's box and its button are greyed, every To is
    // in its From's folder, and the choice is there at the next start.
    Fixture f;
    f.open();
    auto *box = f.child<QCheckBox>(QStringLiteral("CheckBox1"));
    QVERIFY(!box->isChecked());
    f.addFiles({"/in/Image1.bmp", "/in/Image10.bmp"});
    f.controller->previewRename();
    // The preview is made before the box is ticked, so each To must follow the change.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QVERIFY(!f.child<QLineEdit>(QStringLiteral("Text1"))->isEnabled());
    QVERIFY(!f.button("PushButton10")->isEnabled());
    // The To stays in /in instead of going to the output folder.
    QCOMPARE(f.controller->preview().toText(1), QStringLiteral("/in/Image01.bmp"));

    Fixture again;
    // The second fixture's own settings are released before its file is replaced by a copy of the
    // first fixture's.
    again.settings.reset();
    QFile::remove(again.configDir.filePath("s.conf"));
    QVERIFY(QFile::copy(f.configDir.filePath("s.conf"), again.configDir.filePath("s.conf")));
    again.settings = std::make_unique<Settings>(again.configDir.filePath("s.conf"));
    again.open();
    // The tick was stored and read back at start-up.
    QVERIFY(again.child<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked());
    QVERIFY(!again.child<QLineEdit>(QStringLiteral("Text1"))->isEnabled());
}

// QTEST_MAIN makes a QApplication, which the widgets need.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
