// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the three parts of the copier share: the content (content.cpp), the
// temporary names (temporaries.cpp) and the placement (copy.cpp).

#include "core/yield.h"
#include "run/copy.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <utility>

#include <sys/types.h>

namespace copydetail {

// The ways of copying content, fastest first. The kernel may refuse each
// for a pair of file systems before copying anything.
enum Way : unsigned { Clone = 1, CopyRange = 2, SendFile = 4 };

// What a copy of content may use and must heed.
struct ContentContext
{
    // Ways refused for this pair of file systems; learnt as they fail.
    unsigned &refused;
    std::unique_ptr<char[]> &buffer;
    const YieldFn &yield;
    const std::atomic_bool *cancel;
    // The source is held under a read lease: a writer who opens it ends
    // the copy at the next chunk.
    bool leased = false;
};

// A read lease on a source while it is copied. The kernel refuses it while
// anyone has the file open for writing, a shared writable mapping
// included, and breaks it when anyone opens the file for writing
// meanwhile. Only the file's owner (or a holder of CAP_LEASE) gets one, on
// file systems that offer them.
enum class Lease { Held, Written, None };
Lease takeReadLease(int fd);
// False once someone opened the leased file for writing.
bool leaseHeld(int fd);

// Copies `size` bytes of `in` to the same offsets of `out`; a source with
// holes keeps them. Fails with Content and the system's error, ShortRead
// when the source ends early, SourceWritten when a writer broke its lease,
// or Cancelled.
CopyResult copyContent(int in, int out, off_t size, bool sparse, const ContentContext &context);

// The name a fresh temporary gets; unique within the process.
QByteArray nextTemporaryName();

// Removes a temporary name in a folder unless released.
class TemporaryName
{
public:
    explicit TemporaryName(int folder) : m_folder(folder) {}
    ~TemporaryName();
    TemporaryName(const TemporaryName &) = delete;
    TemporaryName &operator=(const TemporaryName &) = delete;
    void set(QByteArray name) { m_name = std::move(name); }
    const QByteArray &name() const { return m_name; }
    void release() { m_name.clear(); }

private:
    int m_folder;
    QByteArray m_name;
};

} // namespace copydetail
