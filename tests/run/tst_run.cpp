// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The run as a whole, on real files: one handle on the output folder, files
// known by identity, torn sources and a stop part-way through a file.
#include "run/run.h"

#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Several chunks of the copy, so it pauses within the file.
constexpr qint64 kLarge = qint64(8) << 20;

} // namespace

class TestRun : public QObject
{
    Q_OBJECT
private slots:
    void folderSwappedAfterSetUp();
    void ownCopyNeverReplaced_data();
    void ownCopyNeverReplaced();
    void linkAtToBecomesCopy();
    void outputThroughLinkParent();
    void stopWithinLargeFile();
    void yieldThrowsDuringSync();
};

void TestRun::folderSwappedAfterSetUp()
{
    // Set up against one folder, then the path is made a link to another
    // before the first copy: the copies still go where the checks looked.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out")
            && QDir(dir.path()).mkpath("elsewhere"));
    QVERIFY(writeFile(dir.filePath("in/x1.txt"), "x"));
    QVERIFY(writeFile(dir.filePath("in/y10.txt"), "y"));
    QVERIFY(writeFile(dir.filePath("elsewhere/x01.txt"), "precious"));
    const QStringList inputs{dir.filePath("in/x1.txt"), dir.filePath("in/y10.txt")};
    const Plan plan(inputs, dir.filePath("out"));
    Runner runner(plan);

    QCOMPARE(::rename(encoded(dir.filePath("out")), encoded(dir.filePath("checked"))), 0);
    makeLink(dir.filePath("elsewhere"), dir.filePath("out"));

    for (const RowOutcome &outcome : runner.run())
        QCOMPARE(outcome.result, RowResult::Written);
    QCOMPARE(entries(dir.filePath("elsewhere")), QStringList{"x01.txt"});
    QCOMPARE(readFile(dir.filePath("elsewhere/x01.txt")), QByteArray("precious"));
    QCOMPARE(entries(dir.filePath("checked")), (QStringList{"x01.txt", "y10.txt"}));
    QCOMPARE(readFile(dir.filePath("checked/x01.txt")), QByteArray("x"));
}

void TestRun::ownCopyNeverReplaced_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("hook"); // what happens between the rows
    QTest::addColumn<bool>("caseInsensitive");

    const QStringList two{"a/x1.txt", "b/y10.txt"};
    // Row 0's copy gets the second row's To as a second name: the file
    // the run just wrote, found by identity, not by name.
    QTest::newRow("hardLink/beforeCheck") << two << "linkBeforeCheck" << false;
    QTest::newRow("hardLink/betweenCheckAndCopy") << two << "linkBeforeCopy" << false;
    // On a folder that folds case both rows name one file; the seam says
    // so, as FAT or a casefolded folder would.
    QTest::newRow("caseFolded/planned") << QStringList{"cam/IMG1.jpg", "phone/img1.jpg"} << ""
                                        << true;
}

void TestRun::ownCopyNeverReplaced()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, hook);
    QFETCH(bool, caseInsensitive);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("out"));
    QStringList paths;
    for (const QString &input : inputs) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(input).path()));
        QVERIFY(writeFile(dir.filePath(input), encoded(input)));
        paths << dir.filePath(input);
    }
    const Plan plan(paths, dir.filePath("out"));
    QCOMPARE(plan.count(), 2);
    RunSetup setup;
    setup.caseProbe = [&](int) { return caseInsensitive; };
    Runner runner(plan, setup);

    RunHooks hooks;
    // Between the rows, or between the second row's check and its copy.
    bool linked = false;
    const auto linkFirstToSecond = [&] {
        if (std::exchange(linked, true))
            return;
        QCOMPARE(::link(encoded(plan.to(0)), encoded(plan.to(1))), 0);
    };
    if (hook == "linkBeforeCheck")
        hooks.progress = [&](int done, int) {
            if (done == 1)
                linkFirstToSecond();
        };
    else if (hook == "linkBeforeCopy")
        hooks.at = [&](RunPoint point, int row) {
            if (point == RunPoint::Checked && row == 1)
                linkFirstToSecond();
        };
    const std::vector<RowOutcome> outcomes = runner.run(hooks);
    QCOMPARE(outcomes[0].result, RowResult::Written);
    const RowOutcome &second = outcomes[1];
    QCOMPARE(second.result, RowResult::Refused);
    QCOMPARE(second.check.status, RowStatus::Clash);
    QCOMPARE(second.check.clashRow, 0);
    QVERIFY(outcomeReason(second, plan).startsWith(paths[0] + " has the same To"));
    QCOMPARE(readFile(plan.to(0)), encoded(inputs[0]));
}

