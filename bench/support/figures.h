// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

// Median, min and max of a few runs.
struct Spread
{
    double median = 0;
    double min = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// The ratios of one contender to a reference timed in the same rounds.
inline Spread pairedRatios(const std::vector<double> &seconds, const std::vector<double> &reference)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < seconds.size() && i < reference.size(); ++i)
        ratios.push_back(seconds[i] / reference[i]);
    return spreadOf(ratios);
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 if missing.
inline long long statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

inline double mebibytes(long long bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// CPU seconds (user + system) used so far by this process and by the
// children it has waited for: on a busy machine a fairer pairing than the
// wall clock.
struct CpuTime
{
    double self = 0;
    double children = 0;

    static CpuTime now()
    {
        auto seconds = [](const rusage &u) {
            return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
                + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
        };
        rusage self{}, children{};
        ::getrusage(RUSAGE_SELF, &self);
        ::getrusage(RUSAGE_CHILDREN, &children);
        return {seconds(self), seconds(children)};
    }
    // Milliseconds of both since `before`.
    double msSince(const CpuTime &before) const
    {
        return (self - before.self + children - before.children) * 1e3;
    }
};

// True when a run took the `expected` rows it was timed for. A ratio over a
// run that took fewer (a missing tree, a refused folder) would compare
// nothing with something: the caller prints none and says so.
inline bool tookAll(const char *what, long long took, long long expected)
{
    if (took >= expected)
        return true;
    std::fprintf(stderr, "%s: %lld of %lld rows; no ratio is printed for it\n", what, took, expected);
    return false;
}
