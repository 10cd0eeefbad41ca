// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/copy.h"

#include "core/fd.h"
#include "core/ownednames.h"

#include "support/exfat.h"
#include "support/forkedchild.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every offset holds a different byte pattern, so a chunk in the wrong
// place or a lost tail shows.
QByteArray content(qint64 size)
{
    // Byte i is (i * 131 + i / 4093) & 0xFF. The first part alone repeats every 256 bytes, and i /
    // 4093 adds one for each further 4093 bytes. For example, byte 4093 is 120, where 4093 * 131
    // alone gives 119. So data copied to the wrong place, at a whole number of 256-byte steps,
    // still differs beyond the first 4093 bytes.
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 131 + i / 4093) & 0xFF);
    return data;
}

// Hidden entries included: a temporary file left behind would be one.
QStringList entries(const QString &folder)
{
    // Sorted by name, so tests can compare the listing with a sorted QStringList literal. Only
    // names are returned, so file contents are checked separately.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

struct stat statOf(const QString &path)
{
    // The return value of stat is ignored: for a missing path the struct stays zeroed, so callers
    // see size 0, mode 0 and time 0 rather than a failure.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Larger than the copy's chunk, so data of this size spans several.
constexpr qint64 kChunk = qint64(8) << 20;

// The folder of `path`, open as a run holds its output folder.
UniqueFd folderOf(const QString &path)
{
    // O_PATH is enough because the copier only uses the descriptor as the base for names inside
    // the folder. A missing folder yields an invalid UniqueFd rather than an error here.
    return UniqueFd(::open(QFile::encodeName(QFileInfo(path).path()).constData(),
                           O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// One copy to `target` with a copier of its own.
CopyResult copyWith(bool unnamed, const QString &source, const QString &target,
                    const YieldFn &yield = {})
{
    // The folder descriptor stays open until the copy returns, since copy() receives only its
    // number and the bare file name.
    const UniqueFd folder = folderOf(target);
    if (!folder.valid())
        return CopyResult::failed(CopyFailure::FolderMissing);
    FileCopier copier;
    copier.setUnnamedFiles(unnamed);
    CopyOptions options;
    options.yield = yield;
    // Only the last path component is passed, so the target is always resolved relative to
    // `folder`, never through the full path.
    return copier.copy(source, folder.get(), QFile::encodeName(QFileInfo(target).fileName()), options);
}

int removeTemporariesIn(const QString &folder)
{
    // -1 distinguishes an unopenable folder from a sweep that found nothing, which returns 0. The
    // tests compare the result with the number of entries they expect gone.
    const UniqueFd fd(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() ? removeAbandonedTemporaries(fd.get()) : -1;
}

bool isTemporary(const QString &name)
{
    // killedCopy uses this prefix to tell a leftover temporary from the files it placed itself.
    return name.startsWith(QLatin1String(".zf-"));
}

// Both ways of building a copy, to a new name and over an existing file.
void newOrReplacingTable()
{
    // Four rows result: unnamed/new, unnamed/replacing, named/new and named/replacing; the row
    // names carry the way as a prefix.
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<bool>("targetExists");

    for (const bool unnamed : {true, false}) {
        const QByteArray way = unnamed ? "unnamed/" : "named/";
        QTest::newRow(way + "new") << unnamed << false;
        QTest::newRow(way + "replacing") << unnamed << true;
    }
}

// Takes CAP_LEASE from this process, so that it gets no lease on another
// user's file, as an ordinary user does, and keeps every other right
// (writing the file, setting its times). False when it cannot.
bool dropLeaseRight()
{
    // Version 3 of the capability interface uses two 32-bit words per set, hence the two-element
    // array that capget fills.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // CAP_LEASE is split into a word index (/ 32) and a bit within that word (% 32), so the same
    // code works whichever word holds it.
    const unsigned bit = 1u << (CAP_LEASE % 32);
    data[CAP_LEASE / 32].effective &= ~bit;
    // Clearing it from the permitted set too means the process cannot raise it again. Because of
    // this, changingSource only calls this in a child process, never in the test process.
    data[CAP_LEASE / 32].permitted &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

// The id of a process that has ended.
pid_t goneProcess()
{
    // The child exits at once and the parent reaps it. Right after waitpid no process has this id,
    // until the kernel hands the number out again.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

// QtTest runs each private slot as a test function and first calls the matching _data slot, when
// there is one, to build the rows that QFETCH reads.
class TestCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void copies_data();
    void copies();
    void modeAndTime_data();
    void modeAndTime();
    void checks_data();
    void checks();
    void failedCopyKeepsTarget_data();
    void failedCopyKeepsTarget();
    void othersFileKept();
    void keepsWhatAppeared_data();
    void keepsWhatAppeared();
    void pseudoFile();
    void keepsHoles_data();
    void keepsHoles();
    void longNames_data();
    void longNames();
    void killedCopy_data();
    void killedCopy();
    void changingSource_data();
    void changingSource();
    void withoutLinksOrNoReplace_data();
    void withoutLinksOrNoReplace();
    void abandonedTemporaries_data();
    void abandonedTemporaries();
};

// Runs once before any test function.
void TestCopy::initTestCase()
{
    // The copy's mode goes through the umask; fix it so the table holds.
    ::umask(022);
}

void TestCopy::copies_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("targetExists");

    for (const bool unnamed : {true, false}) {
        const QByteArray way = unnamed ? "unnamed/" : "named/";
        // Zero-byte rows check that an empty source gives an empty target, both over an existing
        // file and at a new name.
        QTest::newRow(way + "empty") << unnamed << qint64(0) << true;
        QTest::newRow(way + "emptyNew") << unnamed << qint64(0) << false;
        QTest::newRow(way + "newTarget") << unnamed << qint64(1000) << false;
        // The old file is longer: none of its tail may survive.
        QTest::newRow(way + "shorterThanTarget") << unnamed << qint64(1000) << true;
        // 2 * 8,388,608 + 17 = 16,777,233 bytes: two full chunks and a 17-byte tail that must not
        // be lost.
        QTest::newRow(way + "severalChunks") << unnamed << 2 * kChunk + 17 << true;
    }
}

void TestCopy::copies()
{
    QFETCH(bool, unnamed);
    QFETCH(qint64, size);
    QFETCH(bool, targetExists);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
    const QString source = dir.filePath("in/a.bin");
    const QString target = dir.filePath("out/b.bin");
    const QByteArray data = content(size);
    QVERIFY(writeFile(source, data));
    if (targetExists)
        QVERIFY(writeFile(target, QByteArray(4096, 'x')));

    const CopyResult result = copyWith(unnamed, source, target);
    QVERIFY2(result.ok, qPrintable(copyFailureText(result)));
    QVERIFY(readFile(target) == data);
    // Exactly one entry: no temporary name or second file may remain next to the copy.
    QCOMPARE(entries(dir.filePath("out")), QStringList{"b.bin"});
    QVERIFY(readFile(source) == data);
    // Comparing nanoseconds checks that the source's modification time reaches the copy at full
    // precision, not rounded to seconds.
    QCOMPARE(statOf(target).st_mtim.tv_nsec, statOf(source).st_mtim.tv_nsec);
}

void TestCopy::modeAndTime_data()
{
    QTest::addColumn<int>("sourceMode");
    QTest::addColumn<int>("copyMode");

    QTest::newRow("plain") << 0644 << 0644;
    QTest::newRow("private") << 0600 << 0600;
    QTest::newRow("executable") << 0755 << 0755;
    // The owner may always change the copy; set-id bits never carry over.
    QTest::newRow("readOnly") << 0444 << 0644;
    QTest::newRow("setuid") << 04755 << 0755;
    // 0666 minus the 022 umask set in initTestCase gives 0644.
    QTest::newRow("umask") << 0666 << 0644;
}

void TestCopy::modeAndTime()
{
    QFETCH(int, sourceMode);
    QFETCH(int, copyMode);

    QTemporaryDir dir;
    const QString source = dir.filePath("a.txt");
    const QString target = dir.filePath("b.txt");
    QVERIFY(writeFile(source, "content"));
    QCOMPARE(::chmod(QFile::encodeName(source).constData(), mode_t(sourceMode)), 0);
    // UTIME_OMIT leaves the access time alone; only the modification time is set, with a non-zero
    // nanosecond part so a truncation to seconds would show.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {981173106, 123456789}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);

    const CopyResult result = copyWith(true, source, target);
    QVERIFY2(result.ok, qPrintable(copyFailureText(result)));
    const struct stat st = statOf(target);
    // Masked with 07777 so the file-type bits are ignored and set-id bits stay visible.
    QCOMPARE(int(st.st_mode & 07777), copyMode);
    QCOMPARE(st.st_mtim.tv_sec, times[1].tv_sec);
    QCOMPARE(st.st_mtim.tv_nsec, times[1].tv_nsec);
}

void TestCopy::checks_data()
{
    // "%1" stands for the temporary folder.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("reason");

    // An empty reason marks a row where the copy must succeed; otherwise copyFailureText must
    // equal it exactly.
    QTest::newRow("source/missing") << "%1/in/gone.txt" << "%1/out/b.txt"
                                    << "the source file no longer exists";
    QTest::newRow("source/folder") << "%1/in" << "%1/out/b.txt" << "the source is not a file";
    QTest::newRow("destination/isFolder") << "%1/in/a.txt" << "%1/out/sub"
                                          << "cannot replace the file: a folder stands at the destination";
    // Write protection stays whoever runs the copy, root included.
    QTest::newRow("destination/readOnly") << "%1/in/a.txt" << "%1/out/locked.txt"
                                          << "cannot replace the file: the file there is read-only";
    QTest::newRow("destination/sourceItself") << "%1/in/a.txt" << "%1/out/same.txt"
                                              << "cannot replace the file: the destination is the source file itself";
    QTest::newRow("destination/fifo") << "%1/in/a.txt" << "%1/out/fifo"
                                      << "cannot replace the file: something other than a file stands at the destination";
    // Only the link goes; the file it led to keeps its protection.
    QTest::newRow("replacesLinkToReadOnly") << "%1/in/a.txt" << "%1/out/link.txt" << "";
    // A link to the source itself is no copy of it.
    QTest::newRow("replacesLinkToSource") << "%1/in/a.txt" << "%1/out/ownLink.txt" << "";
    // Doubled slashes must resolve like single ones, both in the source and in the destination's
    // folder part.
    QTest::newRow("doubledSeparators") << "%1//in//a.txt" << "%1/out//b.txt" << "";
    QTest::newRow("replacesWritable") << "%1/in/a.txt" << "%1/out/old.txt" << "";
}

void TestCopy::checks()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    // out/sub is the folder row's target; it must still be empty after every row.
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out/sub"));
    QVERIFY(writeFile(dir.filePath("in/a.txt"), "a"));
    QVERIFY(writeFile(dir.filePath("out/locked.txt"), "locked"));
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("out/locked.txt")).constData(), 0444), 0);
    // out/same.txt is a second hard link to in/a.txt, giving the source a link count of 2. That
    // count is checked at the end to prove neither name was removed.
    QCOMPARE(::link(QFile::encodeName(dir.filePath("in/a.txt")).constData(),
                    QFile::encodeName(dir.filePath("out/same.txt")).constData()),
             0);
    // A FIFO at the destination covers the case of a non-regular file that is not a folder.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("out/fifo")).constData(), 0644), 0);
    QVERIFY(writeFile(dir.filePath("out/old.txt"), "old"));
    makeLink(dir.filePath("out/locked.txt"), dir.filePath("out/link.txt"));
    makeLink(dir.filePath("in/a.txt"), dir.filePath("out/ownLink.txt"));
    // The listing before the copy; a successful row adds the destination name, and the rest must
    // be unchanged.
    QStringList expected = entries(dir.filePath("out"));

    // QString::replace edits `source` and `destination` in place, so later lines see the
    // substituted paths.
    const CopyResult result =
        copyWith(true, source.replace("%1", dir.path()), destination.replace("%1", dir.path()));
    QCOMPARE(copyFailureText(result), reason);
    QCOMPARE(result.ok, reason.isEmpty());
    if (result.ok) {
        expected << QFileInfo(destination).fileName();
        // Rows that replace an existing name already have it in the list; removing duplicates and
        // sorting keeps the comparison with the sorted listing valid.
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(readFile(destination), QByteArray("a"));
        struct stat st {};
        // lstat, not stat: the destination must now be a regular file itself, not a link still
        // pointing elsewhere.
        QCOMPARE(::lstat(QFile::encodeName(destination).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
    }
    QCOMPARE(entries(dir.filePath("out")), expected);
    QCOMPARE(entries(dir.filePath("out/sub")), QStringList());
    // The read-only file survives every row, including replacesLinkToReadOnly, where only the link
    // to it is replaced.
    QCOMPARE(readFile(dir.filePath("out/locked.txt")), QByteArray("locked"));
    QCOMPARE(readFile(dir.filePath("in/a.txt")), QByteArray("a"));
    // The source's second name still leads to it.
    QCOMPARE(statOf(dir.filePath("in/a.txt")).st_nlink, nlink_t(2));
}

void TestCopy::failedCopyKeepsTarget_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("unnamed") << true;
    QTest::newRow("named") << false;
}

void TestCopy::failedCopyKeepsTarget()
{
    QFETCH(bool, unnamed);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
    const QString source = dir.filePath("in/a.bin");
    const QString target = dir.filePath("out/a.bin");
    // 64 KiB of source data against a 16 KiB file-size limit guarantees the write fails part-way.
    QVERIFY(writeFile(source, content(64 * 1024)));
    QVERIFY(writeFile(target, "the file to be replaced"));

    // A file-size limit makes the copy fail part-way, as a full disk would.
    const std::optional<QString> reason = runInChild(ChildUser::Same, [&] {
        // Without ignoring SIGXFSZ, exceeding RLIMIT_FSIZE would kill the child; ignored, the
        // write fails with EFBIG and the copier can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {16 * 1024, 16 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return QStringLiteral("setrlimit failed");
        // The limit is set inside the child, so the test process itself keeps writing freely; only
        // the returned text reaches the parent.
        return copyFailureText(copyWith(unnamed, source, target));
    });
    QVERIFY(reason);
    QCOMPARE(*reason, QStringLiteral("copy failed: file too large for the destination"));
    // The failed copy must neither touch the old file nor leave a partial or temporary file beside
    // it.
    QCOMPARE(readFile(target), QByteArray("the file to be replaced"));
    QCOMPARE(entries(dir.filePath("out")), QStringList{"a.bin"});
}

void TestCopy::othersFileKept()
{
    // Writable by its owner, not by the user who copies: rm would ask
    // first, and the copy leaves it.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
    QVERIFY(writeFile(dir.filePath("in/a.txt"), "a"));
    QVERIFY(writeFile(dir.filePath("out/theirs.txt"), "theirs"));
    // The temporary folder and in/ are opened to others so the child running as another user can
    // reach the source. out/ is 0777 so that user could even create and remove names there.
    for (const QString &path : {dir.path(), dir.filePath("in")})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("out")).constData(), 0777), 0);
    const std::optional<QString> reason = runInChild(ChildUser::Nobody, [&] {
        return copyFailureText(copyWith(true, dir.filePath("in/a.txt"), dir.filePath("out/theirs.txt")));
    });
    // The check comes after the child ran because runInChild gives no answer when it cannot switch
    // users, and without root the file would belong to the copying user.
    if (!reason || ::geteuid() != 0)
        QSKIP("needs to run as root and a child process as user nobody");
    QCOMPARE(*reason, QStringLiteral("cannot replace the file: you may not write the file there"));
    QCOMPARE(readFile(dir.filePath("out/theirs.txt")), QByteArray("theirs"));
    QCOMPARE(entries(dir.filePath("out")), QStringList{"theirs.txt"});
}

