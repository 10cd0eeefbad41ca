// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ordered read-ahead of the walk and the tree loader: results in order
// however the work is shared, failures handed back, and no way out of it
// through std::terminate.
#include "folders/readahead.h"

#include "support/forkedchild.h"

#include <QtTest>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

QString square(qsizetype i)
{
    if (i == 3)
        throw std::runtime_error("item 3");
    return QString::number(i * i);
}

// Takes every item of `ahead` whose number `taken` accepts, with what the
// work threw in place of its result.
QStringList takeAll(ReadAhead<QString> &ahead, qsizetype count, const std::function<bool(qsizetype)> &taken)
{
    QStringList out;
    for (qsizetype i = 0; i < count; ++i) {
        if (!taken(i))
            continue;
        try {
            out << ahead.take(i, {});
        } catch (const std::runtime_error &error) {
            out << QString::fromLatin1(error.what());
        }
    }
    return out;
}

} // namespace

class TestReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void inOrder_data();
    void inOrder();
    void waitsByYielding();
    void noThreadCanStart();
};

void TestReadAhead::inOrder_data()
{
    QTest::addColumn<bool>("threads");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("passOver"); // take only the even items
    QTest::addColumn<QStringList>("expected");

    const QStringList all{"0", "1", "4", "item 3", "16", "25", "36"};
    const QStringList even{"0", "4", "16", "36"};
    for (const bool threads : {false, true}) {
        const QString mode = threads ? "threads/" : "caller/";
        QTest::newRow(qPrintable(mode + "all")) << threads << 7 << false << all;
        QTest::newRow(qPrintable(mode + "passedOver")) << threads << 7 << true << even;
        QTest::newRow(qPrintable(mode + "one")) << threads << 1 << false << QStringList{"0"};
        QTest::newRow(qPrintable(mode + "none")) << threads << 0 << false << QStringList{};
    }
}

// The work's failure comes back at its own item; the rest are unharmed,
// and no item is worked out twice.
void TestReadAhead::inOrder()
{
    QFETCH(bool, threads);
    QFETCH(int, count);
    QFETCH(bool, passOver);
    QFETCH(QStringList, expected);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic_int elsewhere = 0;
    std::vector<std::atomic_int> runs(static_cast<size_t>(count));
    {
        ReadAhead<QString> ahead(
            count,
            [&](qsizetype i) {
                ++runs[size_t(i)];
                if (std::this_thread::get_id() != caller)
                    ++elsewhere;
                return square(i);
            },
            threads);
        QCOMPARE(takeAll(ahead, count, [&](qsizetype i) { return !passOver || i % 2 == 0; }), expected);
    }
    for (const std::atomic_int &n : runs)
        QVERIFY(n.load() <= 1);
    if (!threads || count < 2)
        QCOMPARE(elsewhere.load(), 0);
}

// The caller yields while a helper works on its item; a yield that throws
// leaves through take, and the helpers are still stopped and joined.
void TestReadAhead::waitsByYielding()
{
    for (const bool throwing : {false, true}) {
        std::atomic_bool started = false;
        std::atomic_bool released = false;
        int yields = 0;
        {
            ReadAhead<QString> ahead(
                50,
                [&](qsizetype i) {
                    if (i == 0) {
                        started = true;
                        while (!released)
                            std::this_thread::yield();
                    }
                    return square(i % 3);
                },
                true);
            while (!started)
                std::this_thread::yield();
            const auto wait = [&] {
                ++yields;
                released = true;
                if (throwing)
                    throw std::runtime_error("yield");
            };
            if (throwing) {
                QVERIFY_THROWS_EXCEPTION(std::runtime_error, ahead.take(0, wait));
            } else {
                QCOMPARE(ahead.take(0, wait), QString("0"));
                QCOMPARE(ahead.take(49, wait), QString("1"));
            }
        }
        QVERIFY(yields >= 1);
    }
}

// Where no helper can start, the caller does all the work.
void TestReadAhead::noThreadCanStart()
{
    // No more processes or threads for the user: a limit root would ignore.
    const auto noThreads = [] {
        const struct rlimit none {0, 0};
        if (::setrlimit(RLIMIT_NPROC, &none) != 0)
            return false;
        try {
            std::thread probe([] {});
            probe.join();
            return false;
        } catch (const std::system_error &) {
            return true;
        }
    };
    if (runInChild(ChildUser::Nobody, [&] { return noThreads() ? "yes" : "no"; }) != QString("yes"))
        QSKIP("cannot run a child as nobody that may start no thread");
    // A crash of the child (std::terminate) gives no result at all.
    const std::optional<QString> result = runInChild(ChildUser::Nobody, [&] {
        std::signal(SIGABRT, SIG_DFL); // no stack dump: it would hang here
        noThreads();
        const std::thread::id caller = std::this_thread::get_id();
        bool onCaller = true;
        ReadAhead<QString> ahead(
            5,
            [&](qsizetype i) {
                onCaller = onCaller && std::this_thread::get_id() == caller;
                return square(i);
            },
            true);
        return takeAll(ahead, 5, [](qsizetype) { return true; }).join(',') + (onCaller ? "" : " elsewhere");
    });
    QVERIFY(result);
    QCOMPARE(*result, QString("0,1,4,item 3,16"));
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
