// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names on Linux are bytes, ours are text. A name whose bytes are not
// valid in the file-name encoding (UTF-8) comes back from text as some
// other name, so it is refused by name, never passed on as a look-alike.

// True when the text of `name` encodes back to exactly these bytes.
bool survivesText(QByteArrayView name);

// Which bytes of a name are shown as escapes (\xNN, upper-case hex).
enum class Escapes {
    // Bytes that are not UTF-8 text: for a message in the window.
    NotText,
    // Those, and what a terminal would obey or a line break would split,
    // as ls shows them: \n, \t and the like, other control bytes, DEL and
    // the C1 controls as \xNN, and a backslash doubled, so that "\n" in a
    // line always is the escape.
    ForTerminal,
};

// Appends `name` to `out` in UTF-8, with the bytes `escapes` names shown
// as escapes: the one place names are escaped.
void appendEscaped(QByteArray &out, QByteArrayView name, Escapes escapes);

// `name` for the user to read: valid UTF-8 as its text, every other byte
// as \xNN, so "img\xFF1.bmp" shows what is on the disk.
QString escapedName(QByteArrayView name);
