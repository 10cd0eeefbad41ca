// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Renaming in place, real runs: `zerofold-cli --in-place` over N numbered
// files in one folder (default 100,000), its `--undo`, and `file-rename`
// (Debian's package rename) giving the same files the same names, in the
// same rounds. Prints each one's median on the clock and in processor time
// and the paired ratios to file-rename: median, min and max. Each round
// starts from a fresh folder of empty files; the order alternates.
//
//   bench_inplace [--files N] [--rounds N]
//
// The folder is /tmp/zerofold-bench/inplace: no digit in its path, so the
// width is the names' own. The runs' journals go to a folder beside it.
#include "support/figures.h"
#include "support/options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kRoot = QStringLiteral("/tmp/zerofold-bench/inplace");

struct Seconds
{
    double clock = -1;
    double processor = -1;
};

// One program to its end, its output thrown away, its standard input from
// `input` if given.
Seconds timed(const QString &program, const QStringList &arguments, const QString &input = {})
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), kRoot + QStringLiteral("-state"));
    process.setProcessEnvironment(environment);
    const CpuTime before = CpuTime::now();
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const Seconds seconds{clock.nsecsElapsed() / 1e9, CpuTime::now().msSince(before) / 1e3};
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().left(300).constData());
        return {};
    }
    return seconds;
}

// A fresh folder of `files` empty files f1.bin to fN.bin, and the list of
// their paths, NUL-separated, for file-rename.
bool freshFolder(int files)
{
    QDir(kRoot).removeRecursively();
    if (!QDir().mkpath(kRoot))
        return false;
    QByteArray list;
    for (int i = 1; i <= files; ++i) {
        const QByteArray path = QFile::encodeName(kRoot) + "/f" + QByteArray::number(i) + ".bin";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        list += path + '\0';
    }
    QFile out(kRoot + QStringLiteral("-list"));
    return out.open(QIODevice::WriteOnly) && out.write(list) == list.size();
}

// True when every file has its padded name (or, `padded` false, its own).
bool named(int files, int width, bool padded)
{
    const QString last = QStringLiteral("f%1.bin").arg(files, padded ? width : 0, 10, QLatin1Char('0'));
    const QString first = QStringLiteral("f%1.bin").arg(1, padded ? width : 0, 10, QLatin1Char('0'));
    return QDir(kRoot).entryList(QDir::Files).size() == files && QFile::exists(kRoot + '/' + first)
        && QFile::exists(kRoot + '/' + last);
}

void line(const char *what, const std::vector<double> &clock, const std::vector<double> &processor,
          const std::vector<double> &referenceClock, const std::vector<double> &referenceProcessor)
{
    std::printf("  %-22s %7.3f s", what, spreadOf(clock).median);
    if (!referenceClock.empty()) {
        const Spread r = pairedRatios(clock, referenceClock);
        std::printf(" %5.2fx file-rename (%.2f-%.2f)", r.median, r.min, r.max);
    }
    std::printf("   processor %7.3f s", spreadOf(processor).median);
    if (!referenceProcessor.empty()) {
        const Spread r = pairedRatios(processor, referenceProcessor);
        std::printf(" %5.2fx (%.2f-%.2f)", r.median, r.min, r.max);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("zerofold-cli --in-place and --undo next to file-rename, in one folder."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("files"), QStringLiteral("Files in the folder, 10 at least (default 100000)."),
         QStringLiteral("n"), QStringLiteral("100000")},
        {QStringLiteral("rounds"), QStringLiteral("Rounds (default 3)."), QStringLiteral("n"),
         QStringLiteral("3")},
    });
    parser.process(app);
    bool filesNumber = false;
    bool roundsNumber = false;
    const int files = parser.value(QStringLiteral("files")).toInt(&filesNumber);
    const int rounds = parser.value(QStringLiteral("rounds")).toInt(&roundsNumber);
    if (!parser.positionalArguments().isEmpty() || !filesNumber || !roundsNumber || files < 10 || rounds < 1) {
        return refuseArguments(parser,
                               QStringLiteral("at least 10 files and one round, and no other arguments"));
    }
    const QString cli = QStringLiteral(ZEROFOLD_CLI);
    const bool haveFileRename = !QStandardPaths::findExecutable(QStringLiteral("file-rename")).isEmpty();
    if (!haveFileRename)
        std::printf("file-rename is not installed (apt-get install rename): its column and the ratios are left out\n");
    const int width = int(QString::number(files).size());
    // Built by hand: QString::arg would take the "%0" of the format for its own.
    const QString expression = QStringLiteral("s/(\\d+)(?=\\.bin$)/sprintf(\"%0") + QString::number(width)
        + QStringLiteral("d\",$1)/e");

    std::vector<double> zfClock, zfProcessor, undoClock, undoProcessor, frClock, frProcessor;
    // Whether each one renamed every file in every round: a ratio over one
    // that did not would compare less work with more.
    bool zfComplete = true;
    bool undoComplete = true;
    bool frComplete = true;
    for (int round = 0; round < rounds; ++round) {
        const auto zerofold = [&] {
            QDir(kRoot + QStringLiteral("-state")).removeRecursively();
            const Seconds ran = timed(cli, {QStringLiteral("--in-place"), QStringLiteral("-q"), kRoot});
            if (!named(files, width, true)) {
                std::fprintf(stderr, "zerofold-cli --in-place did not give every file its name\n");
                zfComplete = false;
            }
            const Seconds undone = timed(cli, {QStringLiteral("--undo"), QStringLiteral("-q")});
            if (!named(files, width, false)) {
                std::fprintf(stderr, "zerofold-cli --undo did not give every file its old name\n");
                undoComplete = false;
            }
            zfClock.push_back(ran.clock);
            zfProcessor.push_back(ran.processor);
            undoClock.push_back(undone.clock);
            undoProcessor.push_back(undone.processor);
        };
        const auto fileRename = [&] {
            const Seconds ran = timed(QStringLiteral("file-rename"), {QStringLiteral("-0"), expression},
                                      kRoot + QStringLiteral("-list"));
            if (!named(files, width, true)) {
                std::fprintf(stderr, "file-rename did not give every file its name\n");
                frComplete = false;
            }
            frClock.push_back(ran.clock);
            frProcessor.push_back(ran.processor);
        };
        if (!freshFolder(files)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(kRoot));
            return 1;
        }
        ::sync();
        if (!haveFileRename) {
            zerofold();
        } else if (round % 2) {
            fileRename();
            freshFolder(files);
            ::sync();
            zerofold();
        } else {
            zerofold();
            fileRename();
        }
    }
    std::printf("%d files in one folder, renamed in place; %d rounds: median on the clock, then processor time\n",
                files, rounds);
    const std::vector<double> none;
    const bool againstFr = haveFileRename && frComplete;
    line("zerofold-cli --in-place", zfClock, zfProcessor, againstFr && zfComplete ? frClock : none,
         againstFr && zfComplete ? frProcessor : none);
    line("zerofold-cli --undo", undoClock, undoProcessor, againstFr && undoComplete ? frClock : none,
         againstFr && undoComplete ? frProcessor : none);
    if (haveFileRename)
        line("file-rename", frClock, frProcessor, {}, {});
    const bool complete = zfComplete && undoComplete && (!haveFileRename || frComplete);
    if (!complete)
        std::printf("  no ratio where a program did not rename every file\n");
    QDir(kRoot).removeRecursively();
    QDir(kRoot + QStringLiteral("-state")).removeRecursively();
    QFile::remove(kRoot + QStringLiteral("-list"));
    return complete ? 0 : 1;
}
