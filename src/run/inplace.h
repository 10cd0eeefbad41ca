// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Renames `from` to `to` in the open folder `folder`, never over a file
// that stands at `to`: the kernel's no-replace rename where the file
// system has it; else a second name made with link(), then the old one
// removed; else, without hard links either, `to` is taken first by an
// empty file of ours that the rename then replaces. 0, EEXIST when `to`
// is taken, or the error.
int renameWithoutReplacing(int folder, const char *from, const char *to);
