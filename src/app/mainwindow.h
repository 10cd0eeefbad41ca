// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCursor>
#include <QWidget>

#include <optional>

class Controller;
class FileListView;
class ListView;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The one working window. It lays out the controls, turns their events into
// controller calls, and shows what the controller reports back.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(Controller &controller, QWidget *parent = nullptr);

    // Everything that runs before the window first shows.
    void startUp();

    // A layout position in twips (15 to a pixel at 96 dpi).
    static int pixels(int twips) { return (twips + 7) / 15; }
    static QString productName() { return QStringLiteral("Zerofold"); }

    bool skinApplied() const { return m_skinApplied; }
    bool hasCustomPointer() const { return m_customPointer.has_value(); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The parts of building the window.
    void createControls();
    void createFolderBox();
    void createFileList();
    void createProgressBar();
    void createPreview();
    void createOptions();
    void describeControls();
    void orderControls();
    void connectCommands();
    void connectState();
    QPushButton *makeButton(const char *name, const QString &caption, int left, int top,
                            int width, int height, QWidget *parent);
    void applyPalettes();
    void applySkin();
    bool overBareSurface(QObject *watched, QEvent *event) const;
    void showPointer();
    void showProgress(double value, const QString &text);
    void showStartState();
    void showInPlace(bool inPlace);

    Controller &m_controller;
    QGroupBox *m_frame = nullptr;
    QLineEdit *m_outputFolder = nullptr;
    FileListView *m_files = nullptr;
    ListView *m_preview = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_startRenaming = nullptr;
    QPushButton *m_removeZero = nullptr;
    QCheckBox *m_trailingOnly = nullptr;
    QCheckBox *m_inPlace = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_addFiles = nullptr;
    QPushButton *m_addAll = nullptr;
    QPushButton *m_addZero = nullptr;
    QPushButton *m_loadSamples = nullptr;
    QPushButton *m_clearList = nullptr;
    QList<QPushButton *> m_buttons;
    std::optional<QCursor> m_customPointer;
    bool m_skinApplied = false;
    bool m_skinFace = false;
    bool m_centred = false;
    bool m_closeAfterRun = false;
    bool m_watchingFrame = false;
};
