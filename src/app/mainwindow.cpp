// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mainwindow.h"

#include "controller/controller.h"
#include "controller/locations.h"
#include "core/failure.h"
#include "app/contrast.h"
#include "app/listviews.h"
#include "app/pointer.h"
#include "core/paths.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QShowEvent>

namespace {

QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(MainWindow::pixels(left), MainWindow::pixels(top),
                        MainWindow::pixels(width), MainWindow::pixels(height));
}

constexpr int kColumnWidth = 7000;

// Shows its text as given: QProgressBar's format would expand "%p" and the
// like inside file names.
class TextProgressBar : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;
    void setBarText(const QString &text)
    {
        m_text = text;
        update();
    }
    QString text() const override { return m_text; }

private:
    QString m_text;
};

// The text colour of the parts that stay white in every palette: 17:1 on
// white, and about 5:1 for disabled captions, which must still look greyed.
const QColor kInk(0x1a, 0x1a, 0x1a);
const QColor kInkDisabled(0x70, 0x70, 0x70);

// The window's white parts: white backgrounds, dark text, and bevel shades
// worked out from white, over the system's other colours.
QPalette onWhite(QPalette palette)
{
    const QPalette shades(Qt::white);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor ink = group == QPalette::Disabled ? kInkDisabled : kInk;
        for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
            palette.setColor(group, role, Qt::white);
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, ink);
        for (const auto role : {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark,
                                QPalette::Shadow})
            palette.setColor(group, role, shades.color(group, role));
    }
    return palette;
}

// Every role set, so that nothing of the window's white palette leaks in.
QPalette pinned(QPalette palette)
{
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            palette.setColor(g, r, palette.color(g, r));
        }
    return palette;
}

// A push button whose keyboard focus shows as a ring that stands out on
// white (3:1 at least), in the system's highlight colour where it does.
class RingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        const QColor face = palette().color(QPalette::Button);
        QColor ring = palette().color(QPalette::Highlight);
        if (contrastRatio(ring, face) < 3.0)
            ring = palette().color(QPalette::ButtonText);
        QPainter painter(this);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));
    }
};

// Qt shows a plain QWidget as a client area (a "filler" over AT-SPI);
// screen readers look for the window as a frame, also when a small screen
// puts it in a scroll area.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    const auto *area = qobject_cast<QScrollArea *>(widget);
    if (className == QLatin1String("MainWindow")
        || (className == QLatin1String("QScrollArea") && area && qobject_cast<MainWindow *>(area->widget())))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

MainWindow::MainWindow(Controller &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    static const bool accessibleWindow = (QAccessible::installFactory(windowAccessible), true);
    Q_UNUSED(accessibleWindow);
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(pixels(8040), pixels(9825));
    setFont(arialBold(9));
    setAutoFillBackground(true);
    setMouseTracking(true);
    installEventFilter(this);

    createControls();
    describeControls();
    orderControls();
    connectCommands();
    connectState();
}

// Creation order follows the designer's, so the stacking matches.
void MainWindow::createControls()
{
    createFolderBox();
    m_help = makeButton("PushButton8", tr("Help"), 120, 120, 7800, 405, this);
    createFileList();
    createProgressBar();
    m_addFiles = makeButton("PushButton1", tr("Add File(s)"), 120, 3250, 3840, 405, this);
    m_addAll = makeButton("PushButton3", tr("Add All File(s) In Folder"), 4080, 3250, 3840, 405, this);
    m_startRenaming = makeButton("PushButton2", tr("Start Renaming"), 120, 8280, 7800, 405, this);
    m_addZero = makeButton("PushButton4", tr("Add Zero"), 120, 6900, 3840, 405, this);
    m_removeZero = makeButton("PushButton5", tr("Remove Zero"), 4080, 6900, 3840, 405, this);
    createPreview();
    m_loadSamples = makeButton("PushButton7", tr("Load Sample/Example Files"), 4080, 3760, 3840, 405, this);
    m_clearList = makeButton("PushButton9", tr("Clear List"), 120, 3760, 3840, 405, this);
    createOptions();

    for (QWidget *list : {static_cast<QWidget *>(m_files), static_cast<QWidget *>(m_preview)})
        list->setFont(arialBold(9));
    applyPalettes();
}