void TestCopy::keepsWhatAppeared_data()
{
    newOrReplacingTable();
}

void TestCopy::keepsWhatAppeared()
{
    // A copy checked to go where nothing stood replaces nothing that came
    // since; the same copy to a free name goes through.
    QFETCH(bool, unnamed);
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("out"));
    QVERIFY(writeFile(dir.filePath("a.txt"), "new"));
    if (targetExists)
        QVERIFY(writeFile(dir.filePath("out/a.txt"), "appeared"));
    // Opened by hand, not through copyWith, so that CopyOptions::replace can be set to false.
    const int folder = ::open(QFile::encodeName(dir.filePath("out")).constData(), O_PATH | O_DIRECTORY);
    QVERIFY(folder >= 0);
    FileCopier copier;
    copier.setUnnamedFiles(unnamed);
    CopyOptions options;
    // With replace off, the copier must only create the name, never take the place of a file
    // already there.
    options.replace = false;
    const CopyResult result = copier.copy(dir.filePath("a.txt"), folder, "a.txt", options);
    ::close(folder);

    QCOMPARE(result.ok, !targetExists);
    // The existing file must give TargetAppeared rather than a generic failure, and its content
    // must stay "appeared".
    QCOMPARE(result.failure, targetExists ? CopyFailure::TargetAppeared : CopyFailure::None);
    QCOMPARE(readFile(dir.filePath("out/a.txt")), QByteArray(targetExists ? "appeared" : "new"));
    QCOMPARE(entries(dir.filePath("out")), QStringList{"a.txt"});
}

