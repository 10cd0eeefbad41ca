// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Stopping a run: Escape or closing the window stops it after the file
// being copied, which is written whole; one message says how far it came.
#include "controller/controller.h"
#include "core/settings.h"
#include "support/files.h"
#include "support/scripteddialogs.h"
#include "support/xdghome.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Kind = ScriptedDialogs::Kind;

namespace {

const QString kCloseQuestion =
    QStringLiteral("Files are being renamed. Stop and close? The files written so far stay; the one being copied is dropped.");

// Larger than two of the copy's chunks, so it yields in the middle.
const QByteArray kBig = QByteArray(20 << 20, 'b');

struct Fixture
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Settings settings{dir.filePath("s.conf")};
    int yields = 0;
    std::function<void(int)> onYield; // gets the yield's number, from 1
    Controller controller{dialogs, settings, dir.path(), [this] {
                              if (onYield)
                                  onYield(++yields);
                          }};

    Fixture()
    {
        QDir(dir.path()).mkpath("in");
        QDir(dir.path()).mkpath("out");
        controller.outputFolderEdited(dir.filePath("out"));
    }
    QString in(const QString &name) const { return dir.filePath("in/" + name); }
    QString out(const QString &name) const { return dir.filePath("out/" + name); }
    QStringList written() const
    {
        return QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                   QDir::Name);
    }
    // Files a1, big2 (or a2), a3, a4 listed and previewed.
    void list(bool big)
    {
        for (const QString &name : QStringList{"a1", big ? "big2" : "a2", "a3", "a4"}) {
            QVERIFY(writeFile(in(name + ".txt"), name == "big2" ? kBig : name.toUtf8()));
            controller.files().append(in(name + ".txt"));
        }
        controller.previewRename();
    }
    static QString stoppedText(int lookedAt, int written, int notStarted)
    {
        return QString("Stopped after %1 of 4 files.\r%2 written, %3 not started.")
            .arg(lookedAt)
            .arg(written)
            .arg(notStarted);
    }
};

} // namespace

// Journals and the Trash of the runs go to a folder of the test's own.
static const OwnXdgFolders ownXdgFolders;

class TestCancel : public QObject
{
    Q_OBJECT
private slots:
    void escape_data();
    void escape();
    void escapeOutsideARun();
    void stoppedNamesRowsNotWritten();
    void close_data();
    void close();
};

void TestCancel::escape_data()
{
    QTest::addColumn<bool>("big");
    QTest::addColumn<int>("atYield"); // one yield before each row, and two inside big2's copy
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("cancelled");

    QTest::newRow("between files/before the first") << false << 1 << QStringList{}
                                                    << QStringList{"a1.txt", "a2.txt", "a3.txt", "a4.txt"};
    QTest::newRow("between files/after two") << false << 3 << QStringList{"a1.txt", "a2.txt"}
                                             << QStringList{"a3.txt", "a4.txt"};
    QTest::newRow("between files/before the last") << false << 4 << QStringList{"a1.txt", "a2.txt", "a3.txt"}
                                                    << QStringList{"a4.txt"};
    // The file being copied is dropped between its chunks: nothing of it
    // is left, and it counts as not started.
    QTest::newRow("during a copy/first chunk") << true << 3 << QStringList{"a1.txt"}
                                               << QStringList{"big2.txt", "a3.txt", "a4.txt"};
    QTest::newRow("during a copy/second chunk") << true << 4 << QStringList{"a1.txt"}
                                                << QStringList{"big2.txt", "a3.txt", "a4.txt"};
}