void MainWindow::createFolderBox()
{
    // The caption labels the folder box: Alt+S moves there, and screen
    // readers announce the box by it.
    m_frame = new QGroupBox(tr("&Save Results To This Folder"), this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    place(m_frame, 120, 7350, 7800, 810);
    m_frame->setAutoFillBackground(true);
    m_frame->setMouseTracking(true);
    m_frame->installEventFilter(this);

    m_outputFolder = new QLineEdit(m_frame);
    m_outputFolder->setObjectName(QStringLiteral("Text1"));
    place(m_outputFolder, 240, 300, 6630, 345);

    m_browse = makeButton("PushButton10", tr("..."), 6960, 300, 600, 345, m_frame);
}

void MainWindow::createFileList()
{
    m_files = new FileListView(m_controller, this);
    m_files->setObjectName(QStringLiteral("ListView1"));
    m_files->setModel(&m_controller.files());
    m_files->setToolTip(
        tr("Drag and drop files here. Double-click item to remove it. Move | line to right and "
           "out of window to reveal full names."));
    place(m_files, 120, 630, 7800, 2535);
}

void MainWindow::createProgressBar()
{
    m_progress = new TextProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(true);
    m_progress->setAlignment(Qt::AlignCenter);
    place(m_progress, 120, 8790, 7800, 405);
    showProgress(m_controller.progressValue(), m_controller.progressText());
}

void MainWindow::createPreview()
{
    m_preview = new ListView(this);
    m_preview->setObjectName(QStringLiteral("ListView2"));
    m_preview->setModel(&m_controller.preview());
    m_preview->setItemDelegate(new PreviewStatusDelegate(m_preview));
    m_preview->setMouseTracking(true);
    m_preview->viewport()->setMouseTracking(true);
    m_preview->viewport()->installEventFilter(this);
    place(m_preview, 120, 4280, 7800, 2535);
}

// The row of options below the progress bar.
void MainWindow::createOptions()
{
    m_inPlace = new QCheckBox(tr("Rename in place"), this);
    m_inPlace->setObjectName(QStringLiteral("CheckBox1"));
    m_inPlace->setFont(arialBold(9));
    m_inPlace->setMouseTracking(true);
    place(m_inPlace, 120, 9300, 2400, 405);
    m_trailingOnly = new QCheckBox(tr("&Trailing numbers only"), this);
    m_trailingOnly->setObjectName(QStringLiteral("TrailingOnly"));
    m_trailingOnly->setMouseTracking(true);
    place(m_trailingOnly, 2640, 9300, 3000, 405);
    m_undo = makeButton("PushButton11", tr("Undo Last Run"), 5760, 9300, 2160, 405, this);
}

// What a screen reader says of each control.
void MainWindow::describeControls()
{
    const struct { QWidget *control; QString name; QString description; } described[] = {
        {m_help, tr("Help"), tr("Explains which file names Zerofold renames.")},
        {m_files, tr("File list"),
         tr("The files to rename. Drop files or folders here; Delete or a double-click removes the "
            "selected file.")},
        {m_addFiles, tr("Add File(s)"), tr("Chooses files to add to the file list.")},
        {m_addAll, tr("Add All File(s) In Folder"),
         tr("Adds every file with one extension from a folder and its sub-folders.")},
        {m_clearList, tr("Clear List"), tr("Removes every file from the file list.")},
        {m_loadSamples, tr("Load Sample/Example Files"), tr("Adds the sample files to the file list.")},
        {m_preview, tr("Preview"),
         tr("Each file's path (From) and the path of its renamed copy (To).")},
        {m_addZero, tr("Add Zero"), tr("Puts one more zero in front of every proposed number.")},
        {m_removeZero, tr("Remove Zero"), tr("Takes one zero away from every proposed number.")},
        {m_frame, tr("Save Results To This Folder"), tr("The folder that receives the renamed copies.")},
        {m_outputFolder, tr("Output folder"), tr("The folder that receives the renamed copies.")},
        {m_browse, tr("Browse for the output folder"), tr("Chooses the output folder in a folder picker.")},
        {m_startRenaming, tr("Start Renaming"),
         tr("Writes a renamed copy of every previewed file into the output folder. The files "
            "themselves are not changed.")},
        {m_progress, tr("Progress"), tr("How far the current task has come.")},
        {m_inPlace, tr("Rename in place"),
         tr("Gives the files their new names where they stand instead of writing renamed copies; the "
            "output folder is not used.")},
        {m_trailingOnly, tr("Trailing numbers only"),
         tr("Finds the common width from the numbers the names end in only, not from every digit of "
            "the path and its folders.")},
        {m_undo, tr("Undo Last Run"),
         tr("Reverses the last run: removes the copies it wrote, brings back the files it replaced, or "
            "gives renamed files their old names. Ctrl+Z.")},
    };
    for (const auto &[control, name, description] : described) {
        control->setAccessibleName(name);
        control->setAccessibleDescription(description);
    }
    // A short caption for a rule that takes a sentence to say.
    m_trailingOnly->setToolTip(m_trailingOnly->accessibleDescription());
}

void MainWindow::orderControls()
{
    // Tab order as designed: list, buttons, preview, output folder; then
    // the options.
    const QList<QWidget *> order = {m_files, m_addFiles, m_addAll, m_startRenaming, m_addZero, m_removeZero,
                                    m_preview, m_loadSamples, m_help, m_clearList, m_outputFolder, m_browse,
                                    m_inPlace, m_trailingOnly, m_undo};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_progress->setFocusPolicy(Qt::NoFocus);
    // Screen readers list the controls in the order of their parent's
    // children. None overlaps another, so raising them in screen order,
    // top to bottom and left to right, changes nothing on screen.
    const QList<QWidget *> onScreen = {m_help, m_files, m_addFiles, m_addAll, m_clearList, m_loadSamples,
                                       m_preview, m_addZero, m_removeZero, m_frame, m_startRenaming,
                                       m_progress, m_inPlace, m_trailingOnly, m_undo};
    for (QWidget *control : onScreen)
        control->raise();
}

// Each control's command.
void MainWindow::connectCommands()
{
    connect(m_addFiles, &QPushButton::clicked, &m_controller, &Controller::addFiles);
    connect(m_addAll, &QPushButton::clicked, &m_controller, &Controller::addAllFilesInFolder);
    connect(m_startRenaming, &QPushButton::clicked, &m_controller, &Controller::startRenaming);
    connect(m_addZero, &QPushButton::clicked, &m_controller, &Controller::addZero);
    connect(m_removeZero, &QPushButton::clicked, &m_controller, &Controller::removeZero);
    connect(m_loadSamples, &QPushButton::clicked, &m_controller, &Controller::loadSampleFiles);
    connect(m_help, &QPushButton::clicked, &m_controller, &Controller::help);
    connect(m_clearList, &QPushButton::clicked, &m_controller, &Controller::clearList);
    connect(m_browse, &QPushButton::clicked, &m_controller, &Controller::browseOutputFolder);
    connect(m_undo, &QPushButton::clicked, &m_controller, &Controller::undoLastRun);
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, [this] {
        if (m_undo->isEnabled())
            m_controller.undoLastRun();
    });
    connect(m_inPlace, &QCheckBox::toggled, &m_controller, &Controller::setInPlace);
    connect(m_outputFolder, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_controller.outputFolder())
            m_controller.outputFolderEdited(text);
    });
    connect(m_trailingOnly, &QCheckBox::toggled, &m_controller, &Controller::setTrailingOnly);
    // Escape stops a run, dropping the file being copied.
    auto *stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stop, &QShortcut::activated, &m_controller, &Controller::cancelRun);
    for (ListView *list : {static_cast<ListView *>(m_files), m_preview})
        connect(list, &ListView::columnsResizedByUser, this,
                [this, list] { m_controller.columnsResized(list->objectName(), list->columnWidths()); });
}