// A file that says it is empty and is not, as the kernel's own files do.
void TestCopy::pseudoFile()
{
    const QString source = QStringLiteral("/proc/version");
    // statOf yields size 0 also when the path is missing, so the second test, on readFile, tells a
    // real pseudo file from an absent one.
    if (statOf(source).st_size != 0 || readFile(source).isEmpty())
        QSKIP("needs /proc/version, a file of size 0 that reads as text");
    QTemporaryDir dir;
    // The copy must read until end of data instead of trusting the reported size of 0.
    const CopyResult result = copyWith(true, source, dir.filePath("version"));
    QVERIFY2(result.ok, qPrintable(copyFailureText(result)));
    QCOMPARE(readFile(dir.filePath("version")), readFile(source));
}

void TestCopy::keepsHoles_data()
{
    // Data blocks as (offset, length) pairs, and the file's size.
    QTest::addColumn<bool>("unnamed");
    // Pairs are read two at a time: (MiB, 4096, 9 * MiB, 3 * MiB) means 4096 bytes at 1 MiB and 3
    // MiB at 9 MiB.
    QTest::addColumn<QList<qint64>>("blocks");
    QTest::addColumn<qint64>("size");

    constexpr qint64 MiB = 1 << 20;
    for (const bool unnamed : {true, false}) {
        const QByteArray way = unnamed ? "unnamed/" : "named/";
        QTest::newRow(way + "trailingHole") << unnamed << QList<qint64>{0, 4096} << 64 * MiB;
        QTest::newRow(way + "leadingHole")
            << unnamed << QList<qint64>{64 * MiB - 4096, 4096} << 64 * MiB;
        QTest::newRow(way + "dataBetweenHoles")
            << unnamed << QList<qint64>{MiB, 4096, 9 * MiB, 3 * MiB} << 40 * MiB;
        QTest::newRow(way + "onlyHole") << unnamed << QList<qint64>{} << 16 * MiB;
        // Data over more than one chunk sits between yields.
        QTest::newRow(way + "longData") << unnamed << QList<qint64>{4096, 2 * kChunk + 5} << 48 * MiB;
    }
}

