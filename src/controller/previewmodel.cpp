// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controller/previewmodel.h"

// Runs inside a model reset because the row count may change; shrink_to_fit drops the capacity a
// longer earlier plan left, e.g. 10000 rows followed by 3.
void PreviewModel::setPlan(Plan plan)
{
    beginResetModel();
    m_plan = std::move(plan);
    m_checks.assign(size_t(m_plan.count()), RowCheck());
    m_checks.shrink_to_fit();
    endResetModel();
}

void PreviewModel::clear()
{
    // An empty preview gets no reset, so attached views are not reset for nothing.
    if (count() == 0)
        return;
    setPlan(Plan());
}

// Zeros, folder and in-place change only column 1 (To); one dataChanged over all rows covers it,
// tooltips included since they quote To.
void PreviewModel::toColumnChanged()
{
    if (count() > 0)
        emit dataChanged(index(0, 1), index(count() - 1, 1), {Qt::DisplayRole, Qt::ToolTipRole});
}

void PreviewModel::addZero()
{
    m_plan.addZero();
    toColumnChanged();
}

void PreviewModel::removeZero()
{
    m_plan.removeZero();
    toColumnChanged();
}

void PreviewModel::setInPlace(bool inPlace)
{
    m_plan.setInPlace(inPlace);
    toColumnChanged();
}

void PreviewModel::setOutputFolder(const QString &folder)
{
    m_plan.setOutputFolder(folder);
    toColumnChanged();
}

// Position is 1-based: position 513 with 512 checks fills rows 512 to 1023 and signals both
// columns of them; position-1 plus the batch size must not pass the row count.
void PreviewModel::setChecks(int position, const std::vector<RowCheck> &checks)
{
    if (checks.empty())
        return;
    std::copy(checks.begin(), checks.end(), m_checks.begin() + (position - 1));
    emit dataChanged(index(position - 1, 0), index(position - 2 + int(checks.size()), 1),
                     {StatusRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

// Column must be 0 or 1, the two entries of m_headers.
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

// Unchecked returns empty before statusText is asked; otherwise only the first character of the
// check's word is capitalised.
QString PreviewModel::statusWord(RowStatus status)
{
    if (status == RowStatus::Unchecked)
        return QString();
    // The check's own word, as a heading.
    QString word = statusText(status);
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

QString PreviewModel::statusDetail(int row) const
{
    const RowCheck &check = m_checks[size_t(row)];
    switch (check.status) {
    case RowStatus::Unchecked:
    case RowStatus::New:
        return QString();
    case RowStatus::Replaces:
        return tr("Replaces the file that stands at To.");
    case RowStatus::Unchanged:
        return tr("To is this file itself: it is left as it is.");
    case RowStatus::Chain:
        return tr("To is the name of another file that is renamed first.");
    default:
        // Every status besides the five above is a refusal, whose reason refusalReason forms from
        // the check and the plan.
        return tr("Not written: %1.").arg(refusalReason(check, m_plan));
    }
}

QString PreviewModel::toolTip(int row) const
{
    const RowStatus status = m_checks[size_t(row)].status;
    // An unchecked row gets only the From/To pair; others get the status word above it and any
    // detail below.
    QString tip = tr("From: %1\nTo: %2").arg(m_plan.from(row), m_plan.to(row));
    // The status word first: the row's sign says the same in a picture.
    if (status != RowStatus::Unchecked)
        tip = statusWord(status) + QLatin1Char('\n') + tip;
    const QString detail = statusDetail(row);
    if (!detail.isEmpty())
        tip += QLatin1Char('\n') + detail;
    return tip;
}

QString PreviewModel::accessibleDescription(int row) const
{
    const RowStatus status = m_checks[size_t(row)].status;
    if (status == RowStatus::Unchecked)
        return QString();
    const QString detail = statusDetail(row);
    // A Replaces row reads as its word, a period, then its sentence; a New row, with no detail,
    // ends at the period.
    return statusWord(status) + (detail.isEmpty() ? QStringLiteral(".") : QStringLiteral(". ") + detail);
}

QVariant PreviewModel::data(const QModelIndex &index, int role) const
{
    // Indexes out of range, with a parent, or from another model are turned away, so row is within
    // m_checks and the plan below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Column 0 is From, column 1 is To; EditRole gives the same text as DisplayRole.
        return index.column() == 0 ? QVariant(m_plan.from(row)) : QVariant(m_plan.to(row));
    case Qt::ToolTipRole:
        return toolTip(row);
    case Qt::AccessibleDescriptionRole:
        return accessibleDescription(row);
    case StatusRole:
        return int(m_checks[size_t(row)].status);
    default:
        return QVariant();
    }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the two horizontal headers have text; vertical headers and other roles return an empty
    // QVariant.
    if (orientation == Qt::Horizontal && section >= 0 && section < 2 && role == Qt::DisplayRole)
        return m_headers[section];
    return QVariant();
}
