// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The journal, the Trash and undo on real files: runs killed at each step
// are undone to the tree they started from; what changed since a run is
// named and kept; renaming in place, also on a real exFAT image.
#include "run/run.h"
#include "run/undo.h"

#include "support/files.h"
#include "support/forkedchild.h"
#include "support/xdghome.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every file below `root` with its content; folders as "name/".
QMap<QString, QByteArray> tree(const QString &root)
{
    // Keys are paths relative to the root, and a QMap keeps them sorted, so two snapshots compare
    // equal only when they hold the same names with the same contents, whatever order the iterator
    // visits them in.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Drops the root and the separator after it: with root "/tmp/t" the path
        // "/tmp/t/in/a1.txt" becomes "in/a1.txt".
        const QString relative = path.mid(root.size() + 1);
        // A folder gets a trailing slash and empty content, so a folder left behind empty still
        // shows up as a difference.
        files.insert(it.fileInfo().isDir() ? relative + '/' : relative, it.fileInfo().isDir() ? QByteArray() : readFile(path));
    }
    return files;
}

QStringList entries(const QString &folder)
{
    // Sorted by name and including hidden and system entries, so dot files and Trash folders count
    // when a test compares a folder's exact contents.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// in/ with three numbered files, out/ empty or holding what a copy of the
// first one replaces.
struct Files
{
    // The whole tree goes with this object when it is destroyed.
    QTemporaryDir dir;
    // With replaces set, out/a01.txt already holds other content, at the To that the tests below
    // expect for in/a1.txt, so the first row of a copy run replaces it.
    explicit Files(bool replaces = false)
    {
        QDir(dir.path()).mkpath("in");
        QDir(dir.path()).mkpath("out");
        // Each file's content names it, so a copy that lands at the wrong To shows up in a tree
        // comparison.
        for (const char *name : {"a1.txt", "a2.txt", "a10.txt"})
            writeFile(dir.filePath(QStringLiteral("in/") + name), QByteArray("content of ") + name);
        if (replaces)
            writeFile(dir.filePath("out/a01.txt"), "there before");
    }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    Plan plan() const
    {
        // By the tests below, a1.txt goes to a01.txt and a2.txt to a02.txt, padded to the width of
        // a10.txt.
        return Plan(QStringList{path("in/a1.txt"), path("in/a2.txt"), path("in/a10.txt")}, path("out"));
    }
};

// One set of folders for the whole program; init empties its runs and Trash folders before each
// test.
const OwnXdgFolders xdg;

// Every run in this file writes its journal into the same runs folder, so readRuns and undoRun see
// exactly the runs the current test made.
RunSetup setupFor(RunMode mode)
{
    RunSetup setup;
    setup.mode = mode;
    setup.runsFolder = xdg.runs();
    return setup;
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void killedAtEachStep_data();
    void killedAtEachStep();
    void replacedFileInTheTrash();
    void changedSinceTheRun_data();
    void changedSinceTheRun();
    void journalKept();
    void inPlaceStatuses_data();
    void inPlaceStatuses();
    void inPlaceNeverReplaces();
    void inPlaceOnExfat();
};

void TestUndo::init()
{
    // Clearing the journal also makes run ids start again from 1, which journalKept and
    // inPlaceOnExfat count on.
    QDir(xdg.runs()).removeRecursively();
    QDir(xdg.trash()).removeRecursively();
}

void TestUndo::killedAtEachStep_data()
{
    // Each row names the kind of run and the point and row at which the child kills itself; the
    // point is passed as an int.
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("row");

    // Adds one data row for each pair of point and row, so three points and rows {0, 2} give six
    // rows, such as "copy/point<n>/row0".
    const auto rows = [](const char *run, std::initializer_list<RunPoint> points, std::initializer_list<int> rowList) {
        for (const RunPoint point : points)
            for (const int row : rowList)
                QTest::addRow("%s/point%d/row%d", run, int(point), row) << QString::fromLatin1(run) << int(point) << row;
    };
    rows("copy", {RunPoint::Checked, RunPoint::Placing, RunPoint::Placed}, {0, 2});
    // The end of the run belongs to no row, so it is matched with row -1.
    rows("copy", {RunPoint::Ended}, {-1});
    // The first row replaces a file that goes to the Trash.
    rows("replace", {RunPoint::Placing, RunPoint::Trashed, RunPoint::Placed}, {0});
    // Killed at the second row's check, after the first row has already put the old file in the
    // Trash.
    rows("replace", {RunPoint::Checked}, {1});
    rows("inPlace", {RunPoint::Checked, RunPoint::Placing, RunPoint::Placed}, {0, 1});
    rows("inPlace", {RunPoint::Ended}, {-1});
}

// The run is made in a child that kills itself at the chosen point; the parent then checks that
// one run is journalled and that undo restores the tree as it was before the run.
void TestUndo::killedAtEachStep()
{
    QFETCH(QString, run);
    QFETCH(int, point);
    QFETCH(int, row);
    // Only the replace case needs out/a01.txt to exist beforehand.
    Files files(run == "replace");
    const QMap<QString, QByteArray> before = tree(files.dir.path());
    const Plan plan = files.plan();
    const RunMode mode = run == "inPlace" ? RunMode::InPlace : RunMode::Copy;

    bool reached = false;
    // SIGKILL ends the child at once, with no unwinding or cleanup, so anything the run has not
    // yet finished stays on disk as the kill left it.
    runInChild(ChildUser::Same, [&] {
        Runner runner(plan, setupFor(mode));
        RunHooks hooks;
        hooks.at = [&](RunPoint at, int atRow) {
            if (int(at) == point && atRow == row)
                ::raise(SIGKILL);
        };
        runner.run(hooks);
        return QString();
    });
    // The child was killed where asked: the run is not the whole story.
    reached = tree(files.dir.path()) != before || point == int(RunPoint::Checked) || point == int(RunPoint::Placing);
    QVERIFY(reached);

    // Exactly one run is journalled, whether the child was killed early or not.
    const std::vector<RunRecord> runs = readRuns(xdg.runs());
    QCOMPARE(runs.size(), size_t(1));
    // Undoes the last run; afterwards the tree must match the snapshot exactly, with no leftover
    // copies, partial files or missing replaced files.
    const UndoResult undone = undoRun(xdg.runs());
    QCOMPARE(tree(files.dir.path()), before);
    // A run whose header was written but no step recorded leaves nothing to undo and is refused as
    // NoRun.
    if (runs.front().steps.empty()) {
        // Killed before its first step: there is nothing of it to undo.
        QCOMPARE(undone.refusal, UndoResult::Refusal::NoRun);
        return;
    }
    QCOMPARE(undone.refusal, UndoResult::Refusal::None);
    QCOMPARE(undone.kept(), 0);
    // Nothing of the run is left in the Trash either.
    QCOMPARE(entries(xdg.trash() + "/files"), QStringList());
    QCOMPARE(entries(xdg.trash() + "/info"), QStringList());
    // The undo itself is recorded, so a second undo of the same run is refused.
    QCOMPARE(undoRun(xdg.runs()).refusal, UndoResult::Refusal::AlreadyUndone);
}

void TestUndo::replacedFileInTheTrash()
{
    Files files(true);
    const QString replaced = files.path("out/a01.txt");
    struct stat old {};
    // The old file's inode is kept to show later that the Trash holds this very file, not a copy
    // of it.
    QCOMPARE(::stat(QFile::encodeName(replaced).constData(), &old), 0);
    const std::vector<RowOutcome> outcomes = Runner(files.plan(), setupFor(RunMode::Copy)).run();
    QCOMPARE(outcomes[0].result, RowResult::Written);
    QCOMPARE(readFile(replaced), QByteArray("content of a1.txt"));

    // The old file itself, by a second name, with its .trashinfo.
    QCOMPARE(entries(xdg.trash() + "/files"), QStringList{"a01.txt"});
    struct stat trashed {};
    QCOMPARE(::stat(QFile::encodeName(xdg.trash() + "/files/a01.txt").constData(), &trashed), 0);
    // The same inode means the old file was given a second name in the Trash on the same file
    // system.
    QCOMPARE(trashed.st_ino, old.st_ino);
    // The trashinfo follows the freedesktop Trash layout: a header line, then Path and
    // DeletionDate.
    const QStringList info = QString::fromUtf8(readFile(xdg.trash() + "/info/a01.txt.trashinfo")).split('\n');
    QCOMPARE(info.value(0), QStringLiteral("[Trash Info]"));
    // The path is percent-encoded with '/' left as it is, so a space in it becomes %20.
    QCOMPARE(info.value(1), "Path=" + QString::fromLatin1(QUrl::toPercentEncoding(replaced, "/")));
    QVERIFY2(QDateTime::fromString(info.value(2).section('=', 1), QStringLiteral("yyyy-MM-ddThh:mm:ss")).isValid(),
             qPrintable(info.value(2)));
    QVERIFY(info.value(2).startsWith("DeletionDate="));

    const UndoResult undone = undoRun(xdg.runs());
    // All three rows are reversed: two copies removed, and the first row's copy replaced again by
    // the old file taken back out of the Trash.
    QCOMPARE(undone.reversed(), 3);
    QCOMPARE(entries(files.path("out")), QStringList{"a01.txt"});
    QCOMPARE(readFile(replaced), QByteArray("there before"));
    QCOMPARE(entries(xdg.trash() + "/files"), QStringList());
    QCOMPARE(entries(xdg.trash() + "/info"), QStringList());
}

void TestUndo::changedSinceTheRun_data()
{
    QTest::addColumn<QString>("change");
    // Which change is made after the run, and the UndoKept reason expected for the one row that
    // undo must leave alone.
    QTest::addColumn<int>("kept"); // UndoKept of the second row

    QTest::newRow("copy/content changed") << "write" << int(UndoKept::CopyChanged);
    QTest::newRow("copy/replaced by another file") << "replace" << int(UndoKept::CopyReplaced);
    QTest::newRow("copy/removed") << "remove" << int(UndoKept::CopyGone);
    // Here the affected row is the first one, whose replaced file leaves the Trash when the Trash
    // is removed.
    QTest::newRow("replaced file/taken out of the Trash") << "emptyTrash" << int(UndoKept::TrashGone);
}

void TestUndo::changedSinceTheRun()
{
    QFETCH(QString, change);
    QFETCH(int, kept);
    // Only the emptyTrash case needs an old out/a01.txt to be replaced and trashed.
    Files files(change == "emptyTrash");
    const Plan plan = files.plan();
    Runner(plan, setupFor(RunMode::Copy)).run();
    const QString changed = files.path(change == "emptyTrash" ? "out/a01.txt" : "out/a02.txt");
    if (change == "write") {
        QFile file(changed);
        QVERIFY(file.open(QIODevice::Append));
        file.write(" and more");
    } else if (change == "replace") {
        // Made before the copy goes, so it cannot get the copy's inode.
        QVERIFY(writeFile(changed + ".new", "someone else's"));
        // The rename puts a file with a different inode and different content at the copy's name.
        QCOMPARE(::rename(QFile::encodeName(changed + ".new").constData(), QFile::encodeName(changed).constData()), 0);
    } else if (change == "remove") {
        QVERIFY(QFile::remove(changed));
    } else {
        // With the Trash gone, the replaced a01.txt cannot be put back, so its copy has to stay.
        QVERIFY(QDir(xdg.trash()).removeRecursively());
    }
    // Snapshot of out after the change, for building the expected result below.
    const QMap<QString, QByteArray> after = tree(files.path("out"));

    const UndoResult undone = undoRun(xdg.runs());
    QCOMPARE(undone.rows.size(), size_t(3));
    // Exactly two of the three rows are reversed, so the search below finds exactly one kept row.
    QCOMPARE(undone.reversed(), 2);
    const auto keptRow = std::find_if(undone.rows.begin(), undone.rows.end(), [](const UndoRow &r) { return !r.reversed; });
    QCOMPARE(keptRow->path, changed);
    QCOMPARE(int(keptRow->kept), kept);
    QVERIFY(!undoKeptText(*keptRow).isEmpty());
    // Only what still stood as the run left it went.
    QMap<QString, QByteArray> expected;
    // Only the changed row's file stays, with its content after the change: for example,
    // out/a02.txt holding "content of a2.txt and more". After "remove", nothing is left.
    if (after.contains(changed.section('/', -1)))
        expected.insert(changed.section('/', -1), after.value(changed.section('/', -1)));
    QCOMPARE(tree(files.path("out")), expected);
}

void TestUndo::journalKept()
{
    // Twenty-two runs: the last twenty are kept, and a dry run is none.
    Files files;
    Plan plan = files.plan();
    // Between runs out is emptied again, so each run writes fresh copies and replaces nothing.
    for (int i = 0; i < 22; ++i) {
        Runner runner(plan, setupFor(RunMode::Copy));
        runner.run();
        // Run ids count up from 1 in a runs folder that init has emptied.
        QCOMPARE(runner.runId(), QString::number(i + 1));
        QVERIFY(QDir(files.path("out")).removeRecursively() && QDir(files.dir.path()).mkpath("out"));
    }
    const std::vector<RunRecord> runs = readRuns(xdg.runs());
    QCOMPARE(runs.size(), size_t(kKeptRuns));
    // The two oldest runs, 1 and 2, were dropped.
    QCOMPARE(runs.front().header.id, QStringLiteral("3"));
    QCOMPARE(runs.back().header.id, QStringLiteral("22"));
    QCOMPARE(runs.back().header.mode, RunMode::Copy);
    // The folder is journalled with a trailing slash.
    QCOMPARE(runs.back().header.folder, files.path("out") + '/');
    QCOMPARE(runs.back().doneRows(), 3);
    QVERIFY(runs.back().ended);
    // What the copies were is gone: nothing is removed, each is named.
    const UndoResult undone = undoRun(xdg.runs(), QStringLiteral("7"));
    QCOMPARE(undone.run.header.id, QStringLiteral("7"));
    QCOMPARE(undone.kept(), 3);
    // Run 1 is no longer in the journal, so it cannot be found.
    QCOMPARE(undoRun(xdg.runs(), QStringLiteral("1")).refusal, UndoResult::Refusal::NotFound);

    // A run killed before its first step hides not the last one that did.
    {
        JournalWriter killed;
        JournalHeader header;
        header.folder = files.path("out") + '/';
        // begin returns 0 here and gives the header the next id, 23; the writer goes out of scope
        // with no step recorded, as a run killed at that moment would leave it.
        QCOMPARE(killed.begin(xdg.runs(), header), 0);
        QCOMPARE(header.id, QStringLiteral("23"));
    }
    // The last-run lookups pass over run 23, which has no steps, and settle on 22.
    QVERIFY(lastRunUndoable(xdg.runs()));
    RunRecord last;
    QVERIFY(readRun(xdg.runs(), QString(), last));
    QCOMPARE(last.header.id, QStringLiteral("22"));
}

void TestUndo::inPlaceStatuses_data()
{
    QTest::addColumn<QStringList>("names");    // listed, in in/
    QTest::addColumn<QStringList>("others");   // in in/, not listed
    QTest::addColumn<QStringList>("statuses"); // of the rows, in order
    QTest::addColumn<QStringList>("after");    // in/ after the run

    // a1.txt is padded to a01.txt to match the two-digit width of a10.txt.
    QTest::newRow("renamed and unchanged") << QStringList{"a1.txt", "a10.txt"} << QStringList()
                                           << QStringList{"new", "unchanged"} << QStringList{"a01.txt", "a10.txt"};
    // b05 stays, so b5 cannot take its name.
    QTest::newRow("input stays at To") << QStringList{"b05.txt", "b5.txt"} << QStringList()
                                       << QStringList{"unchanged", "clash"} << QStringList{"b05.txt", "b5.txt"};
    // The widest number is 100, so c1 becomes c001, which is also c01's To; the second row is the
    // clash and is left as it is.
    QTest::newRow("two rows, one To") << QStringList{"c1.txt", "c01.txt", "c100.txt"} << QStringList()
                                      << QStringList{"new", "clash", "unchanged"}
                                      << QStringList{"c001.txt", "c01.txt", "c100.txt"};
    // Each To in its own folder: the same name in two folders is no clash.
    QTest::newRow("two folders") << QStringList{"g1.txt", "g10.txt", "sub/g1.txt"} << QStringList()
                                 << QStringList{"new", "unchanged", "new"} << QStringList{"g01.txt", "g10.txt", "sub"};
    // d01.txt is not listed but stands at row 0's To, so row 0 is not renamed.
    QTest::newRow("a file stands at To") << QStringList{"d1.txt", "d10.txt"} << QStringList{"d01.txt"}
                                         << QStringList{"exists", "unchanged"}
                                         << QStringList{"d01.txt", "d1.txt", "d10.txt"};
    // A hidden file is not taken as a file to rename and keeps its name.
    QTest::newRow("hidden") << QStringList{".e1.txt", "e10.txt"} << QStringList()
                            << QStringList{"not a file", "unchanged"} << QStringList{".e1.txt", "e10.txt"};
}

// Checks each row's status before the run, then the folder after an in-place run, then that undo
// gives back the starting tree.
void TestUndo::inPlaceStatuses()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, others);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, after);
    QTemporaryDir dir;
    QStringList paths;
    for (const QString &name : names + others) {
        makeFile(dir.filePath("in/" + name));
        // Each file holds its own name, so after a rename its content shows which input it came
        // from.
        QVERIFY(writeFile(dir.filePath("in/" + name), name.toUtf8()));
    }
    for (const QString &name : names)
        paths << dir.filePath("in/" + name);
    const QMap<QString, QByteArray> before = tree(dir.path());
    Plan plan(paths, dir.filePath("out"));
    // With in-place set, each To stays in its input's own folder, as the expected listings of in/
    // show.
    plan.setInPlace(true);
    RowChecker checker(plan, RowChecker::Mode::Listed);
    QStringList checked;
    for (int row = 0; row < plan.count(); ++row)
        checked << statusName(checker.check(row).status);
    QCOMPARE(checked, statuses);

    const std::vector<RowOutcome> outcomes = Runner(plan, setupFor(RunMode::InPlace)).run();
    QCOMPARE(entries(dir.filePath("in")), after);
    for (int row = 0; row < plan.count(); ++row) {
        if (outcomes[size_t(row)].result == RowResult::Renamed)
            QCOMPARE(readFile(plan.to(row)), plan.from(row).mid(dir.filePath("in/").size()).toUtf8());
    }
    // Contents never change, and undo puts every name back.
    QCOMPARE(undoRun(xdg.runs()).kept(), 0);
    QCOMPARE(tree(dir.path()), before);
}

