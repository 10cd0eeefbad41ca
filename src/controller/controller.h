// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controller/filelistmodel.h"
#include "controller/previewmodel.h"
#include "core/failure.h"
#include "core/yield.h"

#include <QObject>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class Dialogs;
class RowChecker;
struct RunSetup;
class Settings;

// The window's mouse-pointer kind, which doubles as the busy flag.
enum class PointerKind { Default = 0, Hourglass = 11, Custom = 99 };

// Where the pointer is during a drag move over the file list.
enum class DragEdge { None, Top, Bottom };

// The commands the window offers and the state it shows: the two list
// models, the pointer, the progress, the guarded steps and the dialogs. The
// window turns events into calls here and signals from here into widget
// changes; nothing in here needs a widget. The work itself is done by the
// stages below (folders, plan, check, run, samples).
class Controller : public QObject
{
    Q_OBJECT
public:
    // Long commands let the event loop run between their items.
    Controller(Dialogs &dialogs, Settings &settings, QString programFolder, QObject *parent = nullptr);
    // They call `yield` instead (empty: nothing).
    Controller(Dialogs &dialogs, Settings &settings, QString programFolder, YieldFn yield,
               QObject *parent = nullptr);
    ~Controller() override;

    FileListModel &files() { return m_files; }
    PreviewModel &preview() { return m_preview; }
    Dialogs &dialogs() { return m_dialogs; }
    Settings &settings() { return m_settings; }
    const QString &programFolder() const { return m_programFolder; }
    // Error reports of guarded steps go to the dialog seam.
    ReportFn reporter() const;

    PointerKind pointer() const { return m_pointer; }
    // A command is under way: the pointer is the hourglass.
    bool pointerIsHourglass() const { return m_pointer == PointerKind::Hourglass; }
    void setPointer(PointerKind kind);
    // Hover feedback: never replaces the hourglass.
    void pointerOverButton();
    void pointerOverBackground();

    bool removeZeroEnabled() const { return m_removeZeroEnabled; }
    QString applicationTitle() const { return m_applicationTitle; }

    double progressValue() const { return m_progressValue; }
    QString progressText() const { return m_progressText; }
    void setProgress(double value, const QString &text);
    bool isRenaming() const { return m_renaming; }
    // True while a Start waits for the preview to be made.
    bool isStartWaiting() const { return m_startWaiting; }
    // True when the preview's plan and the status of each of its rows are
    // made for the list and the output folder as they stand.
    bool isPreviewReady() const { return m_previewReady; }
    // Escape during a run: stop now; the file being copied is dropped
    // with nothing of it left, and the run then says how far it came. Escape while a
    // Start waits for the preview: the run does not start.
    void cancelRun();
    // Closing the window. During a run it asks first; on Yes the run stops
    // as for cancelRun(), and the window closes once the run has ended
    // (renamingChanged(false)).
    enum class Close { Now, AfterRun, No };
    Close closeRequested();

    // The width counts only the numbers the names end in, not every
    // digit of the path. Remembered; a change makes the preview anew.
    bool trailingOnly() const { return m_trailingOnly; }
    void setTrailingOnly(bool on);
    void loadTrailingOnly();

    QString outputFolder() const { return m_outputFolder; }
    // The box's change handler: every change is remembered at once.
    void outputFolderEdited(const QString &text);

    // "Rename in place": the files get their new names where they stand,
    // and the output folder plays no part. Remembered with the settings.
    bool inPlace() const { return m_inPlace; }
    void setInPlace(bool inPlace);
    void loadInPlace();

    // Where the runs' journals are kept.
    const QString &runsFolder() const { return m_runsFolder; }
    // What each run is given besides its plan, its mode and the journals'
    // folder; tests put their seams here.
    RunSetup &runSetup() { return *m_runSetup; }
    // True when the last run can be undone.
    bool undoAvailable() const { return m_undoAvailable; }

    // Start-up pieces the window runs inside its guarded start-up.
    void makeApplicationTitle(const QString &productName);
    void checkSampleList();
    void setUpColumns();
    // The widths, in pixels, the user last gave the columns of a list (its
    // object name), one per column; empty when none are kept or what is
    // kept does not fit the list, and the start-up widths hold.
    QList<int> columnWidths(const QString &list, int columns) const;
    // The user has resized the columns of a list: kept for the next start.
    void columnsResized(const QString &list, const QList<int> &widths);
    void loadOutputFolder();
    // One message when the settings store cannot be read or written.
    void checkSettingsStore();

