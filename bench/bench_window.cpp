// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real window in an event loop, on a tree of .bmp files (default
// 1,000,000 in 4,096 folders): how long its event loop waits at a stretch
// during Add All, Add Zero and a preview refresh, the time from the Add Zero
// click to the preview's next repaint, the time the window takes to fill its
// list against the same Add All with no window, and the process's peak
// memory. Run it on a real display server and offscreen:
//
//   xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bench_window [options]
//   QT_QPA_PLATFORM=offscreen bench_window [options]
//
// The waits are gaps between the ticks of a 5 ms timer: an event that came
// in at the start of a gap waited that long to be handled.
#include "app/mainwindow.h"
#include "controller/controller.h"
#include "core/settings.h"
#include "support/bmptree.h"
#include "support/figures.h"
#include "support/options.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QAbstractItemView>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString kExtension = QStringLiteral("bmp");

// Notes when each watched widget finished painting: the first time since
// the marks were cleared, and the last time.
class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;

    struct Painted
    {
        qint64 first = 0; // ns on `clock`, 0 for not yet
        qint64 last = 0;
    };
    QElapsedTimer clock;
    std::map<QObject *, Painted> painted;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        const bool done = QApplication::notify(receiver, event);
        auto it = painted.find(receiver);
        if (it != painted.end()) {
            it->second.last = clock.nsecsElapsed();
            if (!it->second.first)
                it->second.first = it->second.last;
        }
        return done;
    }
};

BenchApplication *benchApp()
{
    return static_cast<BenchApplication *>(QCoreApplication::instance());
}

qint64 now()
{
    return benchApp()->clock.nsecsElapsed();
}

// The largest gap between two ticks of a 5 ms timer since the last reset.
class WaitMeter
{
public:
    WaitMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 t = now();
            m_longest = std::max(m_longest, t - m_last);
            m_last = t;
        });
        m_timer.start();
    }
    void reset()
    {
        m_last = now();
        m_longest = 0;
    }
    // Counts the stretch up to now as well.
    double longestMs() const { return std::max(m_longest, now() - m_last) / 1e6; }

private:
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop for `ms`.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double msBetween(qint64 from, qint64 to)
{
    return to < 0 ? -1 : (to - from) / 1e6;
}

// What one user action cost, in ms from its start.
struct Action
{
    double firstPaintMs = -1; // the watched view's first repaint after the start
    double settledMs = 0;     // the command's end, or the last repaint it caused
    double longestWaitMs = 0; // of the event loop, until settled
    double cpuMs = 0;         // of the whole process, until settled
    qint64 rows = 0;          // preview rows it left
};

// Runs `body` (a click or a key: it returns when its command does), then the
// event loop until the views have not repainted for 300 ms, since a command
// may leave work and repaints behind it.
template<typename Body>
Action measure(WaitMeter &meter, QWidget *watched, const QList<QWidget *> &views, Body &&body)
{
    auto &painted = benchApp()->painted;
    for (QWidget *view : views)
        painted[view].first = 0;
    auto lastPaint = [&] {
        qint64 last = 0;
        for (QWidget *view : views)
            last = std::max(last, painted[view].last);
        return last;
    };
    Action action;
    meter.reset();
    const CpuTime cpu = CpuTime::now();
    const qint64 t0 = now();
    body();
    const qint64 returned = now();
    for (;;) {
        const qint64 before = lastPaint();
        idle(300);
        if (lastPaint() == before)
            break;
    }
    if (painted[watched].first > t0)
        action.firstPaintMs = msBetween(t0, painted[watched].first);
    action.settledMs = msBetween(t0, std::max(returned, lastPaint()));
    action.longestWaitMs = meter.longestMs();
    action.cpuMs = CpuTime::now().msSince(cpu);
    return action;
}

struct WindowRun
{
    Action addAll;
    Action addZero;
    Action refresh;
    int rows = 0;
    qsizetype boxes = 0;
};

struct Session
{
    QTemporaryDir store;
    ScriptedDialogs dialogs;
    Settings settings;
    Controller controller;

    Session(const BmpTree &tree)
        : dialogs(kExtension, tree.root), settings(store.filePath(QStringLiteral("s.conf"))),
          controller(dialogs, settings, store.path())
    {
        controller.outputFolderEdited(store.filePath(QStringLiteral("out")));
    }
};

template<typename T>
T *child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

WindowRun windowRun(const BmpTree &tree, WaitMeter &meter)
{
    WindowRun run;
    Session session(tree);
    MainWindow window(session.controller);
    window.startUp();
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    auto *files = child<QAbstractItemView>(window, "ListView1");
    auto *preview = child<QAbstractItemView>(window, "ListView2");
    for (QWidget *viewport : {files->viewport(), preview->viewport()})
        benchApp()->painted[viewport] = {};
    idle(300);
    const QList<QWidget *> views{files->viewport(), preview->viewport()};

    // The click handlers run the whole command, yielding as they go.
    run.addAll = measure(meter, files->viewport(), views,
                         [&] { child<QPushButton>(window, "PushButton3")->click(); });
    run.rows = session.controller.preview().count();
    run.addZero = measure(meter, preview->viewport(), views,
                          [&] { child<QPushButton>(window, "PushButton4")->click(); });
    // A list change: Delete on the list's first item.
    files->setCurrentIndex(files->model()->index(0, 0));
    idle(100);
    run.refresh = measure(meter, preview->viewport(), views, [&] {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(files, &del);
    });
    if (session.controller.preview().count() != run.rows - 1)
        std::printf("  warning: Delete left %d preview rows of %d\n", session.controller.preview().count(),
                    run.rows);
    run.boxes = session.dialogs.unexpected();
    for (QWidget *viewport : {files->viewport(), preview->viewport()})
        benchApp()->painted.erase(viewport);
    return run;
}

