// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Row statuses worked out on small real trees.
#include "check/check.h"
#include "core/fd.h"
#include "folders/collect.h"
#include "plan/plan.h"
#include "support/files.h"
#include "support/exfat.h"
#include "support/forkedchild.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds one entry of a tree from "kind:path[=target]", paths relative to
// `root`: file, ro (a read-only file), dir, fifo, link (symbolic, to
// target), hard (a hard link of target).
void build(const QString &root, const QString &entry)
{
    const QString kind = entry.section(':', 0, 0);
    const QString rest = entry.section(':', 1);
    const QString path = root + '/' + rest.section('=', 0, 0);
    const QString target = root + '/' + rest.section('=', 1);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const QByteArray p = QFile::encodeName(path);
    if (kind == "file")
        QVERIFY(writeFile(path, p));
    else if (kind == "ro")
        makeFile(path, 0444);
    else if (kind == "dir")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(p.constData(), 0644), 0);
    else if (kind == "link")
        makeLink(target, path);
    else if (kind == "hard")
        QCOMPARE(::link(QFile::encodeName(target).constData(), p.constData()), 0);
    else
        QFAIL(qPrintable("unknown entry " + entry));
}

// The statuses a listed pass gives, sorted, once it agrees with a live
// look on every row; the first row where they differ otherwise.
QStringList agreeingStatuses(const Plan &plan, RowChecker &live, RowChecker &listed)
{
    QStringList seen;
    for (int row = 0; row < plan.count(); ++row) {
        const RowCheck want = live.check(row);
        const RowCheck got = listed.check(row);
        if (got.status != want.status || got.detail != want.detail)
            return {QStringLiteral("differs at ") + plan.from(row)};
        seen << statusName(want.status);
    }
    seen.removeDuplicates();
    seen.sort();
    return seen;
}

} // namespace

class TestCheck : public QObject
{
    Q_OBJECT
private slots:
    void statuses_data();
    void statuses();
    void changesAreSeen();
    void keepsItsPlan_data();
    void keepsItsPlan();
    void listedAgreesWithLive();
    void collectedKindsAgreeWithLive();
    void asAnotherUser_data();
    void asAnotherUser();
    void caseInsensitiveFolder_data();
    void caseInsensitiveFolder();
    void realCaseAnswer_data();
    void realCaseAnswer();
};

namespace {

// Each row's status, and for a refused row the start of its reason.
QStringList described(const Plan &plan, RowChecker &checker)
{
    QStringList out;
    for (int row = 0; row < plan.count(); ++row) {
        const RowCheck check = checker.check(row);
        QString got = statusName(check.status);
        if (isRefused(check.status))
            got += ": " + refusalReason(check, plan);
        out << got;
    }
    return out;
}

bool startsAlike(const QStringList &got, const QStringList &want)
{
    if (got.size() != want.size())
        return false;
    for (qsizetype i = 0; i < got.size(); ++i) {
        if (!got[i].startsWith(want[i]))
            return false;
    }
    return true;
}

} // namespace

