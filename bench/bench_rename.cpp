// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the rename run next to cp (and mmv -c, where installed) on the same
// files in the same rounds, and prints the ratios: median, min and max.
//   copier  the copies alone, as the run makes them (one FileCopier), not synced
//   run     the whole "Start Renaming" command, checks, progress and the
//           sync that puts the copies on disk before "Done." included
//   cp+sync cp followed by sync: the same promise as the run's
//   loop    the run's loop alone (Runner::run), its journal kept
//   loop-nj the same without a journal: loop next to it is the journal's cost
// The run is compared with cp and with cp+sync.
// Both the time on the clock and the processor time are compared: the
// latter varies less where other work shares the machine. The sparse set
// also compares the blocks the copies take.
//
//   bench_rename [--set TEXT] [--way NAME[,NAME...]] [--rounds N] [--where] [work folder]
// TEXT picks the sets whose label holds it; each NAME is copier, run, cp,
// cp+sync, loop, loop-nj or mmv. A way that leaves fewer copies than there are
// files gets no ratio.
// The work folder needs ~9 GB (default: a temporary folder). mmv comes from
// Debian's package of that name.

#include "support/figures.h"
#include "support/options.h"
#include "support/scripteddialogs.h"
#include "support/stretches.h"

#include "controller/controller.h"
#include "core/fd.h"
#include "core/settings.h"
#include "run/copy.h"
#include "run/run.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Seconds on the clock and of processor time (user and system).
struct Seconds
{
    double clock = -1;
    double processor = -1;
};

// Measures from its making; the processor time counts this process and
// the children it has waited for.
class Measure
{
public:
    Measure() : m_processor(CpuTime::now()) { m_clock.start(); }
    Seconds seconds() const
    {
        return {m_clock.nsecsElapsed() / 1e9, CpuTime::now().msSince(m_processor) / 1e3};
    }

private:
    QElapsedTimer m_clock;
    CpuTime m_processor;
};

Seconds timeProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    const Measure measure;
    process.start(program, arguments);
    process.waitForFinished(-1);
    const Seconds seconds = measure.seconds();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().left(500).constData());
        return {};
    }
    return seconds;
}

struct Set
{
    const char *label;
    int files;
    qint64 size;
    int rounds;
    // Only this many bytes at the start of each file hold data; the rest
    // is a hole.
    qint64 data = -1;
};

bool makeInputs(const QString &folder, const Set &set, QStringList &names)
{
    QDir().mkpath(folder);
    const qint64 written = set.data < 0 ? set.size : set.data;
    QByteArray data(written, Qt::Uninitialized);
    for (qint64 i = 0; i < written; ++i)
        data[i] = char((i * 2654435761u) >> 13);
    for (int i = 0; i < set.files; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        // A different first block per file, so no two files are alike.
        if (written >= qint64(sizeof i))
            std::memcpy(data.data(), &i, sizeof i);
        QFile file(folder + '/' + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()
            || !file.resize(set.size))
            return false;
        names << name;
    }
    return true;
}

void freshFolder(const QString &path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    ::sync();
}

struct Written
{
    qint64 files = 0;
    qint64 blocks = 0; // of 512 bytes
};

// The plain files of a folder (its copies) and the blocks they take.
Written writtenIn(const QString &folder)
{
    Written written;
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return written;
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st {};
        if (entry->d_name[0] != '.' && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode)) {
            ++written.files;
            written.blocks += st.st_blocks;
        }
    }
    ::closedir(dir);
    return written;
}

struct Timing
{
    Seconds seconds;
    double longestGapMs = 0;
};

Timing timeCopier(const QString &in, const QString &out, const QStringList &names)
{
    const Measure measure;
    // The output folder opened once, as a run opens it.
    const UniqueFd folder(::open(QFile::encodeName(out).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(out));
        return {};
    }
    removeAbandonedTemporaries(folder.get());
    FileCopier copier;
    int failures = 0;
    for (const QString &name : names) {
        const CopyResult result = copier.copy(in + '/' + name, folder.get(), QFile::encodeName("g" + name.mid(1)));
        failures += result.ok ? 0 : 1;
    }
    const Seconds seconds = measure.seconds();
    if (failures)
        std::fprintf(stderr, "the copier failed %d times\n", failures);
    return {seconds, 0};
}

Timing timeRun(const QString &root, const QString &in, const QString &out,
               const QStringList &names, bool where)
{
    ScriptedDialogs dialogs;
    Settings settings(root + "/bench.conf");
    StretchWatch watch(where);
    Controller controller(dialogs, settings, root, [&] { watch.yielded(); });
    controller.outputFolderEdited(out);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << in + '/' + name;
    controller.files().append(paths);
    controller.previewRename();

    const Measure measure;
    watch.start();
    controller.startRenaming();
    watch.yielded();
    const Seconds seconds = measure.seconds();
    if (dialogs.messages.size() != 1)
        std::fprintf(stderr, "the run said: %s\n", qPrintable(dialogs.messages.first().left(300)));
    if (where)
        watch.print();
    return {seconds, watch.longestMs()};
}

