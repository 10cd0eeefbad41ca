// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/paths.h"

#include <QStringList>
#include <QStringView>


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
// The same for a path given as its folder (with its separator) and its
// name, with the folder's digits counted already.
int digitsBeforeExtension(int folderDigits, QStringView name);
// Digits anywhere in `text`.
int countDigits(QStringView text);
