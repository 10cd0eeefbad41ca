// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/yield.h"

#include <QString>

#include <memory>
#include <utility>

// What became of one copy: ok, or why the file could not be written.
struct CopyResult
{
    bool ok = true;
    QString reason;

    static CopyResult success() { return {}; }
    static CopyResult failure(QString why) { return {false, std::move(why)}; }
};

// Copies files into place for one run. It keeps what it learns between
// copies: the destination folder stays open, and a way of copying the
// kernel refused for a pair of file systems is not tried again.
//
// Each copy is built in a file beside the destination and given the
// destination's name only when complete, so a failed or killed copy leaves
// no partial file under that name. Where the file system offers files
// without a name, the copy has none until it is linked in, and a killed
// copy leaves nothing at all. A file that stands at the destination is
// replaced only if it is a writable file and not the source itself. Holes
// in a sparse source stay holes. The copy gets the source's modification
// time and permission bits (without set-id bits, always writable by its
// owner; the umask applies). `yield` runs between chunks of a large file.
// Never throws. Not to be shared between threads: give each its own.
class FileCopier
{
public:
    FileCopier();
    ~FileCopier();
    FileCopier(const FileCopier &) = delete;
    FileCopier &operator=(const FileCopier &) = delete;

    CopyResult copy(const QString &source, const QString &destination, const YieldFn &yield = {});

    // For tests: build every copy under a temporary name, as on a file
    // system without unnamed files.
    void setUnnamedFiles(bool allowed);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Removes the temporary files that a killed run of this program left in
// `folder`: only those whose name says they were made on this machine by a
// process that no longer runs, and that are plain files of this user.
// A run calls it once per output folder, before its first copy. Returns
// how many it removed.
int removeAbandonedTemporaries(const QString &folder);

// One copy with a copier of its own.
CopyResult copyFileReplacing(const QString &source, const QString &destination,
                             const YieldFn &yield = {});

// As copyFileReplacing, after refusing blank paths; separators are
// normalised first.
CopyResult copyFileChecked(const QString &source, const QString &destination,
                           const YieldFn &yield = {});

#ifdef Q_OS_LINUX
namespace copydetail {
// The name a temporary file of process `pid` on this machine gets.
QByteArray temporaryName(qint64 pid, quint64 sequence);
} // namespace copydetail
#endif
