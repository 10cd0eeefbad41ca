// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/listviews.h"

#include "controller/controller.h"
#include "controller/previewmodel.h"
#include "app/contrast.h"
#include "app/statusicons.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Collects the local file paths among the dragged URLs and skips the others. A null payload, or
// one without URLs, gives an empty list, which the drag handlers below treat as nothing to drop.
QStringList localPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

} // namespace

ListView::ListView(QWidget *parent) : QTableView(parent)
{
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the list for the next control, as in any list.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row one line high: nothing is measured row by row.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // Two pixels over the font height; changeEvent repeats this when the font changes.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    header()->setHighlightSections(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Paths are cut in the middle: the folder's start and the whole file
    // name, the part that changes, stay in view.
    setTextElideMode(Qt::ElideMiddle);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // Watching the header's viewport tells a resize the user makes with the mouse apart from one
    // the code makes, and columnResized relies on that.
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionResized, this, &ListView::columnResized);
}

bool ListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == header()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            // A double-click on a divider fits the column, so it counts as a user resize too.
            m_userResizing = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_userResizing = false;
            // Told once at the end of a drag, not at every step of it.
            if (std::exchange(m_resizedByUser, false))
                emit columnsResizedByUser();
        }
    }
    return QTableView::eventFilter(watched, event);
}

// When the user narrows or fits an earlier column, the last one takes the
// room left in view, so that both show, cut in the middle, without scrolling.
void ListView::columnResized(int column)
{
    // Any resize during a press is remembered, so the release emits columnsResizedByUser once.
    if (m_userResizing)
        m_resizedByUser = true;
    const int last = header()->count() - 1;
    // Resizes made by code, and the last column's own resize, stop here. resizeSection below fires
    // this slot again for the last column, and this check ends that round.
    if (!m_userResizing || column >= last)
        return;
    int others = 0;
    for (int i = 0; i < last; ++i)
        others += header()->sectionSize(i);
    // Example: a 600-pixel viewport with a 200-pixel first column of two gives room = 400, and the
    // last column becomes 400 wide. If the other columns already fill the viewport, room falls
    // below the minimum and nothing changes.
    const int room = viewport()->width() - others;
    if (room >= header()->minimumSectionSize())
        header()->resizeSection(last, room);
}

QList<int> ListView::columnWidths() const
{
    QList<int> widths;
    for (int column = 0; column < header()->count(); ++column)
        widths << header()->sectionSize(column);
    return widths;
}

void ListView::setColumnWidths(const QList<int> &widths)
{
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidth(column, widths[column]);
}

int ListView::selectedPosition() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    // Row 0 is position 1, which leaves 0 free to mean no selection.
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void ListView::selectPosition(int position)
{
    // Positions are 1-based; position - 1 turns one into a model row.
    const QModelIndex index = model()->index(position - 1, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                 | QItemSelectionModel::Rows);
}

int ListView::hitTest(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() + 1 : 0;
}

void ListView::ensureVisible(int position)
{
    scrollTo(model()->index(position - 1, 0));
}

FileListView::FileListView(Controller &controller, QWidget *parent) : ListView(parent), m_controller(controller)
{
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Pressing and moving an item never starts an outgoing drag.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setMouseTracking(true);
    // The controller chooses the selected item by its 1-based position through this signal.
    connect(&m_controller, &Controller::itemSelected, this, &ListView::selectPosition);
    connect(&m_controller, &Controller::dragPointerChanged, this, &FileListView::showDragPointer);
}

void FileListView::showDragPointer(bool dragging)
{
    // Without its own pointer the list shows the window's, hourglass included.
    if (dragging)
        viewport()->setCursor(m_dragPointer.value_or(QCursor(Qt::DragMoveCursor)));
    else
        viewport()->unsetCursor();
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    // Delete removes the selected item, and the key still goes on to the base class.
    if (event->key() == Qt::Key_Delete)
        m_controller.removeItem(selectedPosition());
    ListView::keyPressEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The event is accepted and not passed on, so the base class does no double-click handling of
    // its own.
    m_controller.removeItem(selectedPosition());
    event->accept();
}

