// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/output.h"

#include "core/bytenames.h"
#include "core/fd.h"
#include "core/vectorstate.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {
// The From column starts after the usual status and result words ("not a
// file"), so the table lines up without reading every row first; a longer
// word ("cannot be written") still gets its two spaces.
constexpr int kWordWidth = 10;
constexpr qsizetype kFlushAt = 1 << 16;
} // namespace

RowPrinter::RowPrinter(int fd, bool json, ProgressBar &bar)
    : m_fd(fd), m_json(json), m_terminal(::isatty(fd)), m_bar(bar)
{
    m_buffer.reserve(kFlushAt + 8192);
}

RowPrinter::~RowPrinter()
{
    flush();
}

void RowPrinter::rowDone()
{
    if (m_terminal) {
        m_bar.clear();
        flush();
    } else if (m_buffer.size() >= kFlushAt) {
        flush();
    }
}

void RowPrinter::flush()
{
    if (!m_error)
        m_error = writeFully(m_fd, m_buffer.constData(), size_t(m_buffer.size()));
    // Keeps its room: clear() would give it back.
    m_buffer.resize(0);
}

namespace {

// True when one of the eight bytes in `w` is below 0x20, or is DEL, a
// backslash or 0xC2 (the lead byte of the C1 controls): word-wide tests, so
// the usual name costs a few operations per eight bytes.
bool maybeEscaped(quint64 w)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = ones * 0x80;
    const auto hasZeroByte = [](quint64 x) { return (x - ones) & ~x & highs; };
    return (((w - ones * 0x20) & ~w & highs) | hasZeroByte(w ^ (ones * 0x7F)) | hasZeroByte(w ^ (ones * '\\'))
            | hasZeroByte(w ^ (ones * 0xC2)))
        != 0;
}

bool needsEscapes(const char *bytes, qsizetype size)
{
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 w;
        std::memcpy(&w, bytes + i, 8);
        if (maybeEscaped(w))
            return true;
    }
    quint64 tail = 0x4141414141414141ull; // "A" fills the rest
    std::memcpy(&tail, bytes + i, size_t(size - i));
    return maybeEscaped(tail);
}

// Appends `text` as it is when it is printable ASCII without a backslash,
// as nearly every name is, and returns true; else appends nothing.
bool appendPlainAscii(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    const qsizetype size = text.size();
    out.resize(start + size);
    char *to = out.data() + start;
    const char16_t *from = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = from[i];
        if (c < 0x20 || c >= 0x7F || c == u'\\') {
            out.resize(start);
            return false;
        }
        to[i] = char(c);
    }
    return true;
}

} // namespace

void appendShown(QByteArray &out, QStringView text)
{
    if (appendPlainAscii(out, text))
        return;
    const QByteArray utf8 = text.toUtf8();
    if (needsEscapes(utf8.constData(), utf8.size()))
        appendEscaped(out, utf8, Escapes::ForTerminal);
    else
        out += utf8;
}

QString shownName(const QString &text)
{
    QByteArray out;
    appendShown(out, text);
    return QString::fromUtf8(out);
}

QString shownBytes(QByteArrayView name)
{
    QByteArray out;
    appendEscaped(out, name, Escapes::ForTerminal);
    return QString::fromUtf8(out);
}

void RowPrinter::appendWord(const QString &word)
{
    if (!appendPlainAscii(m_buffer, word))
        m_buffer += word.toUtf8();
    for (qsizetype pad = std::min<qsizetype>(word.size(), kWordWidth); pad < kWordWidth + 2; ++pad)
        m_buffer += ' ';
}

const QByteArray &RowPrinter::shownFolder(ShownFolder &folder, QStringView text)
{
    // Folder texts stay where they are for the whole run.
    if (text.data() != folder.text || text.size() != folder.size) {
        folder.text = text.data();
        folder.size = text.size();
        folder.bytes.clear();
        appendShown(folder.bytes, text);
    }
    return folder.bytes;
}

