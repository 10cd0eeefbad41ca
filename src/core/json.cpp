// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/json.h"

void appendJsonString(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendJsonField(QByteArray &out, const char *name, QStringView value)
{
    // A comma goes before every field except the first in the buffer or right after "{".
    if (!out.isEmpty() && !out.endsWith('{'))
        out += ',';
    out += '"';
    out += name;
    out += "\":";
    appendJsonString(out, value);
}