void TestCheck::statuses_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("expected"); // per row: status, and the reason's start

    const QStringList two{"file:in/x1.bmp", "file:in/y10.bmp"};
    const QStringList listedTwo{"in/x1.bmp", "in/y10.bmp"};
    QTest::newRow("new/emptyOutput") << two << listedTwo << "out"
                                     << QStringList{"new", "new"};
    QTest::newRow("new/outputMissing") << two << listedTwo << "nowhere"
                                       << QStringList{"new", "new"};
    QTest::newRow("replaces/oldCopy") << two + QStringList{"file:out/x01.bmp"} << listedTwo << "out"
                                      << QStringList{"replaces", "new"};
    // Output folder = input folder: a name already padded is its own To.
    QTest::newRow("unchanged/ownFile") << two << listedTwo << "in"
                                       << QStringList{"new", "unchanged"};
    QTest::newRow("unchanged/throughLinkedFolder") << two + QStringList{"link:ln=in"} << listedTwo
                                                   << "ln" << QStringList{"new", "unchanged"};
    // x1 would become x01, which is another listed input.
    QTest::newRow("input/byText") << two + QStringList{"file:in/x01.bmp"}
                                  << listedTwo + QStringList{"in/x01.bmp"} << "in"
                                  << QStringList{"input: another listed input", "unchanged", "unchanged"};
    QTest::newRow("input/throughLinkedFolder") << two + QStringList{"file:in/x01.bmp", "link:ln=in"}
                                               << listedTwo + QStringList{"in/x01.bmp"} << "ln"
                                               << QStringList{"input: another listed input",
                                                              "unchanged", "unchanged"};
    QTest::newRow("input/hardLinkAtTo") << two + QStringList{"hard:out/x01.bmp=in/y10.bmp"}
                                        << listedTwo << "out"
                                        << QStringList{"input: another listed input", "new"};
    // The copy replaces the link, never the input it leads to.
    QTest::newRow("replaces/linkToInputAtTo") << two + QStringList{"link:out/x01.bmp=in/y10.bmp"}
                                              << listedTwo << "out" << QStringList{"replaces", "new"};
    // y10 is listed as a link to the file that stands at x1's To.
    QTest::newRow("input/listedThroughLink")
        << QStringList{"file:in/x1.bmp", "file:out/x01.bmp", "link:in/y10.bmp=out/x01.bmp"}
        << listedTwo << "out" << QStringList{"input: another listed input", "new"};
    QTest::newRow("unchanged/listedThroughLink")
        << QStringList{"file:out/x01.bmp", "link:in/x1.bmp=out/x01.bmp", "file:in/y10.bmp"}
        << listedTwo << "out" << QStringList{"unchanged", "new"};
    QTest::newRow("clash/sameNameOtherFolders")
        << QStringList{"file:a/x1.bmp", "file:b/x1.bmp", "file:c/x01.bmp"}
        << QStringList{"a/x1.bmp", "b/x1.bmp", "c/x01.bmp"} << "out"
        << QStringList{"new", "clash: %/a/x1.bmp has the same To", "clash: %/a/x1.bmp has the same To"};
    QTest::newRow("protected/readOnly") << two + QStringList{"ro:out/x01.bmp"} << listedTwo << "out"
                                        << QStringList{"protected: a read-only file", "new"};
    QTest::newRow("protected/folderAtTo") << two + QStringList{"dir:out/x01.bmp"} << listedTwo << "out"
                                          << QStringList{"protected: something that is not a file", "new"};
    QTest::newRow("notAFile/vanished") << QStringList{"file:in/y10.bmp"} << listedTwo << "out"
                                       << QStringList{"not a file: the file no longer exists", "new"};
    QTest::newRow("notAFile/dotFile") << QStringList{"file:in/.x1.bmp", "file:in/y10.bmp"}
                                      << QStringList{"in/.x1.bmp", "in/y10.bmp"} << "out"
                                      << QStringList{"not a file: it is a hidden file", "new"};
    QTest::newRow("notAFile/fifo") << QStringList{"fifo:in/x1.bmp", "file:in/y10.bmp"} << listedTwo
                                   << "out" << QStringList{"not a file: it is not a regular file", "new"};
    QTest::newRow("notAFile/folder") << QStringList{"dir:in/x1.bmp", "file:in/y10.bmp"} << listedTwo
                                     << "out" << QStringList{"not a file: it is a folder", "new"};
    // A link at To that leads to the row's own From: only a real copy
    // keeps the file once the inputs are gone.
    QTest::newRow("replaces/linkToOwnFrom") << two + QStringList{"link:out/x01.bmp=in/x1.bmp"}
                                            << listedTwo << "out" << QStringList{"replaces", "new"};
    QTest::newRow("replaces/danglingLink") << two + QStringList{"link:out/x01.bmp=in/gone.bmp"}
                                           << listedTwo << "out" << QStringList{"replaces", "new"};
    // The padding makes a name of 255 bytes one byte longer than a folder
    // here may hold.
    const QString longName = QString(250, 'a') + "1.bmp";
    QTest::newRow("unwritable/nameTooLong")
        << QStringList{"file:in/" + longName, "file:in/y10.bmp"}
        << QStringList{"in/" + longName, "in/y10.bmp"} << "out"
        << QStringList{"cannot be written: its To name is longer than the output folder allows", "new"};
}

void TestCheck::statuses()
{
    QFETCH(QStringList, tree);
    QFETCH(QStringList, inputs);
    QFETCH(QString, output);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    for (const QString &entry : tree)
        build(dir.path(), entry);
    QStringList paths;
    for (const QString &path : inputs)
        paths << dir.filePath(path);
    const Plan plan(paths, dir.filePath(output));
    QCOMPARE(plan.count(), expected.size());
    RowChecker live(plan);
    RowChecker listed(plan, RowChecker::Mode::Listed);

    for (int row = 0; row < plan.count(); ++row) {
        const RowCheck check = live.check(row);
        QCOMPARE(int(listed.check(row).status), int(check.status));
        QString got = statusName(check.status);
        if (isRefused(check.status))
            got += ": " + refusalReason(check, plan);
        const QString want = QString(expected[row]).replace('%', dir.path());
        QVERIFY2(got.startsWith(want), qPrintable(QString("row %1: %2").arg(row).arg(got)));
        QCOMPARE(isWritten(check.status), want == "new" || want == "replaces");
    }
}