void RowPrinter::appendFolder(ShownFolder &folder, QStringView text)
{
    m_buffer += shownFolder(folder, text);
}

namespace {

// Narrows printable ASCII without a backslash; false at anything else.
bool narrowPlain(char *to, QStringView text)
{
    const char16_t *from = text.utf16();
    char16_t bad = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = from[i];
        bad |= char16_t(c < 0x20 || c >= 0x7F || c == u'\\');
        to[i] = char(c);
    }
    return bad == 0;
}

} // namespace

bool RowPrinter::plainLine(QStringView fromFolder, QStringView fromName, QStringView toFolder, QStringView toName,
                           const QString &word)
{
    // The usual row, written in one piece: every name plain ASCII.
    const QByteArray &shownFrom = shownFolder(m_fromFolder, fromFolder);
    const QByteArray &shownTo = shownFolder(m_toFolder, toFolder);
    const qsizetype pad = std::max<qsizetype>(kWordWidth + 2 - word.size(), 2);
    const qsizetype start = m_buffer.size();
    m_buffer.resize(start + word.size() + pad + shownFrom.size() + fromName.size() + 4 + shownTo.size()
                    + toName.size() + 1);
    char *at = m_buffer.data() + start;
    bool plain = narrowPlain(at, word);
    at = std::fill_n(at + word.size(), pad, ' ');
    at = std::copy_n(shownFrom.constData(), shownFrom.size(), at);
    plain = narrowPlain(at, fromName) && plain;
    at = std::copy_n(" -> ", 4, at + fromName.size());
    at = std::copy_n(shownTo.constData(), shownTo.size(), at);
    plain = narrowPlain(at, toName) && plain;
    at[toName.size()] = '\n';
    if (!plain)
        m_buffer.truncate(start);
    return plain;
}

void RowPrinter::line(const QString &from, const QString &to, const QString &word)
{
    appendWord(word);
    appendShown(m_buffer, from);
    m_buffer += " -> ";
    appendShown(m_buffer, to);
    m_buffer += '\n';
}

void RowPrinter::jsonFields(std::initializer_list<std::pair<const char *, const QString *>> fields)
{
    char separator = '{';
    for (const auto &[name, value] : fields) {
        m_buffer += separator;
        m_buffer += '"';
        m_buffer += name;
        m_buffer += "\":";
        appendJsonString(m_buffer, *value);
        separator = ',';
    }
    m_buffer += "}\n";
}

void RowPrinter::planned(QStringView fromFolder, QStringView fromName, QStringView toFolder, QStringView toName,
                         const QString &status)
{
    if (m_json) {
        const QString from = fromFolder.toString().append(fromName);
        const QString to = toFolder.toString().append(toName);
        jsonFields({{"from", &from}, {"to", &to}, {"status", &status}});
    } else if (!plainLine(fromFolder, fromName, toFolder, toName, status)) {
        appendWord(status);
        appendFolder(m_fromFolder, fromFolder);
        appendShown(m_buffer, fromName);
        m_buffer += " -> ";
        appendFolder(m_toFolder, toFolder);
        appendShown(m_buffer, toName);
        m_buffer += '\n';
    }
    rowDone();
}

namespace {
// Rows handed over at once: a wake-up of the writer per this many.
constexpr qint64 kHandOverEvery = 1024;
} // namespace

RowWriterThread::RowWriterThread(Write write, bool threaded, int room) : m_write(std::move(write))
{
    if (!threaded)
        return;
    m_threaded = true;
    m_ring.resize(size_t(std::max<int>(room, kHandOverEvery)));
    m_thread = std::thread([this] { run(); });
}

RowWriterThread::~RowWriterThread()
{
    finish();
}

