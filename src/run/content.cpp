// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The content of one copy: cloned, copied in the kernel, or read and
// written, in chunks so the caller can yield and stop between them.
#include "run/copyinternal.h"

#include "core/fd.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace copydetail {
namespace {

// Large files go in chunks so the window can breathe between them. 2 MiB
// takes about a millisecond from the page cache; while the kernel holds
// writers back to catch up with the disk, 8 MiB chunks kept the window
// waiting up to 370 ms, 2 MiB ones about 15 ms.
constexpr off_t kChunk = off_t(2) << 20;
constexpr size_t kBuffer = 256 * 1024;

bool refusedBeforeStart(int error)
{
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP
        || error == ENOTSUP || error == EBADF || error == ETXTBSY || error == EPERM
        || error == ENOTTY;
}

CopyResult contentError(int error)
{
    return CopyResult::failed(CopyFailure::Content, error);
}

class ContentCopy
{
public:
    ContentCopy(int in, int out, const ContentContext &context)
        : m_in(in), m_out(out), m_c(context)
    {
    }

    // The whole file. It stops at `size`, sparing the call that finds the
    // end. A size of 0 may be a pseudo-file whose content shows only when
    // read, and one read tells.
    CopyResult whole(off_t size, bool sparse)
    {
        if (size == 0)
            return readWrite(0, -1);
        if (!(m_c.refused & Clone)) {
            if (::ioctl(m_out, FICLONE, m_in) == 0)
                return CopyResult::success();
            if (refusedBeforeStart(errno))
                m_c.refused |= Clone;
        }
        if (sparse) {
            if (const std::optional<CopyResult> result = extents(size))
                return *result;
        }
        return range(0, size);
    }

private:
    // One chunk's kernel call: a writer the kernel holds back while the
    // disk catches up waits in it up to 200 ms, so a large file's are made
    // on another thread while the caller yields. A small file's are quick.
    template<typename Call>
    ssize_t chunk(Call call, off_t length)
    {
        if (!m_c.yield || (length >= 0 && length <= kChunk))
            return call();
        ssize_t result = 0;
        whileYielding(m_c.yield, [&] {
            result = call();
            return 0;
        });
        return result;
    }

    bool stopped() const { return m_c.cancel && m_c.cancel->load(std::memory_order_relaxed); }

    // Between chunks: the caller's turn; a stop ends the copy, and so does
    // a writer, who waits for it.
    CopyResult pause()
    {
        if (m_c.yield)
            m_c.yield();
        if (stopped())
            return CopyResult::failed(CopyFailure::Cancelled);
        if (m_c.leased && !leaseHeld(m_in))
            return CopyResult::failed(CopyFailure::SourceWritten);
        return CopyResult::success();
    }

    // Only the data of a file with holes, so holes stay holes. The size is
    // set, not filled: a source that shrank is caught by its changed size.
    // Nothing when the file system cannot tell where the holes are.
    std::optional<CopyResult> extents(off_t size)
    {
        off_t offset = 0;
        while (offset < size) {
            const off_t data = ::lseek(m_in, offset, SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO)
                    break;
                if (offset == 0 && refusedBeforeStart(errno))
                    return std::nullopt;
                return contentError(errno);
            }
            off_t hole = ::lseek(m_in, data, SEEK_HOLE);
            if (hole < 0)
                return contentError(errno);
            hole = std::min(hole, size);
            if (data >= hole)
                break;
            if (const CopyResult copied = range(data, hole - data); !copied.ok)
                return copied;
            offset = hole;
        }
        return ::ftruncate(m_out, size) == 0 ? CopyResult::success() : contentError(errno);
    }

    // `length` bytes from `offset`; a source that ends before is a short read.
    CopyResult range(off_t offset, off_t length)
    {
        off_t done = 0;
        for (const Way way : {CopyRange, SendFile}) {
            if (m_c.refused & way)
                continue;
            if (way == SendFile && ::lseek(m_out, offset + done, SEEK_SET) < 0)
                return contentError(errno);
            for (;;) {
                const off_t left = std::min(kChunk, length - done);
                if (left == 0)
                    return CopyResult::success();
                loff_t from = offset + done;
                loff_t to = offset + done;
                int error = 0;
                const ssize_t n = chunk([&] {
                    const ssize_t copied = way == CopyRange
                        ? ::copy_file_range(m_in, &from, m_out, &to, size_t(left), 0)
                        : ::sendfile(m_out, m_in, &from, size_t(left));
                    error = errno;
                    return copied;
                }, length);
                errno = error;
                if (n > 0) {
                    done += n;
                    if (done < length) {
                        if (const CopyResult paused = pause(); !paused.ok)
                            return paused;
                    }
                    continue;
                }
                if (n == 0)
                    return CopyResult::failed(CopyFailure::ShortRead);
                if (errno == EINTR)
                    continue;
                if (done == 0 && refusedBeforeStart(errno)) {
                    m_c.refused |= way;
                    break;
                }
                return contentError(errno);
            }
        }
        return readWrite(offset + done, length - done);
    }

    // `length` bytes from `offset`, or to the end when negative.
    CopyResult readWrite(off_t offset, off_t length)
    {
        // An empty file, the common case here, needs no buffer.
        char first[512];
        char *buffer = first;
        size_t size = sizeof first;
        off_t sinceYield = 0;
        while (length != 0) {
            const size_t want = length < 0 ? size : size_t(std::min(off_t(size), length));
            const ssize_t n = ::pread(m_in, buffer, want, offset);
            if (n == 0)
                return length < 0 ? CopyResult::success() : CopyResult::failed(CopyFailure::ShortRead);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return contentError(errno);
            }
            if (const int error = int(chunk([&] { return writeFully(m_out, buffer, size_t(n), offset); }, length)))
                return contentError(error);
            if (buffer == first) {
                if (!m_c.buffer)
                    m_c.buffer.reset(new char[kBuffer]);
                buffer = m_c.buffer.get();
                size = kBuffer;
            }
            offset += n;
            if (length > 0)
                length -= n;
            sinceYield += n;
            if (sinceYield >= kChunk) {
                sinceYield = 0;
                if (const CopyResult paused = pause(); !paused.ok)
                    return paused;
            }
        }
        return CopyResult::success();
    }

    int m_in;
    int m_out;
    const ContentContext &m_c;
};

void leaseBroken(int) {}

} // namespace

Lease takeReadLease(int fd)
{
    // The kernel tells the holder of a broken lease with SIGIO, which would
    // end the program; polling the lease is what tells the copy.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        struct sigaction before {};
        if (::sigaction(SIGIO, nullptr, &before) != 0 || before.sa_handler != SIG_DFL)
            return;
        struct sigaction ignore {};
        ignore.sa_handler = leaseBroken;
        sigemptyset(&ignore.sa_mask);
        ignore.sa_flags = SA_RESTART;
        ::sigaction(SIGIO, &ignore, nullptr);
    });
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        return Lease::Held;
    return errno == EAGAIN ? Lease::Written : Lease::None;
}

bool leaseHeld(int fd)
{
    return ::fcntl(fd, F_GETLEASE) == F_RDLCK;
}

CopyResult copyContent(int in, int out, off_t size, bool sparse, const ContentContext &context)
{
    return ContentCopy(in, out, context).whole(size, sparse);
}

} // namespace copydetail