void TestCheck::changesAreSeen()
{
    // The checker answers from the file system as it stands at each call.
    QTemporaryDir dir;
    build(dir.path(), "file:in/x1.bmp");
    build(dir.path(), "file:in/y10.bmp");
    const QStringList inputs{dir.filePath("in/x1.bmp"), dir.filePath("in/y10.bmp")};
    Plan plan(inputs, dir.filePath("out"));
    QVERIFY(QDir(dir.path()).mkdir("out"));
    RowChecker checker(plan);
    QCOMPARE(checker.check(0).status, RowStatus::New);

    build(dir.path(), "ro:out/x01.bmp");
    QCOMPARE(checker.check(0).status, RowStatus::Protected);
    // Zeros change the To the checker looks at, from the pass that has them.
    plan.addZero();
    checker.refresh(plan);
    QCOMPARE(checker.check(1).status, RowStatus::New);
    build(dir.path(), "file:out/y010.bmp");
    QCOMPARE(checker.check(1).status, RowStatus::Replaces);
    QVERIFY(QFile::remove(dir.filePath("in/x1.bmp")));
    QCOMPARE(checker.check(0).status, RowStatus::NotAFile);
}

void TestCheck::keepsItsPlan_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("copies") << false << QStringList{"replaces x01.bmp", "new y10.bmp"};
    QTest::newRow("inPlace") << true << QStringList{"new x01.bmp", "unchanged y10.bmp"};
}

void TestCheck::keepsItsPlan()
{
    // The caller's plan may be replaced while the checker still works on
    // the one it was made with, as a preview refresh replaces it.
    QFETCH(bool, inPlace);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    build(dir.path(), "file:in/x1.bmp");
    build(dir.path(), "file:in/y10.bmp");
    build(dir.path(), "file:out/x01.bmp");
    auto plan = std::make_unique<Plan>(QStringList{dir.filePath("in/x1.bmp"), dir.filePath("in/y10.bmp")},
                                       dir.filePath("out"));
    plan->setInPlace(inPlace);
    RowChecker checker(*plan, RowChecker::Mode::Listed);
    plan = std::make_unique<Plan>(QStringList{dir.filePath("in/z5.bmp")}, dir.path());
    QStringList seen;
    for (int row = 0; row < checker.plan().count(); ++row)
        seen << statusName(checker.check(row).status) + ' ' + checker.toName(row);
    QCOMPARE(seen, expected);
}

void TestCheck::listedAgreesWithLive()
{
    // Enough rows from one folder that a listed pass reads the folder
    // instead of looking at each file: every kind of entry is in it.
    QTemporaryDir dir;
    QStringList inputs;
    for (int i = 1; i <= 40; ++i)
        inputs << dir.filePath(QString("in/f%1.bmp").arg(i));
    for (int i = 1; i <= 35; ++i)
        build(dir.path(), QString("file:in/f%1.bmp").arg(i));
    build(dir.path(), "dir:in/f36.bmp");
    build(dir.path(), "fifo:in/f37.bmp");
    build(dir.path(), "link:in/f38.bmp=in/f1.bmp");
    build(dir.path(), "link:in/f39.bmp=in/gone.bmp");
    // f40 is missing.
    build(dir.path(), "ro:out/f01.bmp");
    build(dir.path(), "file:out/f02.bmp");
    build(dir.path(), "hard:out/f03.bmp=in/f4.bmp");
    build(dir.path(), "link:out/f05.bmp=in/f6.bmp");
    build(dir.path(), "dir:out/f07.bmp");
    Plan plan(inputs, dir.filePath("out"));
    RowChecker live(plan);
    RowChecker listed(plan, RowChecker::Mode::Listed);
    // Prepared in parts, as the window does between yields: the hard link
    // to f4 is still told from the inputs.
    int parts = 1;
    while (!listed.prepare(3))
        ++parts;
    QCOMPARE(parts, 14);
    QCOMPARE(agreeingStatuses(plan, live, listed),
             (QStringList{"input", "new", "not a file", "protected", "replaces"}));

    // A listed pass sees what stood when it began; a new pass sees changes.
    build(dir.path(), "file:out/f08.bmp");
    QCOMPARE(listed.check(7).status, RowStatus::New);
    listed.refresh();
    QCOMPARE(listed.check(7).status, RowStatus::Replaces);
}

