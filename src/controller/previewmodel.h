#pragma once

#include <QAbstractTableModel>
#include <QString>

#include "plan/padding.h"

#include <vector>


// The From/To preview. Positions in the public operations are 1-based.
class PreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int count() const { return int(m_rows.size()); }
    const PreviewRow &row(int position) const { return m_rows.at(position - 1); }
    const QString &fromText(int position) const { return row(position).from; }
    const QString &toText(int position) const { return row(position).to; }
    const std::vector<PreviewRow> &rows() const { return m_rows; }

    int append(const QString &from, const QString &to);
    // Appends a batch as one insertion.
    void append(std::vector<PreviewRow> rows);
    void setToText(int position, const QString &to);
    // Replaces every To path at once (same count, same order): one change signal.
    void setToTexts(std::vector<QString> toTexts);
    void clear();

    void setHeaderText(int column, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<PreviewRow> m_rows;
    QString m_headers[2];
};
