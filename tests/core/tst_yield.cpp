// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/yield.h"
#include "support/forkedchild.h"

#include <QTest>

#include <atomic>
#include <stdexcept>
#include <thread>

// Checks whileYielding: with a yield callback the call runs on a kept worker thread while the
// caller keeps yielding, without one it runs inline, and exceptions from either side come out.
class TestYield : public QObject
{
    Q_OBJECT
private slots:
    void longCallGoesOnWhileYielding();
    void withoutYieldCalledHere();
    void throwingYieldWaitsForTheCall();
    void yieldMakingItsOwnCall();
    void forkedChildMakesItsOwnThread();
};

namespace {
// A call that ends only once the caller has yielded `yields` times: it
// would never end if the caller did not yield while it runs.
int untilYielded(const std::atomic_int &count, int yields, std::thread::id &ranOn)
{
    ranOn = std::this_thread::get_id();
    // The count grows only through the caller's yield callback, so this loop ends only after that
    // many yields.
    while (count.load() < yields)
        std::this_thread::yield();
    return 42;
}
} // namespace

// The result must arrive after at least three yields, with the call run on another thread.
void TestYield::longCallGoesOnWhileYielding()
{
    std::atomic_int yields = 0;
    std::thread::id ranOn;
    const int result = whileYielding([&] { ++yields; }, [&] { return untilYielded(yields, 3, ranOn); });
    QCOMPARE(result, 42);
    QVERIFY(yields.load() >= 3);
    QVERIFY(ranOn != std::this_thread::get_id());
    // The thread is kept for the next call.
    std::thread::id again;
    // With 0 yields the call returns at once, and it must run on the same worker thread as before.
    whileYielding([&] { ++yields; }, [&] { return untilYielded(yields, 0, again); });
    QCOMPARE(again, ranOn);
}

// An empty yield callback makes the call run on the calling thread.
void TestYield::withoutYieldCalledHere()
{
    std::thread::id ranOn;
    const std::atomic_int none = 0;
    QCOMPARE(whileYielding({}, [&] { return untilYielded(none, 0, ranOn); }), 42);
    QCOMPARE(ranOn, std::this_thread::get_id());
}

// The yield throws on its first run, while the call waits for that throw before it ends; ended is
// set at the catch only if whileYielding waited for the call before rethrowing.
void TestYield::throwingYieldWaitsForTheCall()
{
    // The call uses the caller's values: the throw leaves only once it ended.
    std::atomic_bool thrown = false;
    std::atomic_bool ended = false;
    try {
        whileYielding(
            [&] {
                thrown = true;
                throw std::runtime_error("stopped");
            },
            [&] {
                while (!thrown.load())
                    std::this_thread::yield();
                ended = true;
                return 0;
            });
        QFAIL("the yield's throw was lost");
    } catch (const std::runtime_error &) {
        QVERIFY(ended.load());
    }
    // And what the call throws comes out here.
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             whileYielding([] {}, []() -> int { throw std::logic_error("failed"); }));
}

// A yield that starts its own whileYielding while the worker is busy must see the inner call run
// on the test thread, not on the worker that runs the outer call.
void TestYield::yieldMakingItsOwnCall()
{
    std::atomic_int yields = 0;
    std::thread::id outer, inner;
    bool nested = false;
    whileYielding(
        [&] {
            ++yields;
            if (!nested) {
                nested = true;
                whileYielding([&] { ++yields; }, [&] { return untilYielded(yields, 0, inner); });
            }
        },
        [&] { return untilYielded(yields, 2, outer); });
    QCOMPARE(inner, std::this_thread::get_id());
    QVERIFY(outer != inner);
}

// The parent's worker thread is made first; fork copies only the calling thread, so the child's
// whileYielding must start a thread of its own and still return 42.
void TestYield::forkedChildMakesItsOwnThread()
{
    std::atomic_int yields = 0;
    std::thread::id parent;
    whileYielding([&] { ++yields; }, [&] { return untilYielded(yields, 1, parent); });
    const std::optional<QString> child = runInChild(ChildUser::Same, [] {
        std::atomic_int childYields = 0;
        std::thread::id ranOn;
        const int result = whileYielding([&] { ++childYields; }, [&] { return untilYielded(childYields, 2, ranOn); });
        return QString::number(result);
    });
    QCOMPARE(child, std::optional<QString>(QStringLiteral("42")));
}

QTEST_GUILESS_MAIN(TestYield)
#include "tst_yield.moc"