void TestCopy::keepsHoles()
{
    QFETCH(bool, unnamed);
    QFETCH(QList<qint64>, blocks);
    QFETCH(qint64, size);

    QTemporaryDir dir;
    const QString source = dir.filePath("sparse.bin");
    const QString target = dir.filePath("copy.bin");
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (qsizetype i = 0; i < blocks.size(); i += 2) {
            // Seeking past the end and writing leaves the skipped range as a hole on file systems
            // that support them.
            QVERIFY(file.seek(blocks[i]));
            QCOMPARE(file.write(content(blocks[i + 1])), blocks[i + 1]);
        }
        // Growing the file with resize extends it with a hole up to the row's size, giving
        // trailing holes such as trailingHole's 64 MiB.
        QVERIFY(file.resize(size));
    }
    const struct stat in = statOf(source);
    // st_blocks counts 512-byte units. trailingHole holds 4096 bytes of data, about 8 blocks,
    // against 131,072 for 64 MiB written in full; a count at or above the size means holes were
    // filled.
    if (in.st_blocks * 512 >= size)
        QSKIP("the file system of the temporary folder does not keep holes");

    int yields = 0;
    const CopyResult result = copyWith(unnamed, source, target, [&] { ++yields; });
    QVERIFY2(result.ok, qPrintable(copyFailureText(result)));
    QVERIFY(readFile(target) == readFile(source));
    const struct stat out = statOf(target);
    QCOMPARE(out.st_size, in.st_size);
    // One block of slack for the file system's own bookkeeping.
    QVERIFY2(out.st_blocks <= in.st_blocks + 8,
             qPrintable(QStringLiteral("source %1 blocks, copy %2").arg(in.st_blocks).arg(out.st_blocks)));
    bool overChunk = false;
    // Only lengths, at odd indices, are checked: a yield is required just when some data run is
    // longer than one chunk.
    for (qsizetype i = 1; i < blocks.size(); i += 2)
        overChunk = overChunk || blocks[i] > kChunk;
    if (overChunk)
        QVERIFY(yields > 0);
}

