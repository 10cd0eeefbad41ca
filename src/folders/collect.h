// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/failure.h"
#include "core/yield.h"
#include "folders/folders.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What collecting left out and has to be named to the user.
struct CollectNotes
{
    // Names whose bytes are not text (folders end in a separator).
    QList<QByteArray> lostNames;
    // Folders that could not be listed, their files left out.
    QList<UnreadableFolder> unreadable;
    // Files of the folders left out for the "~" their names start with (as
    // office lock files do), which is said only on request.
    QStringList tildeFiles;
    // The output folder as the walk met it inside a walked folder and left
    // it out; "" when it did not.
    QString skippedOutput;
};

struct CollectHooks
{
    // Failures of the walk's own guarded steps.
    ReportFn report;
    YieldFn yield;
    // Takes the files found, in list order, a batch at a time.
    std::function<void(PathList &&files)> take;
    // When set, takes each batch instead of `take`, with whether the folder
    // listing showed each file as a plain file (regular, not a link): a
    // check right after the collecting need not look at those again. Files
    // named as such are not tested and count as not shown.
    std::function<void(PathList &&files, std::vector<bool> &&plain)> takeListed;
    // Runs one numbered step of loading a folder tree: 114 setting it up,
    // 116 the walk, 122 listing one folder's files, 130 handing them on,
    // 132 yielding. Without it a step just runs, and a folder whose files
    // cannot be listed is noted as unreadable.
    std::function<void(int number, const std::function<void()> &body)> step;
    // Whether helper threads read the folders, and work out their files,
    // ahead of the walk.
    Threads threads = Threads::None;
    // The output folder: met inside a walked folder, it is left out, so
    // that the copies of an earlier run never come back as inputs.
    QString outputFolder;
};

// Collects `paths` as a drop onto the list does, and zerofold-cli with
// them: a file as it is (untested), a folder as every file matching
// `pattern` in it and its sub-folders, its own files first, then breadth
// first. A folder met twice is taken once, and so is a file: by its place,
// its folder and name, so that one reached again through "..", a linked
// folder or a folder also given is taken where it was met first. Names
// that are not text and folders that cannot be listed are left out and
// returned.
CollectNotes collectPaths(const QStringList &paths, const QString &pattern, const CollectHooks &hooks);

// "Add All File(s) In Folder": the files of `folder`'s tree alone, as
// collectPaths takes a folder.
CollectNotes collectFolderTree(const QString &folder, const QString &pattern, const CollectHooks &hooks);
