// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cerrno>

// An error of renameat2(RENAME_NOREPLACE) that says the file system has
// no such rename.
inline bool noReplaceRefused(int error)
{
    return error == EINVAL || error == ENOSYS;
}

// An error of link() that says the file system makes no hard links (or no
// more of this file).
inline bool linksRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// Renames `from` to `to` in the open folder `folder`, never over a file
// that stands at `to`: the kernel's no-replace rename where the file
// system has it; else a second name made with link(), then the old one
// removed; else, without hard links either, `to` is taken first by an
// empty file of ours that the rename then replaces. 0, EEXIST when `to`
// is taken, or the error.
int renameWithoutReplacing(int folder, const char *from, const char *to);