void TestCopy::longNames_data()
{
    newOrReplacingTable();
}

// A name of 255 bytes at the end of a path of 4,095: the longest Linux takes.
void TestCopy::longNames()
{
    QFETCH(bool, unnamed);
    QFETCH(bool, targetExists);

    QTemporaryDir dir;
    const QString source = dir.filePath("a.txt");
    QVERIFY(writeFile(source, "content"));
    const QString name(255, QLatin1Char('n'));
    QString folder = dir.path();
    // Folders of at most 200 bytes are added until the next component would reach the limit. Each
    // is sized so that folder, slash and the 255-byte name total 4095 bytes. For example, with a
    // 20-byte start, room is 4095 - 255 - 1 - 20 - 1 = 3818, capped at 200.
    while (folder.size() + 1 + name.size() < 4095) {
        const qsizetype room = 4095 - name.size() - 1 - folder.size() - 1;
        folder += QLatin1Char('/') + QString(std::min<qsizetype>(room, 200), QLatin1Char('d'));
        QCOMPARE(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    }
    const QString target = folder + QLatin1Char('/') + name;
    // Measured in encoded bytes, since that is what the kernel counts against its limit.
    QCOMPARE(QFile::encodeName(target).size(), 4095);
    if (targetExists)
        QVERIFY(writeFile(target, "old"));

    const CopyResult result = copyWith(unnamed, source, target);
    QVERIFY2(result.ok, qPrintable(copyFailureText(result)));
    QCOMPARE(readFile(target), QByteArray("content"));
    // The long folder holds only the final name, so no temporary was made next to it, even in the
    // named way.
    QCOMPARE(entries(folder), QStringList{name});
}

void TestCopy::killedCopy_data()
{
    newOrReplacingTable();
}

// A run killed in the middle of a large copy, then the next run.
void TestCopy::killedCopy()
{
    QFETCH(bool, unnamed);
    QFETCH(bool, targetExists);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
    const QString source = dir.filePath("in/big.bin");
    const QString target = dir.filePath("out/big.bin");
    // Three chunks of data, so the copy is still far from done when the child stops at its first
    // yield.
    const QByteArray data = content(3 * kChunk);
    QVERIFY(writeFile(source, data));
    if (targetExists)
        QVERIFY(writeFile(target, "old"));
    const QStringList before = entries(dir.filePath("out"));

    // The child stops inside the copy, after its first chunk, and says so.
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(fds[0]);
        // The yield writes one byte to the pipe and then pauses forever, so the kill is sure to
        // land inside the copy rather than after it.
        copyWith(unnamed, source, target, [&] {
            const char byte = 'y';
            if (::write(fds[1], &byte, 1) == 1)
                ::pause();
        });
        ::_exit(0);
    }
    ::close(fds[1]);
    char byte = 0;
    const ssize_t told = ::read(fds[0], &byte, 1);
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    QCOMPARE(told, ssize_t(1));
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    QStringList left = entries(dir.filePath("out"));
    // removeIf returns how many names it dropped: the count of temporaries the killed copy left
    // behind.
    const qsizetype temporaries = left.removeIf(isTemporary);
    QCOMPARE(left, before);
    // The named way is expected to leave exactly one visible temporary file. The unnamed way is
    // expected to leave nothing under a name.
    QCOMPARE(temporaries, unnamed ? 0 : 1);
    if (targetExists)
        QCOMPARE(readFile(target), QByteArray("old"));

    // The dead child's temporary is the only one, so the sweep must remove exactly that many and
    // restore the earlier listing.
    QCOMPARE(removeTemporariesIn(dir.filePath("out")), int(temporaries));
    QCOMPARE(entries(dir.filePath("out")), before);
    // A fresh copy after the sweep must succeed and produce the whole file, and only it.
    const CopyResult result = copyWith(unnamed, source, target);
    QVERIFY2(result.ok, qPrintable(copyFailureText(result)));
    QCOMPARE(entries(dir.filePath("out")), QStringList{"big.bin"});
    QVERIFY(readFile(target) == data);
}

