#include "controller/previewmodel.h"

#include <iterator>

int PreviewModel::append(const QString &from, const QString &to)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back({from, to});
    endInsertRows();
    return row + 1;
}

void PreviewModel::append(std::vector<PreviewRow> rows)
{
    if (rows.empty())
        return;
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    if (m_rows.empty())
        m_rows = std::move(rows);
    else
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
    endInsertRows();
}

void PreviewModel::setToText(int position, const QString &to)
{
    m_rows[position - 1].to = to;
    const QModelIndex changed = index(position - 1, 1);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void PreviewModel::setToTexts(std::vector<QString> toTexts)
{
    Q_ASSERT(toTexts.size() == m_rows.size());
    if (m_rows.empty())
        return;
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].to = std::move(toTexts[i]);
    emit dataChanged(index(0, 1), index(count() - 1, 1), {Qt::DisplayRole});
}

void PreviewModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

void PreviewModel::setHeaderText(int column, const QString &text)
{
    m_headers[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int PreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int PreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PreviewModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const PreviewRow &r = m_rows[size_t(index.row())];
    return index.column() == 0 ? r.from : r.to;
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < 2 && role == Qt::DisplayRole)
        return m_headers[section];
    return QVariant();
}
