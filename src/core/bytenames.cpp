// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/bytenames.h"

#include <QFile>

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, 0 when invalid:
// no overlong forms, no surrogates, nothing above U+10FFFF.
qsizetype utf8Length(const unsigned char *s, qsizetype n)
{
    const unsigned char c = s[0];
    if (c < 0x80)
        return 1;
    qsizetype length;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (n < length || s[1] < low || s[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF)
            return 0;
    return length;
}

} // namespace

bool survivesText(QByteArrayView name)
{
    const QByteArray bytes = name.toByteArray();
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

QString escapedName(QByteArrayView name)
{
    if (survivesText(name))
        return QFile::decodeName(name.toByteArray());
    const auto *s = reinterpret_cast<const unsigned char *>(name.data());
    const qsizetype n = name.size();
    QString out;
    out.reserve(n + 8);
    for (qsizetype i = 0; i < n;) {
        const qsizetype length = utf8Length(s + i, n - i);
        if (length > 0) {
            out += QString::fromUtf8(reinterpret_cast<const char *>(s + i), length);
            i += length;
        } else {
            out += QStringLiteral("\\x")
                + QString::number(s[i], 16).rightJustified(2, QLatin1Char('0')).toUpper();
            ++i;
        }
    }
    return out;
}
