// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/pathlist.h"
#include "core/paths.h"
#include "core/yield.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The rename plan: one row per listed path whose base name ends in a number,
// in list order. A row keeps which listed path it is (the texts are the
// list's own, shared) and where the number sits in its name; the output
// folder, the common width and the zeros added or taken away are kept once
// for the whole plan, so a To text is formed only when it is shown, checked
// or copied, and "Add Zero", "Remove Zero" and a new output folder cost the
// same for ten rows or a million.
// Copies share the rows, so a run can keep the plan as it stood at its start.

// How the common width is found.
enum class WidthRule {
    // Every digit before the last "." of each path, its folders' included:
    // "2024/Scan1.jpg" and "2024/Scan12.jpg" give Scan000001.jpg. The rule
    // of old, which stored settings and scripts rely on.
    WholePath,
    // Only the number each name ends in: Scan01.jpg, Scan12.jpg.
    TrailingOnly,
};

class Plan
{
public:
    Plan() = default;
    // The padding over `paths` in one pass: the common width and a row for
    // each numbered name, with To paths in `outputFolder`. `yield` runs
    // every few thousand paths.
    Plan(PathList paths, const QString &outputFolder, const YieldFn &yield = {},
         WidthRule rule = WidthRule::WholePath);
    Plan(const QStringList &paths, const QString &outputFolder, QChar sep = nativeSeparator(),
         const YieldFn &yield = {}, WidthRule rule = WidthRule::WholePath);

    int count() const { return m_data ? int(m_data->rows.size()) : 0; }
    bool isEmpty() const { return count() == 0; }
    // Rows are 0-based here, as in every stage.
    QString from(int row) const { return m_data->paths.at(input(row)); }
    // The folder part of from(row), with its separator, and the file name.
    QStringView fromFolder(int row) const { return m_data->paths.folder(input(row)); }
    QStringView fromName(int row) const { return m_data->paths.name(input(row)); }
    // Rows of the same folder index have the same folder part.
    quint32 fromFolderIndex(int row) const { return m_data->paths.entry(input(row)).folder; }
    // The listed paths the plan was made of, numbered or not.
    const PathList &inputs() const;
    // The row's place among them.
    int input(int row) const { return int(m_data->rows[size_t(row)].input); }
    // Brings from(row) into the cache ahead of its use; any row may be named.
    void prefetch(int row) const
    {
        if (row >= 0 && row < count())
            m_data->paths.prefetch(input(row));
    }
    // Copies: in the output folder; in place: in the From's own folder.
    QString to(int row) const;
    // The file name part of to(row).
    QString toName(int row) const;
    // The same into `out`, whose room is kept for the next row.
    void toNameInto(int row, QString &out) const;
    // The length of toName(row), without forming it.
    qsizetype toNameSize(int row) const;
    // to(row) without its file name: the output folder and one separator.
    const QString &toFolder() const { return m_folder; }

    QString outputFolder() const { return m_outputFolder; }
    void setOutputFolder(const QString &outputFolder);

    // Renaming in place: each To lies in its From's own folder, and the
    // output folder plays no part.
    bool inPlace() const { return m_inPlace; }
    void setInPlace(bool inPlace) { m_inPlace = inPlace; }

    // One more leading zero on every number.
    void addZero();
    // One leading zero less on every number that has one to spare.
    void removeZero();
    // True when every row's number starts with "0".
    bool everyNumberStartsWithZero() const;

    // The first row, in list order, whose To is the same as this row's
    // whatever the zeros and the folder; -1 when none comes before it.
    int clashesWith(int row) const { return m_data ? m_data->clashFirst.value(row, -1) : -1; }
    // The same for a folder that takes names without regard to letter
    // case: each clashing row with the first row whose To is the same once
    // both are case-folded. Worked out on each call.
    QHash<int, int> caseFoldedClashes() const;

    // The common width the plan was built with.
    int width() const { return m_data ? m_data->width : 0; }

private:
    struct Row
    {
        quint32 input;      // the listed path
        qint32 numberStart; // where the trailing number starts in the name
        qint32 numberEnd;   // just past it: the last "." of the name, or the end
        qint32 significant; // digits without their leading zeros, at least 1
    };
    struct Data;

    int digits(const Row &row) const;
    static quint32 clashHash(QStringView name, const Row &row, bool caseFolded);
    // `hashes`: clashHash of the rows as far as known.
    static QHash<int, int> findClashes(const Data &data, bool caseFolded, const YieldFn &yield,
                                       const std::vector<quint32> &hashes);
    QString formed(const Row &row, bool withFolder) const;
    void formInto(const Row &row, bool withFolder, QString &out) const;

    struct Data
    {
        PathList paths;
        std::vector<Row> rows;
        QHash<int, int> clashFirst;
        int width = 0;
        // The widest number without its leading zeros, among numbers not
        // zero; 0 when every number is zero.
        int widestValue = 0;
    };

    std::shared_ptr<const Data> m_data;
    QChar m_sep = nativeSeparator();
    QString m_outputFolder;
    QString m_folder;
    // A row's number has max(m_width + m_shift, significant + m_floorShift)
    // digits: "Add Zero" raises both, "Remove Zero" lowers the first and
    // holds the second at no less than 0, since no number loses a digit
    // that is not a leading zero.
    int m_shift = 0;
    int m_floorShift = -(1 << 24);
    bool m_inPlace = false;
};
