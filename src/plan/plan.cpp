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

Plan::Plan(const QStringList &paths, const QString &outputFolder, QChar sep, const YieldFn &yield,
           WidthRule rule)
    : Plan(PathList(paths, sep), outputFolder, yield, rule)
{
}

Plan::Plan(PathList listed, const QString &outputFolder, const YieldFn &yield, WidthRule rule)
    : m_sep(listed.separator())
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
    data->paths = std::move(listed);
    const PathList &paths = data->paths;
    // One pass over the paths: each is read while it is in the cache, and
    // the name a clash is told by is hashed then. A list without digits has
    // no number either, so the width needs no pass of its own.
    quint32 lastFolder = ~quint32(0);
    int folderDigits = 0;
    std::vector<Row> &rows = data->rows;
    std::vector<quint32> hashes;
    const qsizetype count = paths.size();
    const bool wholePath = rule == WidthRule::WholePath;
    constexpr qsizetype kAhead = 8;
    for (qsizetype i = 0; i < count; ++i) {
        paths.prefetch(i + kAhead);
        pace();
        const PathList::Entry &entry = paths.entry(i);
        if (wholePath && entry.folder != lastFolder) {
            lastFolder = entry.folder;
            folderDigits = countDigits(paths.folderText(entry.folder));
        }
        const QStringView name = paths.nameText(entry.name);
        if (wholePath)
            data->width = std::max(data->width, digitsBeforeExtension(folderDigits, name));
        const NameParts parts = splitName(name, m_sep);
        if (parts.number.isEmpty())
            continue;
        if (!wholePath)
            data->width = std::max(data->width, int(parts.number.size()));
        const qint32 numberStart = qint32(parts.number.data() - name.data());
        const qint32 numberEnd = numberStart + qint32(parts.number.size());
        qint32 first = numberStart;
        while (first + 1 < numberEnd && name[first] == QLatin1Char('0'))
            ++first;
        const qint32 significant = numberEnd - first;
        const bool zero = significant == 1 && name[first] == QLatin1Char('0');
        if (!zero)
            data->widestValue = std::max(data->widestValue, int(significant));
        if (rows.empty()) {
            // Most lists are of numbered files.
            rows.reserve(size_t(count - i));
            hashes.reserve(size_t(count - i));
        }
        rows.push_back({quint32(i), numberStart, numberEnd, significant});
        hashes.push_back(clashHash(name, rows.back(), false));
    }
    if (rows.empty()) {
        std::vector<Row>().swap(rows);
        m_data = std::move(data);
        return;
    }

    data->clashFirst = findClashes(*data, false, yield, hashes);
    m_data = std::move(data);
}

namespace {

// Two rows share a To exactly when their names agree without the leading
// zeros: the zeros and the folder are the same for both.
template<typename Row>
std::pair<QStringView, QStringView> clashKey(QStringView name, const Row &row)
{
    return {name.left(row.numberStart), name.mid(row.numberEnd - row.significant)};
}

} // namespace

quint32 Plan::clashHash(QStringView name, const Row &row, bool caseFolded)
{
    const auto [prefix, rest] = clashKey(name, row);
    const size_t hash = caseFolded
        ? qHashMulti(0, prefix.toString().toCaseFolded(), rest.toString().toCaseFolded())
        : qHashMulti(0, prefix, rest);
    return quint32(hash ^ (quint64(hash) >> 32));
}

QHash<int, int> Plan::findClashes(const Data &data, bool caseFolded, const YieldFn &yield,
                                  const std::vector<quint32> &hashes)
{
    int sinceYield = 0;
    const std::vector<Row> &rows = data.rows;
    const auto key = [&data](const Row &row) { return clashKey(data.paths.name(row.input), row); };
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
        // The table is larger than the cache: its slots are asked for ahead.
        constexpr size_t kAhead = 8;
        if (size_t(i) + kAhead < hashes.size())
            prefetchAddress(&firstOfName[hashes[size_t(i) + kAhead] & (capacity - 1)]);
        const quint32 hash = size_t(i) < hashes.size() ? hashes[size_t(i)] : clashHash(data.paths.name(rows[size_t(i)].input), rows[size_t(i)], caseFolded);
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
    return m_data ? findClashes(*m_data, true, {}, {}) : QHash<int, int>();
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
    QString out;
    formInto(row, withFolder, out);
    return out;
}

void Plan::formInto(const Row &row, bool withFolder, QString &out) const
{
    const QStringView name = m_data->paths.name(row.input);
    const QStringView prefix = name.left(row.numberStart);
    const QStringView value = name.mid(row.numberEnd - row.significant, row.significant);
    const QStringView extension = name.mid(row.numberEnd);
    const qsizetype zeros = digits(row) - row.significant;
    const QStringView folder = withFolder ? QStringView(m_folder) : QStringView();

    out.resize(folder.size() + prefix.size() + zeros + value.size() + extension.size());
    QChar *p = out.data();
    p = std::copy(folder.begin(), folder.end(), p);
    p = std::copy(prefix.begin(), prefix.end(), p);
    p = std::fill_n(p, zeros, QLatin1Char('0'));
    p = std::copy(value.begin(), value.end(), p);
    std::copy(extension.begin(), extension.end(), p);
}

void Plan::toNameInto(int row, QString &out) const
{
    formInto(m_data->rows[size_t(row)], false, out);
}

qsizetype Plan::toNameSize(int row) const
{
    const Row &r = m_data->rows[size_t(row)];
    return m_data->paths.name(r.input).size() - (r.numberEnd - r.numberStart) + digits(r);
}

const PathList &Plan::inputs() const
{
    static const PathList none;
    return m_data ? m_data->paths : none;
}

QString Plan::to(int row) const
{
    if (m_inPlace)
        return fromFolder(row).toString() + formed(m_data->rows[size_t(row)], false);
    return formed(m_data->rows[size_t(row)], true);
}

QString Plan::toName(int row) const
{
    return formed(m_data->rows[size_t(row)], false);
}
