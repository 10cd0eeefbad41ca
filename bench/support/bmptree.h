// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/figures.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A tree of numbered .bmp files spread over a fixed number of folders, two
// levels deep, with one other file for every four .bmp files (.jpg, .txt,
// .png and ".bmp.txt", so the filter has something to leave out). Building
// a million empty files takes a while, so the tree is kept under /tmp and
// reused by later runs; a marker next to it says it was finished.
struct BmpTree
{
    QString root;
    qint64 bmpFiles = 1'000'000;
    int folders = 4096;
    bool fresh = false;

    static void addOptions(QCommandLineParser &parser)
    {
        parser.addOptions({
            {QStringLiteral("files"), QStringLiteral(".bmp files in the tree (default 1000000)."),
             QStringLiteral("n"), QStringLiteral("1000000")},
            {QStringLiteral("folders"), QStringLiteral("Folders they are spread over (default 4096)."),
             QStringLiteral("n"), QStringLiteral("4096")},
            {QStringLiteral("tree"),
             QStringLiteral("Where the tree is kept (default /tmp/zerofold-bench/bmp-FILES-FOLDERS)."),
             QStringLiteral("dir")},
            {QStringLiteral("fresh"), QStringLiteral("Build the tree again even if it is there.")},
        });
    }

    static BmpTree fromOptions(const QCommandLineParser &parser)
    {
        BmpTree tree;
        tree.bmpFiles = std::max(1LL, parser.value(QStringLiteral("files")).toLongLong());
        tree.folders = std::max(1, parser.value(QStringLiteral("folders")).toInt());
        tree.fresh = parser.isSet(QStringLiteral("fresh"));
        tree.root = parser.isSet(QStringLiteral("tree"))
            ? QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(QStringLiteral("tree"))))
            : QStringLiteral("/tmp/zerofold-bench/bmp-%1-%2").arg(tree.bmpFiles).arg(tree.folders);
        return tree;
    }

    QString marker() const { return root + QStringLiteral(".complete"); }

    // Builds the tree unless a finished one is there. False on a write failure.
    bool ensure() const
    {
        if (!fresh && QFile::exists(marker())) {
            std::printf("tree: %lld .bmp files in %d folders, reused from %s\n", bmpFiles, folders,
                        qPrintable(root));
            return true;
        }
        QFile::remove(marker());
        QDir(root).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        qint64 others = 0;
        if (!build(others))
            return false;
        QFile done(marker());
        if (!done.open(QIODevice::WriteOnly))
            return false;
        std::printf("tree: %lld .bmp and %lld other files in %d folders, built under %s in %.1f s\n",
                    bmpFiles, others, folders, qPrintable(root), timer.nsecsElapsed() / 1e9);
        return true;
    }

    struct Found
    {
        double ms = 0;    // wall clock
        double cpuMs = 0; // find's CPU time and ours reading it
        qint64 paths = 0;
    };

    // `find ROOT -name '*.bmp'`, read through a pipe.
    Found timeFind() const
    {
        const CpuTime cpu = CpuTime::now();
        QElapsedTimer timer;
        timer.start();
        QProcess find;
        find.start(QStringLiteral("find"), {root, QStringLiteral("-name"), QStringLiteral("*.bmp")});
        find.waitForFinished(-1);
        const QByteArray out = find.readAllStandardOutput();
        const double ms = timer.nsecsElapsed() / 1e6;
        return {ms, CpuTime::now().msSince(cpu), out.count('\n')};
    }

private:
    bool build(qint64 &others) const
    {
        // Top folders, each with its share of sub-folders; all of them hold files.
        const int tops = std::max(1, int(std::lround(std::sqrt(double(folders)))));
        QList<QByteArray> paths;
        paths.reserve(folders);
        const QByteArray base = QFile::encodeName(root);
        if (!QDir().mkpath(root))
            return false;
        for (int t = 0; t < std::min(tops, folders); ++t) {
            const QByteArray top = base + "/top" + QByteArray::number(t);
            paths << top;
        }
        const int subs = folders - int(paths.size());
        for (int s = 0; s < subs; ++s)
            paths << paths[s % tops] + "/sub" + QByteArray::number(s / tops);
        for (const QByteArray &path : std::as_const(paths))
            if (::mkdir(path.constData(), 0755) != 0)
                return false;

        static const char *const kOthers[] = {"IMG_%lld.jpg", "notes_%lld.txt", "bmp_%lld.png",
                                              "IMG_%lld.bmp.txt"};
        qint64 serial = 0;
        char name[64];
        auto touch = [&](const QByteArray &folder) {
            const QByteArray path = folder + '/' + name;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            ::close(fd);
            return true;
        };
        for (int f = 0; f < folders; ++f) {
            const qint64 here = bmpFiles / folders + (f < bmpFiles % folders ? 1 : 0);
            for (qint64 i = 0; i < here; ++i) {
                std::snprintf(name, sizeof name, "IMG_%lld.bmp", ++serial);
                if (!touch(paths[f]))
                    return false;
                if (serial % 4 == 0) {
                    std::snprintf(name, sizeof name, kOthers[(serial / 4) % 4], serial);
                    if (!touch(paths[f]))
                        return false;
                    ++others;
                }
            }
        }
        return true;
    }
};
