// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Adding files: the file dialog, drops, and every file of a folder tree.
#include "controller/dialogs.h"
#include "controller/locations.h"
#include "controller/controller.h"
#include "core/bytenames.h"
#include "core/failure.h"
#include "core/linesandmore.h"
#include "core/paths.h"
#include "core/settings.h"
#include "folders/collect.h"
#include "folders/folders.h"

#include <QElapsedTimer>

namespace {

// Texts the user reads are made when shown, so that a translation loaded
// at start-up applies.
QString addFilesTitle() { return Controller::tr("Add File(s) - Hold Ctrl to select multiple files"); }
// Qt's spelling of "All Files (*.*)": "*" also takes names without a dot.
QString allFilesFilter() { return Controller::tr("All Files (*)"); }
QString badCharacters() { return Controller::tr("was not added because it has bad characters in the filename."); }
QString extensionPrompt()
{
    return Controller::tr("Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all "
                          "doc files, etc.)");
}
QString pickFolder() { return Controller::tr("Please select folder:"); }
const QString kAllFiles = QStringLiteral("*.*");
// Longest list of refused names one message shows.
constexpr qsizetype kShownLostNames = 20;

QString counted(qsizetype n, const QString &one, const QString &many)
{
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? one : many);
}

// One message for every name refused because its bytes are not text:
// how many, and each one with the bytes shown escaped.
QString lostNamesMessage(const QList<QByteArray> &paths)
{
    qsizetype folders = 0;
    for (const QByteArray &path : paths)
        folders += path.endsWith('/') ? 1 : 0;
    const qsizetype files = paths.size() - folders;
    QStringList counts;
    if (files > 0)
        counts << counted(files, Controller::tr("file"), Controller::tr("files"));
    if (folders > 0)
        counts << counted(folders, Controller::tr("folder"), Controller::tr("folders"));
    QString text = counts.join(Controller::tr(" and "))
        + (paths.size() == 1 ? Controller::tr(" was not added because its name is")
                             : Controller::tr(" were not added because their names are"))
        + Controller::tr(" not valid UTF-8 text (bytes that are not text are shown as \\xNN):\r");
    QStringList shown;
    for (qsizetype i = 0; i < paths.size() && i < kShownLostNames; ++i)
        shown << escapedName(paths.at(i));
    return text + QStringLiteral("\r") + linesAndMore(shown, paths.size());
}

// ".txt" is taken as "txt": the box asks for an extension, and people
// type its dot too. Only one; the setting keeps what was typed.
QString bareExtension(const QString &typed)
{
    return typed.startsWith(QLatin1Char('.')) ? typed.mid(1) : typed;
}

// One message for every folder that could not be listed: how many, and
// the first twenty with the system's reason.
QString unreadableMessage(const QList<UnreadableFolder> &folders)
{
    QString text = folders.size() == 1
        ? Controller::tr("1 folder could not be read; its files were not added:\r")
        : Controller::tr("%1 folders could not be read; their files were not added:\r").arg(folders.size());
    QStringList shown;
    for (qsizetype i = 0; i < folders.size() && i < kShownLostNames; ++i)
        shown << QStringLiteral("%1 (%2)").arg(folders.at(i).path, systemMessage(folders.at(i).error));
    return text + QStringLiteral("\r") + linesAndMore(shown, folders.size());
}

void tellLeftOut(Dialogs &dialogs, const CollectNotes &notes)
{
    if (!notes.lostNames.isEmpty())
        dialogs.message(lostNamesMessage(notes.lostNames));
    if (!notes.unreadable.isEmpty())
        dialogs.message(unreadableMessage(notes.unreadable));
    if (!notes.skippedOutput.isEmpty())
        dialogs.message(Controller::tr("The output folder %1 lies inside a folder that was added. Its files were "
                                       "not added, so that earlier copies never become inputs.")
                            .arg(notes.skippedOutput));
}

// Runs one step under the command's guard, or silently for a drop, which
// is not guarded but must not let a failure out into the window.
template<typename Body>
void runStep(Guard *guard, int number, Body &&body)
{
    if (guard) {
        guard->step(number, std::forward<Body>(body));
        return;
    }
    try {
        body();
    } catch (...) {
    }
}

// Hands rows to the file list in batches, at most one every ~100 ms: each
// insertion makes the views lay the list out again.
class BatchedAppend
{
public:
    explicit BatchedAppend(FileListModel &files) : m_files(files) { m_sinceFlush.start(); }
    ~BatchedAppend() { flush(); }

    void add(PathList &&paths, const std::vector<bool> &plain)
    {
        if (m_pending.isEmpty())
            m_pending = std::move(paths);
        else
            m_pending.append(std::move(paths));
        m_plain.insert(m_plain.end(), plain.begin(), plain.end());
        if (m_sinceFlush.elapsed() >= 100)
            flush();
    }
    void flush()
    {
        m_files.append(std::move(m_pending), m_plain);
        m_pending.clear();
        m_plain.clear();
        m_sinceFlush.restart();
    }

private:
    FileListModel &m_files;
    PathList m_pending;
    std::vector<bool> m_plain;
    QElapsedTimer m_sinceFlush;
};

