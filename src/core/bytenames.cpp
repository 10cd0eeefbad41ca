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

// The letter of a control character's C escape, 0 for none.
char namedEscape(unsigned char c)
{
    switch (c) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\v': return 'v';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
    }
}

void appendHex(QByteArray &out, unsigned char byte)
{
    static const char hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 15];
}

} // namespace

bool survivesText(QByteArrayView name)
{
    const QByteArray bytes = name.toByteArray();
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

void appendEscaped(QByteArray &out, QByteArrayView name, Escapes escapes)
{
    const bool terminal = escapes == Escapes::ForTerminal;
    const auto *s = reinterpret_cast<const unsigned char *>(name.data());
    const qsizetype n = name.size();
    qsizetype plain = 0; // start of the bytes not yet copied
    for (qsizetype i = 0; i < n;) {
        const qsizetype length = utf8Length(s + i, n - i);
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        const bool control = length == 1 ? s[i] < 0x20 || s[i] == 0x7F || s[i] == '\\'
                                         : length == 2 && s[i] == 0xC2 && s[i + 1] < 0xA0;
        if (length > 0 && !(terminal && control)) {
            i += length;
            continue;
        }
        out.append(name.data() + plain, i - plain);
        if (length == 0) {
            appendHex(out, s[i]);
            ++i;
        } else if (s[i] == '\\') {
            out += "\\\\";
            ++i;
        } else if (const char letter = namedEscape(s[i])) {
            out += '\\';
            out += letter;
            ++i;
        } else {
            for (const qsizetype end = i + length; i < end; ++i)
                appendHex(out, s[i]);
        }
        plain = i;
    }
    out.append(name.data() + plain, n - plain);
}

QString escapedName(QByteArrayView name)
{
    if (survivesText(name))
        return QFile::decodeName(name.toByteArray());
    QByteArray out;
    out.reserve(name.size() + 8);
    appendEscaped(out, name, Escapes::NotText);
    return QString::fromUtf8(out);
}
