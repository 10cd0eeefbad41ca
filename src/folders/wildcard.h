// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// A listing pattern with "*" (any run of characters) and "?" (one
// character), matched without regard to letter case. A pattern that ends in
// ".*" also takes names without that dot, so "*.*" takes every name.
class WildcardPattern
{
public:
    explicit WildcardPattern(const QString &pattern);
    bool matches(QStringView name) const;

private:
    QVarLengthArray<char32_t, 32> m_pattern;
    bool m_all = false;
};

// Listing order: by name regardless of case, then exactly.
bool nameLess(QStringView a, QStringView b);
// A key for sorting many names: its first sixteen characters folded, when
// they are ASCII. keyOrder tells two names apart by their keys alone where
// it can, in nameLess's order, so a sort compares the names only where the
// keys cannot tell.
struct NameSortKey
{
    quint64 first = 0;  // characters 1 to 8; 0 when one of them is not ASCII
    quint64 second = 0; // characters 9 to 16 the same way; 0 for a shorter name
};
NameSortKey nameSortKey(QStringView name);
// -1 when a sorts before b, 1 when after, 0 when the keys cannot tell.
inline int keyOrder(const NameSortKey &a, const NameSortKey &b)
{
    // Eight folded ASCII characters that differ decide as nameLess's first
    // loop does; a name that ends there has zero bytes, and sorts first.
    if (a.first == 0 || b.first == 0)
        return 0;
    if (a.first != b.first)
        return a.first < b.first ? -1 : 1;
    // The same first eight, both longer: the next eight decide alike.
    if (a.second == 0 || b.second == 0 || a.second == b.second)
        return 0;
    return a.second < b.second ? -1 : 1;
}
