// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/fileid.h"
#include "core/yield.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

#include <sys/stat.h>

// Why a copy was not made. Where the system refused, the error number is
// kept beside it; the words come only at the edge (copyFailureText).
enum class CopyFailure : quint8 {
    None,
    NoName,         // the destination has no file name
    FolderMissing,  // the destination's folder does not exist
    Folder,         // the folder refused the file (error)
    SourceGone,     // the source no longer exists
    Source,         // the source cannot be read (error)
    SourceNotFile,  // the source is not a regular file
    Content,        // reading or writing the content failed (error)
    ShortRead,      // the source ended before its size
    SourceChanged,  // its size or times changed while it was copied, or it was replaced
    SourceWritten,  // another program has it open for writing, or opened it meanwhile
    TargetFolder,   // a folder stands at the destination
    TargetNotFile,  // something other than a file stands there
    TargetIsSource, // the destination is the source itself
    TargetReadOnly, // its owner-write bit is clear
    TargetDenied,   // the running user may not write it
    TargetPlaced,   // a file this copier placed stands there (see `other`)
    TargetAppeared, // a file stands there, and the copy was not to replace one
    TargetUnknown,  // what stands there cannot be looked at (error)
    Replace,        // putting the copy over the file there failed (error)
    Sync,           // the copy could not be saved to disk (error)
    Cancelled,      // stopped part-way
    Trash,          // the file there could not be kept in the Trash (error)
    Journal,        // the run's journal could not be written (error)
};

// What became of one copy.
struct CopyResult
{
    bool ok = true;
    CopyFailure failure = CopyFailure::None;
    int error = 0;  // the system's error number, where one was given
    int other = -1; // TargetPlaced: the tag of the copy that placed it

    static CopyResult success() { return {}; }
    static CopyResult failed(CopyFailure failure, int error = 0, int other = -1)
    {
        return {false, failure, error, other};
    }
};

// The words for a failure ("copy failed: the disk is full"); empty for a
// success.
QString copyFailureText(const CopyResult &result);

// Told by a copy just before it changes what stands at its destination,
// so that a run can say so first and keep what it replaces.
class PlacementWatch
{
public:
    virtual ~PlacementWatch() = default;
    // The copy, whose file `copy` describes, is about to get the
    // destination's name where nothing stands; nullptr: an empty file is
    // about to be made there. 0 to go on, or the error that fails the copy.
    virtual int placing(const struct stat *copy) = 0;
    // The copy is about to replace what stands at `name` in `folder`:
    // 0 once that is kept, or the error that fails the copy and keeps it.
    virtual int replacing(const struct stat &copy, int folder, const QByteArray &name) = 0;
};

// What one copy heeds besides its files.
struct CopyOptions
{
    // Runs between chunks of a large file, and while a copy that replaces
    // a file is put on disk.
    YieldFn yield;
    // Before that wait.
    std::function<void()> syncing;
    // Set from elsewhere to stop between chunks: the copy is dropped.
    const std::atomic_bool *cancel = nullptr;
    // Kept with the placed file's identity and given back as `other` when a
    // later copy finds that file at its destination.
    int tag = -1;
    // False: a file found at the destination is kept and the copy fails,
    // for a copy that was checked to go where nothing stood.
    bool replace = true;
    PlacementWatch *watch = nullptr;
};

// Copies files into place for one run. It keeps what it learns between
// copies: a way of copying the kernel refused for a pair of file systems
// is not tried again, and the identity (device and inode) of every file it
// placed, so that a later copy never replaces one of them, whatever name
// it now has.
//
// Each copy is built in a file beside the destination and given the
// destination's name only when complete, so a failed or killed copy leaves
// no partial file under that name. Where the file system offers files
// without a name, the copy has none until it is linked in, and a killed
// copy leaves nothing at all. A file that stands at the destination is
// replaced only if it is a file its user may write and not the source
// itself; a link there is replaced, never followed. A source that reads
// short or changes while it is copied fails the copy. Holes in a sparse
// source stay holes. The copy gets the source's modification time and
// permission bits (without set-id bits, always writable by its owner; the
// umask applies). A copy that replaces a file is on disk before it does.
// Never throws. Not to be shared between threads: give each its own.
class FileCopier
{
public:
    FileCopier();
    ~FileCopier();
    FileCopier(const FileCopier &) = delete;
    FileCopier &operator=(const FileCopier &) = delete;

    // Copies `source` to `name` in the open folder `folder`, which the
    // caller keeps open (and the same folder) while the copier is in use.
    CopyResult copy(const QString &source, int folder, const QByteArray &name,
                    const CopyOptions &options = {});

    // True when this copier placed the file with this identity; `tag`
    // receives the tag of that copy.
    bool placed(const FileId &id, int *tag = nullptr) const;
    // True when a copy was placed since the last call.
    bool takeWritten();
    // The file the last successful copy placed.
    const struct stat &lastPlaced() const;

    // For tests: build every copy under a temporary name, as on a file
    // system without unnamed files.
    void setUnnamedFiles(bool allowed);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Removes the temporary files and the case probes (empty) that a killed
// run of this program left in the folder: only those whose name says they
// were made on this machine by a process that no longer runs, and that are
// plain files of this user.
// A run calls it once per output folder, before its first copy. Returns
// how many it removed.
int removeAbandonedTemporaries(int folder);

namespace copydetail {
// The name a temporary file of process `pid` on this machine gets.
QByteArray temporaryName(qint64 pid, quint64 sequence);
} // namespace copydetail