void FileListView::mousePressEvent(QMouseEvent *event)
{
    // The base class runs first, so the selection read below already reflects this press.
    ListView::mousePressEvent(event);
    m_controller.mousePressedOnList();
    const int hit = hitTest(event->position().toPoint());
    if (hit > 0)
        m_controller.itemClicked(selectedPosition() > 0 ? selectedPosition() : hit);
}

void FileListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Scroll when the pointer is within a row of the list's own edges.
    const int rowHeight = std::max(1, sizeHintForRow(0));
    DragEdge edge = DragEdge::None;
    if (pos.y() < rowHeight)
        edge = DragEdge::Top;
    else if (pos.y() > viewport()->height() - rowHeight)
        edge = DragEdge::Bottom;
    // The controller returns the 1-based position to scroll into view, or 0 or less to stay put.
    const int scrollTo = m_controller.mouseMovedOnList(hitTest(pos), edge);
    if (scrollTo > 0)
        ensureVisible(scrollTo);
    event->accept();
}

void FileListView::mouseReleaseEvent(QMouseEvent *event)
{
    ListView::mouseReleaseEvent(event);
    m_controller.mouseReleasedOnList();
}

void FileListView::dragEnterEvent(QDragEnterEvent *event)
{
    // The controller decides; it is told only whether the drag carries any local path.
    if (m_controller.acceptsDrop(!localPaths(event->mimeData()).isEmpty()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_controller.acceptsDrop(!localPaths(event->mimeData()).isEmpty()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dropEvent(QDropEvent *event)
{
    const QStringList paths = localPaths(event->mimeData());
    // A drop with no local path is refused, and the controller is not told of it.
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_controller.dropPaths(paths);
}

namespace {

// The text colour moved towards the background as far as it still reads
// (4.5:1), so muted rows stay legible in any palette.
QColor mutedText(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    // Starts halfway towards the background and moves back towards the text colour in 0.05 steps.
    // It returns the first mix that reaches the contrast threshold against the base, and falls
    // back to the plain text colour when none does.
    for (double toward = 0.5; toward > 0.0; toward -= 0.05) {
        const QColor mixed = QColor::fromRgbF(text.redF() + (base.redF() - text.redF()) * toward,
                                              text.greenF() + (base.greenF() - text.greenF()) * toward,
                                              text.blueF() + (base.blueF() - text.blueF()) * toward);
        if (contrastRatio(mixed, base) >= 4.6)
            return mixed;
    }
    return text;
}

} // namespace

void PreviewStatusDelegate::initStyleOption(QStyleOptionViewItem *option,
                                            const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The status comes from the model's StatusRole as an integer, cast to RowStatus.
    const auto status = RowStatus(index.data(PreviewModel::StatusRole).toInt());
    const bool refused = isRefused(status);
    if (refused || status == RowStatus::Unchanged)
        option->palette.setColor(QPalette::Text, mutedText(option->palette));
    // Only the first column gets a sign, and only for refused rows and rows that replace a file;
    // the muted text above applies to every column.
    if (index.column() != 0 || !(refused || status == RowStatus::Replaces))
        return;
    const QStyle *style = option->widget ? option->widget->style() : nullptr;
    // Without a widget there is no style to draw the sign, so the row keeps only its muted text.
    if (!style)
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = refused ? refusalIcon(status) : style->standardIcon(QStyle::SP_MessageBoxInformation);
    // The sign is two pixels smaller than the font height, so it fits inside the row height
    // ListView sets, which is the font height plus two.
    const int side = option->fontMetrics.height() - 2;
    option->decorationSize = QSize(side, side);
}

void ListView::changeEvent(QEvent *event)
{
    // Rows follow the font, which the window sets after construction.
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    QTableView::changeEvent(event);
}
