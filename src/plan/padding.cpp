// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "plan/padding.h"

#include <algorithm>

namespace {

// Only ASCII '0' to '9' count as digits, not other Unicode digits.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

// For "a/Scan012.jpg" this gives folder "a/", prefix "Scan", number "012" and extension "jpg";
// every part is a view into `path`, so `path` must outlive the result.
NameParts splitName(QStringView path, QChar sep)
{
    NameParts parts;
    const qsizetype nameStart = lastIndexOfChar(path, sep) + 1;
    parts.folder = path.left(nameStart);
    const QStringView name = path.mid(nameStart);
    const qsizetype dot = lastIndexOfChar(name, QLatin1Char('.'));
    parts.hasDot = dot >= 0;
    const QStringView base = parts.hasDot ? name.left(dot) : name;
    if (parts.hasDot)
        parts.extension = name.mid(dot + 1);
    qsizetype start = base.size();
    // Digits are walked back from the end of the base name; "Scan" gives an empty number, and
    // "2024" gives an empty prefix.
    while (start > 0 && isDigit(base[start - 1]))
        --start;
    parts.prefix = base.left(start);
    parts.number = base.mid(start);
    return parts;
}

int countDigits(QStringView text)
{
    const char16_t *chars = text.utf16();
    int digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        digits += char16_t(chars[i] - u'0') < 10 ? 1 : 0;
    return digits;
}

int digitsBeforeExtension(QStringView path, QChar sep)
{
    const qsizetype nameStart = lastIndexOfChar(path, sep) + 1;
    // The folder's digits are counted once here and the name handled by the overload.
    return digitsBeforeExtension(countDigits(path.left(nameStart)), path.mid(nameStart));
}

int digitsBeforeExtension(int folderDigits, QStringView name)
{
    const qsizetype dot = lastIndexOfChar(name, QLatin1Char('.'));
    // Only the part before the last dot counts: folderDigits 1 for "v2/" and name "a1.mp4" give 2.
    return folderDigits + countDigits(dot < 0 ? name : name.left(dot));
}
