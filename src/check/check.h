// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "folders/fsplatform.h"
#include "plan/plan.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include <sys/stat.h>

// What the run will do with a row, worked out from the file system.
enum class RowStatus : quint8 {
    Unchecked, // not looked at yet
    New,       // nothing stands at To: written
    Replaces,  // a file that is not an input stands at To: replaced
    Unchanged, // To is the row's own From: left alone
    Input,     // To is another listed input: refused
    Clash,     // an earlier row has the same To: refused
    Protected, // a read-only file or something not a file stands at To: refused
    NotAFile,  // From is missing, a folder, a FIFO, a device or hidden: refused
    Unwritable, // To cannot be made: the folder refuses it, or the name is too long
    Chain,     // in place: To is the From of another row, renamed first
    Exists,    // in place: a file that is not an input stands at To: refused, never replaced
};

// Why a row has its status, where there is more than one way to it.
enum class StatusDetail : quint8 {
    None,
    Missing,       // NotAFile: From is gone
    Folder,        // NotAFile: From is a folder
    Special,       // NotAFile: a FIFO, a device, a socket
    Hidden,        // NotAFile: a dot-name
    ReadOnly,      // Protected: the owner-write bit of the file at To is clear
    NotAFileAtTo,  // Protected: a folder or other non-file stands at To
    Denied,        // Protected: the running user may not write the file at To
    FolderDenied,  // Unwritable: the output folder cannot be written or searched
    NameTooLong,   // Unwritable: longer than the output folder's names may be
    LookupFailed,  // Unwritable: To could not be looked at (see `error`)
    NotAgreed,     // Replaces, refused by the run: the file came after the preview the user agreed to
    NoClobber,     // Replaces, refused by the run: it was asked to replace nothing
    OwnFolderDenied, // Unwritable, in place: From's folder cannot be written
    OwnNameTooLong,  // Unwritable, in place: longer than From's folder allows
};

// A row's status as a value: the words come only at the edge.
struct RowCheck
{
    RowStatus status = RowStatus::Unchecked;
    StatusDetail detail = StatusDetail::None;
    // Clash: the earlier row written in this one's place.
    int clashRow = -1;
    // Unwritable: the system's error number.
    int error = 0;
};

// True for the statuses the run writes.
inline bool isWritten(RowStatus status)
{
    return status == RowStatus::New || status == RowStatus::Replaces || status == RowStatus::Chain;
}
// True for the statuses the run refuses and names.
inline bool isRefused(RowStatus status)
{
    return status == RowStatus::Input || status == RowStatus::Clash
        || status == RowStatus::Protected || status == RowStatus::NotAFile
        || status == RowStatus::Unwritable || status == RowStatus::Exists;
}

// The status's stable token ("new", "replaces", ... "not a file"): the same
// in every language, for what reads the CLI's output.
QString statusName(RowStatus status);
// The status in words for the user, translated.
QString statusText(RowStatus status);
// Why a refused row is not written, in words for the user; a clash names
// the From path of the row of `plan` that is written in its place.
QString refusalReason(const RowCheck &check, const Plan &plan);

// Works out the status of the rows of one plan. Building it looks at the
// output folder and at each folder of the inputs once; check() then costs a
// look at the From and one at the To of the row, so the caller can check in
// batches and yield between them. It keeps its own copy of the plan (copies
// share the rows), so the caller may change or drop its plan meanwhile; a
// pass over other zeros begins with refresh(plan).
class RowChecker
{
public:
    // Live: every check looks at the files as they stand, as a run needs
    // just before each copy. Listed: for a preview or a dry run, the output
    // folder and each folder with many rows are read once per pass, so a
    // row costs a lookup instead of two looks at the disk.
    enum class Mode { Live, Listed };

    // What a checker may be given instead of finding it itself.
    struct Setup
    {
        // An open handle of the output folder, as a run holds it: every
        // look at To goes through it. -1: the checker opens the plan's.
        int outputFolder = -1;
        // Tells whether the output folder takes names without regard to
        // case; empty: the real probe.
        fsplatform::CaseProbe caseProbe;
        // Listed: for each listed path of the plan, true when the
        // collecting just before saw it listed as a plain file (regular, not a link), so the
        // first pass takes that instead of reading its folder again. Empty:
        // nothing known.
        std::vector<bool> plainInputs;
    };

    // The plan's listed paths are the inputs, numbered or not.
    explicit RowChecker(const Plan &plan, Mode mode = Mode::Live);
    RowChecker(const Plan &plan, Mode mode, const Setup &setup);
    ~RowChecker();
    RowChecker(const RowChecker &) = delete;
    RowChecker &operator=(const RowChecker &) = delete;

    const Plan &plan() const { return m_plan; }

    // The row's status as the file system stands now (Listed: as it stood
    // when the pass began).
    RowCheck check(int row);
    // All of check() but the look at To: New where check() would look
    // there. For a row found free just before, whose copy finds out for
    // itself that nothing stands at To, since placing it fails wherever
    // anything does.
    RowCheck checkExceptTo(int row);
    // The row's To name, as the last check formed it where it did; valid
    // until the next call on the checker.
    const QString &toName(int row);
    // Begins a new pass: what was read of the folders is read again.
    void refresh();
    // The same over `plan`: the checker's plan with other zeros (the same
    // rows and output folder).
    void refresh(const Plan &plan);
    // Does up to `inputs` inputs' worth of the work the first check of a To
    // that holds a file needs (every input's identity), so that a caller
    // can yield between parts; true once none is left.
    bool prepare(int inputs);
    // True when the output folder takes names without regard to case; its
    // clashes are then found on case-folded names.
    bool caseInsensitive() const;

    // In place: the open folder of the row checked last, valid until the
    // next check; the rename goes through it.
    int fromFolderHandle() const;
    // In place: the directory entry of the From checked last (a link
    // itself, not what it leads to).
    const struct stat *inPlaceSource() const;
    // In place: the rows in the order a run takes them, so that a row
    // whose To is another row's From comes after it.
    std::vector<int> runOrder() const;

private:
    RowCheck check(int row, bool lookAtTo);

    struct Impl;
    class InPlace;
    Plan m_plan;
    std::unique_ptr<InPlace> m_inPlace;
    std::unique_ptr<Impl> d;
};
