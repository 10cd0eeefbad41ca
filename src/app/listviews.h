// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCursor>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableView>

#include <optional>

class Controller;

// Report-style list: uniform rows, one selected item, no grid. A table
// view, since it lays out only the rows it shows: a list of a million
// items stays quick to fill and to scroll.
class ListView : public QTableView
{
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);

    // The column header.
    QHeaderView *header() const { return horizontalHeader(); }

    // 1-based position of the selected item, 0 for none.
    int selectedPosition() const;
    void selectPosition(int position);
    // 1-based position of the item under a point of the viewport, 0 for none.
    int hitTest(const QPoint &viewportPos) const;
    void ensureVisible(int position);

    // Every column's width, in pixels; and the same given back.
    QList<int> columnWidths() const;
    void setColumnWidths(const QList<int> &widths);

signals:
    // The user has dragged a column divider, or fitted a column, and let go.
    void columnsResizedByUser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void columnResized(int column);

    bool m_userResizing = false;
    bool m_resizedByUser = false;
};

// The file list: removal by Delete or double-click, the drag move of item
// texts, and drops of files and folders from outside.
class FileListView : public ListView
{
    Q_OBJECT
public:
    FileListView(Controller &controller, QWidget *parent = nullptr);

    void setDragPointer(std::optional<QCursor> cursor) { m_dragPointer = std::move(cursor); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void showDragPointer(bool dragging);

    Controller &m_controller;
    std::optional<QCursor> m_dragPointer;
};

// Marks preview rows by their status: a sign of its kind and muted text
// for a row the run will not write, the information sign for one that
// replaces a file, muted text for one left as it is.
class PreviewStatusDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
