// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The key the sample list is stored with.
inline constexpr QByteArrayView kSampleListKey = "marigold";

// Adds the repeating key to every byte; a sum above 255 wraps by 255, not
// 256, so every output byte lies in 1..255.
QByteArray scrambleBytes(QByteArrayView plain, QByteArrayView key);
// Takes the key off again; a result below 1 wraps by 255, so a plain 0
// comes back as 255 and every other byte as it was.
QByteArray unscrambleBytes(QByteArrayView scrambled, QByteArrayView key);

// The scramble of the text's UTF-8 bytes, kept as the characters
// U+0001..U+00FF, so any file name survives the round trip.
QString scrambleText(const QString &text, QByteArrayView key = kSampleListKey);
// Undoes scrambleText. Throws Failure for a character above U+00FF, which
// no scramble produces.
QString unscrambleText(const QString &text, QByteArrayView key = kSampleListKey);