void RowWriterThread::add(quint8 tag)
{
    if (!m_threaded) {
        if (!m_stopped.load(std::memory_order_relaxed) && !m_write(int(m_added), tag))
            m_stopped = true;
        ++m_added;
        return;
    }
    const qint64 room = qint64(m_ring.size());
    if (m_added - m_writtenSeen >= room) {
        handOver();
        std::unique_lock lock(m_mutex);
        m_rowsWritten.wait(lock, [&] { return m_added - m_written < room; });
        m_writtenSeen = m_written;
    }
    m_ring[size_t(m_added % room)] = tag;
    ++m_added;
    if (m_added % kHandOverEvery == 0)
        handOver();
}

void RowWriterThread::handOver()
{
    {
        const std::lock_guard lock(m_mutex);
        m_handed = m_added;
    }
    m_rowsCame.notify_one();
}

void RowWriterThread::finish()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_handed = m_added;
        m_finishing = true;
    }
    m_rowsCame.notify_one();
    m_thread.join();
}

void RowWriterThread::run()
{
    // The rows' texts are copied here, after the hashing that made the plan.
    clearUpperVectorState();
    const qint64 room = qint64(m_ring.size());
    qint64 done = 0;
    for (;;) {
        qint64 upTo = 0;
        bool last = false;
        {
            std::unique_lock lock(m_mutex);
            m_rowsCame.wait(lock, [&] { return m_handed > done || m_finishing; });
            upTo = m_handed;
            last = m_finishing;
        }
        // Once the writing ended, rows are only counted, so the caller
        // never waits for room.
        for (; done < upTo; ++done) {
            if (!m_stopped.load(std::memory_order_relaxed) && !m_write(int(done), m_ring[size_t(done % room)]))
                m_stopped = true;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_written = done;
        }
        m_rowsWritten.notify_one();
        if (last)
            return;
    }
}

void RowPrinter::ran(const QString &from, const QString &to, const QString &status, const QString &result,
                     const QString &reason)
{
    if (m_json)
        jsonFields({{"from", &from}, {"to", &to}, {"status", &status}, {"result", &result}, {"reason", &reason}});
    else
        line(from, to, result);
    rowDone();
}

namespace {

bool terminalTakesEscapes()
{
    const QByteArray term = qgetenv("TERM");
    return !term.isEmpty() && term != "dumb";
}

qint64 steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ProgressBar::ProgressBar(std::FILE *stream, bool on, Clock clock)
    : m_stream(stream), m_on(on), m_escapes(terminalTakesEscapes()),
      m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds))
{
}

ProgressBar::~ProgressBar()
{
    clear();
}

void ProgressBar::show(const char *what, qint64 done, qint64 total)
{
    if (!m_on || total <= 0)
        return;
    const int permille = int(done * 1000 / total);
    if (permille == m_permille && what == m_what && m_shown)
        return;
    // A new stage shows at once; within one, the bar waits its turn, also
    // after a row cleared it.
    const qint64 now = m_clock();
    if (what == m_what && m_drawnWidth > 0 && now - m_drawnAt < kRedrawEvery)
        return;
    m_permille = permille;
    m_what = what;
    m_drawnAt = now;
    constexpr int kWidth = 30;
    char bar[kWidth + 1];
    const int filled = permille * kWidth / 1000;
    std::memset(bar, '#', size_t(filled));
    std::memset(bar + filled, '.', size_t(kWidth - filled));
    bar[kWidth] = 0;
    char line[128];
    const int width = std::snprintf(line, sizeof line, "%-9s [%s] %3d%%  %lld/%lld", what, bar, permille / 10,
                                    qlonglong(done), qlonglong(total));
    // A shorter line than the last leaves none of it behind.
    const int blanks = std::max(0, m_drawnWidth - width);
    std::fprintf(m_stream, "\r%s%*s", line, blanks, "");
    std::fflush(m_stream);
    m_drawnWidth = std::max(width, m_drawnWidth);
    m_shown = true;
}

void ProgressBar::clear()
{
    if (!m_shown)
        return;
    if (m_escapes)
        std::fputs("\r\033[K", m_stream);
    else
        std::fprintf(m_stream, "\r%*s\r", m_drawnWidth, "");
    std::fflush(m_stream);
    m_shown = false;
    m_permille = -1;
}
