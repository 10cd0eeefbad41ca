// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the cost of padding a million file paths, of "Add Zero" over a
// million preview rows, and the memory both models take per row.
#include "controller/controller.h"
#include "core/settings.h"
#include "controller/filelistmodel.h"
#include "controller/previewmodel.h"
#include "plan/plan.h"
#include "support/figures.h"
#include "support/options.h"
#include "support/scripteddialogs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Every figure divides by this count, not by the rows a body touched, so the tookAll checks below
// keep the per-row figures honest.
constexpr int kRows = 1'000'000;
// Runs per figure; only the fastest run is reported.
constexpr int kRuns = 3;

// Camera-style names whose numbers run from 1 to 7 digits.
QStringList makePaths(int count)
{
    // The smallest number with 1 to 7 digits, indexed by the digit count minus one.
    static const int firstOf[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const QString folder = QStringLiteral("/home/user/Pictures/Holiday 2019/IMG_");
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int digits = 1 + i % 7;
        // The modulo keeps each number within its digit count: i = 15 gives 2 digits and 10 + (15
        // / 7) % 90 = 12, so IMG_12.jpg.
        const int number = firstOf[digits - 1] + (i / 7) % (9 * firstOf[digits - 1]);
        paths << folder + QString::number(number) + QStringLiteral(".jpg");
    }
    return paths;
}

// Runs reset untimed before each timed body, so each run starts from the same state, and returns
// the lowest nanoseconds per row of the kRuns runs, so a run slowed by other work does not count.
double nsPerRow(const std::function<void()> &body, const std::function<void()> &reset)
{
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        reset();
        QElapsedTimer timer;
        timer.start();
        body();
        runs.push_back(double(timer.nsecsElapsed()) / kRows);
    }
    // Sorted ascending, so front() is the minimum.
    std::sort(runs.begin(), runs.end());
    return runs.front();
}

void measureMemory()
{
    // Read before either model exists, so after minus before is the two models together, divided
    // over kRows.
    const long long before = statusBytes("VmRSS");
    FileListModel files;
    PreviewModel preview;
    files.append(makePaths(kRows));
    preview.setPlan(Plan(files.items(), QStringLiteral("/home/user/Out")));
    const long long after = statusBytes("VmRSS");
    // The peak also covers what existed only while building, such as the path list from makePaths.
    const long long peak = statusBytes("VmHWM");

    // Each folder's text is kept once; each name's characters once.
    long long names = 0;
    for (qsizetype i = 0; i < files.items().size(); ++i)
        names += files.items().name(i).size() * qsizetype(sizeof(QChar));
    std::printf("memory: %d file items + %d preview rows\n", files.count(), preview.count());
    std::printf("  name characters           %8.1f bytes/row\n", double(names) / kRows);
    std::printf("  held in all               %8.1f bytes/row\n", double(after - before) / kRows);
    std::printf("  peak                      %8.1f bytes/row\n", double(peak - before) / kRows);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The plan, Add Zero and Remove Zero at a million rows, and the memory per row."));
    parser.addHelpOption();
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return refuseArguments(parser, QStringLiteral("no arguments are taken"));
    // Answers any box the controller opens and counts the unexpected ones, reported at the end.
    ScriptedDialogs dialogs;

    // First, while the process's peak is still the baseline.
    measureMemory();

    const QString output = QStringLiteral("/home/user/Out");
    FileListModel files;
    files.append(makePaths(kRows));
    PreviewModel preview;
    // The preview is cleared before each run, so every run fills it from empty rather than
    // replacing rows.
    const double pad = nsPerRow([&] { preview.setPlan(Plan(files.items(), output)); },
                                [&] { preview.clear(); });
    // Every path is numbered: a figure per row over fewer rows would flatter.
    if (!tookAll("padding", preview.count(), kRows))
        return 1;
    std::printf("padding (%d paths, %d rows): %.0f ns/row (target < 1000)\n", kRows,
                preview.count(), pad);
    // The plan is built and dropped with nothing to reset; pad minus this is the preview model's
    // share.
    const double rowsOnly = nsPerRow([&] { (void)Plan(files.items(), output); }, [] {});
    std::printf("  of which the plan alone: %.0f ns/row\n", rowsOnly);
    const double formed = nsPerRow(
        [&] {
            // Positions start at 1 and run to count inclusive, which is why toText(kRows) below
            // reads the last row.
            for (int position = 1; position <= preview.count(); ++position)
                (void)preview.toText(position);
        },
        [] {});
    std::printf("forming every To text once: %.0f ns/row\n", formed);

    QTemporaryDir dir;
    // Settings go to a file in a temporary folder, so the run reads and writes no user settings.
    Settings settings(dir.filePath(QStringLiteral("s.conf")));
    Controller controller(dialogs, settings, dir.path(), YieldFn());
    controller.outputFolderEdited(output);
    controller.files().append(PathList(files.items()));
    controller.previewRename();
    if (!tookAll("the preview", controller.preview().count(), kRows))
        return 1;
    // The press itself changes one number for the whole list; the statuses
    // are then checked again row by row, in batches that yield in the window.
    const double addAlone = nsPerRow([&] { controller.preview().addZero(); }, [] {});
    const double removeAlone = nsPerRow([&] { controller.preview().removeZero(); }, [] {});
    std::printf("Add Zero / Remove Zero on the plan (%d rows): %.3f / %.3f ns/row, one To-column "
                "change each\n", controller.preview().count(), addAlone, removeAlone);
    // This and the next figure also include the controller's row-by-row status check after the
    // change.
    const double add = nsPerRow([&] { controller.addZero(); }, [] {});
    std::printf("Add Zero with its status check (%d rows): %.0f ns/row (target < 1000)\n",
                controller.preview().count(), add);
    const double remove = nsPerRow([&] { controller.removeZero(); }, [] {});
    std::printf("Remove Zero with its status check (%d rows): %.0f ns/row\n",
                controller.preview().count(), remove);
    std::printf("sample To path: %s\n", qPrintable(controller.preview().toText(kRows)));

    // Shown boxes only warn; the exit code stays 0.
    if (dialogs.unexpected() != 0)
        std::printf("warning: %lld boxes were shown\n", qlonglong(dialogs.unexpected()));
    return 0;
}