void TestCopy::changingSource_data()
{
    QTest::addColumn<bool>("leased"); // else copied by a process that may not lease the file
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("sparse");
    QTest::addColumn<QString>("reason"); // "" for a copy made

    const QString written = "the source is being written by another program";
    const QString changed = "copy failed: the source changed while it was copied";
    // The lease: a writer, before the copy or during it, fails the row.
    QTest::newRow("lease/quiet") << true << "none" << false << "";
    QTest::newRow("lease/writerHoldsItOpen") << true << "openBefore" << false << written;
    QTest::newRow("lease/sharedMappingWithoutDescriptor") << true << "mapBefore" << false << written;
    QTest::newRow("lease/writerOpensMeanwhile") << true << "openMeanwhile" << false << written;
    // New times alone change no content, and nothing else can change it.
    QTest::newRow("lease/timesChanged") << true << "touch" << false << "";
    // Without one, what the file's size and times tell, and its path.
    QTest::newRow("noLease/quiet") << false << "none" << false << "";
    for (const bool sparse : {false, true}) {
        const QByteArray way = sparse ? "noLease/sparse/" : "noLease/plain/";
        // A shrink shows as a read ending before the size taken at the start, so it gets its own
        // message rather than the generic "changed".
        QTest::newRow(way + "shrunk") << false << "shrink" << sparse << "copy failed: the source ended before its size";
        QTest::newRow(way + "grown") << false << "grow" << sparse << changed;
        QTest::newRow(way + "timesChanged") << false << "touch" << sparse << changed;
    }
    // Its modification time put back: the change time still moved.
    QTest::newRow("noLease/writtenTimeRestored") << false << "pwriteKeepTime" << false << changed;
    QTest::newRow("noLease/replaced") << false << "replace" << false << changed;
}

// A large source, so the copy pauses between its chunks, is changed at the
// first pause (or before the copy). The destination holds an old file,
// which must stay as it was whenever the copy fails.
void TestCopy::changingSource()
{
    QFETCH(bool, leased);
    QFETCH(QString, change);
    QFETCH(bool, sparse);
    QFETCH(QString, reason);
    // The unleased rows need chown to give the source to another user, which only root may do.
    if (!leased && ::geteuid() != 0)
        QSKIP("only root can copy another user's file without a lease and change its times");

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
    const QString source = dir.filePath("in/x1.bin");
    const QByteArray path = QFile::encodeName(source);
    {
        // Sparse: 3 MiB of data, then a hole to twice the size.
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plain: kChunk bytes of 'd'. Sparse: 3 MiB of 'd', then resize to 2 * kChunk, leaving a
        // hole of 13 MiB after the data.
        QVERIFY(file.write(QByteArray(sparse ? 3 << 20 : kChunk, 'd')) > 0);
        QVERIFY(file.resize(sparse ? 2 * kChunk : kChunk));
    }
    QVERIFY(writeFile(dir.filePath("out/x1.bin"), "old"));
    QVERIFY(writeFile(dir.filePath("in/other.bin"), "other"));
    // Another user's file: no lease for a process without CAP_LEASE.
    if (!leased)
        QCOMPARE(::chown(path.constData(), 65534, 65534), 0);

    UniqueFd writer;
    void *map = MAP_FAILED;
    // The guard unmaps on every exit path, including a failed QVERIFY below.
    const auto unmap = qScopeGuard([&] {
        if (map != MAP_FAILED)
            ::munmap(map, 4096);
    });
    if (change == "openBefore") {
        writer.reset(::open(path.constData(), O_WRONLY | O_CLOEXEC));
        QVERIFY(writer.valid());
    } else if (change == "mapBefore") {
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // The descriptor is closed right after mapping, so only a shared writable mapping, with no
        // open file descriptor, stands for the writer.
        map = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        QVERIFY(map != MAP_FAILED);
        static_cast<char *>(map)[0] = 'm';
    }
    // Returns what the copy said and what the destination holds.
    const auto copyOnce = [&] {
        int pauses = 0;
        const YieldFn hook = [&] {
            if (++pauses != 1)
                return;
            if (change == "openMeanwhile") {
                // A writer who would wait for the copy: the open starts the
                // lease's break and returns at once.
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            } else if (change == "shrink") {
                ::truncate(path.constData(), 1 << 20);
            } else if (change == "grow") {
                QFile file(source);
                if (file.open(QIODevice::Append))
                    file.write("more");
            } else if (change == "touch") {
                // Only the modification time changes; the content stays as it was.
                const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
                ::utimensat(AT_FDCWD, path.constData(), times, 0);
            } else if (change == "pwriteKeepTime") {
                struct stat st {};
                const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0 && ::fstat(fd, &st) == 0 && ::pwrite(fd, "torn", 4, 0) == 4) {
                    // The old access and modification times are put back after writing "torn", so
                    // only the change time reveals the write.
                    const struct timespec times[2] = {st.st_atim, st.st_mtim};
                    ::futimens(fd, times);
                }
                if (fd >= 0)
                    ::close(fd);
            } else if (change == "replace") {
                ::rename(QFile::encodeName(dir.filePath("in/other.bin")).constData(), path.constData());
            }
        };
        const CopyResult result = copyWith(true, source, dir.filePath("out/x1.bin"), hook);
        // Changes meant to happen meanwhile need a yield. With none, the file system copied the
        // file in one step, and the row cannot be tested here.
        if (pauses == 0 && change != "none" && !change.endsWith("Before"))
            return QStringLiteral("cloned whole");
        // Encodes the outcome as "reason|listing|first three bytes": a made copy gives
        // "|x1.bin|ddd", a refused one "<reason>|x1.bin|old".
        return copyFailureText(result) + '|' + entries(dir.filePath("out")).join(',') + '|'
            + QString::fromLatin1(readFile(dir.filePath("out/x1.bin")).left(3));
    };
    // Unleased rows run in a child, since dropping CAP_LEASE from permitted cannot be undone and
    // would affect all later tests.
    const std::optional<QString> seen = leased ? copyOnce() : runInChild(ChildUser::Same, [&] {
        return dropLeaseRight() ? copyOnce() : QStringLiteral("no capabilities");
    });
    QVERIFY(seen);
    if (*seen == "cloned whole")
        QSKIP("the file system cloned the file whole: nothing can change part-way");
    if (*seen == "no capabilities")
        QSKIP("cannot drop CAP_LEASE here");
    const QStringList parts = seen->split('|');
    QCOMPARE(parts.value(0), reason);
    QCOMPARE(parts.value(1), QStringLiteral("x1.bin"));
    // On failure the old file must survive unchanged; on success it must hold the source's 'd'
    // bytes.
    QCOMPARE(parts.value(2), reason.isEmpty() ? QStringLiteral("ddd") : QStringLiteral("old"));
}