// Collect hooks that hand the files to the list in batches and run each
// step under the command's guard (or, for a drop, silently), and leave the
// output folder out of the walk.
CollectHooks listHooks(const ReportFn &report, const YieldFn &yield, BatchedAppend &batches, Guard *guard,
                       const QString &outputFolder)
{
    CollectHooks hooks;
    hooks.outputFolder = outputFolder;
    hooks.report = report;
    hooks.yield = yield;
    hooks.threads = Threads::ReadAhead;
    hooks.takeListed = [&batches](PathList &&files, std::vector<bool> &&plain) { batches.add(std::move(files), plain); };
    hooks.step = [guard](int number, const std::function<void()> &body) { runStep(guard, number, body); };
    return hooks;
}

} // namespace

void Controller::addFiles()
{
    Guard guard(reporter(), Location::AddFiles);
    // Steps 100 to 106 set the dialog up; Qt's takes it all in the call.
    QStringList chosen;
    guard.step(108, [&] { chosen = m_dialogs.openFiles(addFilesTitle(), allFilesFilter()); });
    bool cancelled = false;
    guard.step(110, [&] { cancelled = chosen.isEmpty(); });
    // A name the dialog could only show with U+FFFD in it is refused, and
    // so is a look-alike that its text may stand for as well.
    QList<QByteArray> lost;
    if (!cancelled) {
        if (chosen.size() == 1) {
            guard.step(114, [&] {
                lost = lostNamesBehind(chosen.first());
                if (lost.isEmpty())
                    m_files.append(chosen.first());
            });
        } else {
            QStringList accepted;
            for (const QString &path : std::as_const(chosen)) {
                QString f;
                guard.step(130, [&] { f = normalizeSeparators(path); });
                bool unreadable = false;
                guard.step(132, [&] {
                    const QList<QByteArray> behind = lostNamesBehind(f);
                    lost += behind;
                    unreadable = behind.isEmpty() && attributesUnreadable(f);
                    if (!behind.isEmpty())
                        f.clear();
                });
                if (unreadable)
                    guard.step(136, [&] { m_dialogs.message(f + QStringLiteral("\r\r") + badCharacters()); });
                else if (!f.isEmpty())
                    accepted.append(f);
            }
            guard.step(134, [&] { m_files.append(accepted); });
        }
    }
    CollectNotes notes;
    notes.lostNames = std::move(lost);
    tellLeftOut(m_dialogs, notes);
    guard.step(140, [&] { previewRename(); });
}

QString Controller::keptOutOfWalks() const
{
    // Renaming in place writes no output folder: nothing is kept out.
    return m_inPlace ? QString() : m_outputFolder;
}

void Controller::dropPaths(const QStringList &paths)
{
    // The files go in batches: a drop that loads quickly is one insertion.
    BatchedAppend batches(m_files);
    const CollectNotes notes =
        collectPaths(paths, kAllFiles, listHooks(reporter(), m_yield, batches, nullptr, keptOutOfWalks()));
    batches.flush();
    tellLeftOut(m_dialogs, notes);
    previewRename();
}

void Controller::addAllFilesInFolder()
{
    Guard guard(reporter(), Location::AddAllFilesInFolder);
    QString ext;
    guard.step(100, [&] {
        ext = m_dialogs.inputBox(extensionPrompt(),
                                 m_settings.readSetting(QStringLiteral("Extension"), QStringLiteral("*")));
        if (!ext.isEmpty())
            m_settings.writeSetting(QStringLiteral("Extension"), ext);
    });
    bool go = false;
    guard.step(102, [&] { go = !ext.isEmpty(); });
    QString folder;
    if (go) {
        guard.step(104, [&] {
            folder = m_dialogs.browseForFolder(pickFolder(),
                                               m_settings.readSetting(QStringLiteral("LastFolder")));
        });
        guard.step(106, [&] { go = !folder.isEmpty(); });
    }
    CollectNotes notes;
    if (go) {
        guard.step(108, [&] { m_settings.writeSetting(QStringLiteral("LastFolder"), folder); });
        setPointer(PointerKind::Hourglass);
        BatchedAppend batches(m_files);
        notes = collectFolderTree(folder, QStringLiteral("*.") + bareExtension(ext),
                                  listHooks(reporter(), m_yield, batches, &guard, keptOutOfWalks()));
        runStep(&guard, 130, [&] { batches.flush(); });
        setPointer(PointerKind::Default);
    }
    tellLeftOut(m_dialogs, notes);
    guard.step(136, [&] { previewRename(); });
}
