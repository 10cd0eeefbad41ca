#include "run/copy.h"

#include "support/forkedchild.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Every offset holds a different byte pattern, so a chunk in the wrong
// place or a lost tail shows.
QByteArray content(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 131 + i / 4093) & 0xFF);
    return data;
}

// Hidden entries included: a temporary file left behind would be one.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

struct stat statOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

constexpr qint64 kChunk = qint64(8) << 20;

} // namespace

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
};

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
        QTest::newRow(way + "empty") << unnamed << qint64(0) << true;
        QTest::newRow(way + "newTarget") << unnamed << qint64(1000) << false;
        // The old file is longer: none of its tail may survive.
        QTest::newRow(way + "shorterThanTarget") << unnamed << qint64(1000) << true;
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

    const CopyResult result = copydetail::copyFileReplacing(source, target, {}, unnamed);
    QVERIFY2(result.ok, qPrintable(result.reason));
    QVERIFY(readFile(target) == data);
    QCOMPARE(entries(dir.filePath("out")), QStringList{"b.bin"});
    QVERIFY(readFile(source) == data);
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
    const struct timespec times[2] = {{0, UTIME_OMIT}, {981173106, 123456789}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);

    const CopyResult result = copyFileReplacing(source, target);
    QVERIFY2(result.ok, qPrintable(result.reason));
    const struct stat st = statOf(target);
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

    QTest::newRow("blank/source") << "   " << "%1/out/b.txt" << "no path given";
    QTest::newRow("blank/destination") << "%1/in/a.txt" << "" << "no path given";
    QTest::newRow("source/missing") << "%1/in/gone.txt" << "%1/out/b.txt"
                                    << "the source file no longer exists";
    QTest::newRow("source/folder") << "%1/in" << "%1/out/b.txt"
                                   << "the source file no longer exists";
    QTest::newRow("destination/missingFolder") << "%1/in/a.txt" << "%1/nowhere/b.txt"
                                               << "the folder does not exist";
    QTest::newRow("destination/isFolder") << "%1/in/a.txt" << "%1/out/sub"
                                          << "cannot replace the file: a folder stands at the destination";
    QTest::newRow("doubledSeparators") << "%1//in//a.txt" << "%1/out//b.txt" << "";
}

void TestCopy::checks()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out/sub"));
    QVERIFY(writeFile(dir.filePath("in/a.txt"), "a"));

    const CopyResult result =
        copyFileChecked(source.replace("%1", dir.path()), destination.replace("%1", dir.path()));
    QCOMPARE(result.reason, reason);
    QCOMPARE(result.ok, reason.isEmpty());
    const QStringList expected = result.ok ? QStringList{"b.txt", "sub"} : QStringList{"sub"};
    QCOMPARE(entries(dir.filePath("out")), expected);
    QCOMPARE(entries(dir.filePath("out/sub")), QStringList());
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
    QVERIFY(writeFile(source, content(64 * 1024)));
    QVERIFY(writeFile(target, "the file to be replaced"));

    // A file-size limit makes the copy fail part-way, as a full disk would.
    const std::optional<QString> reason = runInChild(ChildUser::Same, [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {16 * 1024, 16 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return QStringLiteral("setrlimit failed");
        return copydetail::copyFileReplacing(source, target, {}, unnamed).reason;
    });
    QVERIFY(reason);
    QCOMPARE(*reason, QStringLiteral("copy failed: file too large for the destination"));
    QCOMPARE(readFile(target), QByteArray("the file to be replaced"));
    QCOMPARE(entries(dir.filePath("out")), QStringList{"a.bin"});
}

QTEST_GUILESS_MAIN(TestCopy)
#include "tst_copy.moc"
