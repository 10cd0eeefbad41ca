#pragma once

#include "core/paths.h"

#include <QStringList>
#include <QStringView>

#include <vector>

// One proposed rename.
struct PreviewRow
{
    QString from;
    QString to;
};

// A path cut into the pieces the padding works on. The base name is the
// file name before its last "."; a name without "." is all base name.
struct NameParts
{
    QStringView folder;    // up to and including the last separator
    QStringView prefix;    // base name without its trailing number
    QStringView number;    // the run of digits that ends the base name
    QStringView extension; // after the last ".", without it
    bool hasDot = false;
};

NameParts splitName(QStringView path, QChar sep = nativeSeparator());

// Digits in the folder part and the base name: the widest count over the
// list is the common pad width.
int digitsBeforeExtension(QStringView path, QChar sep = nativeSeparator());

// The number without its leading zeros, padded on the left with "0" to at
// least `width` digits. Works on the text, so no digit is ever lost.
QString padNumber(QStringView digits, int width);

// Both passes of the padding: one row per path whose base name ends in a
// number, with its To path in `outputFolder`.
std::vector<PreviewRow> paddedRows(const QStringList &paths, const QString &outputFolder,
                                   QChar sep = nativeSeparator());

// The To path with one more leading zero on its trailing number; unchanged
// when it has none.
QString withOneMoreZero(const QString &to, QChar sep = nativeSeparator());
// The To path with one leading zero less; unchanged when the number has one
// digit or does not start with "0".
QString withOneZeroLess(const QString &to, QChar sep = nativeSeparator());
// True when the trailing number exists and starts with "0".
bool numberStartsWithZero(QStringView to, QChar sep = nativeSeparator());
