// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <initializer_list>
#include <utility>

class ProgressBar;

// The rows on standard output, as a table or as JSON lines. Built for a
// million rows: each row is encoded into one reused buffer written in large
// blocks; on a terminal each row goes out at once, off the progress bar's line.
class RowPrinter
{
public:
    RowPrinter(std::FILE *stream, bool json, ProgressBar &bar);
    ~RowPrinter();
    RowPrinter(const RowPrinter &) = delete;
    RowPrinter &operator=(const RowPrinter &) = delete;

    // A row of a dry run.
    void planned(const QString &from, const QString &to, const QString &status);
    // A row of a run: its status before the copy, what became of it, and why.
    void ran(const QString &from, const QString &to, const QString &status, const QString &result,
             const QString &reason);

private:
    void line(const QString &from, const QString &to, const QString &word);
    // One JSON object on a line of its own, its values texts.
    void jsonFields(std::initializer_list<std::pair<const char *, const QString *>> fields);
    void rowDone();
    void flush();

    std::FILE *m_stream;
    bool m_json;
    bool m_terminal;
    ProgressBar &m_bar;
    QByteArray m_buffer;
};

// Appends `text` to `out` as a JSON string, quotes included.
void appendJsonString(QByteArray &out, const QString &text);

// A one-line bar on a terminal: redrawn when the shown share changes, so
// a million rows cost at most a thousand redraws. Does nothing when off.
class ProgressBar
{
public:
    ProgressBar(std::FILE *stream, bool on);
    ~ProgressBar();
    void show(const char *what, qint64 done, qint64 total);
    // Clears the bar's line, so what follows starts on a clean line.
    void clear();

private:
    std::FILE *m_stream;
    bool m_on;
    bool m_shown = false;
    int m_permille = -1;
    const char *m_what = nullptr;
};
