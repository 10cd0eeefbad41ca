// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "folders/wildcard.h"

#include <QStringList>

#include <algorithm>

namespace {

using Folded = QVarLengthArray<char32_t, 256>;

// ASCII letters are lowered by adding 32 ('A', 65, becomes 'a', 97); any other character gets
// Unicode case folding.
char32_t fold(char32_t c)
{
    if (c < 128)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

void foldInto(QStringView text, Folded &out)
{
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair becomes one code point, so "?" matches one whole character; a lone
        // surrogate is folded as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        out.append(fold(c));
    }
}

// Classic glob with one backtracking point for the last "*".
bool globMatch(const char32_t *p, qsizetype pn, const char32_t *s, qsizetype sn)
{
    // `star` is the place of the last "*" seen and `mark` the place in `s` where it began; on a
    // mismatch the star takes one more character and matching resumes after it. Against "abc",
    // "a*c" first tries "*" as empty, fails at 'b', then lets it take 'b'.
    qsizetype pi = 0, si = 0, star = -1, mark = 0;
    while (si < sn) {
        if (pi < pn && (p[pi] == U'?' || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (pi < pn && p[pi] == U'*') {
            star = pi++;
            mark = si;
        } else if (star >= 0) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest.
    while (pi < pn && p[pi] == U'*')
        ++pi;
    return pi == pn;
}

} // namespace

WildcardPattern::WildcardPattern(const QString &pattern)
{
    Folded folded;
    foldInto(pattern, folded);
    m_pattern.append(folded.constData(), folded.size());
    // These two patterns take every name, so matches skips folding.
    m_all = pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
}

bool WildcardPattern::matches(QStringView name) const
{
    if (m_all)
        return true;
    Folded folded;
    foldInto(name, folded);
    const qsizetype pn = m_pattern.size();
    if (globMatch(m_pattern.constData(), pn, folded.constData(), folded.size()))
        return true;
    // A pattern ending ".*" also matches without those two characters: "readme.*" takes "readme",
    // which has no dot.
    return pn >= 2 && m_pattern[pn - 1] == U'*' && m_pattern[pn - 2] == U'.'
        && globMatch(m_pattern.constData(), pn - 2, folded.constData(), folded.size());
}

namespace {

quint64 nameKey(QStringView name)
{
    // The folded characters, one to a byte, the first in the highest; a
    // name that ends first is padded with zero bytes, as it sorts first.
    quint64 key = 0;
    const qsizetype n = std::min<qsizetype>(name.size(), 8);
    for (qsizetype i = 0; i < 8; ++i) {
        char32_t c = 0;
        if (i < n) {
            c = name[i].unicode();
            // A NUL or non-ASCII character among the first eight gives key 0, which leaves the
            // order to nameLess.
            if (c == 0 || c >= 128)
                return 0;
            c = fold(c);
        }
        key = (key << 8) | c;
    }
    return key;
}

} // namespace

NameSortKey nameSortKey(QStringView name)
{
    NameSortKey key{nameKey(name), 0};
    if (key.first != 0 && name.size() > 8)
        key.second = nameKey(name.mid(8));
    return key;
}

bool nameLess(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t cx = x[i].unicode();
        const char16_t cy = y[i].unicode();
        // The ASCII comparison stops at the first wider character; Qt's case-insensitive
        // comparison orders the rest.
        if (cx >= 128 || cy >= 128)
            break;
        const char32_t fx = fold(cx), fy = fold(cy);
        if (fx != fy)
            return fx < fy;
    }
    int c = 0;
    if (i < n)
        c = a.mid(i).compare(b.mid(i), Qt::CaseInsensitive);
    else
        c = a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    if (c != 0)
        return c < 0;
    // Names equal but for case are ordered case-sensitively, so "A" sorts before "a".
    return a.compare(b, Qt::CaseSensitive) < 0;
}
