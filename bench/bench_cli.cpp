// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `zerofold-cli --dry-run` over 1,000,000 files in 1,000 folders, next to
// `find DIR -type f` on the same tree in the same run: time and peak memory
// of each, and the memory per row beyond the path texts the program must hold.
// find takes the file type from the folder listing; the dry run also looks
// at each From and each To. `find -size` looks at every file once, which
// shows what such a look costs here.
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

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 1000;
constexpr int kRounds = 3;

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

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    const QByteArray base = QFile::encodeName(scratch.path());
    // An existing tree may be named instead, to measure without building one.
    const QByteArray root = argc > 1 ? QByteArray(argv[1]) : base + "/tree";
    const QByteArray output = base + "/out";
    const QByteArray empty = base + "/empty";
    ::mkdir(output.constData(), 0755);
    ::mkdir(empty.constData(), 0755);

    // UTF-16 bytes of every From path the program holds (2 per character).
    qint64 pathTextBytes = 0;
    qint64 files = 0;
    QElapsedTimer timer;
    timer.start();
    if (argc <= 1) {
        ::mkdir(root.constData(), 0755);
        for (int folder = 0; folder < kFolders; ++folder) {
            const QByteArray dir = root + "/folder" + QByteArray::number(folder);
            ::mkdir(dir.constData(), 0755);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const QByteArray path = dir + "/IMG_" + QByteArray::number(++files) + ".jpg";
                ::close(::open(path.constData(), O_CREAT | O_WRONLY, 0644));
                pathTextBytes += 2 * path.size();
            }
        }
        std::printf("tree: %lld files in %d folders (built in %.0f ms)\n", qlonglong(files), kFolders,
                    timer.nsecsElapsed() / 1e6);
    }

    const QByteArray cli(ZEROFOLD_CLI);
    const QByteArray errFile = base + "/err";
    const std::vector<QByteArray> find{"find", root, "-type", "f"};
    const std::vector<QByteArray> findStat{"find", root, "-type", "f", "-size", "-1k"};
    const std::vector<QByteArray> dryRun{cli, "--dry-run", "-o", output, root};

    // The program with Qt loaded and nothing to hold: what a row adds is above it.
    const Measure idle = measure({cli, "--dry-run", "-o", output, empty}, errFile);
    measure(find, errFile); // warm the caches for both
    measure(dryRun, errFile);
    std::vector<Measure> finds, findStats, cliRuns;
    QByteArray summary;
    for (int round = 0; round < kRounds; ++round) {
        finds.push_back(measure(find, errFile));
        findStats.push_back(measure(findStat, errFile));
        cliRuns.push_back(measure(dryRun, errFile));
        summary = lastLine(errFile);
    }
    const Measure f = median(finds);
    const Measure fs = median(findStats);
    const Measure c = median(cliRuns);

    std::printf("zerofold-cli --dry-run: %8.0f ms wall %8.0f ms cpu %8ld KB peak  (exit %d; %s)\n", c.wallMs,
                c.cpuMs, c.peakKb, c.exitCode, summary.constData());
    std::printf("find DIR -type f:       %8.0f ms wall %8.0f ms cpu %8ld KB peak  (median of %d)\n", f.wallMs,
                f.cpuMs, f.peakKb, kRounds);
    std::printf("find DIR -type f -size:  %8.0f ms wall %8.0f ms cpu %8ld KB peak  (a look at every file)\n",
                fs.wallMs, fs.cpuMs, fs.peakKb);
    std::printf("ratio zerofold-cli / find: %.2f wall, %.2f cpu (target: at most 2)\n", c.wallMs / f.wallMs,
                c.cpuMs / f.cpuMs);
    if (files > 0) {
        const double beyond = ((c.peakKb - idle.peakKb) * 1024.0 - double(pathTextBytes)) / double(files);
        std::printf("memory: %.1f bytes per row above the idle program (%ld KB), of which path texts %.1f; "
                    "%.1f bytes per row beyond them (target: under 250)\n",
                    (c.peakKb - idle.peakKb) * 1024.0 / double(files), idle.peakKb,
                    double(pathTextBytes) / double(files), beyond);
    }
    return 0;
}