// What the controller reports, shown; and shown once now.
void MainWindow::connectState()
{
    connect(&m_controller, &Controller::inPlaceChanged, this, &MainWindow::showInPlace);
    connect(&m_controller, &Controller::undoAvailableChanged, this, &MainWindow::showStartState);
    connect(&m_controller, &Controller::outputFolderChanged, m_outputFolder, &QLineEdit::setText);
    connect(&m_controller, &Controller::removeZeroEnabledChanged, m_removeZero, &QPushButton::setEnabled);
    connect(&m_controller, &Controller::trailingOnlyChanged, m_trailingOnly, &QCheckBox::setChecked);
    // A close asked for during a run happens once it has ended.
    connect(&m_controller, &Controller::renamingChanged, this, [this](bool running) {
        if (!running && m_closeAfterRun)
            QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
    });
    connect(&m_controller, &Controller::renamingChanged, this, &MainWindow::showStartState);
    connect(&m_controller, &Controller::startWaitingChanged, this, &MainWindow::showStartState);
    connect(&m_controller, &Controller::pointerChanged, this, &MainWindow::showPointer);
    connect(&m_controller, &Controller::progressChanged, this, &MainWindow::showProgress);
    m_removeZero->setEnabled(m_controller.removeZeroEnabled());
    showInPlace(m_controller.inPlace());
    showStartState();
}

