// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// "Add All File(s) In Folder" with the extension "bmp" on a tree of .bmp
// files and others (default 1,000,000 .bmp in 4,096 folders), headless,
// paired in every run with `find DIR -name '*.bmp'` on the same tree, and
// the longest stretch without a yield to the event loop.
//
//   bench_addall [--files N] [--folders N] [--runs N] [--tree DIR] [--fresh] [--where]
#include "check/check.h"
#include "controller/controller.h"
#include "core/settings.h"
#include "folders/folders.h"
#include "plan/plan.h"
#include "support/bmptree.h"
#include "support/figures.h"
#include "support/options.h"
#include "support/scripteddialogs.h"
#include "support/stretches.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kExtension = QStringLiteral("bmp");

struct Run
{
    double addAllMs = 0;
    double addAllCpuMs = 0;
    BmpTree::Found find;
    double longestGapMs = 0;
    qint64 yields = 0;
    qint64 files = 0;
};

// Times one Add All over the tree with a fresh controller, settings file and output folder in a
// temporary store, so no run inherits another's list. The scripted dialogs answer with the
// extension and the tree root, and any box they did not expect is counted.
void timeAddAll(const BmpTree &tree, Run &run)
{
    QTemporaryDir store;
    ScriptedDialogs dialogs(kExtension, tree.root);
    Settings settings(store.filePath(QStringLiteral("s.conf")));

    QElapsedTimer sinceYield;
    qint64 longest = 0;
    YieldFn yield = [&] {
        longest = std::max(longest, sinceYield.nsecsElapsed());
        ++run.yields;
        sinceYield.restart();
    };
    Controller controller(dialogs, settings, store.path(), yield);
    // The output folder is set to the empty temporary store before Add All, so every run starts
    // with the same target.
    controller.outputFolderEdited(store.path());

    const CpuTime cpu = CpuTime::now();
    QElapsedTimer timer;
    timer.start();
    // This starts right before the call, so the stretch before the first yield is counted as a gap
    // too.
    sinceYield.start();
    controller.addAllFilesInFolder();
    run.addAllMs = timer.nsecsElapsed() / 1e6;
    run.addAllCpuMs = CpuTime::now().msSince(cpu);
    // The stretch after the last yield is closed here. For example, yields at 30 ms and 110 ms
    // with the end at 150 ms give gaps of 30, 80 and 40 ms, and 80 is reported.
    run.longestGapMs = std::max(longest, sinceYield.nsecsElapsed()) / 1e6;
    run.files = controller.files().count();
    // A preview that does not match the list, or an unexpected box, is only printed. It does not
    // make the run incomplete.
    if (controller.preview().count() != run.files || dialogs.unexpected() != 0)
        std::fprintf(stderr, "unexpected: %d preview rows, %lld boxes shown\n", controller.preview().count(),
                     qlonglong(dialogs.unexpected()));
}

// Runs Add All once more, untimed, so the watch can print where its longest stretch without a
// yield lay.
void whereIsTheLongestStretch(const BmpTree &tree)
{
    QTemporaryDir store;
    ScriptedDialogs dialogs(kExtension, tree.root);
    Settings settings(store.filePath(QStringLiteral("s.conf")));
    StretchWatch watch(true);
    YieldFn yield = [&] { watch.yielded(); };
    Controller controller(dialogs, settings, store.path(), yield);
    controller.outputFolderEdited(store.path());
    watch.start();
    controller.addAllFilesInFolder();
    watch.yielded();
    watch.print();
}

