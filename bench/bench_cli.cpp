// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `zerofold-cli --dry-run` over a tree of numbered files, 1,000 to a folder
// (default 1,000,000 files), next to `find DIR -type f` on the same tree in
// the same run: the paired ratio on the clock and in processor time, peak
// memory, and the memory per row beyond the path texts the program must
// hold. With several sizes it also shows how the time grows with the rows.
// find takes the file type from the folder listing; the dry run also looks
// at each To. `find -size` looks at every file once, which shows what such
// a look costs here. Trees are kept under /tmp/zerofold-bench and reused.
//
//   bench_cli [--sizes N[,N...]] [--runs N] [--cli PROGRAM] [TREE]
//
// --cli times another build of zerofold-cli, an older one for instance.
#include "support/figures.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kFilesPerFolder = 1000;

struct Measure
{
    double wallMs = 0;
    double cpuMs = 0; // user + system
    long peakKb = 0;
    int exitCode = -1;
};

// Runs a program with standard output thrown away and standard error into
// `errFile`, and reads its peak memory from the kernel's account of it.
Measure measure(const std::vector<QByteArray> &command, const QByteArray &errFile)
{
    std::vector<char *> argv;
    for (const QByteArray &part : command)
        argv.push_back(const_cast<char *>(part.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Measure m;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    int status = 0;
    struct rusage usage {};
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0
        && ::wait4(pid, &status, 0, &usage) == pid) {
        m.wallMs = timer.nsecsElapsed() / 1e6;
        m.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        m.peakKb = usage.ru_maxrss;
        m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

Measure median(std::vector<Measure> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Measure &a, const Measure &b) { return a.wallMs < b.wallMs; });
    return runs[runs.size() / 2];
}

QByteArray lastLine(const QByteArray &file)
{
    QFile f(QFile::decodeName(file));
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll().trimmed().split('\n').constLast();
}

// Builds (once) a tree of `files` empty files, 1,000 to a folder, named as
// a camera names them; a marker says it was finished.
bool ensureTree(const QByteArray &root, qint64 files)
{
    const QByteArray done = root + ".done";
    if (::access(done.constData(), F_OK) == 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    ::mkdir("/tmp/zerofold-bench", 0755);
    ::mkdir(root.constData(), 0755);
    for (qint64 k = 0; k < files; ++k) {
        const QByteArray dir = root + "/folder" + QByteArray::number(k / kFilesPerFolder);
        if (k % kFilesPerFolder == 0)
            ::mkdir(dir.constData(), 0755);
        const QByteArray path = dir + "/IMG_" + QByteArray::number(k + 1) + ".jpg";
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    ::close(::open(done.constData(), O_CREAT | O_WRONLY, 0644));
    std::printf("tree: %lld files built in %.0f ms\n", qlonglong(files), timer.nsecsElapsed() / 1e6);
    return true;
}

// UTF-16 bytes of every From path of such a tree (2 per character).
qint64 pathTextBytes(const QByteArray &root, qint64 files)
{
    qint64 bytes = 0;
    for (qint64 k = 0; k < files; ++k)
        bytes += 2 * (root.size() + 7 + QByteArray::number(k / kFilesPerFolder).size() + 5
                      + QByteArray::number(k + 1).size() + 4);
    return bytes;
}

struct SizeResult
{
    qint64 files = 0;
    double wallMs = 0;
};

SizeResult benchOne(const QByteArray &cli, const QByteArray &root, qint64 files, int runs, const QByteArray &base)
{
    const QByteArray output = base + "/out";
    const QByteArray empty = base + "/empty";
    const QByteArray errFile = base + "/err";
    ::mkdir(output.constData(), 0755);
    ::mkdir(empty.constData(), 0755);
    const std::vector<QByteArray> find{"find", root, "-type", "f"};
    const std::vector<QByteArray> findStat{"find", root, "-type", "f", "-size", "-1k"};
    const std::vector<QByteArray> dryRun{cli, "--dry-run", "-o", output, root};

    // The program with Qt loaded and nothing to hold: what a row adds is above it.
    const Measure idle = measure({cli, "--dry-run", "-o", output, empty}, errFile);
    measure(find, errFile); // warm the caches for both
    measure(dryRun, errFile);
    std::vector<Measure> finds, cliRuns;
    std::vector<double> ratios, cpuRatios;
    QByteArray summary;
    for (int round = 0; round < runs; ++round) {
        // Take turns at going first, so neither lives off the other's cache.
        Measure f, c;
        if (round % 2) {
            c = measure(dryRun, errFile);
            summary = lastLine(errFile);
            f = measure(find, errFile);
        } else {
            f = measure(find, errFile);
            c = measure(dryRun, errFile);
            summary = lastLine(errFile);
        }
        finds.push_back(f);
        cliRuns.push_back(c);
        ratios.push_back(c.wallMs / f.wallMs);
        cpuRatios.push_back(c.cpuMs / f.cpuMs);
    }
    const Measure fs = measure(findStat, errFile);
    const Measure f = median(finds);
    const Measure c = median(cliRuns);
    const Spread ratio = spreadOf(ratios);
    const Spread cpuRatio = spreadOf(cpuRatios);

    std::printf("%lld files:\n", qlonglong(files));
    std::printf("  zerofold-cli --dry-run: %8.0f ms wall %8.0f ms cpu %8ld KB peak  (exit %d; %s)\n", c.wallMs,
                c.cpuMs, c.peakKb, c.exitCode, summary.constData());
    std::printf("  find DIR -type f:       %8.0f ms wall %8.0f ms cpu %8ld KB peak  (medians of %d)\n", f.wallMs,
                f.cpuMs, f.peakKb, runs);
    std::printf("  find DIR -type f -size: %8.0f ms wall %8.0f ms cpu %8ld KB peak  (a look at every file)\n",
                fs.wallMs, fs.cpuMs, fs.peakKb);
    std::printf("  ratio zerofold-cli / find over %d paired runs: median %.2fx, min %.2fx, max %.2fx wall; "
                "median %.2fx, min %.2fx, max %.2fx cpu (goal: within 1.5x)\n",
                runs, ratio.median, ratio.min, ratio.max, cpuRatio.median, cpuRatio.min, cpuRatio.max);
    const double perRow = (c.peakKb - idle.peakKb) * 1024.0 / double(files);
    const double texts = double(pathTextBytes(root, files)) / double(files);
    std::printf("  memory: %.1f bytes per row above the idle program (%ld KB), of which path texts %.1f; "
                "%.1f beyond them (goal: under 100 bytes per row in all)\n",
                perRow, idle.peakKb, texts, perRow - texts);
    std::fflush(stdout);
    return {files, c.wallMs};
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<qint64> sizes{1'000'000};
    int runs = 3;
    QByteArray given;
    QByteArray cli(ZEROFOLD_CLI);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--sizes" && i + 1 < argc) {
            sizes.clear();
            for (const QByteArray &size : QByteArray(argv[++i]).split(','))
                sizes.push_back(std::max(1000LL, size.toLongLong()));
        } else if (arg == "--cli" && i + 1 < argc) {
            cli = argv[++i];
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, QByteArray(argv[++i]).toInt());
        } else {
            given = arg;
        }
    }
    QTemporaryDir scratch;
    const QByteArray base = QFile::encodeName(scratch.path());
    std::vector<SizeResult> results;
    for (const qint64 files : sizes) {
        // An existing tree of that shape may be named instead.
        const QByteArray root = !given.isEmpty() && sizes.size() == 1
            ? given
            : "/tmp/zerofold-bench/cli-" + QByteArray::number(files);
        if (given.isEmpty() || sizes.size() > 1) {
            if (!ensureTree(root, files)) {
                std::fprintf(stderr, "could not build the tree %s\n", root.constData());
                return 1;
            }
        }
        results.push_back(benchOne(cli, root, files, runs, base));
    }
    for (size_t i = 1; i < results.size(); ++i) {
        const double rows = double(results[i].files) / double(results[i - 1].files);
        const double time = results[i].wallMs / results[i - 1].wallMs;
        std::printf("scale: %lld -> %lld files (%.1fx the rows) took %.2fx the time (goal: within %.1fx)\n",
                    qlonglong(results[i - 1].files), qlonglong(results[i].files), rows, time, rows * 1.1);
    }
    return 0;
}
