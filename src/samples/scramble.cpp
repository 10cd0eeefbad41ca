// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "samples/scramble.h"

#include "core/failure.h"

#include <QCoreApplication>

QByteArray scrambleBytes(QByteArrayView plain, QByteArrayView key)
{
    // An empty key trips the assertion in debug builds; otherwise the input comes back unchanged
    // instead of indexing an empty key.
    Q_ASSERT(!key.isEmpty());
    if (key.isEmpty())
        return plain.toByteArray();
    QByteArray out(plain.size(), Qt::Uninitialized);
    const qsizetype keyLength = key.size();
    // k walks the key on its own and restarts at 0 after the key's last byte, so an eight-byte key
    // adds the same bytes to bytes 0..7, then to 8..15, and so on.
    for (qsizetype i = 0, k = 0; i < plain.size(); ++i) {
        int s = quint8(plain[i]) + quint8(key[k]);
        if (++k == keyLength)
            k = 0;
        // Example: plain byte 200 with key byte 100 sums to 300, which is stored as 45.
        if (s > 255)
            s -= 255;
        out[i] = char(s);
    }
    return out;
}

QByteArray unscrambleBytes(QByteArrayView scrambled, QByteArrayView key)
{
    Q_ASSERT(!key.isEmpty());
    if (key.isEmpty())
        return scrambled.toByteArray();
    QByteArray out(scrambled.size(), Qt::Uninitialized);
    const qsizetype keyLength = key.size();
    for (qsizetype i = 0, k = 0; i < scrambled.size(); ++i) {
        int d = quint8(scrambled[i]) - quint8(key[k]);
        if (++k == keyLength)
            k = 0;
        // Example: 45 minus key byte 100 is -55, and adding 255 gives back 200.
        if (d < 1)
            d += 255;
        out[i] = char(d);
    }
    return out;
}

QString scrambleText(const QString &text, QByteArrayView key)
{
    // Latin-1 turns each scrambled byte into exactly one character, so the text is as long as the
    // UTF-8 form.
    return QString::fromLatin1(scrambleBytes(text.toUtf8(), key));
}

QString unscrambleText(const QString &text, QByteArrayView key)
{
    // Checked before toLatin1, which has no single byte for such a character.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            throw Failure(QCoreApplication::translate("Samples", "The stored sample list is damaged."));
    }
    return QString::fromUtf8(unscrambleBytes(text.toLatin1(), key));
}
