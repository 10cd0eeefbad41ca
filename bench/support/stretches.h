// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <dlfcn.h>
#include <execinfo.h>
#include <time.h>

// The longest stretch without a yield, on the clock and in this thread's
// CPU time (which a busy machine does not stretch), and with stacks where
// it began and ended: taking one at every yield costs time, so only when
// asked.
class StretchWatch
{
public:
    explicit StretchWatch(bool withStacks = false) : m_withStacks(withStacks) { start(); }

    // Forgets what came before: yields while a command is set up count
    // only from here.
    void start()
    {
        m_longest = 0;
        m_longestCpu = 0;
        m_cpuMark = cpuNow();
        m_previous.depth = 0;
        m_since.start();
    }
    // At every yield, and once at the end.
    void yielded()
    {
        const qint64 cpu = cpuNow();
        m_longestCpu = std::max(m_longestCpu, cpu - m_cpuMark);
        m_cpuMark = cpu;
        if (m_withStacks)
            m_current.depth = ::backtrace(m_current.frames, int(std::size(m_current.frames)));
        const qint64 gap = m_since.nsecsElapsed();
        if (gap > m_longest) {
            m_longest = gap;
            m_from = m_previous;
            m_to = m_current;
        }
        m_previous = m_current;
        m_since.restart();
    }
    double longestMs() const { return m_longest / 1e6; }
    double longestCpuMs() const { return m_longestCpu / 1e6; }

    void print() const
    {
        std::printf("longest stretch without a yield, with stacks taken: %.1f ms (the longest in CPU time: %.1f ms)\n",
                    longestMs(), longestCpuMs());
        if (!m_withStacks)
            return;
        printStack("it began at the yield", m_from);
        printStack("it ended at", m_to);
    }

private:
    struct Stack
    {
        void *frames[40];
        int depth = 0;
    };

    static qint64 cpuNow()
    {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

    static void printStack(const char *title, const Stack &stack)
    {
        std::printf("  %s:%s\n", title, stack.depth ? "" : " the start of the command");
        // Frames are return addresses; one byte back lands inside the call.
        for (int i = 1; i < stack.depth; ++i) {
            Dl_info info{};
            if (!::dladdr(stack.frames[i], &info) || !info.dli_fname)
                continue;
            const quintptr offset = quintptr(stack.frames[i]) - quintptr(info.dli_fbase) - 1;
            QProcess addr2line;
            addr2line.start(QStringLiteral("addr2line"),
                            {QStringLiteral("-f"), QStringLiteral("-i"), QStringLiteral("-C"), QStringLiteral("-s"),
                             QStringLiteral("-e"), QString::fromLocal8Bit(info.dli_fname),
                             QString::number(offset, 16)});
            addr2line.waitForFinished(-1);
            // With inlining, several function and line pairs, innermost first.
            const QList<QByteArray> lines = addr2line.readAllStandardOutput().trimmed().split('\n');
            bool atMain = false;
            for (qsizetype l = 0; l + 1 < lines.size(); l += 2) {
                const QByteArray function = lines[l].left(110);
                if (function.startsWith("std::") || function.startsWith("??"))
                    continue;
                std::printf("    %s  %s\n", function.constData(), lines[l + 1].constData());
                atMain = atMain || function.startsWith("main");
            }
            if (atMain)
                break;
        }
    }

    bool m_withStacks;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
    qint64 m_cpuMark = 0;
    Stack m_previous, m_current, m_from, m_to;
};
