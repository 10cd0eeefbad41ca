// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "plan/plan.h"

#include "plan/padding.h"

#include <algorithm>
#include <bit>

namespace {
// Paths between two yields: a few milliseconds of work.
constexpr int kYieldEvery = 16384;
} // namespace

Plan::Plan(const QStringList &paths, const QString &outputFolder, QChar sep, const YieldFn &yield)
    : m_sep(sep)
{
    int sinceYield = 0;
    const auto pace = [&] {
        if (++sinceYield == kYieldEvery) {
            sinceYield = 0;
            if (yield)
                yield();
        }
    };
    setOutputFolder(outputFolder);
    auto data = std::make_shared<Data>();
    // One pass over the paths: each is read while it is in the cache, and
    // the name a clash is told by is hashed then. A list without digits has
    // no number either, so the width needs no pass of its own.
    FolderDigits lastFolder;
    std::vector<Row> &rows = data->rows;
    std::vector<quint32> hashes;
    rows.reserve(size_t(paths.size()));
    hashes.reserve(size_t(paths.size()));
    constexpr qsizetype kAhead = 8;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        if (i + kAhead < paths.size())
            prefetchText(paths.at(i + kAhead));
        pace();
        data->width = std::max(data->width, digitsBeforeExtension(path, sep, lastFolder));
        const NameParts parts = splitName(path, sep);
        if (parts.number.isEmpty())
            continue;
        const qint32 numberStart = qint32(parts.number.data() - path.constData());
        const qint32 numberEnd = numberStart + qint32(parts.number.size());
        qint32 first = numberStart;
        while (first + 1 < numberEnd && path[first] == QLatin1Char('0'))
            ++first;
        const qint32 significant = numberEnd - first;
        const bool zero = significant == 1 && path[first] == QLatin1Char('0');
        if (!zero)
            data->widestValue = std::max(data->widestValue, int(significant));
        rows.push_back({path, qint32(parts.folder.size()), numberStart, numberEnd, significant});
        hashes.push_back(clashHash(rows.back(), false));
    }
    if (rows.empty()) {
        std::vector<Row>().swap(rows);
        m_data = std::move(data);
        return;
    }

    data->clashFirst = findClashes(rows, false, yield, hashes);
    m_data = std::move(data);
}

namespace {

// Two rows share a To exactly when their names agree without the leading
// zeros: the zeros and the folder are the same for both.
template<typename Row>
std::pair<QStringView, QStringView> clashKey(const Row &row)
{
    const QStringView from(row.from);
    return {from.mid(row.nameStart, row.numberStart - row.nameStart), from.mid(row.numberEnd - row.significant)};
}

} // namespace

quint32 Plan::clashHash(const Row &row, bool caseFolded)
{
    const auto [prefix, rest] = clashKey(row);
    const size_t hash = caseFolded
        ? qHashMulti(0, prefix.toString().toCaseFolded(), rest.toString().toCaseFolded())
        : qHashMulti(0, prefix, rest);
    return quint32(hash ^ (quint64(hash) >> 32));
}

QHash<int, int> Plan::findClashes(const std::vector<Row> &rows, bool caseFolded, const YieldFn &yield,
                                  const std::vector<quint32> &hashes)
{
    int sinceYield = 0;
    const auto key = [](const Row &row) { return clashKey(row); };
    const Qt::CaseSensitivity sensitivity = caseFolded ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto same = [&](const Row &a, const Row &b) {
        const auto [prefixA, restA] = key(a);
        const auto [prefixB, restB] = key(b);
        return prefixA.compare(prefixB, sensitivity) == 0 && restA.compare(restB, sensitivity) == 0;
    };
    // An open table of the first row of each name, by hash: a row whose
    // name is already there clashes with that first row. Eight bytes a
    // slot, so the table of a million rows stays small.
    struct Slot
    {
        quint32 hash;
        qint32 first;
    };
    QHash<int, int> clashFirst;
    const size_t capacity = std::bit_ceil(std::max<size_t>(16, rows.size() * 2));
    std::vector<Slot> firstOfName(capacity, Slot{0, -1});
    for (int i = 0; i < int(rows.size()); ++i) {
        if (++sinceYield == kYieldEvery) {
            sinceYield = 0;
            if (yield)
                yield();
        }
        const quint32 hash = size_t(i) < hashes.size() ? hashes[size_t(i)] : clashHash(rows[size_t(i)], caseFolded);
        for (size_t slot = hash & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
            Slot &entry = firstOfName[slot];
            if (entry.first < 0) {
                entry = {hash, i};
                break;
            }
            if (entry.hash == hash && same(rows[size_t(entry.first)], rows[size_t(i)])) {
                clashFirst.insert(i, entry.first);
                break;
            }
        }
    }
    return clashFirst;
}

QHash<int, int> Plan::caseFoldedClashes() const
{
    return m_data ? findClashes(m_data->rows, true, {}, {}) : QHash<int, int>();
}

QStringView Plan::fromName(int row) const
{
    const Row &r = m_data->rows[size_t(row)];
    return QStringView(r.from).mid(r.nameStart);
}

void Plan::setOutputFolder(const QString &outputFolder)
{
    m_outputFolder = outputFolder;
    // The name holds no separator, so normalising the folder alone gives
    // what normalising the whole To path would.
    m_folder = normalizeSeparators(outputFolder + m_sep, m_sep);
}

void Plan::addZero()
{
    ++m_shift;
    ++m_floorShift;
}

void Plan::removeZero()
{
    --m_shift;
    m_floorShift = std::max(m_floorShift - 1, 0);
}

bool Plan::everyNumberStartsWithZero() const
{
    // A number keeps a leading zero while it is longer than its value, and
    // a value of zero always starts with "0".
    const int widest = m_data ? m_data->widestValue : 0;
    return widest == 0 || m_floorShift > 0 || width() + m_shift > widest;
}

int Plan::digits(const Row &row) const
{
    return std::max(m_data->width + m_shift, int(row.significant) + m_floorShift);
}

QString Plan::formed(const Row &row, bool withFolder) const
{
    const QStringView from(row.from);
    const QStringView prefix = from.mid(row.nameStart, row.numberStart - row.nameStart);
    const QStringView value = from.mid(row.numberEnd - row.significant, row.significant);
    const QStringView extension = from.mid(row.numberEnd);
    const qsizetype zeros = digits(row) - row.significant;
    const QStringView folder = withFolder ? QStringView(m_folder) : QStringView();

    QString out(folder.size() + prefix.size() + zeros + value.size() + extension.size(),
                Qt::Uninitialized);
    QChar *p = out.data();
    p = std::copy(folder.begin(), folder.end(), p);
    p = std::copy(prefix.begin(), prefix.end(), p);
    p = std::fill_n(p, zeros, QLatin1Char('0'));
    p = std::copy(value.begin(), value.end(), p);
    std::copy(extension.begin(), extension.end(), p);
    return out;
}

QString Plan::to(int row) const
{
    return formed(m_data->rows[size_t(row)], true);
}

QString Plan::toName(int row) const
{
    return formed(m_data->rows[size_t(row)], false);
}
