// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class ProgressBar;

// The rows on standard output, as a table or as JSON lines, each as soon as
// it is known. Built for a million rows: each row is encoded into one reused
// buffer written in large blocks; on a terminal each row goes out at once,
// off the progress bar's line. A failed write ends the writing, never the
// program: the caller hears why and decides.
class RowPrinter
{
public:
    RowPrinter(int fd, bool json, ProgressBar &bar);
    ~RowPrinter();
    RowPrinter(const RowPrinter &) = delete;
    RowPrinter &operator=(const RowPrinter &) = delete;

    // A row of a dry run, each path as its folder and its name: a folder
    // is encoded once for all its rows.
    void planned(QStringView fromFolder, QStringView fromName, QStringView toFolder, QStringView toName,
                 const QString &status);
    // A row of a run: its status before the copy, what became of it, and why.
    void ran(const QString &from, const QString &to, const QString &status, const QString &result,
             const QString &reason);
    // True once a write failed: nothing more is written.
    bool closed() const { return m_error != 0; }
    // Why: EPIPE when the reader closed its end, or the system's error
    // (a full disk: ENOSPC); 0 while nothing failed.
    int error() const { return m_error; }
    // Writes what waits in the buffer.
    void flush();

private:
    void line(const QString &from, const QString &to, const QString &word);
    // One JSON object on a line of its own, its values texts.
    void jsonFields(std::initializer_list<std::pair<const char *, const QString *>> fields);
    void rowDone();
    // A folder's shown bytes, kept while its rows go by.
    struct ShownFolder
    {
        const QChar *text = nullptr;
        qsizetype size = -1;
        QByteArray bytes;
    };
    static const QByteArray &shownFolder(ShownFolder &folder, QStringView text);
    void appendFolder(ShownFolder &folder, QStringView text);
    // A table row of plain ASCII names in one piece; false, writing
    // nothing, for a row that needs escapes or encoding.
    bool plainLine(QStringView fromFolder, QStringView fromName, QStringView toFolder, QStringView toName,
                   const QString &word);
    void appendWord(const QString &word);

    int m_fd;
    bool m_json;
    bool m_terminal;
    int m_error = 0;
    ProgressBar &m_bar;
    QByteArray m_buffer;
    ShownFolder m_fromFolder;
    ShownFolder m_toFolder;
};

// Hands rows over to a thread of their own, which writes them in the order
// given while the caller goes on with the next ones: the caller gives each
// row a small tag, the thread calls `write` with the row's number (from 0,
// in the order given) and its tag. Rows go over a chunk at a time, so a
// row costs a store, not a wake-up. Not threaded, add() writes at once.
class alignas(64) RowWriterThread
{
public:
    // False ends the writing: the rows after it are dropped.
    using Write = std::function<bool(int row, quint8 tag)>;
    // `room`: rows handed over and not yet written, at most.
    RowWriterThread(Write write, bool threaded, int room = 1 << 16);
    ~RowWriterThread();
    RowWriterThread(const RowWriterThread &) = delete;
    RowWriterThread &operator=(const RowWriterThread &) = delete;

    void add(quint8 tag);
    // Waits until every row given is written, or the writing ended.
    void finish();
    // True once `write` returned false.
    bool stopped() const { return m_stopped.load(std::memory_order_relaxed); }

private:
    void handOver();
    void run();

    // Read by the thread for every row; the caller's count, written for
    // every row, sits on a cache line of its own.
    Write m_write;
    std::vector<quint8> m_ring;
    std::atomic_bool m_stopped = false;
    alignas(64) bool m_threaded = false;
    qint64 m_added = 0;
    // Written as far as the caller last heard: room is waited for only
    // when that runs out.
    qint64 m_writtenSeen = 0;
    alignas(64) std::mutex m_mutex;
    std::condition_variable m_rowsCame;
    std::condition_variable m_rowsWritten;
    qint64 m_handed = 0;  // under m_mutex
    qint64 m_written = 0; // under m_mutex
    bool m_finishing = false; // under m_mutex
    std::thread m_thread;
};

// Appends `text` to `out` in UTF-8 with what a terminal would obey or a
// line break would split shown as escapes (Escapes::ForTerminal).
void appendShown(QByteArray &out, QStringView text);
// The same, as text for a message.
QString shownName(const QString &text);
// A name given as bytes, for a message: bytes that are not UTF-8 text as
// \xNN too.
QString shownBytes(QByteArrayView name);


// A one-line bar on a terminal, redrawn at most ten times a second, so a
// million rows cost a few dozen redraws, not a thousand. Where TERM is
// "dumb" or not set it writes no escape sequences: blanks clear its line.
// Does nothing when off.
class ProgressBar
{
public:
    // Milliseconds on a clock that only moves forward.
    using Clock = std::function<qint64()>;
    ProgressBar(std::FILE *stream, bool on, Clock clock = {});
    ~ProgressBar();
    void show(const char *what, qint64 done, qint64 total);
    // Clears the bar's line, so what follows starts on a clean line.
    void clear();

    // The least time between two redraws.
    static constexpr qint64 kRedrawEvery = 100;

private:
    std::FILE *m_stream;
    bool m_on;
    bool m_escapes;
    Clock m_clock;
    bool m_shown = false;
    int m_permille = -1;
    int m_drawnWidth = 0;
    qint64 m_drawnAt = 0;
    const char *m_what = nullptr;
};