void TestCopy::withoutLinksOrNoReplace_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("standing"); // the name of a file already there, "" for none
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("reason");      // "" for a copy made

    QTest::newRow("new") << QByteArray("x01.bin") << qint64(1000) << QByteArray() << false << "";
    QTest::newRow("new/empty") << QByteArray("x01.bin") << qint64(0) << QByteArray() << false << "";
    // (5 << 20) + 17 = 5,242,897 bytes of content.
    QTest::newRow("new/severalChunks") << QByteArray("x01.bin") << (qint64(5) << 20) + 17 << QByteArray() << false << "";
    QTest::newRow("replacing") << QByteArray("x01.bin") << qint64(1000) << QByteArray("x01.bin") << true << "";
    // The name is taken only where nothing stands, in any case of letters.
    QTest::newRow("appeared") << QByteArray("x01.bin") << qint64(1000) << QByteArray("x01.bin") << false
                              << "a file appeared at the destination after the check, and it is kept";
    QTest::newRow("appeared/otherCase") << QByteArray("x01.bin") << qint64(1000) << QByteArray("X01.BIN") << false
                                        << "a file appeared at the destination after the check, and it is kept";
    // Neither "permission denied" of the hard link nor anything else tried
    // before: why the name itself could not be made.
    QTest::newRow("trueReason") << QByteArray(300, 'n') << qint64(1000) << QByteArray() << false
                                << "cannot write in the folder: name too long";
}

