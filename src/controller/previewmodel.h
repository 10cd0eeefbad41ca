// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "check/check.h"
#include "plan/plan.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// The From/To preview: a view of the rename plan with each row's status.
// To texts are formed only for the rows a view asks for. Positions in the
// public operations are 1-based.
class PreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The row's RowStatus, as an int.
    static constexpr int StatusRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int count() const { return m_plan.count(); }
    const Plan &plan() const { return m_plan; }
    QString fromText(int position) const { return m_plan.from(position - 1); }
    QString toText(int position) const { return m_plan.to(position - 1); }
    RowCheck check(int position) const { return m_checks[size_t(position - 1)]; }

    // A new plan: every row unchecked.
    void setPlan(Plan plan);
    void clear();

    // Each changes every To at once; the views get one change.
    void addZero();
    void removeZero();
    void setOutputFolder(const QString &folder);
    void setInPlace(bool inPlace);

    // Statuses of the rows from `position` on, as one change.
    void setChecks(int position, const std::vector<RowCheck> &checks);

    void setHeaderText(int column, const QString &text);

    // The status as the window names it ("Clash", "Protected", ...); empty
    // for a row not checked yet.
    static QString statusWord(RowStatus status);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void toColumnChanged();
    QString toolTip(int row) const;
    // What the row's status means for it, in a sentence; empty for new rows.
    QString statusDetail(int row) const;
    // The status and its meaning: what a screen reader says of each cell.
    QString accessibleDescription(int row) const;

    Plan m_plan;
    std::vector<RowCheck> m_checks;
    QString m_headers[2];
};
