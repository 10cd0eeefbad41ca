// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Removing, clearing and the drag move of the file list.
#include "controller/dialogs.h"
#include "controller/locations.h"
#include "controller/controller.h"
#include "core/failure.h"

void Controller::removeItem(int position)
{
    if (pointerIsHourglass() || m_files.count() == 0)
        return;
    if (position < 1 || position > m_files.count())
        return;
    m_files.remove(position);
    // The preview follows the list, so a removed file is never copied.
    previewRename();
}

void Controller::clearList()
{
    Guard guard(reporter(), Location::ClearList);
    guard.step(100, [&] {
        if (!pointerIsHourglass())
            m_files.clear();
    });
    guard.step(102, [&] { previewRename(); });
}

void Controller::mousePressedOnList()
{
    m_mouseIsDown = true;
}

void Controller::itemClicked(int position)
{
    if (position < 1 || position > m_files.count())
        return;
    m_dragItem = QPersistentModelIndex(m_files.index(position - 1));
    emit dragPointerChanged(true);
}

int Controller::dragItem() const
{
    return m_dragItem.isValid() ? m_dragItem.row() + 1 : 0;
}

int Controller::mouseMovedOnList(int hitPosition, DragEdge edge)
{
    pointerOverBackground();
    if (!m_mouseIsDown)
        return 0;
    const int drag = dragItem();
    if (drag == 0 || hitPosition < 1 || hitPosition > m_files.count())
        return 0;
    const QString dragged = m_files.item(drag);
    if (dragged == m_files.item(hitPosition))
        return 0;
    m_files.setItemText(drag, m_files.item(hitPosition));
    m_files.setItemText(hitPosition, dragged);
    m_dragMoved = true;
    emit itemSelected(hitPosition);
    m_dragItem = QPersistentModelIndex(m_files.index(hitPosition - 1));
    if (edge == DragEdge::Top && hitPosition >= 2)
        return hitPosition - 1;
    if (edge == DragEdge::Bottom && hitPosition + 1 <= m_files.count())
        return hitPosition + 1;
    return 0;
}

void Controller::mouseReleasedOnList()
{
    m_mouseIsDown = false;
    emit dragPointerChanged(false);
    // Rows follow the list's order once the move is over, not at every step.
    if (m_dragMoved) {
        m_dragMoved = false;
        previewRename();
    }
}