void TestUndo::inPlaceNeverReplaces()
{
    // A file comes to stand at To after the check: it is kept, the row
    // refused, and undo has nothing of it to reverse.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("f1.txt"), "mine"));
    QVERIFY(writeFile(dir.filePath("f10.txt"), "ten"));
    // The output folder is the inputs' own folder, as an in-place run uses.
    Plan plan(QStringList{dir.filePath("f1.txt"), dir.filePath("f10.txt")}, dir.path());
    RunHooks hooks;
    hooks.at = [&](RunPoint point, int row) {
        // f01.txt appears after row 0 was checked as free and before its rename; the run must
        // refuse rather than overwrite it.
        if (point == RunPoint::Checked && row == 0)
            writeFile(dir.filePath("f01.txt"), "someone else's");
    };
    const std::vector<RowOutcome> outcomes = Runner(plan, setupFor(RunMode::InPlace)).run(hooks);
    QCOMPARE(outcomes[0].result, RowResult::Refused);
    QCOMPARE(outcomes[0].check.status, RowStatus::Exists);
    QCOMPARE(readFile(dir.filePath("f01.txt")), QByteArray("someone else's"));
    QCOMPARE(readFile(dir.filePath("f1.txt")), QByteArray("mine"));
    const UndoResult undone = undoRun(xdg.runs());
    // The refused row left no step, so undo keeps nothing and leaves f01.txt untouched.
    QCOMPARE(undone.kept(), 0);
    QCOMPARE(readFile(dir.filePath("f01.txt")), QByteArray("someone else's"));
}

