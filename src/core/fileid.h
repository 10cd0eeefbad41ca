// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <unordered_set>

#include <sys/stat.h>

// A file's identity: the same device and inode are the same file, whatever
// name or link it was reached by.
struct FileId
{
    quint64 device = 0;
    quint64 inode = 0;

    static FileId of(const struct stat &st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }
    friend bool operator==(const FileId &, const FileId &) = default;
};

struct FileIdHash
{
    size_t operator()(const FileId &id) const noexcept
    {
        return std::hash<quint64>()(id.inode ^ (id.device * 0x9e3779b97f4a7c15ull));
    }
};

using FileIdSet = std::unordered_set<FileId, FileIdHash>;
