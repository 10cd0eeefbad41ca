// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// JSON written by hand, for what writes many small objects fast: the
// run's journal and zerofold-cli's rows.

#include <QByteArray>
#include <QStringView>

// Appends `text` to `out` as a JSON string, quotes included.
void appendJsonString(QByteArray &out, QStringView text);
// Appends "name":"value", after a comma unless `out` is empty or ends in
// the "{" of the object.
void appendJsonField(QByteArray &out, const char *name, QStringView value);