void TestRun::linkAtToBecomesCopy()
{
    // A link into the input folder is no copy: deleting the input would
    // take it away.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
    QVERIFY(writeFile(dir.filePath("in/x1.txt"), "x"));
    QVERIFY(writeFile(dir.filePath("in/y10.txt"), "y"));
    makeLink(dir.filePath("in/x1.txt"), dir.filePath("out/x01.txt"));
    const QStringList inputs{dir.filePath("in/x1.txt"), dir.filePath("in/y10.txt")};
    const Plan plan(inputs, dir.filePath("out"));

    const std::vector<RowOutcome> outcomes = Runner(plan).run();
    QCOMPARE(outcomes[0].check.status, RowStatus::Replaces);
    QCOMPARE(outcomes[0].result, RowResult::Written);
    struct stat st {};
    QCOMPARE(::lstat(encoded(dir.filePath("out/x01.txt")), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    QVERIFY(QFile::remove(dir.filePath("in/x1.txt")));
    QCOMPARE(readFile(dir.filePath("out/x01.txt")), QByteArray("x"));
}

void TestRun::outputThroughLinkParent()
{
    // "-o L/.." where L leads to D/sub: the copies go to D, as the kernel
    // reads the path, not beside L, as folding the text would have it.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("D/sub") && QDir(dir.path()).mkpath("in"));
    makeLink(dir.filePath("D/sub"), dir.filePath("L"));
    QVERIFY(writeFile(dir.filePath("in/x1.txt"), "x"));
    QVERIFY(writeFile(dir.filePath("in/y10.txt"), "y"));
    const QStringList inputs{dir.filePath("in/x1.txt"), dir.filePath("in/y10.txt")};
    const Plan plan(inputs, absolutePath("L/..", dir.path()));

    for (const RowOutcome &outcome : Runner(plan).run())
        QCOMPARE(outcome.result, RowResult::Written);
    QCOMPARE(entries(dir.filePath("D")), (QStringList{"sub", "x01.txt", "y10.txt"}));
    QCOMPARE(entries(dir.path()), (QStringList{"D", "L", "in"}));
}

void TestRun::stopWithinLargeFile()
{
    // A stop while a large file is copied ends that copy at its next chunk:
    // nothing of it stays, and it and the rows after it are cancelled.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
    QVERIFY(writeFile(dir.filePath("in/x1.bin"), QByteArray(kLarge, 'x')));
    QVERIFY(writeFile(dir.filePath("in/y10.bin"), "y"));
    const QStringList inputs{dir.filePath("in/x1.bin"), dir.filePath("in/y10.bin")};
    const Plan plan(inputs, dir.filePath("out"));

    std::atomic_bool stop = false;
    int pauses = 0;
    RunHooks hooks;
    hooks.cancel = &stop;
    // The first yield comes before the first row.
    hooks.yield = [&] {
        if (++pauses > 1)
            stop = true;
    };
    const std::vector<RowOutcome> outcomes = Runner(plan).run(hooks);
    if (outcomes[0].result == RowResult::Written)
        QSKIP("the file system cloned the file whole: there was no chunk to stop at");
    QCOMPARE(outcomes.size(), size_t(2));
    QCOMPARE(outcomes[0].result, RowResult::Cancelled);
    QCOMPARE(outcomes[1].result, RowResult::Cancelled);
    QCOMPARE(outcomeReason(outcomes[0], plan), QStringLiteral("cancelled"));
    QCOMPARE(entries(dir.filePath("out")), QStringList());
}

void TestRun::yieldThrowsDuringSync()
{
    // The window's yield may throw out of a guarded step while the closing
    // sync runs on its thread: the thread is joined, not left to end the
    // program.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
    QVERIFY(writeFile(dir.filePath("in/x1.txt"), "x"));
    const QStringList inputs{dir.filePath("in/x1.txt")};
    const Plan plan(inputs, dir.filePath("out"));
    Runner runner(plan);
    RunHooks hooks;
    int calls = 0;
    // Past the row's own yield, the next one is the sync's.
    hooks.yield = [&] {
        if (++calls > 1)
            throw std::runtime_error("stopped");
    };
    try {
        runner.run(hooks);
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(calls, 2);
    QCOMPARE(readFile(dir.filePath("out/x1.txt")), QByteArray("x"));
}

QTEST_GUILESS_MAIN(TestRun)
#include "tst_run.moc"