// In place, the output folder plays no part: its box is greyed.
void MainWindow::showInPlace(bool inPlace)
{
    m_inPlace->setChecked(inPlace);
    m_outputFolder->setEnabled(!inPlace);
    m_browse->setEnabled(!inPlace);
}

QPushButton *MainWindow::makeButton(const char *name, const QString &caption, int left, int top,
                                    int width, int height, QWidget *parent)
{
    auto *button = new RingButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(arialBold(11.25));
    button->setMouseTracking(true);
    button->installEventFilter(this);
    place(button, left, top, width, height);
    m_buttons << button;
    return button;
}

void MainWindow::startUp()
{
    Guard guard(m_controller.reporter(), Location::FormLoad);
    const QString folder = m_controller.programFolder();
    guard.step(100, [&] { applySkin(); });
    guard.step(104, [&] {
        setWindowTitle(productName());
        setWindowIcon(QIcon(QStringLiteral(":/zerofold.png")));
        m_controller.makeApplicationTitle(productName());
    });
    // Told once the boxes carry the title; the program starts either way.
    m_controller.checkSettingsStore();
    const QString handPointer = folder + QStringLiteral("/HAND-M.CUR");
    bool hasPointer = false;
    guard.step(106, [&] { hasPointer = pathExists(handPointer); });
    if (hasPointer)
        guard.step(108, [&] { m_customPointer = loadPointerFile(handPointer); });
    guard.step(110, [&] { m_controller.checkSampleList(); });
    guard.step(128, [&] { m_controller.setUpColumns(); });
    guard.step(130, [&] { m_files->setColumnWidth(0, pixels(kColumnWidth)); });
    guard.step(136, [&] { m_preview->setColumnWidth(0, pixels(kColumnWidth)); });
    guard.step(138, [&] { m_preview->setColumnWidth(1, pixels(kColumnWidth)); });
    // The widths the user gave the columns last time, over the first start's.
    for (ListView *list : {static_cast<ListView *>(m_files), m_preview})
        list->setColumnWidths(m_controller.columnWidths(list->objectName(), list->model()->columnCount()));
    guard.step(140, [&] { m_controller.loadOutputFolder(); });
    m_controller.loadTrailingOnly();
    m_controller.loadInPlace();
    m_files->setDragPointer(loadPointerFile(folder + QStringLiteral("/drag.ico")));
    showPointer();
}

