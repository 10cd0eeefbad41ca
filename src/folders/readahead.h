// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The work of a row of items, done on two helper threads ahead of the
// caller, who takes the results in order on its own thread. Shared by the
// walk and the tree loader; not for the rest of the program.

#include "core/yield.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

// Result must be default-constructible and cheap to move.
template<typename Result>
class ReadAhead
{
public:
    // Works out one item. It must touch nothing that the caller changes
    // while the helpers run.
    using Work = std::function<Result(qsizetype item)>;

    // Items 0 to count - 1. Without `threads`, or for fewer than two items,
    // each is worked out when it is taken. Where no thread can be started,
    // the caller works out what no helper has begun.
    ReadAhead(qsizetype count, Work work, bool threads)
        : m_work(std::move(work)), m_items(size_t(count))
    {
        if (!threads || count < 2)
            return;
        m_threads.reserve(kHelpers);
        for (int helper = 0; helper < kHelpers; ++helper) {
            {
                std::lock_guard lock(m_mutex);
                ++m_running;
            }
            try {
                m_threads.emplace_back([this](std::stop_token stop) { help(stop); });
            } catch (...) {
                // The helpers that did start go on; the caller does the rest.
                std::lock_guard lock(m_mutex);
                --m_running;
                break;
            }
        }
    }

    // Stops the helpers and waits for them: the work may use what the
    // caller is about to destroy.
    ~ReadAhead()
    {
        for (std::jthread &thread : m_threads)
            thread.request_stop();
        m_threads.clear();
    }

    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The result of `item`; items are taken in increasing order, and any
    // may be passed over. `wait` runs while a helper works on it, and may
    // throw. What the work threw is thrown here.
    Result take(qsizetype item, const YieldFn &wait)
    {
        Item &it = m_items[size_t(item)];
        std::unique_lock lock(m_mutex);
        m_passed = item;
        while (it.state == State::Working && m_running > 0) {
            if (!wait) {
                m_done.wait(lock);
                continue;
            }
            if (m_done.wait_for(lock, std::chrono::milliseconds(5)) == std::cv_status::timeout) {
                lock.unlock();
                wait();
                lock.lock();
            }
        }
        if (it.state != State::Done) {
            // Not begun, or its helper is gone: worked out here.
            it.state = State::Taken;
            lock.unlock();
            return m_work(item);
        }
        it.state = State::Taken;
        Result result = std::exchange(it.result, Result());
        const std::exception_ptr failure = std::exchange(it.failure, nullptr);
        lock.unlock();
        if (failure)
            std::rethrow_exception(failure);
        return result;
    }

private:
    enum class State { Waiting, Working, Done, Taken };
    struct Item
    {
        State state = State::Waiting;
        Result result;
        std::exception_ptr failure;
    };

    // A helper takes the next item nobody has begun, until all are begun
    // or it is asked to stop. Nothing it meets leaves the thread.
    void help(std::stop_token stop) noexcept
    {
        try {
            for (;;) {
                qsizetype item = -1;
                {
                    std::lock_guard lock(m_mutex);
                    while (m_next < qsizetype(m_items.size()) && m_items[size_t(m_next)].state != State::Waiting)
                        ++m_next;
                    if (stop.stop_requested() || m_next == qsizetype(m_items.size()))
                        break;
                    item = m_next++;
                    m_items[size_t(item)].state = State::Working;
                }
                Item done;
                try {
                    done.result = m_work(item);
                } catch (...) {
                    done.failure = std::current_exception();
                }
                {
                    std::lock_guard lock(m_mutex);
                    Item &it = m_items[size_t(item)];
                    // Passed over by the caller: nobody will take it.
                    if (item >= m_passed) {
                        it.result = std::move(done.result);
                        it.failure = std::move(done.failure);
                    }
                    it.state = State::Done;
                }
                m_done.notify_all();
            }
        } catch (...) {
            // Only a lock can fail here; the caller works out what is left.
        }
        leave();
    }

    void leave() noexcept
    {
        try {
            std::lock_guard lock(m_mutex);
            --m_running;
        } catch (...) {
        }
        m_done.notify_all();
    }

    static constexpr int kHelpers = 2;
    const Work m_work;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<Item> m_items;
    qsizetype m_next = 0;   // the first item no helper has begun
    qsizetype m_passed = 0; // items before this one are taken or passed over
    int m_running = 0;      // helpers that have not left
    // Last, so that the helpers are stopped and joined before anything
    // they use goes, a failed constructor included.
    std::vector<std::jthread> m_threads;
};
