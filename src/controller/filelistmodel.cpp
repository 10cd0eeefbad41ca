// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controller/filelistmodel.h"

#include <utility>

// Returns the new row's 1-based position; on a list of 3 it inserts at row 3 and returns 4.
int FileListModel::append(const QString &text)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(text);
    // m_plain is either empty (flags unknown) or holds one flag per item. A lone text counts as
    // not plain, which keeps the sizes equal.
    if (!m_plain.empty())
        m_plain.push_back(false);
    endInsertRows();
    return row + 1;
}

void FileListModel::append(const QStringList &texts)
{
    // An empty flag vector means the flags are unknown.
    append(PathList(texts), {});
}

void FileListModel::append(PathList &&texts, const std::vector<bool> &plain)
{
    if (texts.isEmpty())
        return;
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
    // Flags count only when there is exactly one per text; otherwise the given ones are ignored.
    const bool known = plain.size() == size_t(texts.size());
    if (known || !m_plain.empty()) {
        // Existing rows without flags are padded with false. A list of 5 with no flags, given 3
        // known flags, ends with 5 false then the 3 given.
        m_plain.resize(size_t(first), false);
        if (known)
            m_plain.insert(m_plain.end(), plain.begin(), plain.end());
        else
            m_plain.resize(size_t(first + texts.size()), false);
    }
    m_items.append(std::move(texts));
    endInsertRows();
}

std::vector<bool> FileListModel::takeListedPlain()
{
    // Hands the flags out and leaves none, so later appends track flags only when given a full
    // set.
    return std::exchange(m_plain, {});
}

void FileListModel::setItemText(int position, const QString &text)
{
    // Positions are 1-based; row 0 is position 1.
    m_items.replace(position - 1, text);
    if (!m_plain.empty())
        m_plain[size_t(position - 1)] = false;
    const QModelIndex changed = index(position - 1);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole});
}

void FileListModel::remove(int position)
{
    beginRemoveRows(QModelIndex(), position - 1, position - 1);
    m_items.removeAt(position - 1);
    if (!m_plain.empty())
        m_plain.erase(m_plain.begin() + (position - 1));
    endRemoveRows();
}

void FileListModel::clear()
{
    // Clearing an empty list sends no reset to the views.
    if (m_items.isEmpty())
        return;
    beginResetModel();
    m_items.clear();
    m_plain.clear();
    endResetModel();
}

void FileListModel::setHeaderText(const QString &text)
{
    m_header = text;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes, or any with a parent, yield an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    // The tooltip shows the whole path that the view may have cut.
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return m_items.at(index.row());
    return QVariant();
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return m_header;
    return QVariant();
}
