// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `zerofold-cli --dry-run` over a tree of numbered files, 1,000 to a folder
// (default 1,000,000 files), next to `find DIR -type f` on the same tree in
// the same run: the paired ratio on the clock and in processor time, peak
// memory, and the memory per row. With several sizes it also shows how the time grows with the rows.
// find takes the file type from the folder listing; the dry run also looks
// at each To. `find -size` looks at every file once, which shows what such
// a look costs here. Trees are kept under /tmp/zerofold-bench and reused.
//
// --names N (100,000, say) times the names alone instead: the dry run
// over N numbered files in one folder next to `file-rename -n` (Debian's
// package rename) making the same new names. file-rename gets the names on
// its standard input, as N of them overflow a command line.
//
//   bench_cli [--sizes N[,N...] | --names N] [--runs N] [--cli PROGRAM] [TREE]
//
// --cli times another build of zerofold-cli, an older one for instance.
// TREE (or with --names, the folder) names an existing one of that shape.
#include "support/figures.h"
#include "support/options.h"

#include "plan/padding.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

#include <dirent.h>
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

// Runs a program with standard output thrown away, standard error into
// `errFile` and standard input from `inFile` (if given), and reads its peak
// memory from the kernel's account of it.
Measure measure(const std::vector<QByteArray> &command, const QByteArray &errFile, const QByteArray &inFile = {})
{
    std::vector<char *> argv;
    for (const QByteArray &part : command)
        argv.push_back(const_cast<char *>(part.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!inFile.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 0, inFile.constData(), O_RDONLY, 0);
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

// The rows a dry run's summary ("1,000 rows: 1,000 new") counts; -1 when
// the line is no summary (a refused path, say).
qint64 rowsOf(const QByteArray &summary)
{
    const qsizetype space = summary.indexOf(' ');
    if (space <= 0 || !summary.mid(space + 1).startsWith("row"))
        return -1;
    bool number = false;
    const qint64 rows = summary.left(space).replace(",", "").toLongLong(&number);
    return number ? rows : -1;
}

// Builds (once) `files` empty files under `root`: file k (from 0) at
// pathOf(k), which makes its folder where one is needed. A marker says the
// building was finished.
bool ensureFiles(const QByteArray &root, qint64 files, const char *what,
                 const std::function<QByteArray(qint64)> &pathOf)
{
    const QByteArray done = root + ".done";
    if (::access(done.constData(), F_OK) == 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    ::mkdir("/tmp/zerofold-bench", 0755);
    ::mkdir(root.constData(), 0755);
    for (qint64 k = 0; k < files; ++k) {
        const int fd = ::open(pathOf(k).constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    ::close(::open(done.constData(), O_CREAT | O_WRONLY, 0644));
    std::printf("%s: %lld files built in %.0f ms\n", what, qlonglong(files), timer.nsecsElapsed() / 1e6);
    return true;
}

// A tree of `files` empty files, 1,000 to a folder, named as a camera
// names them.
bool ensureTree(const QByteArray &root, qint64 files)
{
    return ensureFiles(root, files, "tree", [&root](qint64 k) {
        const QByteArray dir = root + "/folder" + QByteArray::number(k / kFilesPerFolder);
        if (k % kFilesPerFolder == 0)
            ::mkdir(dir.constData(), 0755);
        return dir + "/IMG_" + QByteArray::number(k + 1) + ".jpg";
    });
}

struct SizeResult
{
    qint64 files = 0;
    double wallMs = 0;
    bool complete = false; // the dry run took every file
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
    if (!tookAll("zerofold-cli --dry-run", rowsOf(summary), files)) {
        std::fflush(stdout);
        return {files, c.wallMs, false};
    }
    std::printf("  ratio zerofold-cli / find over %d paired runs: median %.2fx, min %.2fx, max %.2fx wall; "
                "median %.2fx, min %.2fx, max %.2fx cpu (goal: within 1.5x)\n",
                runs, ratio.median, ratio.min, ratio.max, cpuRatio.median, cpuRatio.min, cpuRatio.max);
    const double perRow = (c.peakKb - idle.peakKb) * 1024.0 / double(files);
    std::printf("  memory: %.1f bytes per row above the idle program (%ld KB) (goal: under 100 bytes per "
                "row in all)\n",
                perRow, idle.peakKb);
    std::fflush(stdout);
    return {files, c.wallMs, true};
}

// One folder of `files` empty files, Image1.bmp upwards.
bool ensureFolder(const QByteArray &root, qint64 files)
{
    return ensureFiles(root, files, "folder",
                       [&root](qint64 k) { return root + "/Image" + QByteArray::number(k + 1) + ".bmp"; });
}

struct NameList
{
    qint64 files = -1;
    int width = 0; // the dry run's common pad width
};

// The folder's file paths in the folder's own order, each ended by a NUL,
// into `listFile`. A child's peak memory starts from this program's peak
// (exec counts the memory it leaves), so the names are streamed, not held.
NameList writeNameList(const QByteArray &root, const QByteArray &listFile)
{
    DIR *dir = ::opendir(root.constData());
    QFile list(QFile::decodeName(listFile));
    if (!dir || !list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (dir)
            ::closedir(dir);
        return {};
    }
    const QString folder = QDir(QFile::decodeName(root)).absolutePath() + u'/';
    NameList result;
    result.files = 0;
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st {};
        const bool file = entry->d_type == DT_REG
            || (entry->d_type == DT_UNKNOWN && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISREG(st.st_mode));
        if (!file)
            continue;
        const QByteArray name(entry->d_name);
        list.write(root + '/' + name);
        list.write("", 1);
        // The folder's digits count towards the width too.
        result.width = std::max(result.width, digitsBeforeExtension(folder + QFile::decodeName(name), u'/'));
        ++result.files;
    }
    ::closedir(dir);
    if (!list.flush())
        return {};
    return result;
}

int benchNames(const QByteArray &cli, const QByteArray &root, int runs, const QByteArray &base)
{
    const QByteArray output = base + "/names-out";
    const QByteArray errFile = base + "/err";
    const QByteArray listFile = base + "/names";
    ::mkdir(output.constData(), 0755);
    const NameList list = writeNameList(root, listFile);
    const qint64 files = list.files;
    if (files <= 0) {
        std::fprintf(stderr, "no files to list in %s\n", root.constData());
        return 1;
    }
    // Both pad to the same width, so both make the same names.
    const QByteArray width = QByteArray::number(list.width);
    const std::vector<QByteArray> dryRun{cli, "--dry-run", "-o", output, root};
    const std::vector<QByteArray> fileRename{"file-rename", "-n", "-0",
                                             "s/(\\d+)(?=\\.[^.]*$)/sprintf(\"%0" + width + "d\",$1)/e"};
    const bool haveFileRename = !QStandardPaths::findExecutable(QStringLiteral("file-rename")).isEmpty();
    if (!haveFileRename)
        std::printf("file-rename is not installed: apt-get install rename (its comparison is left out)\n");

    measure(dryRun, errFile); // warm the caches for both
    if (haveFileRename)
        measure(fileRename, errFile, listFile);
    std::vector<Measure> renames, cliRuns;
    std::vector<double> ratios, cpuRatios;
    QByteArray summary, renameSummary;
    for (int round = 0; round < runs; ++round) {
        // Take turns at going first, so neither lives off the other's cache.
        Measure r, c;
        if (haveFileRename && round % 2) {
            r = measure(fileRename, errFile, listFile);
            renameSummary = lastLine(errFile);
        }
        c = measure(dryRun, errFile);
        summary = lastLine(errFile);
        if (haveFileRename && !(round % 2)) {
            r = measure(fileRename, errFile, listFile);
            renameSummary = lastLine(errFile);
        }
        cliRuns.push_back(c);
        if (haveFileRename) {
            renames.push_back(r);
            ratios.push_back(c.wallMs / r.wallMs);
            cpuRatios.push_back(c.cpuMs / r.cpuMs);
        }
    }
    const Measure c = median(cliRuns);
    std::printf("names only, %lld files in one folder, padded to %d digits:\n", qlonglong(files), list.width);
    std::printf("  zerofold-cli --dry-run: %8.0f ms wall %8.0f ms cpu %8ld KB peak  (exit %d; %s)\n", c.wallMs,
                c.cpuMs, c.peakKb, c.exitCode, summary.constData());
    if (!tookAll("zerofold-cli --dry-run", rowsOf(summary), files))
        return 1;
    if (haveFileRename) {
        const Measure r = median(renames);
        const Spread ratio = spreadOf(ratios);
        const Spread cpuRatio = spreadOf(cpuRatios);
        std::printf("  file-rename -n:         %8.0f ms wall %8.0f ms cpu %8ld KB peak  (exit %d%s%s; medians of %d)\n",
                    r.wallMs, r.cpuMs, r.peakKb, r.exitCode, renameSummary.isEmpty() ? "" : "; ",
                    renameSummary.constData(), runs);
        std::printf("  ratio zerofold-cli / file-rename over %d paired runs: median %.2fx, min %.2fx, max %.2fx "
                    "wall; median %.2fx, min %.2fx, max %.2fx cpu (goal: under 1x, keep ahead)\n",
                    runs, ratio.median, ratio.min, ratio.max, cpuRatio.median, cpuRatio.min, cpuRatio.max);
    }
    std::fflush(stdout);
    return 0;
}

// A whole number of at least `least`, or -1.
qint64 numberAtLeast(const QString &text, qint64 least)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && n >= least ? n : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("zerofold-cli --dry-run over a tree of numbered files, next to find."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("sizes"), QStringLiteral("Trees of these many files, 1000 at least (default 1000000)."),
         QStringLiteral("n[,n...]")},
        {QStringLiteral("names"),
         QStringLiteral("Time the names alone: n numbered files in one folder, next to file-rename -n."),
         QStringLiteral("n")},
        {QStringLiteral("runs"), QStringLiteral("Paired runs (default 3)."), QStringLiteral("n"),
         QStringLiteral("3")},
        {QStringLiteral("cli"), QStringLiteral("The zerofold-cli to time (default: this build's)."),
         QStringLiteral("program"), QStringLiteral(ZEROFOLD_CLI)},
    });
    parser.addPositionalArgument(QStringLiteral("tree"),
                                 QStringLiteral("An existing tree of that shape (with --names, a folder)."),
                                 QStringLiteral("[tree]"));
    parser.process(app);
    if (parser.positionalArguments().size() > 1)
        return refuseArguments(parser, QStringLiteral("one tree at the most"));
    if (parser.isSet(QStringLiteral("sizes")) && parser.isSet(QStringLiteral("names")))
        return refuseArguments(parser, QStringLiteral("--sizes or --names, not both"));
    std::vector<qint64> sizes{1'000'000};
    if (parser.isSet(QStringLiteral("sizes"))) {
        sizes.clear();
        for (const QString &size : parser.value(QStringLiteral("sizes")).split(QLatin1Char(','))) {
            sizes.push_back(numberAtLeast(size, 1000));
            if (sizes.back() < 0)
                return refuseArguments(parser,
                                       QStringLiteral("--sizes takes whole numbers of 1000 and more, not ") + size);
        }
    }
    qint64 names = 0;
    if (parser.isSet(QStringLiteral("names"))) {
        names = numberAtLeast(parser.value(QStringLiteral("names")), 1);
        if (names < 0)
            return refuseArguments(parser, QStringLiteral("--names takes a whole number of files"));
    }
    const qint64 runs = numberAtLeast(parser.value(QStringLiteral("runs")), 1);
    if (runs < 0)
        return refuseArguments(parser, QStringLiteral("--runs takes a whole number, 1 at least"));
    const QByteArray cli = QFile::encodeName(parser.value(QStringLiteral("cli")));
    const QStringList positional = parser.positionalArguments();
    const QByteArray given = positional.isEmpty() ? QByteArray() : QFile::encodeName(positional.first());

    QTemporaryDir scratch;
    const QByteArray base = QFile::encodeName(scratch.path());
    if (names > 0) {
        // An existing folder of numbered files may be named instead.
        const QByteArray folder =
            !given.isEmpty() ? given : "/tmp/zerofold-bench/names-" + QByteArray::number(names);
        if (given.isEmpty() && !ensureFolder(folder, names)) {
            std::fprintf(stderr, "could not build the folder %s\n", folder.constData());
            return 1;
        }
        return benchNames(cli, folder, int(runs), base);
    }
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
        results.push_back(benchOne(cli, root, files, int(runs), base));
    }
    bool complete = true;
    for (size_t i = 0; i < results.size(); ++i) {
        complete = complete && results[i].complete;
        if (i == 0 || !results[i].complete || !results[i - 1].complete)
            continue;
        const double rows = double(results[i].files) / double(results[i - 1].files);
        const double time = results[i].wallMs / results[i - 1].wallMs;
        std::printf("scale: %lld -> %lld files (%.1fx the rows) took %.2fx the time (goal: within %.1fx)\n",
                    qlonglong(results[i - 1].files), qlonglong(results[i].files), rows, time, rows * 1.1);
    }
    return complete ? 0 : 1;
}
