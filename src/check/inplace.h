// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The statuses of a plan renamed in place: each To in its From's folder.

#include "check/check.h"
#include "core/fd.h"

#include <QHash>
#include <QString>

#include <vector>

class RowChecker::InPlace
{
public:
    explicit InPlace(const Plan &plan);

    RowCheck check(int row);
    int folderHandle() const { return m_folder.get(); }
    std::vector<int> order() const;

private:
    // A name in a folder, as one text: the folder's text ends in its
    // separator, so it cannot run into the name.
    QString key(int row, QStringView name) const;
    // True when the row is to be renamed, as far as the plan tells.
    bool moves(int row) const;
    void enterFolder(int row);

    const Plan &m_plan;
    // Each From by its key, and the first row of each To.
    QHash<QString, int> m_fromRow;
    QHash<QString, int> m_firstTo;
    std::vector<QString> m_toNames;
    // The folder of the last row looked at.
    QString m_folderText;
    bool m_folderKnown = false;
    UniqueFd m_folder;
    int m_folderError = 0;
    long m_nameMax = 255;
};
