// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's ways to stop a run: Escape, and closing it (which asks);
// and a Start pressed while the preview is made, which waits for it.
#include "app/mainwindow.h"
#include "app/screenfit.h"
#include "controller/controller.h"
#include "core/settings.h"
#include "support/files.h"
#include "support/scripteddialogs.h"
#include "support/xdghome.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using Kind = ScriptedDialogs::Kind;

namespace {

// A window whose controller yields into `onYield` with the yield's number;
// on a small screen it sits in a scroll area.
struct Fixture
{
    // Declared first because the members below are built from its paths, and members are built in
    // declaration order.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Settings settings{dir.filePath("s.conf")};
    int yields = 0;
    std::function<void(int)> onYield;
    // yields is counted only while onYield is set, so the first yield after a test sets it is
    // number 1.
    Controller controller{dialogs, settings, dir.path(), [this] {
                              if (onYield)
                                  onYield(++yields);
                          }};
    MainWindow *window = nullptr;
    std::unique_ptr<QWidget> top;

    explicit Fixture(bool smallScreen = false)
    {
        QDir(dir.path()).mkpath("in");
        QDir(dir.path()).mkpath("out");
        // Written before startUp, so the window reads this output folder when it starts.
        settings.writeSetting("Text1", dir.filePath("out"));
        auto made = std::make_unique<MainWindow>(controller);
        window = made.get();
        window->startUp();
        // top is the window itself on a normal screen, and a scroll area holding it on the 300 by
        // 300 one; the tests show and close top.
        top = fitToScreen(std::move(made), smallScreen ? QRect(0, 0, 300, 300) : QRect());
        for (const char *name : {"a1.txt", "a2.txt", "a3.txt"}) {
            writeFile(dir.filePath(QString("in/") + name));
            controller.files().append(dir.filePath(QString("in/") + name));
        }
        // Made up front so that Start has a preview to run at once.
        controller.previewRename();
        top->show();
        // Made active so that the tests' key clicks reach the window.
        QApplication::setActiveWindow(top.get());
    }
    int written() const { return int(QDir(dir.filePath("out")).entryList(QDir::Files).size()); }
    // Start Renaming is found by its object name.
    void start() { QTest::mouseClick(window->findChild<QPushButton *>("PushButton2"), Qt::LeftButton); }
};

} // namespace

// Journals and the Trash of the runs go to a folder of the test's own.
static const OwnXdgFolders ownXdgFolders;

class TestCancelWindow : public QObject
{
    Q_OBJECT
private slots:
    void escapeStopsTheRun();
    void closeDuringRun_data();
    void closeDuringRun();
    void closeWhenIdle();
    void startWaitsForThePreview();
};

void TestCancelWindow::escapeStopsTheRun()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.top.get()));
    f.onYield = [&](int n) {
        // The Escape comes at the second yield; the test expects the run to stop with one of the
        // three files written.
        if (n == 2)
            QTest::keyClick(f.window, Qt::Key_Escape);
    };

    f.start();

    QCOMPARE(f.written(), 1);
    QCOMPARE(f.dialogs.texts(Kind::Message),
             QStringList{"Stopped after 1 of 3 files.\r1 written, 2 not started."});
    // Escape stops the run but leaves the window open.
    QVERIFY(f.window->isVisible());
}

void TestCancelWindow::closeDuringRun_data()
{
    QTest::addColumn<bool>("smallScreen");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("written");
    QTest::addColumn<bool>("closed");
    // Each answer runs twice: once with the window directly on screen and once inside a scroll
    // area.
    for (const bool small : {false, true}) {
        const QString screen = small ? "in a scroll area/" : "";
        QTest::newRow(qPrintable(screen + "yes/stops, then closes")) << small << true << 1 << true;
        QTest::newRow(qPrintable(screen + "no/runs on, stays open")) << small << false << 3 << false;
    }
}

void TestCancelWindow::closeDuringRun()
{
    QFETCH(bool, smallScreen);
    QFETCH(bool, answer);
    QFETCH(int, written);
    QFETCH(bool, closed);
    Fixture f(smallScreen);
    // Checks that the small screen really put a scroll area around the window.
    QCOMPARE(f.top.get() != f.window, smallScreen);
    // The one queued answer is for the question the close asks.
    f.dialogs.answers.push_back(answer);
    QList<bool> visibleAfterClose;
    f.onYield = [&](int n) {
        if (n == 2) {
            f.top->close();
            // Records whether top is still shown right after the close request.
            visibleAfterClose << f.top->isVisible();
        }
    };

    f.start();

    // The window stays while the run finishes its file and tells its end.
    QCOMPARE(visibleAfterClose, QList<bool>{true});
    QCOMPARE(f.dialogs.texts(Kind::Question).size(), 1);
    QCOMPARE(f.written(), written);
    QCOMPARE(f.dialogs.texts(Kind::Message).last(),
             answer ? QString("Stopped after 1 of 3 files.\r1 written, 2 not started.") : QString("Done."));
    // Waits for a window that should close, since it closes only after the run has reported its
    // end.
    QTRY_COMPARE(!f.top->isVisible(), closed);
    // Lets pending events run, then checks again that the state still holds.
    QTest::qWait(0);
    QCOMPARE(!f.top->isVisible(), closed);
}

void TestCancelWindow::closeWhenIdle()
{
    for (const bool small : {false, true}) {
        Fixture f(small);
        // With no run going, the close is accepted at once and shows no dialog, on both screen
        // sizes.
        QVERIFY(f.top->close());
        QCOMPARE(f.dialogs.shown.size(), 0);
    }
}

void TestCancelWindow::startWaitsForThePreview()
{
    Fixture f;
    auto *start = f.window->findChild<QPushButton *>("PushButton2");
    QList<QPair<QString, bool>> buttonWhileWaiting;
    f.onYield = [&](int) {
        // Requiring an empty list makes the press happen only once, at the first yield while the
        // preview is being made.
        if (!f.controller.isPreviewReady() && buttonWhileWaiting.isEmpty()) {
            f.start();
            buttonWhileWaiting.append({start->text(), start->isEnabled()});
        }
    };

    // As after a drop: the preview is made again, and yields meanwhile.
    f.controller.previewRename();

    QCOMPARE(buttonWhileWaiting, (QList<QPair<QString, bool>>{{"Waiting for the preview...", false}}));
    // Once the preview was ready, the waiting Start ran and wrote all three files.
    QCOMPARE(f.written(), 3);
    QCOMPARE(f.dialogs.texts(Kind::Message), QStringList{"Done."});
    QCOMPARE(start->text(), QString("Start Renaming"));
    QVERIFY(start->isEnabled());
}

// QTEST_MAIN makes a QApplication, which the real window needs.
QTEST_MAIN(TestCancelWindow)
#include "tst_cancelwindow.moc"
