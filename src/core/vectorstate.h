// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Qt's string hash (QHash and QSet of strings) runs 256-bit vector code on
// processors that have it and leaves the upper halves of the vector
// registers in use. Until they are cleared, every older vector instruction
// of that thread waits on them: the copying and comparing of texts then
// runs at a third of its speed. A new thread inherits the state of the one
// that started it. Clears it, where the processor has such registers, for
// a long stretch of text work that follows no hashing; a no-op elsewhere.
void clearUpperVectorState();