// The one run loop over the same rows as the window's run, with or
// without its journal.
Timing timeLoop(const QString &root, const QString &in, const QString &out, const QStringList &names,
                bool journal)
{
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << in + '/' + name;
    const Plan plan(paths, out);
    const Measure measure;
    RunSetup setup;
    if (journal)
        setup.runsFolder = root + QStringLiteral("/runs");
    Runner runner(plan, setup);
    const std::vector<RowOutcome> outcomes = runner.run();
    const Seconds seconds = measure.seconds();
    const auto written = std::count_if(outcomes.begin(), outcomes.end(),
                                       [](const RowOutcome &o) { return o.result == RowResult::Written; });
    if (written != qsizetype(names.size()))
        std::fprintf(stderr, "the loop wrote %lld of %lld\n", qlonglong(written), qlonglong(names.size()));
    return {seconds, 0};
}

// cp copies the folder's content: a list of 100,000 paths would not fit on
// its command line.
Timing timeCp(const QString &in, const QString &out, bool sparse)
{
    QStringList arguments{QStringLiteral("-R"), in + QStringLiteral("/."), out};
    if (sparse)
        arguments.prepend(QStringLiteral("--sparse=auto"));
    return {timeProgram(QStringLiteral("cp"), arguments), 0};
}

Timing timeCpSync(const QString &in, const QString &out, bool sparse)
{
    const Measure measure;
    const Timing copied = timeCp(in, out, sparse);
    ::sync();
    return {copied.seconds.clock < 0 ? copied.seconds : measure.seconds(), 0};
}