    // Commands.
    void previewRename();
    void addZero();
    void removeZero();
    void clearList();
    void browseOutputFolder();
    void help();
    void addFiles();
    void addAllFilesInFolder();
    void startRenaming();
    // "Undo Last Run": asks, then reverses what the last run did.
    void undoLastRun();
    void loadSampleFiles();

    // File list events.
    void removeItem(int position); // Delete key or double-click on the selected item
    bool acceptsDrop(bool hasLocalFiles) const { return hasLocalFiles; }
    void dropPaths(const QStringList &paths);
    void mousePressedOnList();
    void itemClicked(int position);
    // One drag step over the item at `hitPosition` (0 for none). Returns the
    // position to scroll into view, or 0.
    int mouseMovedOnList(int hitPosition, DragEdge edge);
    void mouseReleasedOnList();
    int dragItem() const;
    bool isDragging() const { return m_mouseIsDown; }

signals:
    void pointerChanged(PointerKind kind);
    void removeZeroEnabledChanged(bool enabled);
    void progressChanged(double value, const QString &text);
    void outputFolderChanged(const QString &text);
    void itemSelected(int position);
    void dragPointerChanged(bool dragging);
    void renamingChanged(bool running);
    void startWaitingChanged(bool waiting);
    void trailingOnlyChanged(bool on);
    void inPlaceChanged(bool inPlace);
    void undoAvailableChanged(bool available);

private:
    // Inputs looked at between two yields while a check is prepared.
    static constexpr int kPrepareBatch = 4096;

    void setRemoveZeroEnabled(bool enabled);
    void setOutputFolder(const QString &text);
    // The folder a walk leaves out: the output folder, whose copies must
    // never become inputs.
    QString keptOutOfWalks() const;
    // "Add Zero" (add) and "Remove Zero".
    void adjustZeros(bool add);
    // Builds the preview's plan from the list; it adds no zero of its own,
    // though its error report names it autoAddZero. False when a newer
    // refresh took over while it yielded.
    bool buildPlan(quint64 generation);
    // Works out every row's status again, in batches that yield; a newer
    // call (from an event handled while yielding) takes over. `known`: the
    // statuses already known, one per row (Unchecked: to be looked at);
    // empty: none.
    void checkRows(bool newChecker, const std::vector<RowCheck> &known = {});
    // The preview is about to change: checks under way are dropped.
    void previewChanging();
    // The preview is complete; a Start that waited for it runs now.
    void previewSettled();
    void setStartWaiting(bool waiting);
    // The run of startRenaming(); true when it reached the files. `known`:
    // what the run tells of each row's status now, where the preview has
    // not changed meanwhile.
    bool renameRows(std::vector<RowCheck> &known);
    // Asks before a run replaces files or renames in place; true to go on.
    bool agreesToRun(const std::vector<bool> &replaces, bool keepsReplaced);
    void updateUndoAvailable();

    Dialogs &m_dialogs;
    Settings &m_settings;
    QString m_programFolder;
    EventLoopYield m_eventLoop;
    YieldFn m_yield;

    FileListModel m_files;
    PreviewModel m_preview;

    PointerKind m_pointer = PointerKind::Default;
    bool m_removeZeroEnabled = true;
    QString m_applicationTitle;
    QString m_outputFolder;
    bool m_trailingOnly = false;
    double m_progressValue = 0.0;
    QString m_progressText = tr("Progress Bar");
    bool m_renaming = false;
    bool m_inPlace = false;
    bool m_undoAvailable = false;
    QString m_runsFolder;
    std::unique_ptr<RunSetup> m_runSetup;
    bool m_startWaiting = false;
    bool m_previewReady = true;
    std::atomic_bool m_cancelRun = false;

    std::unique_ptr<RowChecker> m_checker;
    quint64 m_checkGeneration = 0;
    quint64 m_previewGeneration = 0;

    bool m_mouseIsDown = false;
    bool m_dragMoved = false;
    QPersistentModelIndex m_dragItem;
};
