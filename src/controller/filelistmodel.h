// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/pathlist.h"

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// The file list: one full path per item, in insertion order, duplicates
// allowed. Positions in the public operations are 1-based.
class FileListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_items.size()); }
    QString item(int position) const { return m_items.at(position - 1); }
    const PathList &items() const { return m_items; }

    // Appends one item; returns its position.
    int append(const QString &text);
    // Appends a batch as one insertion.
    void append(const QStringList &texts);
    // The same for files just collected, with whether the folder listing
    // showed each as a plain file (regular, not a link).
    void append(PathList &&files, const std::vector<bool> &plain = {});
    // For each item, whether it was appended as a plain file and nothing
    // has been taken since; then forgets it, so that only the check right
    // after the collecting trusts it. Empty when none is known.
    std::vector<bool> takeListedPlain();
    void setItemText(int position, const QString &text);
    void remove(int position);
    void clear();

    void setHeaderText(const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    PathList m_items;
    // Empty, or one flag per item (see takeListedPlain).
    std::vector<bool> m_plain;
    QString m_header;
};