Timing timeMmv(const QString &in, const QString &out)
{
    return {timeProgram(QStringLiteral("mmv"),
                        {QStringLiteral("-c"), in + QStringLiteral("/f*.bin"),
                         out + QStringLiteral("/g#1.bin")}),
            0};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Each line as it comes, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The rename run next to cp (and mmv -c)."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("set"), QStringLiteral("Only the sets whose label holds this text."),
         QStringLiteral("text")},
        {QStringLiteral("way"),
         QStringLiteral("Only these ways, comma-separated: copier, run, cp, cp+sync, loop, loop-nj, mmv."),
         QStringLiteral("names")},
        {QStringLiteral("rounds"), QStringLiteral("Rounds of each set (default: the set's own)."),
         QStringLiteral("n")},
        {QStringLiteral("where"), QStringLiteral("After each run, where its longest stretch without a yield began and ended.")},
    });
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("The work folder, ~9 GB (default: a temporary folder)."),
                                 QStringLiteral("[folder]"));
    parser.process(app);
    static const QStringList kWays{"copier", "run", "cp", "cp+sync", "loop", "loop-nj", "mmv"};
    const QString setFilter = parser.value(QStringLiteral("set"));
    const QStringList wayFilter = parser.value(QStringLiteral("way")).split(',', Qt::SkipEmptyParts);
    const bool where = parser.isSet(QStringLiteral("where"));
    for (const QString &way : wayFilter)
        if (!kWays.contains(way))
            return refuseArguments(parser, QStringLiteral("no way is called ") + way);
    int roundsWanted = 0;
    if (parser.isSet(QStringLiteral("rounds"))) {
        bool number = false;
        roundsWanted = parser.value(QStringLiteral("rounds")).toInt(&number);
        if (!number || roundsWanted < 1)
            return refuseArguments(parser, QStringLiteral("--rounds takes a whole number, 1 at least"));
    }
    if (parser.positionalArguments().size() > 1)
        return refuseArguments(parser, QStringLiteral("one work folder at the most"));
    QTemporaryDir temporary;
    // Absolute: the run writes only into an absolute output folder.
    const QString root = QDir(parser.positionalArguments().isEmpty() ? temporary.path()
                                                                       : parser.positionalArguments().first())
                             .absolutePath();
    if (!QDir().mkpath(root)) {
        std::fprintf(stderr, "cannot make the work folder %s\n", qPrintable(root));
        return 1;
    }

    constexpr qint64 KB = 1024;
    constexpr qint64 MB = 1024 * KB;
    const Set sets[] = {
        {"10,000 files of 100 KB", 10000, 100 * KB, 5},
        {"100,000 empty files", 100000, 0, 5},
        {"10,000 files of 10 KB", 10000, 10 * KB, 5},
        {"20 files of 200 MB", 20, 200 * MB, 3},
        {"20 sparse files of 1 GB, 64 KB data", 20, 1024 * MB, 5, 64 * KB},
    };

    // The runs' journals and Trash go to the work folder, not the user's.
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    const bool haveMmv = !QStandardPaths::findExecutable(QStringLiteral("mmv")).isEmpty();
    if (!haveMmv)
        std::printf("mmv is not installed (Debian package mmv): its column is left out\n");
    std::printf("ratios to cp in the same rounds (median, min-max); each round alternates the order\n");
    bool everyCopyMade = true;

    for (const Set &set : sets) {
        if (!QString::fromUtf8(set.label).contains(setFilter))
            continue;
        const QString in = root + "/in";
        QDir(in).removeRecursively();
        QStringList names;
        if (!makeInputs(in, set, names)) {
            std::fprintf(stderr, "could not write the input files under %s\n", qPrintable(root));
            return 1;
        }
        const bool sparse = set.data >= 0;
        QStringList ways{"copier", "run", "cp", "cp+sync", "loop", "loop-nj"};
        if (haveMmv && !sparse)
            ways << "mmv";
        if (!wayFilter.isEmpty())
            ways = wayFilter;

        std::map<QString, std::vector<double>> clock;
        std::map<QString, std::vector<double>> processor;
        std::map<QString, qint64> blocks;
        // The ways that left fewer copies than files in some round.
        std::set<QString> cameShort;
        double longestGap = 0;
        const int rounds = roundsWanted > 0 ? roundsWanted : set.rounds;
        for (int round = 0; round < rounds; ++round) {
            for (qsizetype turn = 0; turn < ways.size(); ++turn) {
                // Rotate who goes first, so none profits from the others' cache.
                const QString way = ways[(turn + round) % ways.size()];
                const QString out = root + "/out-" + way;
                freshFolder(out);
                Timing timing;
                if (way == "copier")
                    timing = timeCopier(in, out, names);
                else if (way == "run")
                    timing = timeRun(root, in, out, names, where);
                else if (way == "cp")
                    timing = timeCp(in, out, sparse);
                else if (way == "cp+sync")
                    timing = timeCpSync(in, out, sparse);
                else if (way == "loop" || way == "loop-nj")
                    timing = timeLoop(root, in, out, names, way == "loop");
                else
                    timing = timeMmv(in, out);
                clock[way].push_back(timing.seconds.clock);
                processor[way].push_back(timing.seconds.processor);
                longestGap = std::max(longestGap, timing.longestGapMs);
                const Written written = writtenIn(out);
                blocks[way] = written.blocks;
                if (!tookAll(qPrintable(way), written.files, names.size()))
                    cameShort.insert(way);
                QDir(out).removeRecursively();
            }
        }

        // A ratio only between two ways that both made every copy.
        const auto comparable = [&](const QString &way, const QString &reference) {
            return way != reference && clock.count(reference) && !cameShort.count(way)
                && !cameShort.count(reference);
        };
        std::printf("%s, %d rounds: clock, then processor\n", set.label, rounds);
        for (const QString &way : ways) {
            std::printf("  %-8s %7.3f s", qPrintable(way), spreadOf(clock[way]).median);
            if (comparable(way, "cp")) {
                const Spread ratio = pairedRatios(clock[way], clock["cp"]);
                std::printf(" %5.2fx cp (%.2f-%.2f)", ratio.median, ratio.min, ratio.max);
            } else {
                std::printf("%22s", "");
            }
            std::printf("   %7.3f s", spreadOf(processor[way]).median);
            if (comparable(way, "cp")) {
                const Spread ratio = pairedRatios(processor[way], processor["cp"]);
                std::printf(" %5.2fx cp (%.2f-%.2f)", ratio.median, ratio.min, ratio.max);
            }
            if (way == "run" && comparable(way, "cp+sync")) {
                const Spread ratio = pairedRatios(clock[way], clock["cp+sync"]);
                const Spread cpu = pairedRatios(processor[way], processor["cp+sync"]);
                std::printf("   %5.2fx cp+sync (%.2f-%.2f), processor %5.2fx (%.2f-%.2f)", ratio.median, ratio.min,
                            ratio.max, cpu.median, cpu.min, cpu.max);
            }
            if (sparse)
                std::printf("   %lld KB allocated", blocks[way] / 2);
            if (cameShort.count(way))
                std::printf("   fewer copies than files: no ratio");
            std::printf("\n");
        }
        if (ways.contains("run"))
            std::printf("  longest stretch of the run without yielding: %.1f ms\n", longestGap);
        if (clock.count("loop") && comparable("loop", "loop-nj")) {
            const Spread ratio = pairedRatios(clock["loop"], clock["loop-nj"]);
            const Spread cpu = pairedRatios(processor["loop"], processor["loop-nj"]);
            std::printf("  the journal's cost: loop %.3fx loop-nj on the clock (%.2f-%.2f), %.3fx in processor time "
                        "(%.2f-%.2f)\n",
                        ratio.median, ratio.min, ratio.max, cpu.median, cpu.min, cpu.max);
        }
        QDir(in).removeRecursively();
        everyCopyMade = everyCopyMade && cameShort.empty();
    }

    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %.1f MB\n", usage.ru_maxrss / 1024.0);
    return everyCopyMade ? 0 : 1;
}