// The window, the frame, the buttons and the progress bar are white in any
// palette and so take dark text; the lists and the folder box follow the
// system's palette. Under a skin the window and the frame take the system's
// button face and its text colour.
void MainWindow::applyPalettes()
{
    const QPalette system = pinned(QApplication::palette());
    const QPalette white = onWhite(system);
    QPalette surface = white;
    if (m_skinFace) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            surface.setColor(group, QPalette::Window, system.color(group, QPalette::Button));
            surface.setColor(group, QPalette::WindowText, system.color(group, QPalette::ButtonText));
        }
    }
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_frame)})
        widget->setPalette(surface);
    for (QWidget *widget : m_buttons)
        widget->setPalette(white);
    // The bar's text runs over the system's highlight colour, which is often
    // too light for the system's highlighted-text white.
    QPalette bar = white;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor chunk = bar.color(group, QPalette::Highlight);
        bar.setColor(group, QPalette::HighlightedText,
                     contrastRatio(kInk, chunk) > contrastRatio(Qt::white, chunk) ? kInk : Qt::white);
    }
    m_progress->setPalette(bar);
    for (QWidget *widget : {static_cast<QWidget *>(m_files), static_cast<QWidget *>(m_preview),
                            static_cast<QWidget *>(m_outputFolder)})
        widget->setPalette(system);
}

bool MainWindow::event(QEvent *event)
{
    // The system palette changed while the window is open.
    if (event->type() == QEvent::ApplicationPaletteChange && m_progress)
        applyPalettes();
    return QWidget::event(event);
}

void MainWindow::applySkin()
{
    QFile skin(m_controller.programFolder() + QStringLiteral("/x/o.cjs"));
    if (!skin.exists())
        return;
    m_skinFace = true;
    applyPalettes();
    if (!skin.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Failure(skin.errorString());
    setStyleSheet(QString::fromUtf8(skin.readAll()));
    m_skinApplied = true;
}

void MainWindow::showPointer()
{
    switch (m_controller.pointer()) {
    case PointerKind::Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case PointerKind::Custom:
        setCursor(m_customPointer.value_or(QCursor(Qt::ArrowCursor)));
        break;
    case PointerKind::Default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

// A Start that waits for the preview shows so on the button, which takes
// no second press meanwhile; a run disables it.
void MainWindow::showStartState()
{
    const bool waiting = m_controller.isStartWaiting();
    m_startRenaming->setEnabled(!waiting && !m_controller.isRenaming());
    m_startRenaming->setText(waiting ? tr("Waiting for the preview...") : tr("Start Renaming"));
    m_undo->setEnabled(m_controller.undoAvailable() && !m_controller.isRenaming());
    m_inPlace->setEnabled(!m_controller.isRenaming());
}

void MainWindow::showProgress(double value, const QString &text)
{
    m_progress->setValue(qRound(value * 10));
    static_cast<TextProgressBar *>(m_progress)->setBarText(text);
}

// True for a move over the window's or the frame's own surface; moves that
// a child ignored and passed up do not count.
bool MainWindow::overBareSurface(QObject *watched, QEvent *event) const
{
    if (watched != this && watched != m_frame)
        return false;
    if (event->type() != QEvent::MouseMove)
        return true;
    auto *surface = static_cast<QWidget *>(watched);
    return surface->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()) == nullptr;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // On a small screen the window sits in a scroll area, which gets the close.
    if (event->type() == QEvent::Close && watched != this && watched == window()) {
        closeEvent(static_cast<QCloseEvent *>(event));
        return !event->isAccepted();
    }
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (m_buttons.contains(watched))
            m_controller.pointerOverButton();
        else if (watched == m_preview->viewport() || overBareSurface(watched, event))
            m_controller.pointerOverBackground();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeAfterRun && m_controller.isRenaming()) {
        event->ignore();
        return;
    }
    switch (m_controller.closeRequested()) {
    case Controller::Close::Now:
        event->accept();
        break;
    case Controller::Close::AfterRun:
        m_closeAfterRun = true;
        event->ignore();
        break;
    case Controller::Close::No:
        event->ignore();
        break;
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    if (window() != this && !m_watchingFrame) {
        m_watchingFrame = true;
        window()->installEventFilter(this);
    }
    // Inside a scroll area on a small screen the area is what is placed.
    if (!m_centred && !event->spontaneous() && isWindow()) {
        m_centred = true;
        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}
