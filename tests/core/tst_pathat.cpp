// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/pathat.h"

#include "support/files.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>

#include <unistd.h>

namespace {

const QByteArray kName(200, 'n');

// `levels` folders of 200-byte names below `dir`, made relative to open
// folders; their path, relative to `dir`.
QByteArray makeChain(int dir, int levels)
{
    QByteArray chain;
    int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < levels && fd >= 0; ++level) {
        ::mkdirat(fd, kName.constData(), 0755);
        const int next = ::openat(fd, kName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        chain += (chain.isEmpty() ? "" : "/") + kName;
    }
    if (fd >= 0) {
        const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file >= 0 && ::write(file, "found", 5) == 5)
            ::close(file);
        ::close(fd);
    }
    return chain;
}

} // namespace

class TestPathAt : public QObject
{
    Q_OBJECT
private slots:
    void longPaths_data();
    void longPaths();
};

void TestPathAt::longPaths_data()
{
    // "T" stands for the fixture's folder; "22" for 22 levels of 200-byte
    // names below A, "12" for the first 12 of them.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("relative"); // to the fixture's folder as the current one
    QTest::addColumn<int>("error");     // 0: it opens and reads "found" (or is a folder)

    QTest::newRow("short") << QByteArray("T/A/f.txt") << false << 0;
    QTest::newRow("long/absolute") << QByteArray("T/A/22/f.txt") << false << 0;
    QTest::newRow("long/relative") << QByteArray("A/22/f.txt") << true << 0;
    QTest::newRow("long/doubledSeparators") << QByteArray("T//A///22/f.txt") << false << 0;
    QTest::newRow("long/folderWithSeparator") << QByteArray("T/A/22/") << false << 0;
    // L (below the 12th folder) leads to B: ".." after it is B's parent,
    // as the kernel reads it, not the folder L stands in.
    QTest::newRow("long/dotDotAfterLink") << QByteArray("T/A/12/L/../A/22/f.txt") << false << 0;
    QTest::newRow("long/missing") << QByteArray("T/A/22/gone/f.txt") << false << ENOENT;
    QTest::newRow("long/fileOnTheWay") << QByteArray("T/A/22/f.txt/x/" + QByteArray(4000, 'x')) << false << ENOTDIR;
    QTest::newRow("long/oneNameTooLong") << QByteArray("T/" + QByteArray(PATH_MAX, 'x')) << false << ENAMETOOLONG;
}

void TestPathAt::longPaths()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, relative);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    const auto removed = qScopeGuard([&] { QProcess::execute("rm", {"-rf", dir.path() + "/A"}); });
    QVERIFY(QDir(dir.path()).mkpath("A") && QDir(dir.path()).mkpath("B"));
    const int rootFd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(rootFd >= 0);
    const int a = ::openat(rootFd, "A", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QByteArray chain = makeChain(a, 22);
    QVERIFY(writeFile(dir.path() + "/A/f.txt", "found"));
    const QByteArray twelve = chain.left(12 * 201 - 1);
    QCOMPARE(::symlinkat((root + "/B").constData(), a, (twelve + "/L").constData()), 0);
    ::close(a);
    ::close(rootFd);

    path.replace("22", chain).replace("12", twelve);
    if (!relative)
        path.replace("T/", root + '/');
    const QString before = QDir::currentPath();
    QVERIFY(!relative || QDir::setCurrent(dir.path()));
    struct stat st {};
    const int statResult = statPath(path, &st);
    const int statError = errno;
    const int fd = openPath(path, O_RDONLY | O_CLOEXEC);
    const int openError = errno;
    QDir::setCurrent(before);

    // The long rows are longer than the kernel takes at once.
    QCOMPARE(path.size() >= PATH_MAX, QByteArray(QTest::currentDataTag()).startsWith("long/"));
    if (error) {
        QCOMPARE(statResult, -1);
        QCOMPARE(statError, error);
        QCOMPARE(fd, -1);
        QCOMPARE(openError, error);
        return;
    }
    QCOMPARE(statResult, 0);
    QVERIFY(fd >= 0);
    char bytes[8] = {};
    if (S_ISREG(st.st_mode))
        QCOMPARE(QByteArray(bytes, int(::read(fd, bytes, sizeof bytes))), QByteArray("found"));
    else
        QVERIFY(path.endsWith('/') && S_ISDIR(st.st_mode));
    ::close(fd);
}

QTEST_GUILESS_MAIN(TestPathAt)
#include "tst_pathat.moc"