// On a real exFAT file system (through FUSE): no hard links, no
// RENAME_NOREPLACE, no unnamed files.
void TestCopy::withoutLinksOrNoReplace()
{
    QFETCH(QByteArray, name);
    QFETCH(qint64, size);
    QFETCH(QByteArray, standing);
    QFETCH(bool, replace);
    QFETCH(QString, reason);
    // Without a mount the whole test is skipped with the reason ExfatMount gives.
    ExfatMount exfat;
    if (!exfat.mounted())
        QSKIP(qPrintable(exfat.skipReason()));
    QTemporaryDir dir;
    const QString source = dir.filePath("x1.bin");
    QVERIFY(writeFile(source, content(size)));
    if (!standing.isEmpty())
        QVERIFY(writeFile(exfat.filePath(QString::fromLatin1(standing)), "old"));
    const UniqueFd folder(::open(QFile::encodeName(exfat.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    QVERIFY(folder.valid());

    // One copier serves both copies, so whatever it learned from the first attempt carries into
    // the second.
    FileCopier copier;
    CopyOptions options;
    options.replace = replace;
    for (int copy = 0; copy < 2; ++copy) {
        // The second copy goes the way the first one learnt.
        const QByteArray to = copy == 0 ? name : QByteArray("second.bin");
        // A failed first copy ends the row; the second copy runs only after a success, and must
        // succeed too.
        if (copy == 1 && !reason.isEmpty())
            break;
        const CopyResult result = copier.copy(source, folder.get(), to, options);
        QCOMPARE(copyFailureText(result), copy == 0 ? reason : QString());
    }
    QStringList expected;
    if (!standing.isEmpty())
        expected << QString::fromLatin1(standing);
    if (reason.isEmpty())
        expected << QString::fromLatin1(name) << "second.bin";
    expected.removeDuplicates();
    expected.sort();
    QCOMPARE(entries(exfat.path()), expected);
    // Reads the standing file when there is one: after a failure it must still read "old". After a
    // success, name and standing are the same, so this is the new copy.
    const QByteArray there = readFile(exfat.filePath(QString::fromLatin1(standing.isEmpty() ? name : standing)));
    if (reason.isEmpty())
        QVERIFY(there == content(size));
    else if (!standing.isEmpty())
        QCOMPARE(there, QByteArray("old"));
}

void TestCopy::abandonedTemporaries_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("removed");

    // A pid known to be free, so names built from it belong to no running process.
    const pid_t gone = goneProcess();
    const QByteArray goneName = copydetail::temporaryName(gone, 7);
    QTest::newRow("gone/file") << goneName << QByteArray("file") << true;
    // Folders and links under a temporary's name are not to be removed; only plain files owned by
    // this user are.
    QTest::newRow("gone/folder") << goneName << QByteArray("folder") << false;
    QTest::newRow("gone/link") << goneName << QByteArray("link") << false;
    QTest::newRow("gone/otherUser") << goneName << QByteArray("otherUser") << false;
    // Names built from this process's pid or its parent's belong to live processes and must
    // survive.
    QTest::newRow("live/self") << copydetail::temporaryName(::getpid(), 7) << QByteArray("file")
                               << false;
    QTest::newRow("live/parent") << copydetail::temporaryName(::getppid(), 7)
                                 << QByteArray("file") << false;
    // Another machine's process ids say nothing about this machine's.
    QByteArray otherMachine = goneName;
    // Changes the character just after the first '-', so the name is no longer tagged as this
    // machine's.
    const qsizetype tag = otherMachine.indexOf('-') + 1;
    otherMachine[tag] = otherMachine[tag] == 'z' ? 'y' : 'z';
    QTest::newRow("otherMachine") << otherMachine << QByteArray("file") << false;
    // chopped(4) drops the last four bytes of the name, and the next row appends "-1.tmp" instead;
    // neither matches the exact form.
    QTest::newRow("lookalike/noSuffix") << goneName.chopped(4) << QByteArray("file") << false;
    QTest::newRow("lookalike/extraPart")
        << goneName.chopped(4) + "-1.tmp" << QByteArray("file") << false;
    // Writes the pid with a leading 0: the number is the same, but the text does not match the
    // exact form.
    QTest::newRow("lookalike/paddedProcess")
        << copydetail::temporaryName(gone, 7).replace(QByteArray("-") + QByteArray::number(gone) + '-',
                                                      QByteArray("-0") + QByteArray::number(gone) + '-')
        << QByteArray("file") << false;
    QTest::newRow("lookalike/earlierVersion") << QByteArray(".zerofold-1x2y3z.tmp")
                                              << QByteArray("file") << false;
    // The case probe of a killed run: empty, as it was made.
    const QByteArray goneProbe = ownednames::make(ownednames::Kind::CaseProbe, gone, 7);
    QTest::newRow("probe/gone") << goneProbe << QByteArray("empty") << true;
    QTest::newRow("probe/notEmpty") << goneProbe << QByteArray("file") << false;
    QTest::newRow("probe/live") << ownednames::make(ownednames::Kind::CaseProbe, ::getpid(), 7)
                                << QByteArray("empty") << false;
}

void TestCopy::abandonedTemporaries()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, kind);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    const QString path = dir.filePath(QFile::decodeName(name));
    // kept.txt is always present and must survive; it is also the target of the "link" kind.
    QVERIFY(writeFile(dir.filePath("kept.txt")));
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "link") {
        makeLink(dir.filePath("kept.txt"), path);
    } else {
        // The "empty" kind makes a zero-byte file; "file" and "otherUser" make a one-byte file
        // with content "x".
        QVERIFY(writeFile(path, kind == "empty" ? QByteArray() : QByteArray("x")));
        if (kind == "otherUser") {
            if (::geteuid() != 0)
                QSKIP("only root can give a file to another user");
            // Root gives the file to another user id, so a sweep limited to its own files must
            // leave it.
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
    }

    // At most one entry can qualify, so the count is exactly 1 or 0.
    QCOMPARE(removeTemporariesIn(dir.path()), removed ? 1 : 0);
    QStringList expected{"kept.txt"};
    if (!removed)
        expected << QFile::decodeName(name);
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
}

// Builds main() with a QCoreApplication, as no GUI is needed. The moc include supplies the
// meta-object for the Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCopy)
#include "tst_copy.moc"
