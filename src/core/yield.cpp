// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/yield.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <unistd.h>

void EventLoopYield::operator()()
{
    if (!m_sinceLast.isValid()) {
        m_sinceLast.start();
        return;
    }
    if (m_sinceLast.elapsed() < 15)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    m_sinceLast.restart();
}

namespace {

// The thread that makes one thread's long calls, kept between them: a
// large file's copy hands it every chunk.
class Waiter
{
public:
    ~Waiter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
    }

    void start(const std::function<int()> &call)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_call = &call;
            m_done = false;
        }
        m_wake.notify_all();
    }
    // True once the call has ended.
    bool wait(std::chrono::milliseconds most)
    {
        std::unique_lock lock(m_mutex);
        return m_ended.wait_for(lock, most, [this] { return m_done; });
    }
    int result()
    {
        const std::lock_guard lock(m_mutex);
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
        return m_result;
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || m_call; });
            if (m_quit)
                return;
            const std::function<int()> *call = std::exchange(m_call, nullptr);
            lock.unlock();
            int result = 0;
            std::exception_ptr error;
            try {
                result = (*call)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            m_result = result;
            m_error = error;
            m_done = true;
            m_ended.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    const std::function<int()> *m_call = nullptr;
    bool m_done = true;
    bool m_quit = false;
    int m_result = 0;
    std::exception_ptr m_error;
    // Last: it starts once the rest is made, and is joined first.
    std::jthread m_thread{[this] { loop(); }};
};

} // namespace

int whileYielding(const YieldFn &yield, const std::function<int()> &call)
{
    // A yield that makes such a call of its own makes it here.
    thread_local bool waiting = false;
    if (!yield || waiting)
        return call();
    // A forked child has none of its parent's threads: it makes its own,
    // and leaves the parent's waiter, whose thread is not there to join.
    thread_local std::unique_ptr<Waiter> kept;
    thread_local pid_t keptBy = 0;
    if (!kept || keptBy != ::getpid()) {
        (void)kept.release();
        kept = std::make_unique<Waiter>();
        keptBy = ::getpid();
    }
    Waiter &waiter = *kept;
    waiting = true;
    waiter.start(call);
    // The call uses the caller's values: it has ended before they go, also
    // when a yield throws.
    const auto ended = qScopeGuard([&waiter] {
        while (!waiter.wait(std::chrono::milliseconds(50))) {
        }
        waiting = false;
    });
    do
        yield();
    while (!waiter.wait(std::chrono::milliseconds(5)));
    return waiter.result();
}