namespace {

// A real exFAT file system, through FUSE, in a loop device: case-insensitive,
// without hard links or a no-replace rename.
class ExfatImage
{
public:
    ExfatImage()
    {
        // Every early return below sets m_why and leaves m_mounted false, so the test skips with
        // that reason instead of failing.
        if (::geteuid() != 0 || QStandardPaths::findExecutable("mkfs.exfat").isEmpty()
            || QStandardPaths::findExecutable("mount.exfat-fuse").isEmpty() || !QFile::exists("/dev/loop-control")) {
            m_why = "needs root, mkfs.exfat, mount.exfat-fuse (exfatprogs, exfat-fuse) and loop devices";
            return;
        }
        // Opened only to check that FUSE is usable here, then closed at once.
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            m_why = "/dev/fuse cannot be opened";
            return;
        }
        ::close(fuse);
        m_image = m_dir.filePath("x.img");
        m_mount = m_dir.filePath("mnt");
        QDir().mkpath(m_mount);
        // A 16 MiB image file, formatted as exFAT.
        if (!run("truncate", {"-s", "16M", m_image}) || !run("mkfs.exfat", {m_image})) {
            m_why = "the image cannot be made";
            return;
        }
        QString device;
        // --show prints the loop device that was attached, which is read into device.
        if (!run("losetup", {"-f", "--show", m_image}, &device)) {
            m_why = "no loop device can be attached";
            return;
        }
        const bool mounted = run("mount.exfat-fuse", {"-o", "umask=022", device, m_mount});
        // Detached right away; while the mount still holds the device, the kernel frees it only
        // when the mount ends.
        run("losetup", {"-d", device});
        QString type;
        // The type must be fuseblk, which shows the mount goes through FUSE and not through a
        // kernel exFAT driver.
        if (!mounted || !run("findmnt", {"-n", "-o", "FSTYPE", m_mount}, &type) || type != "fuseblk") {
            if (mounted)
                run("umount", {m_mount});
            m_why = "the image cannot be mounted through FUSE";
            return;
        }
        m_mounted = true;
    }
    ~ExfatImage()
    {
        // Only a mount that succeeded is unmounted; the temporary folder then removes the image.
        if (m_mounted)
            run("umount", {m_mount});
    }
    bool ready() const { return m_mounted; }
    const char *why() const { return m_why; }
    QString path(const QString &relative) const { return m_mount + '/' + relative; }

private:
    static bool run(const QString &program, const QStringList &arguments, QString *out = nullptr)
    {
        QProcess process;
        process.start(program, arguments);
        // Fails on timeout after 30 seconds, on a program that cannot start, on a crash, or on a
        // non-zero exit.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        if (out)
            *out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return true;
    }

