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
// A key for sorting many names: where the keys of two names are both
// non-zero and differ, their order is nameLess's, so a sort compares the
// names only when the keys cannot tell. Zero when one of its first eight
// characters is not ASCII.
quint64 nameKey(QStringView name);