// The same Add All with no window, under the same event loop.
Action headlessRun(const BmpTree &tree, WaitMeter &meter)
{
    Session session(tree);
    idle(100);
    Action action;
    meter.reset();
    const CpuTime cpu = CpuTime::now();
    const qint64 t0 = now();
    session.controller.addAllFilesInFolder();
    action.settledMs = msBetween(t0, now());
    action.rows = session.controller.preview().count();
    action.cpuMs = CpuTime::now().msSince(cpu);
    action.longestWaitMs = meter.longestMs();
    return action;
}

void line(const char *what, const Spread &s, const char *goal)
{
    std::printf("%-52s %8.0f ms (%.0f-%.0f)   goal: %s\n", what, s.median, s.min, s.max, goal);
}

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    app.clock.start();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The window at a million rows."));
    parser.addHelpOption();
    BmpTree::addOptions(parser);
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Window runs, each paired with a headless one "
                                                             "(default 3)."),
                      QStringLiteral("n"), QStringLiteral("3")});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return refuseArguments(parser, QStringLiteral("no arguments besides the options"));
    const BmpTree tree = BmpTree::fromOptions(parser);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    if (!tree.ensure()) {
        std::fprintf(stderr, "could not build the tree under %s\n", qPrintable(tree.root));
        return 1;
    }
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    tree.timeFind(); // warms the caches

    WaitMeter meter;
    std::vector<WindowRun> windows;
    std::vector<double> headless, headlessWaits, fillRatios, cpuRatios;
    double firstPeakMiB = 0;
    // Both Add Alls took the whole tree, or their ratio compares unequal work.
    bool complete = true;
    for (int i = 0; i < runs; ++i) {
        // The first window run goes first, so the peak it leaves is its own.
        Action alone;
        if (i % 2)
            alone = headlessRun(tree, meter);
        const WindowRun run = windowRun(tree, meter);
        if (i == 0)
            firstPeakMiB = mebibytes(statusBytes("VmHWM"));
        if (i % 2 == 0)
            alone = headlessRun(tree, meter);
        windows.push_back(run);
        headless.push_back(alone.settledMs);
        headlessWaits.push_back(alone.longestWaitMs);
        complete = tookAll("the window's Add All", run.rows, tree.bmpFiles) && complete;
        complete = tookAll("the headless Add All", alone.rows, tree.bmpFiles) && complete;
        fillRatios.push_back(run.addAll.settledMs / alone.settledMs);
        cpuRatios.push_back(run.addAll.cpuMs / alone.cpuMs);
        std::printf("  run %d (%d rows): add all %.0f ms (wait %.0f), headless %.0f ms (wait %.0f); add zero "
                    "paint %.0f ms, done %.0f ms (wait %.0f); refresh paint %.0f ms, done %.0f ms (wait %.0f)\n",
                    i + 1, run.rows, run.addAll.settledMs, run.addAll.longestWaitMs, alone.settledMs,
                    alone.longestWaitMs,
                    run.addZero.firstPaintMs, run.addZero.settledMs, run.addZero.longestWaitMs,
                    run.refresh.firstPaintMs, run.refresh.settledMs, run.refresh.longestWaitMs);
        if (run.boxes)
            std::printf("  warning: %lld boxes were shown\n", qlonglong(run.boxes));
    }

    auto spread = [&](Action WindowRun::*action, double Action::*field) {
        std::vector<double> values;
        for (const WindowRun &run : windows)
            values.push_back(run.*action.*field);
        return spreadOf(values);
    };
    std::printf("the window at %lld .bmp files in %d folders, platform %s, median (min-max) of %d runs:\n",
                tree.bmpFiles, tree.folders, qPrintable(QGuiApplication::platformName()), runs);
    line("longest wait of the event loop during Add All", spread(&WindowRun::addAll, &Action::longestWaitMs), "never over 100 ms");
    line("Add Zero: click to the preview's repaint", spread(&WindowRun::addZero, &Action::firstPaintMs), "under 100 ms");
    line("Add Zero: longest wait of the event loop", spread(&WindowRun::addZero, &Action::longestWaitMs), "under 100 ms");
    line("Add Zero: click to its end (status check included)", spread(&WindowRun::addZero, &Action::settledMs), "-");
    line("refresh after Delete: longest wait of the event loop", spread(&WindowRun::refresh, &Action::longestWaitMs),
         "under 100 ms");
    line("refresh after Delete: key to the preview's repaint", spread(&WindowRun::refresh, &Action::firstPaintMs), "-");
    line("refresh after Delete: key to its end", spread(&WindowRun::refresh, &Action::settledMs), "-");
    line("the window filling its list (Add All, click to repaint)", spread(&WindowRun::addAll, &Action::settledMs), "-");
    line("the same Add All headless", spreadOf(headless), "-");
    line("  its longest wait of the event loop", spreadOf(headlessWaits), "-");
    if (complete) {
        const Spread ratio = spreadOf(fillRatios);
        std::printf("%-52s %8.2fx (%.2f-%.2f)   goal: within 1.3x\n", "ratio window / headless", ratio.median,
                    ratio.min, ratio.max);
        const Spread cpuRatio = spreadOf(cpuRatios);
        std::printf("%-52s %8.2fx (%.2f-%.2f)\n", "  the same in CPU time of the process", cpuRatio.median,
                    cpuRatio.min, cpuRatio.max);
    }
    std::printf("%-52s %8.0f MiB   goal: under 200 MiB\n", "peak memory of the process (VmHWM), first run",
                firstPeakMiB);
    std::printf("%-52s %8.0f MiB\n", "  after every run", mebibytes(statusBytes("VmHWM")));
    return complete ? 0 : 1;
}