    QTemporaryDir m_dir;
    QString m_image;
    QString m_mount;
    bool m_mounted = false;
    // Null only while the image is ready, which is the only case in which why() is not used.
    const char *m_why = nullptr;
};

} // namespace

void TestUndo::inPlaceOnExfat()
{
    ExfatImage image;
    if (!image.ready())
        QSKIP(image.why());
    QStringList paths;
    for (const char *name : {"IMG1.JPG", "IMG2.JPG", "IMG10.JPG"}) {
        QVERIFY(writeFile(image.path(name), name));
        paths << image.path(name);
    }
    // A file of another name that folds to a To name: never replaced.
    QVERIFY(writeFile(image.path("img02.jpg"), "someone else's"));
    const QMap<QString, QByteArray> before = tree(image.path(""));
    Plan plan(paths, image.path(""));
    plan.setInPlace(true);
    const std::vector<RowOutcome> outcomes = Runner(plan, setupFor(RunMode::InPlace)).run();
    QCOMPARE(outcomes[0].result, RowResult::Renamed);
    QCOMPARE(outcomes[1].result, RowResult::Refused);
    QCOMPARE(outcomes[2].result, RowResult::Unchanged);
    // IMG1.JPG became IMG01.JPG and IMG10.JPG kept its name; QDir::Name sorts upper case before
    // lower case.
    QCOMPARE(entries(image.path("")), (QStringList{"IMG01.JPG", "IMG10.JPG", "IMG2.JPG", "img02.jpg"}));
    QCOMPARE(readFile(image.path("img02.jpg")), QByteArray("someone else's"));

    // A copy that replaces a file there: no hard links, so the Trash gets
    // a copy of it, and To never stands empty.
    QVERIFY(QDir().mkpath(image.path("out")));
    QVERIFY(writeFile(image.path("out/IMG10.JPG"), "there before"));
    const std::vector<RowOutcome> copied =
        Runner(Plan(QStringList{image.path("IMG10.JPG")}, image.path("out")), setupFor(RunMode::Copy)).run();
    QCOMPARE(copied[0].result, RowResult::Written);
    // The volume's own Trash for user 0 is at its top as .Trash-0, and since the volume has no
    // hard links it holds a copy of the old file.
    QCOMPARE(readFile(image.path(".Trash-0/files/IMG10.JPG")), QByteArray("there before"));

    // Undoing the last run, the copy (run 2), brings the old IMG10.JPG back into out.
    QCOMPARE(undoRun(xdg.runs()).kept(), 0);
    QCOMPARE(readFile(image.path("out/IMG10.JPG")), QByteArray("there before"));
    // Run 1 is the in-place rename; undoing it gives IMG01.JPG its old name back.
    QCOMPARE(undoRun(xdg.runs(), QStringLiteral("1")).kept(), 0);
    QVERIFY(QFile::remove(image.path("out/IMG10.JPG")) && QDir(image.path("")).rmdir("out"));
    // The Trash folder and out did not exist at the snapshot, so both go before the final
    // comparison.
    QVERIFY(QDir(image.path(".Trash-0")).removeRecursively());
    QCOMPARE(tree(image.path("")), before);
}

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
