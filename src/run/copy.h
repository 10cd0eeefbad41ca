#pragma once

#include "core/yield.h"

#include <QString>

#include <utility>

// What became of one copy: ok, or why the file could not be written.
struct CopyResult
{
    bool ok = true;
    QString reason;

    static CopyResult success() { return {}; }
    static CopyResult failure(QString why) { return {false, std::move(why)}; }
};

// Copies `source` to `destination`, replacing a file that stands there. The
// copy goes to a temporary file beside the destination first and is renamed
// over it only when complete, so a failed or interrupted copy leaves the old
// file as it was and no partial file behind. Uses the fastest way the file
// systems allow (clone, in-kernel copy, then read/write). `yield` runs
// between chunks of a large file. Never throws.
CopyResult copyFileReplacing(const QString &source, const QString &destination,
                             const YieldFn &yield = {});

// The checks the rename run makes before a copy: both paths non-blank, the
// source an existing file, the destination's folder an existing folder.
// Separators are normalised first.
CopyResult copyFileChecked(const QString &source, const QString &destination,
                           const YieldFn &yield = {});

#ifdef Q_OS_LINUX
namespace copydetail {
// `unnamedTemporary`: the copy is built in a file without a name
// (O_TMPFILE), so even a killed program leaves nothing behind, and named
// only once complete. Without it, or where the file system lacks it, a
// named temporary file is used and removed on failure.
CopyResult copyFileReplacing(const QString &source, const QString &destination,
                             const YieldFn &yield, bool unnamedTemporary);
} // namespace copydetail
#endif
