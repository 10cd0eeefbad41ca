/*
 * Turns a list of paths into preview rows with zero-padded numbers, and shifts the zeros of
 * previewed To paths one at a time. paddedRows takes as the width the largest count of digits
 * before the extension over the whole list, folders included, then gives each path whose base name
 * ends in digits a To in the output folder with that number padded to the width; a path with no
 * trailing number gets no row. withOneMoreZero and withOneZeroLess work on the To text alone,
 * splitting it again on each call.
 */
#include "rename/padding.h"

#include "app/errorreport.h"
#include "filelist/filelistmodel.h"

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

QString joined(const NameParts &parts, QStringView number)
{
    QString out;
    // The extra one is room for the dot put back before the extension.
    out.reserve(parts.folder.size() + parts.prefix.size() + number.size()
                + parts.extension.size() + 1);
    out.append(parts.folder).append(parts.prefix).append(number);
    if (parts.hasDot)
        out.append(QLatin1Char('.')).append(parts.extension);
    return out;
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

// Digits in the folder part and the base name together: "2024/Scan1.jpg" gives 5, while the "4" of
// ".mp4" would not count.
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
    // Leading zeros go but the last digit stays, so "000" keeps "0" as its value.
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    const QStringView value = digits.mid(first);
    // A width narrower than the value adds no zeros and cuts nothing: "007" at width 5 gives
    // "00007", "1234" at width 2 stays "1234".
    const qsizetype zeros = std::max<qsizetype>(0, width - value.size());
    QString out;
    out.reserve(zeros + value.size());
    out.fill(QLatin1Char('0'), zeros);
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
    // No digit before any extension means no name can end in a number, so there is nothing to pad.
    if (width == 0)
        return rows;

    rows.reserve(size_t(paths.size()));
    for (const QString &path : paths) {
        const NameParts parts = splitName(path, sep);
        if (parts.number.isEmpty())
            continue;
        const QString number = padNumber(parts.number, width);
        QString to;
        to.reserve(outputFolder.size() + parts.prefix.size() + number.size()
                   + parts.extension.size() + 2);
        to.append(outputFolder).append(sep).append(parts.prefix).append(number);
        if (parts.hasDot)
            to.append(QLatin1Char('.')).append(parts.extension);
        rows.push_back({path, normalizeSeparators(to, sep)});
    }
    return rows;
}

void autoAddZero(const FileListModel &files, const QString &outputFolder, PreviewModel &preview,
                 Dialogs &dialogs)
{
    Guard guard(dialogs, Location::AutoAddZero);
    std::vector<PreviewRow> rows;
    guard.step(100, [&] { rows = paddedRows(files.items(), outputFolder); });
    guard.step(200, [&] { preview.append(std::move(rows)); });
}

QString withOneMoreZero(const QString &to, QChar sep)
{
    const NameParts parts = splitName(to, sep);
    if (parts.number.isEmpty())
        return to;
    QString number;
    number.reserve(parts.number.size() + 1);
    // The zero goes in front of the number as it stands, its own leading zeros kept: "Scan07"
    // becomes "Scan007".
    number.append(QLatin1Char('0')).append(parts.number);
    return joined(parts, number);
}

QString withOneZeroLess(const QString &to, QChar sep)
{
    const NameParts parts = splitName(to, sep);
    // A single digit, or a number not starting with "0", is returned unchanged, so no digit of the
    // value is lost: "Scan07" becomes "Scan7", "Scan7" stays.
    if (parts.number.size() < 2 || parts.number[0] != QLatin1Char('0'))
        return to;
    return joined(parts, parts.number.mid(1));
}

bool numberStartsWithZero(QStringView to, QChar sep)
{
    const NameParts parts = splitName(to, sep);
    // False for a To without a trailing number, as for one whose number starts with another digit.
    return !parts.number.isEmpty() && parts.number[0] == QLatin1Char('0');
}