void TestCheck::asAnotherUser_data()
{
    QTest::addColumn<QString>("outputMode");
    QTest::addColumn<bool>("othersFileAtTo");
    QTest::addColumn<QStringList>("expected");

    // rm asks before it removes such a file: its owner may write it, the
    // user who runs may not.
    QTest::newRow("protected/othersFile") << "0777" << true
                                          << QStringList{"protected: a file you may not write", "new"};
    QTest::newRow("unwritable/folderNotWritable")
        << "0555" << false
        << QStringList{"cannot be written: the output folder cannot be written: permission denied",
                       "cannot be written: the output folder cannot be written: permission denied"};
    QTest::newRow("unwritable/folderNotSearchable")
        << "0766" << false
        << QStringList{"cannot be written: the output folder cannot be written: permission denied",
                       "cannot be written: the output folder cannot be written: permission denied"};
}

void TestCheck::asAnotherUser()
{
    QFETCH(QString, outputMode);
    QFETCH(bool, othersFileAtTo);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    build(dir.path(), "file:in/x1.bmp");
    build(dir.path(), "file:in/y10.bmp");
    build(dir.path(), "dir:out");
    if (othersFileAtTo)
        build(dir.path(), "file:out/x01.bmp");
    for (const QString &path : {dir.path(), dir.filePath("in")})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("out")).constData(), outputMode.toUInt(nullptr, 8)), 0);
    const QStringList inputs{dir.filePath("in/x1.bmp"), dir.filePath("in/y10.bmp")};
    const Plan plan(inputs, dir.filePath("out"));

    const std::optional<QString> got = runInChild(ChildUser::Nobody, [&] {
        RowChecker live(plan);
        RowChecker listed(plan, RowChecker::Mode::Listed);
        return (described(plan, live) + described(plan, listed)).join('\n');
    });
    ::chmod(QFile::encodeName(dir.filePath("out")).constData(), 0755);
    if (!got || ::geteuid() != 0)
        QSKIP("needs to run as root and a child process as user nobody");
    const QStringList rows = got->split('\n');
    QVERIFY2(startsAlike(rows, expected + expected), qPrintable(*got));
}

void TestCheck::caseInsensitiveFolder_data()
{
    QTest::addColumn<bool>("insensitive");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("expected");

    const QStringList twoCameras{"cam/IMG1.jpg", "phone/img1.jpg"};
    QTest::newRow("sensitive/caseApart") << false << twoCameras << QStringList{"new", "new"};
    QTest::newRow("insensitive/caseApart")
        << true << twoCameras << QStringList{"new", "clash: %/cam/IMG1.jpg has the same To"};
    QTest::newRow("insensitive/otherLetters")
        << true << QStringList{"cam/IMG1.jpg", "phone/img10.jpg"} << QStringList{"new", "new"};
    // In the output folder itself: x1 becomes X01, which the folder holds
    // as the listed input x01.
    QTest::newRow("insensitive/inputByFoldedName")
        << true << QStringList{"out/X1.jpg", "out/x01.jpg", "out/y10.jpg"}
        << QStringList{"input: another listed input", "unchanged", "unchanged"};
}

void TestCheck::caseInsensitiveFolder()
{
    // This machine makes no folder that folds case: the probe is answered.
    QFETCH(bool, insensitive);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    build(dir.path(), "dir:out");
    QStringList paths;
    for (const QString &input : inputs) {
        build(dir.path(), "file:" + input);
        paths << dir.filePath(input);
    }
    const Plan plan(paths, dir.filePath("out"));
    RowChecker::Setup setup;
    int asked = 0;
    setup.caseProbe = [&](int) {
        ++asked;
        return insensitive;
    };
    for (const auto mode : {RowChecker::Mode::Live, RowChecker::Mode::Listed}) {
        RowChecker checker(plan, mode, setup);
        QCOMPARE(checker.caseInsensitive(), insensitive);
        const QStringList got = described(plan, checker);
        QVERIFY2(startsAlike(got, expected.replaceInStrings("%", dir.path())), qPrintable(got.join('\n')));
    }
    QCOMPARE(asked, 2);
}

