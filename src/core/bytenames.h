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

// `name` for the user to read: valid UTF-8 as its text, every other byte
// as \xNN (upper-case hex), so "img\xFF1.bmp" shows what is on the disk.
QString escapedName(QByteArrayView name);
