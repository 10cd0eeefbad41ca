// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <sys/types.h>

// The files the program makes for a moment in a folder it writes: the
// temporary a copy is built in, and the probe that asks whether the folder
// takes names without regard to case. Their names tell the machine and the
// process that made them, so that a later run can remove those a killed
// one left behind.
namespace ownednames {

enum class Kind { Temporary, CaseProbe };

// The name process `pid` of this machine gives the file of `kind`.
QByteArray make(Kind kind, qint64 pid, quint64 sequence);
// A fresh name for this process; unique within it.
QByteArray next(Kind kind);
// The process of this machine that made `name`, and of what kind it is;
// 0 for a name that is not such a name of this machine.
pid_t owner(QByteArrayView name, Kind *kind = nullptr);

} // namespace ownednames