// Where the time goes: the walk alone, the listing of every folder, and the
// preview alone on the list Add All made.
void breakdown(const BmpTree &tree)
{
    ScriptedDialogs dialogs(kExtension, tree.root);
    FolderTreeLoader loader;
    // The list starts as the root with a trailing slash. The walk's result is then read back from
    // it: each entry is listed, and its size is printed as the folder count.
    QStringList folders{tree.root + QLatin1Char('/')};
    QElapsedTimer timer;
    timer.start();
    loader.walk(folders, [&dialogs](const ErrorReport &report) { dialogs.errorReport(report.text()); }, [] {},
                Threads::ReadAhead);
    const double walkMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    qsizetype listed = 0;
    for (const QString &folder : std::as_const(folders))
        listed += loader.filesToLoad(folder, QStringLiteral("*.") + kExtension).files.size();
    const double listMs = timer.nsecsElapsed() / 1e6;

    QTemporaryDir store;
    Settings settings(store.filePath(QStringLiteral("s.conf")));
    // A yield that does nothing: only the preview that follows is timed, not the Add All that
    // fills the list for it.
    Controller controller(dialogs, settings, store.path(), [] {});
    controller.outputFolderEdited(store.path());
    controller.addAllFilesInFolder();
    timer.restart();
    controller.previewRename();
    const double previewMs = timer.nsecsElapsed() / 1e6;
    // Its parts that do not yield: the plan, and setting up the checker.
    timer.restart();
    // The plan and the checker are built again from the controller's list, so their setup can be
    // timed apart from the rest of the preview.
    Plan plan(controller.files().items(), store.path());
    const double planMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    RowChecker checker(plan);
    const double checkerMs = timer.nsecsElapsed() / 1e6;
    std::printf("  walk alone %.0f ms (%lld folders), files of every folder %.0f ms (%lld files), "
                "preview with its status check alone %.0f ms; the plan alone %.0f ms, the checker's "
                "setup %.0f ms\n",
                walkMs, qlonglong(folders.size()), listMs, qlonglong(listed), previewMs, planMs, checkerMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Add All with a .bmp filter, against find."));
    parser.addHelpOption();
    BmpTree::addOptions(parser);
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Paired runs (default 5)."), QStringLiteral("n"),
                      QStringLiteral("5")});
    parser.addOption({QStringLiteral("where"),
                      QStringLiteral("Also show where the longest stretch without a yield began and ended.")});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return refuseArguments(parser, QStringLiteral("no arguments besides the options"));
    const BmpTree tree = BmpTree::fromOptions(parser);
    // A missing, zero or non-numeric value gives 1 run at the least, since toInt returns 0 on
    // failure.
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    if (!tree.ensure()) {
        std::fprintf(stderr, "could not build the tree under %s\n", qPrintable(tree.root));
        return 1;
    }

    // Warm the caches for both.
    {
        // The warm-up's figures are thrown away. It only fills the caches for both find and Add
        // All.
        Run warm;
        tree.timeFind();
        timeAddAll(tree, warm);
    }
    std::vector<double> ratios, cpuRatios, ours, finds;
    double longest = 0;
    qint64 yields = 0;
    // A reused tree that holds fewer files than it says, or an Add All
    // that took fewer, would make a ratio of unequal work.
    bool complete = true;
    for (int i = 0; i < runs; ++i) {
        Run run;
        // Take turns at going first, so neither lives off the other's cache.
        if (i % 2)
            run.find = tree.timeFind();
        timeAddAll(tree, run);
        if (i % 2 == 0)
            run.find = tree.timeFind();
        // tookAll comes before `&& complete`, so it is checked on every run even after a failure.
        // Once false, `complete` stays false.
        complete = tookAll("find", run.find.paths, tree.bmpFiles) && complete;
        complete = tookAll("add all", run.files, tree.bmpFiles) && complete;
        std::printf("  run %d: add all %6.0f ms (cpu %6.0f), find %5.0f ms (cpu %5.0f), ",
                    i + 1, run.addAllMs, run.addAllCpuMs, run.find.ms, run.find.cpuMs);
        // A run's ratio is shown only while every run so far was complete. For example, Add All at
        // 1300 ms against find at 1000 ms prints 1.30.
        if (complete)
            std::printf("ratio %.2f (cpu %.2f), ", run.addAllMs / run.find.ms, run.addAllCpuMs / run.find.cpuMs);
        std::printf("longest stretch without a yield %.1f ms\n", run.longestGapMs);
        // Ratios are collected even for incomplete runs. The summary below uses them only when all
        // runs were complete.
        ratios.push_back(run.addAllMs / run.find.ms);
        cpuRatios.push_back(run.addAllCpuMs / run.find.cpuMs);
        ours.push_back(run.addAllMs);
        finds.push_back(run.find.ms);
        longest = std::max(longest, run.longestGapMs);
        // Each run overwrites this, so the count printed is the last run's, while `longest` is the
        // maximum over all runs.
        yields = run.yields;
    }
    breakdown(tree);
    if (parser.isSet(QStringLiteral("where")))
        whereIsTheLongestStretch(tree);

    // Each spread gives the median, min and max of its list, as the lines printed below show.
    const Spread ratio = spreadOf(ratios);
    const Spread add = spreadOf(ours);
    const Spread find = spreadOf(finds);
    const Spread cpuRatio = spreadOf(cpuRatios);
    std::printf("add all \"%s\" (walk, listing, file tests, list, preview, status check): "
                "%.0f ms (%.0f-%.0f) for %lld files\n",
                qPrintable(kExtension), add.median, add.min, add.max, tree.bmpFiles);
    std::printf("find DIR -name '*.bmp' | read:  %.0f ms (%.0f-%.0f)\n", find.median, find.min, find.max);
    if (complete) {
        std::printf("ratio add all / find over %d runs: median %.2fx, min %.2fx, max %.2fx (goal: within 1.3x)\n",
                    runs, ratio.median, ratio.min, ratio.max);
        std::printf("  the same in CPU time (ours; find's and our reading of it): median %.2fx, min %.2fx, "
                    "max %.2fx\n",
                    cpuRatio.median, cpuRatio.min, cpuRatio.max);
    }
    std::printf("longest stretch without a yield: %.1f ms over %lld yields (goal: under 100 ms)\n", longest,
                qlonglong(yields));
    // The exit code is 1 when find or Add All came up short of the tree's .bmp files in any run.
    return complete ? 0 : 1;
}