void TestCheck::realCaseAnswer_data()
{
    QTest::addColumn<bool>("exfat");          // else a folder of the temporary folder's file system
    QTest::addColumn<QStringList>("made");    // before the question; "X/" a folder
    QTest::addColumn<QString>("asked");       // the folder asked about, relative
    QTest::addColumn<bool>("mayProbe");
    QTest::addColumn<bool>("insensitive");

    // The file system's type, or a name's look-up, answers without a file.
    QTest::newRow("local/empty") << false << QStringList{} << "" << false << false;
    QTest::newRow("local/empty/mayProbe") << false << QStringList{} << "" << true << false;
    QTest::newRow("local/aName") << false << QStringList{"a.txt"} << "" << false << false;
    // exFAT through FUSE says nothing of itself: names tell.
    QTest::newRow("exfat/aName") << true << QStringList{"a.txt"} << "" << false << true;
    QTest::newRow("exfat/ownName") << true << QStringList{"Sub/"} << "Sub" << false << true;
    // An empty root tells nothing: only a run may make a probe.
    QTest::newRow("exfat/emptyRoot/never") << true << QStringList{} << "" << false << false;
    QTest::newRow("exfat/emptyRoot/mayProbe") << true << QStringList{} << "" << true << true;
}

// A preview and a dry run write nothing: the folder's time stays.
void TestCheck::realCaseAnswer()
{
    QFETCH(bool, exfat);
    QFETCH(QStringList, made);
    QFETCH(QString, asked);
    QFETCH(bool, mayProbe);
    QFETCH(bool, insensitive);
    QTemporaryDir local;
    std::unique_ptr<ExfatMount> mount;
    QString root = local.path();
    if (exfat) {
        mount = std::make_unique<ExfatMount>();
        if (!mount->mounted())
            QSKIP(qPrintable(mount->skipReason()));
        root = mount->path();
    }
    for (const QString &entry : made)
        QVERIFY(entry.endsWith('/') ? QDir(root).mkdir(entry) : writeFile(root + '/' + entry));
    const QString folderPath = root + '/' + asked;
    const QByteArray encoded = QFile::encodeName(folderPath);
    const struct timespec past[2] = {{978307200, 0}, {978307200, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, encoded.constData(), past, 0), 0);
    const QStringList before = QDir(folderPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const UniqueFd folder(::open(encoded.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    QVERIFY(folder.valid());

    QCOMPARE(fsplatform::isCaseInsensitive(folder.get(), mayProbe ? fsplatform::Probing::AsLastResort
                                                                  : fsplatform::Probing::Never),
             insensitive);
    // A probe's name is gone afterwards.
    QCOMPARE(QDir(folderPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    struct stat after {};
    QCOMPARE(::stat(encoded.constData(), &after), 0);
    if (!mayProbe)
        QCOMPARE(qint64(after.st_mtim.tv_sec), qint64(978307200));
    QCOMPARE(fsplatform::isCaseInsensitive(-1, fsplatform::Probing::AsLastResort), false);
}

void TestCheck::collectedKindsAgreeWithLive()
{
    // A first pass takes each From's kind from the collecting's listing
    // instead of reading the folder again: it must say what a look says,
    // also where a file at To is the From itself.
    QTemporaryDir dir;
    for (int i = 1; i <= 40; ++i)
        build(dir.path(), QString("file:in/f%1.bmp").arg(i));
    build(dir.path(), "link:in/f41.bmp=in/f1.bmp");
    build(dir.path(), "ro:out/f01.bmp");
    build(dir.path(), "file:out/f02.bmp");
    build(dir.path(), "hard:out/f03.bmp=in/f4.bmp");
    build(dir.path(), "hard:out/f09.bmp=in/f9.bmp");
    QStringList inputs;
    std::vector<bool> plain;
    CollectHooks hooks;
    hooks.takeListed = [&](PathList &&files, std::vector<bool> &&kinds) {
        inputs += files.toStringList();
        plain.insert(plain.end(), kinds.begin(), kinds.end());
    };
    collectPaths({dir.filePath("in")}, "*.*", hooks);
    QCOMPARE(inputs.size(), 41);
    QCOMPARE(std::count(plain.begin(), plain.end(), true), 40);
    QVERIFY(!plain[size_t(inputs.indexOf(dir.filePath("in/f41.bmp")))]);

    Plan plan(inputs, dir.filePath("out"));
    RowChecker live(plan);
    RowChecker::Setup setup;
    setup.plainInputs = plain;
    RowChecker listed(plan, RowChecker::Mode::Listed, setup);
    QCOMPARE(agreeingStatuses(plan, live, listed),
             (QStringList{"input", "new", "protected", "replaces", "unchanged"}));

    // What the collecting saw holds for the first pass only.
    QVERIFY(QFile::remove(dir.filePath("in/f2.bmp")));
    const int row = int(inputs.indexOf(dir.filePath("in/f2.bmp")));
    listed.refresh();
    QCOMPARE(listed.check(row).status, RowStatus::NotAFile);
}

QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
