// Times the rename run next to cp on the same files, and the longest stretch
// the run goes without yielding to the event loop.
//
//   bench_rename [work folder]   (default: a temporary folder; needs ~4 GB)

#include "controller/dialogs.h"
#include "controller/controller.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

class SilentDialogs : public Dialogs
{
public:
    QStringList messages;
    void setApplicationTitle(const QString &) override {}
    void message(const QString &text) override { messages << text; }
    bool question(const QString &) override { return false; }
    void errorReport(const QString &text) override { messages << text; }
    QString inputBox(const QString &, const QString &) override { return {}; }
    QStringList openFiles(const QString &, const QString &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return {}; }
    void openFolder(const QString &) override {}
};

struct Set
{
    const char *label;
    int files;
    qint64 size;
};

bool makeInputs(const QString &folder, const Set &set, QStringList &names)
{
    QDir().mkpath(folder);
    QByteArray data(set.size, Qt::Uninitialized);
    for (qint64 i = 0; i < set.size; ++i)
        data[i] = char((i * 2654435761u) >> 13);
    for (int i = 0; i < set.files; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        // A different first block per file, so no two files are alike.
        std::memcpy(data.data(), &i, sizeof i);
        QFile file(folder + '/' + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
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

struct RunFigures
{
    double seconds;
    double longestGapMs;
    int failures;
};

RunFigures timeRun(const QString &root, const QString &in, const QString &out,
                   const QStringList &names)
{
    SilentDialogs dialogs;
    Settings settings(root + "/bench.conf");
    QElapsedTimer sinceYield;
    qint64 longestGap = 0;
    Controller controller(dialogs, settings, root, [&] {
        longestGap = std::max(longestGap, sinceYield.nsecsElapsed());
        sinceYield.restart();
    });
    controller.outputFolderEdited(out);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << in + '/' + name;
    controller.files().append(paths);
    controller.previewRename();

    QElapsedTimer clock;
    clock.start();
    sinceYield.start();
    controller.startRenaming();
    longestGap = std::max(longestGap, sinceYield.nsecsElapsed());
    const double seconds = clock.nsecsElapsed() / 1e9;
    return {seconds, longestGap / 1e6, int(dialogs.messages.size()) - 1};
}

double timeCp(const QString &in, const QString &out, const QStringList &names)
{
    QStringList args{QStringLiteral("-t"), out};
    for (const QString &name : names)
        args << in + '/' + name;
    QElapsedTimer clock;
    clock.start();
    QProcess cp;
    cp.start(QStringLiteral("cp"), args);
    cp.waitForFinished(-1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (cp.exitStatus() != QProcess::NormalExit || cp.exitCode() != 0)
        std::fprintf(stderr, "cp failed: %s\n", cp.readAllStandardError().constData());
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(root);

    const Set sets[] = {{"10000 files of 100 KB", 10000, 100 * 1024},
                        {"20 files of 50 MB", 20, 50 * 1024 * 1024}};
    constexpr int kRounds = 3;

    std::printf("rename run against cp, best of %d rounds, alternating order\n", kRounds);
    for (const Set &set : sets) {
        const QString in = root + "/in";
        const QString ours = root + "/out-run";
        const QString theirs = root + "/out-cp";
        QDir(in).removeRecursively();
        QStringList names;
        if (!makeInputs(in, set, names)) {
            std::fprintf(stderr, "could not write the input files under %s\n", qPrintable(root));
            return 1;
        }

        double bestRun = 1e9, bestCp = 1e9, longestGap = 0;
        for (int round = 0; round < kRounds; ++round) {
            RunFigures run{};
            double cp = 0;
            // Alternate who goes first, so neither profits from the other's cache.
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn + round) % 2 == 0) {
                    freshFolder(ours);
                    run = timeRun(root, in, ours, names);
                } else {
                    freshFolder(theirs);
                    cp = timeCp(in, theirs, names);
                }
            }
            if (run.failures != 0)
                std::fprintf(stderr, "the run named %d failures\n", run.failures);
            std::printf("  %-22s round %d: run %7.3f s   cp %7.3f s   longest gap %6.1f ms\n",
                        set.label, round + 1, run.seconds, cp, run.longestGapMs);
            bestRun = std::min(bestRun, run.seconds);
            bestCp = std::min(bestCp, cp);
            longestGap = std::max(longestGap, run.longestGapMs);
        }
        std::printf("%-22s run %.3f s, cp %.3f s, ratio %.2fx (target 1.3x); "
                    "longest gap between yields %.1f ms (target 100 ms)\n",
                    set.label, bestRun, bestCp, bestRun / bestCp, longestGap);
        QDir(in).removeRecursively();
        QDir(ours).removeRecursively();
        QDir(theirs).removeRecursively();
    }

    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
