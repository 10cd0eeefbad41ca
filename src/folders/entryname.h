// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The text of a listed name, or a null text when its bytes do not survive
// the round trip through text: such a name cannot be named again.
inline QString entryName(const char *raw, qsizetype size)
{
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(raw[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(raw, size);
    const QByteArray bytes = QByteArray::fromRawData(raw, size);
    QString name = QFile::decodeName(bytes);
    return QFile::encodeName(name) == bytes ? name : QString();
}