void TestCancel::escape()
{
    QFETCH(bool, big);
    QFETCH(int, atYield);
    QFETCH(QStringList, written);
    QFETCH(QStringList, cancelled);
    Fixture f;
    f.list(big);
    QList<int> renamingAtCancel;
    bool bigThereAtCancel = false;
    f.onYield = [&](int n) {
        if (n == atYield) {
            renamingAtCancel << f.controller.isRenaming();
            bigThereAtCancel = QFileInfo::exists(f.out("big2.txt"));
            f.controller.cancelRun();
        }
    };

    f.controller.startRenaming();

    QCOMPARE(renamingAtCancel, QList<int>{true});
    QVERIFY(!bigThereAtCancel); // for big2: the cancel came in the middle of its copy
    QCOMPARE(f.written(), written); // no temporary either
    // No "Done.", and the rows not started are counted, not named.
    QCOMPARE(f.dialogs.texts(Kind::Message),
             QStringList{f.stoppedText(int(written.size()), int(written.size()), int(cancelled.size()))});
    QCOMPARE(f.dialogs.texts(Kind::ErrorReport), QStringList());
    QVERIFY(!f.controller.isRenaming());
    QCOMPARE(f.controller.progressText(), QString("Progress Bar"));

    // The next run starts afresh, asks before it replaces what the first
    // one wrote, and writes everything.
    f.dialogs.shown.clear();
    f.onYield = {};
    f.dialogs.answers.push_back(true);
    f.controller.startRenaming();
    QCOMPARE(f.written().size(), 4);
    QCOMPARE(f.dialogs.texts(Kind::Question).size(), written.isEmpty() ? 0 : 1);
    QCOMPARE(f.dialogs.texts(Kind::Message), QStringList{"Done."});
}

void TestCancel::escapeOutsideARun()
{
    Fixture f;
    f.list(false);
    f.controller.cancelRun(); // nothing running: nothing to remember

    f.controller.startRenaming();

    QCOMPARE(f.written(), (QStringList{"a1.txt", "a2.txt", "a3.txt", "a4.txt"}));
    QCOMPARE(f.dialogs.texts(Kind::Message), QStringList{"Done."});
}

void TestCancel::stoppedNamesRowsNotWritten()
{
    // A row looked at before the stop and not written is still named; the
    // rows not started are only counted.
    Fixture f;
    f.list(false);
    QVERIFY(QFile::remove(f.in("a1.txt")));
    f.onYield = [&](int n) {
        if (n == 3)
            f.controller.cancelRun();
    };

    f.controller.startRenaming();

    QCOMPARE(f.written(), QStringList{"a2.txt"});
    QCOMPARE(f.dialogs.texts(Kind::Message),
             QStringList{f.stoppedText(2, 1, 2) + "\r\rThese files were not written:\r" + f.in("a1.txt")
                         + " (the file no longer exists)"});
}

void TestCancel::close_data()
{
    QTest::addColumn<bool>("duringRun");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("expected"); // Controller::Close
    QTest::addColumn<int>("writtenCount");

    QTest::newRow("idle/closes without asking") << false << false << int(Controller::Close::Now) << 0;
    QTest::newRow("running/yes stops")
        << true << true << int(Controller::Close::AfterRun) << 1;
    QTest::newRow("running/no goes on") << true << false << int(Controller::Close::No) << 4;
}

void TestCancel::close()
{
    QFETCH(bool, duringRun);
    QFETCH(bool, answer);
    QFETCH(int, expected);
    QFETCH(int, writtenCount);
    Fixture f;
    f.list(false);
    f.dialogs.answers.push_back(answer);
    QList<int> answers;
    if (duringRun) {
        f.onYield = [&](int n) {
            if (n == 2)
                answers << int(f.controller.closeRequested());
        };
        f.controller.startRenaming();
    } else {
        answers << int(f.controller.closeRequested());
    }

    QCOMPARE(answers, QList<int>{expected});
    QCOMPARE(f.dialogs.texts(Kind::Question), duringRun ? QStringList{kCloseQuestion} : QStringList{});
    QCOMPARE(f.written().size(), writtenCount);
    if (duringRun && answer)
        QCOMPARE(f.dialogs.texts(Kind::Message), QStringList{f.stoppedText(1, 1, 3)});
}

QTEST_GUILESS_MAIN(TestCancel)
#include "tst_cancel.moc"
