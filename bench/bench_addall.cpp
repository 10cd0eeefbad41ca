// "Add All File(s) In Folder" on 100,000 files in 1,000 folders, next to
// `find DIR -type f` on the same tree, and the longest stretch without a
// yield to the event loop.
#include "controller/controller.h"
#include "core/settings.h"
#include "folders/folders.h"
#include "controller/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <vector>

namespace {

// Answers "*" and the tree's folder; counts anything else shown.
class BenchDialogs : public Dialogs
{
public:
    explicit BenchDialogs(QString folder) : m_folder(std::move(folder)) {}
    int unexpected = 0;

    void setApplicationTitle(const QString &) override {}
    void message(const QString &) override { ++unexpected; }
    bool question(const QString &) override { ++unexpected; return false; }
    void errorReport(const QString &text) override
    {
        ++unexpected;
        std::fprintf(stderr, "error report: %s\n", qPrintable(text));
    }
    QString inputBox(const QString &, const QString &) override { return QStringLiteral("*"); }
    QStringList openFiles(const QString &, const QString &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return m_folder; }
    void openFolder(const QString &) override {}

private:
    QString m_folder;
};

constexpr int kTopFolders = 10;
constexpr int kSubFolders = 99; // per top folder: 10 + 990 = 1,000 folders
constexpr int kFilesPerFolder = 100;

void fillFolder(const QString &folder, int &serial)
{
    QDir().mkpath(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
        QFile file(folder + QStringLiteral("/IMG_%1.jpg").arg(++serial));
        file.open(QIODevice::WriteOnly);
    }
}

struct Run
{
    double engineMs = 0;
    double findMs = 0;
    double longestGapMs = 0;
    qint64 yields = 0;
    int files = 0;
    int findLines = 0;
};

Run runOnce(const QString &root)
{
    Run run;
    QTemporaryDir store;
    BenchDialogs dialogs(root);
    Settings settings(store.filePath("s.conf"));

    QElapsedTimer sinceYield;
    qint64 longest = 0;
    YieldFn yield = [&] {
        longest = std::max(longest, sinceYield.nsecsElapsed());
        ++run.yields;
        sinceYield.restart();
    };
    Controller controller(dialogs, settings, store.path(), yield);

    QElapsedTimer timer;
    timer.start();
    sinceYield.start();
    controller.addAllFilesInFolder();
    run.engineMs = timer.nsecsElapsed() / 1e6;
    run.longestGapMs = longest / 1e6;
    run.files = controller.files().count();
    if (controller.preview().count() != run.files || dialogs.unexpected != 0)
        std::fprintf(stderr, "unexpected: %d preview rows, %d boxes shown\n", controller.preview().count(),
                     dialogs.unexpected);

    QProcess find;
    timer.restart();
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    const QByteArray out = find.readAllStandardOutput();
    run.findMs = timer.nsecsElapsed() / 1e6;
    run.findLines = int(out.count('\n'));
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An existing tree may be named instead, to profile without building one.
    QTemporaryDir tree;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tree.path() + QStringLiteral("/tree");
    QElapsedTimer timer;
    timer.start();
    if (argc <= 1) {
        int serial = 0;
        for (int t = 0; t < kTopFolders; ++t) {
            const QString top = root + QStringLiteral("/top%1").arg(t);
            fillFolder(top, serial);
            for (int s = 0; s < kSubFolders; ++s)
                fillFolder(top + QStringLiteral("/sub%1").arg(s), serial);
        }
        std::printf("tree: %d files in %d folders under %s (built in %.0f ms)\n", serial,
                    kTopFolders * (kSubFolders + 1), qPrintable(root), timer.nsecsElapsed() / 1e6);
    }

    runOnce(root); // warm the caches for both
    std::vector<Run> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(runOnce(root));
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.engineMs < b.engineMs; });
    const Run &median = runs[runs.size() / 2];
    std::vector<double> finds;
    double longest = 0;
    for (const Run &r : runs) {
        finds.push_back(r.findMs);
        longest = std::max(longest, r.longestGapMs);
    }
    std::sort(finds.begin(), finds.end());

    // Where the time goes: the walk alone, then the listing of every folder.
    {
        BenchDialogs dialogs(root);
        FolderTreeLoader loader;
        QStringList folders{root + QLatin1Char('/')};
        timer.restart();
        loader.walk(folders, [&dialogs](const QString &text) { dialogs.errorReport(text); }, [] {});
        const double walkMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        qsizetype listed = 0;
        for (const QString &folder : folders)
            listed += loader.filesToLoad(folder, QStringLiteral("*.*")).size();
        const double listMs = timer.nsecsElapsed() / 1e6;
        BenchDialogs answers(root);
        QTemporaryDir store;
        Settings settings(store.filePath("s.conf"));
        Controller controller(answers, settings, store.path(), [] {});
        controller.addAllFilesInFolder();
        timer.restart();
        controller.previewRename();
        const double previewMs = timer.nsecsElapsed() / 1e6;
        std::printf("walk alone: %.1f ms for %lld folders; files of every folder: %.1f ms for %lld files; "
                    "preview alone: %.1f ms\n",
                    walkMs, qlonglong(folders.size()), listMs, qlonglong(listed), previewMs);
    }
    const double findMs = finds[finds.size() / 2];

    std::printf("add all (walk, listing, file tests, list, preview): %.1f ms for %d files (median of %zu)\n",
                median.engineMs, median.files, runs.size());
    std::printf("find DIR -type f:                                   %.1f ms for %d files (median of %zu)\n",
                findMs, median.findLines, runs.size());
    std::printf("ratio add all / find: %.2f (target: at most 2)\n", median.engineMs / findMs);
    std::printf("longest gap between two yields: %.2f ms over %lld yields (target: under 100 ms)\n",
                longest, qlonglong(median.yields));
    return 0;
}
