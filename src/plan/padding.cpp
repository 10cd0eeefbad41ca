#include "plan/padding.h"


#include <algorithm>

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Folder (in two pieces), prefix, `zeros` extra zeros, the digits, then the
// extension: built in one allocation, as it runs once per row of whole lists.
QString joined(QStringView folder, QStringView folderEnd, const NameParts &parts, qsizetype zeros,
               QStringView digits)
{
    const qsizetype size = folder.size() + folderEnd.size() + parts.prefix.size() + zeros
        + digits.size() + (parts.hasDot ? 1 + parts.extension.size() : 0);
    QString out(size, Qt::Uninitialized);
    QChar *p = out.data();
    const auto put = [&p](QStringView piece) { p = std::copy(piece.begin(), piece.end(), p); };
    put(folder);
    put(folderEnd);
    put(parts.prefix);
    p = std::fill_n(p, zeros, QLatin1Char('0'));
    put(digits);
    if (parts.hasDot) {
        *p++ = QLatin1Char('.');
        put(parts.extension);
    }
    return out;
}

// The digits without their leading zeros (one "0" stays for zero itself).
QStringView significant(QStringView digits)
{
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

} // namespace

NameParts splitName(QStringView path, QChar sep)
{
    NameParts parts;
    const qsizetype nameStart = path.lastIndexOf(sep) + 1;
    parts.folder = path.left(nameStart);
    const QStringView name = path.mid(nameStart);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    parts.hasDot = dot >= 0;
    const QStringView base = parts.hasDot ? name.left(dot) : name;
    if (parts.hasDot)
        parts.extension = name.mid(dot + 1);
    qsizetype start = base.size();
    while (start > 0 && isDigit(base[start - 1]))
        --start;
    parts.prefix = base.left(start);
    parts.number = base.mid(start);
    return parts;
}

int digitsBeforeExtension(QStringView path, QChar sep)
{
    const qsizetype nameStart = path.lastIndexOf(sep) + 1;
    const qsizetype dot = path.mid(nameStart).lastIndexOf(QLatin1Char('.'));
    const qsizetype end = dot < 0 ? path.size() : nameStart + dot;
    int digits = 0;
    for (qsizetype i = 0; i < end; ++i)
        digits += isDigit(path[i]);
    return digits;
}

QString padNumber(QStringView digits, int width)
{
    const QStringView value = significant(digits);
    QString out(std::max<qsizetype>(0, width - value.size()), QLatin1Char('0'));
    out.append(value);
    return out;
}

std::vector<PreviewRow> paddedRows(const QStringList &paths, const QString &outputFolder,
                                   QChar sep)
{
    std::vector<PreviewRow> rows;
    int width = 0;
    for (const QString &path : paths)
        width = std::max(width, digitsBeforeExtension(path, sep));
    if (width == 0)
        return rows;

    rows.reserve(size_t(paths.size()));
    for (const QString &path : paths) {
        const NameParts parts = splitName(path, sep);
        if (parts.number.isEmpty())
            continue;
        const QStringView value = significant(parts.number);
        const QString to = joined(outputFolder, QStringView(&sep, 1), parts,
                                  std::max<qsizetype>(0, width - value.size()), value);
        rows.push_back({path, normalizeSeparators(to, sep)});
    }
    return rows;
}

QString withOneMoreZero(const QString &to, QChar sep)
{
    const NameParts parts = splitName(to, sep);
    if (parts.number.isEmpty())
        return to;
    return joined(parts.folder, {}, parts, 1, parts.number);
}

QString withOneZeroLess(const QString &to, QChar sep)
{
    const NameParts parts = splitName(to, sep);
    if (parts.number.size() < 2 || parts.number[0] != QLatin1Char('0'))
        return to;
    return joined(parts.folder, {}, parts, 0, parts.number.mid(1));
}

bool numberStartsWithZero(QStringView to, QChar sep)
{
    const NameParts parts = splitName(to, sep);
    return !parts.number.isEmpty() && parts.number[0] == QLatin1Char('0');
}
