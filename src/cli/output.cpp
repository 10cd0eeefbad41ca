// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/output.h"

#include <cstring>

#include <unistd.h>

namespace {
// The longest status or result word ("not a file"): the From column starts
// after it, so the table lines up without reading every row first.
constexpr int kWordWidth = 10;
constexpr qsizetype kFlushAt = 1 << 16;
} // namespace

RowPrinter::RowPrinter(std::FILE *stream, bool json, ProgressBar &bar)
    : m_stream(stream), m_json(json), m_terminal(::isatty(::fileno(stream))), m_bar(bar)
{
    m_buffer.reserve(kFlushAt + 8192);
}

RowPrinter::~RowPrinter()
{
    flush();
    std::fflush(m_stream);
}

void RowPrinter::rowDone()
{
    if (m_terminal) {
        m_bar.clear();
        flush();
        std::fflush(m_stream);
    } else if (m_buffer.size() >= kFlushAt) {
        flush();
    }
}

void RowPrinter::flush()
{
    if (!m_buffer.isEmpty())
        std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), m_stream);
    m_buffer.clear();
}

void appendJsonString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void RowPrinter::line(const QString &from, const QString &to, const QString &word)
{
    m_buffer += word.toUtf8();
    for (qsizetype pad = word.size(); pad < kWordWidth + 2; ++pad)
        m_buffer += ' ';
    m_buffer += from.toUtf8();
    m_buffer += " -> ";
    m_buffer += to.toUtf8();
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

void RowPrinter::planned(const QString &from, const QString &to, const QString &status)
{
    if (m_json)
        jsonFields({{"from", &from}, {"to", &to}, {"status", &status}});
    else
        line(from, to, status);
    rowDone();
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

ProgressBar::ProgressBar(std::FILE *stream, bool on) : m_stream(stream), m_on(on) {}

ProgressBar::~ProgressBar()
{
    clear();
}

void ProgressBar::show(const char *what, qint64 done, qint64 total)
{
    if (!m_on || total <= 0)
        return;
    const int permille = int(done * 1000 / total);
    if (permille == m_permille && what == m_what)
        return;
    m_permille = permille;
    m_what = what;
    constexpr int kWidth = 30;
    char bar[kWidth + 1];
    const int filled = permille * kWidth / 1000;
    std::memset(bar, '#', size_t(filled));
    std::memset(bar + filled, '.', size_t(kWidth - filled));
    bar[kWidth] = 0;
    std::fprintf(m_stream, "\r%-9s [%s] %3d%%  %lld/%lld", what, bar, permille / 10, qlonglong(done),
                 qlonglong(total));
    std::fflush(m_stream);
    m_shown = true;
}

void ProgressBar::clear()
{
    if (!m_shown)
        return;
    std::fputs("\r\033[K", m_stream);
    std::fflush(m_stream);
    m_shown = false;
    m_permille = -1;
}
