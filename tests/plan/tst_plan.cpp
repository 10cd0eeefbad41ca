// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "plan/padding.h"
#include "plan/plan.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// Checks the rename plan: how the digits before an extension are counted, how each trailing number
// is padded to one common width, which paths get a row, and how the To paths change under Add Zero
// and Remove Zero and clash with one another. The helpers in the anonymous namespace redo one zero
// adjustment on one To path as plain text, through splitName and rebuilt. The random test then
// holds the plan's own addZero and removeZero to them press by press. Each test reads its results
// back row by row through from, to, toName and toFolder.
const QChar win = QLatin1Char('\\');
// The two separators passed to Plan and splitName, so Windows-style and POSIX-style rows run the
// same way whatever nativeSeparator() returns.
const QChar posix = QLatin1Char('/');

// Twenty-five digits: more than a double holds exactly.
const QString kLong = QStringLiteral("1234567890123456789012345");

// The zero adjustments done on the To text, one row at a time, as the
// buttons are described: the reference the plan's shortcut must agree with.
QString rebuilt(const NameParts &parts, QStringView digits)
{
    // Joins the parts back in order around a new number; the dot returns only when the name had
    // one, so "Image5." keeps its empty extension and "Scan7" stays without a dot.
    return parts.folder.toString() + parts.prefix.toString() + digits.toString()
        + (parts.hasDot ? QLatin1Char('.') + parts.extension.toString() : QString());
}

// Add Zero on one To path: a name that ends in no number comes back unchanged, any other gets one
// more leading "0", e.g. "Image023.bmp" becomes "Image0023.bmp".
QString withOneMoreZero(const QString &to, QChar sep = nativeSeparator())
{
    const NameParts parts = splitName(to, sep);
    return parts.number.isEmpty() ? to : rebuilt(parts, QLatin1Char('0') + parts.number.toString());
}

QString withOneZeroLess(const QString &to, QChar sep = nativeSeparator())
{
    const NameParts parts = splitName(to, sep);
    // Remove Zero needs at least two digits and a leading "0": "Image0.bmp" stays as it is,
    // "Image00.bmp" becomes "Image0.bmp", and "Image123.bmp" is left alone.
    if (parts.number.size() < 2 || parts.number[0] != QLatin1Char('0'))
        return to;
    return rebuilt(parts, parts.number.mid(1));
}

// True only for a name that ends in a number whose first digit is "0"; a name with no number gives
// false.
bool numberStartsWithZero(QStringView to, QChar sep = nativeSeparator())
{
    const NameParts parts = splitName(to, sep);
    return !parts.number.isEmpty() && parts.number[0] == QLatin1Char('0');
}

// The To path of every row in row order, the form the zero tests compare after each press.
QStringList toPaths(const Plan &plan)
{
    QStringList out;
    for (int row = 0; row < plan.count(); ++row)
        out << plan.to(row);
    return out;
}
} // namespace

class TestPlan : public QObject
{
    Q_OBJECT
private slots:
    void digitCount_data();
    void digitCount();
    void padNumber_data();
    void padNumber();
    void rows_data();
    void rows();
    void widthRule_data();
    void widthRule();
    void adjust_data();
    void adjust();
    void zerosAgreeWithTextAdjustments_data();
    void zerosAgreeWithTextAdjustments();
    void clashes_data();
    void clashes();
};

void TestPlan::digitCount_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("digits");

    // The count covers every ASCII digit before the extension, folder included: "Photos
    // 2021\Photo7" gives four plus one, five.
    QTest::newRow("win/trailingOnly") << win << R"(C:\Pics\New Bitmap Image111.bmp)" << 3;
    QTest::newRow("win/folderDigits") << win << R"(C:\Photos 2021\Photo7.jpg)" << 5;
    QTest::newRow("win/innerDigits") << win << R"(C:\Pics\IMG_2021_7.jpg)" << 5;
    // The extension starts at the name's last dot, so in "v1.2.txt" both digits count, while
    // "clip.mp4" counts none because its 4 lies in the extension.
    QTest::newRow("win/dotInName") << win << R"(C:\Pics\v1.2.txt)" << 2;
    QTest::newRow("win/extensionNotCounted") << win << R"(C:\Pics\clip.mp4)" << 0;
    // Digits count whether or not they end the name.
    QTest::newRow("win/notTrailing") << win << R"(C:\Pics\Image12 copy.bmp)" << 2;
    // A name ending in "." has an empty extension, and the digit before it still counts.
    QTest::newRow("win/emptyExtension") << win << R"(C:\Pics\Image5.)" << 1;
    // Without "." in the name the whole name is the base name, and the
    // folder part counts even when a dot stands in it.
    QTest::newRow("noDot/win/name") << win << R"(C:\Pics\Scan7)" << 1;
    // The dot of "v1.2" lies in the folder and the name has none, so 1, 2 and 7 all count: three.
    QTest::newRow("noDot/win/dotInFolder") << win << R"(C:\v1.2\Scan7)" << 3;
    QTest::newRow("noDot/win/noDigits") << win << R"(C:\Pics\Scan)" << 0;
    QTest::newRow("posix/folderDigits") << posix << "/home/u/Holiday 2019/IMG_7.jpg" << 5;
    // The name "x.tar.gz" has a dot, so only the folder's 1 and 2 count, giving two.
    QTest::newRow("posix/dotInFolder") << posix << "/srv/v1.2/x.tar.gz" << 2;
    QTest::newRow("noDot/posix/dotInFolder") << posix << "/srv/v1.2/Scan7" << 3;
    // Only "0" to "9" are digits.
    QTest::newRow("posix/otherDigits") << posix << "/p/x²٣3.png" << 1;
}

void TestPlan::digitCount()
{
    QFETCH(QChar, sep);
    QFETCH(QString, path);
    QFETCH(int, digits);
    // Only the count is checked here; padNumber, rows and widthRule show how it sets the padding
    // width.
    QCOMPARE(digitsBeforeExtension(path, sep), digits);
}

// The number's digits are widened with zeros up to the width; a number already wider than the
// width keeps every digit.
void TestPlan::padNumber_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("padded");

    QTest::newRow("widen/one") << "1" << 3 << "001";
    QTest::newRow("widen/exact") << "111" << 3 << "111";
    QTest::newRow("widen/narrowerWidth") << "123" << 1 << "123";
    QTest::newRow("zeros/dropThenPad5") << "007" << 5 << "00007";
    QTest::newRow("zeros/allZerosWide") << "00" << 4 << "0000";
    QTest::newRow("zeros/zeroWidth") << "0" << 0 << "0";
    // These rows show the digits are kept as text: 25 digits survive intact, and 28 digits at
    // width 30 gain two more zeros, five in all.
    QTest::newRow("long/everyDigit") << kLong << 3 << kLong;
    QTest::newRow("long/padded") << "000" + kLong << 30 << "00000" + kLong;
}

void TestPlan::padNumber()
{
    QFETCH(QString, digits);
    QFETCH(int, width);
    QFETCH(QString, padded);
    // A second name with `width` digits sets the common width.
    QStringList paths{"/p/x" + digits + ".t"};
    // With width 0 only the first path is planned, and its own digits set the width, as "/p" holds
    // none.
    if (width > 0)
        paths << "/p/y" + QString(width, QLatin1Char('9')) + ".t";
    // For "007" at width 5 the paths are "/p/x007.t" and "/p/y99999.t": the widest count is five,
    // so row 0 becomes "/o/x00007.t".
    const Plan plan(paths, "/o", posix);
    QCOMPARE(plan.to(0), "/o/x" + padded + ".t");
}

void TestPlan::rows_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("skipped"); // paths that get no row
    QTest::addColumn<QStringList>("to");

    // The widest count, three for Image111, sets the width, so 1 and 23 become 001 and 023;
    // Notes.txt ends in no number and gets no row.
    const QStringList example{R"(C:\Pics\New Bitmap Image1.bmp)", R"(C:\Pics\New Bitmap Image23.bmp)",
                              R"(C:\Pics\New Bitmap Image111.bmp)", R"(C:\Pics\Notes.txt)"};
    QTest::newRow("win/example") << win << R"(D:\Out)" << example << example.mid(3)
                                 << QStringList{R"(D:\Out\New Bitmap Image001.bmp)",
                                                R"(D:\Out\New Bitmap Image023.bmp)",
                                                R"(D:\Out\New Bitmap Image111.bmp)"};
    QTest::newRow("win/empty") << win << R"(D:\Out)" << QStringList() << QStringList()
                               << QStringList();
    // When no name ends in a number, every path is skipped and the plan has no rows.
    QTest::newRow("win/noDigits") << win << R"(D:\Out)" << QStringList{R"(C:\a.txt)", R"(C:\b.bmp)"}
                                  << QStringList{R"(C:\a.txt)", R"(C:\b.bmp)"} << QStringList();
    // With no rule given, folder digits count: 2021 and 7 make five, so the name alone shows
    // "00007".
    QTest::newRow("width/folderDigits") << win << R"(D:\Out)" << QStringList{R"(C:\Photos 2021\Photo7.jpg)"}
                                        << QStringList() << QStringList{R"(D:\Out\Photo00007.jpg)"};
    QTest::newRow("width/innerDigits") << win << R"(D:\Out)" << QStringList{R"(C:\Pics\IMG_2021_7.jpg)"}
                                       << QStringList() << QStringList{R"(D:\Out\IMG_2021_00007.jpg)"};
    // Only the final run of digits before the extension is padded: "v1.2" has a count of two, so
    // its 2 becomes 02 and the 1 stays.
    QTest::newRow("width/dotInName") << win << R"(D:\Out)" << QStringList{R"(C:\Pics\v1.2.txt)"}
                                     << QStringList() << QStringList{R"(D:\Out\v1.02.txt)"};
    // "Image12 copy.bmp" gets no row, yet its two digits still set the width, so Image1 becomes
    // Image01.
    QTest::newRow("width/notTrailingStillCounts")
        << win << R"(D:\Out)" << QStringList{R"(C:\Pics\Image12 copy.bmp)", R"(C:\Pics\Image1.bmp)"}
        << QStringList{R"(C:\Pics\Image12 copy.bmp)"} << QStringList{R"(D:\Out\Image01.bmp)"};
    QTest::newRow("zeros/alreadyWide") << win << R"(D:\Out)" << QStringList{R"(C:\Pics\Image007.bmp)"}
                                       << QStringList() << QStringList{R"(D:\Out\Image007.bmp)"};
    // Beside a five-digit name, "007" is padded again to "00007"; alone it keeps its three digits.
    QTest::newRow("zeros/repadded")
        << win << R"(D:\Out)" << QStringList{R"(C:\Pics\Image007.bmp)", R"(C:\Pics\Image12345.bmp)"}
        << QStringList() << QStringList{R"(D:\Out\Image00007.bmp)", R"(D:\Out\Image12345.bmp)"};
    QTest::newRow("name/digitsOnly")
        << win << R"(D:\Out)" << QStringList{R"(C:\Pics\123.jpg)", R"(C:\Pics\12345.jpg)"}
        << QStringList() << QStringList{R"(D:\Out\00123.jpg)", R"(D:\Out\12345.jpg)"};
    QTest::newRow("name/dotsKept")
        << win << R"(D:\Out)" << QStringList{R"(C:\Pics\a.b.c9.txt)", R"(C:\Pics\x10.txt)"}
        << QStringList() << QStringList{R"(D:\Out\a.b.c09.txt)", R"(D:\Out\x10.txt)"};
    // The empty extension keeps its trailing dot in the To name.
    QTest::newRow("name/emptyExtension")
        << win << R"(D:\Out)" << QStringList{R"(C:\Pics\Image5.)", R"(C:\Pics\Image10.bmp)"}
        << QStringList() << QStringList{R"(D:\Out\Image05.)", R"(D:\Out\Image10.bmp)"};
    QTest::newRow("name/longNumber") << win << R"(D:\Out)" << QStringList{R"(C:\Pics\Scan)" + kLong + ".tif"}
                                     << QStringList() << QStringList{R"(D:\Out\Scan)" + kLong + ".tif"};
    // The output folder is joined with one separator: neither a root nor a trailing separator is
    // doubled, and a doubled separator inside the folder is collapsed.
    QTest::newRow("out/driveRoot") << win << R"(D:\)" << QStringList{R"(C:\Pics\Image1.bmp)", R"(C:\Pics\Image10.bmp)"}
                                   << QStringList() << QStringList{R"(D:\Image01.bmp)", R"(D:\Image10.bmp)"};
    QTest::newRow("out/trailingSep") << win << R"(D:\Out\)" << QStringList{R"(C:\Pics\Image1.bmp)"}
                                     << QStringList() << QStringList{R"(D:\Out\Image1.bmp)"};
    QTest::newRow("out/emptyWin") << win << QString() << QStringList{R"(C:\Pics\Image1.bmp)"}
                                  << QStringList() << QStringList{R"(\\Image1.bmp)"};
    QTest::newRow("out/doubledInside") << win << R"(D:\\Out)" << QStringList{R"(C:\Pics\Image1.bmp)"}
                                       << QStringList() << QStringList{R"(D:\Out\Image1.bmp)"};
    // Duplicates are kept: the same path twice gives two rows, and two paths padding to one name
    // give the same To twice.
    QTest::newRow("dup/sameItem")
        << win << R"(D:\Out)" << QStringList{R"(C:\Pics\Image1.bmp)", R"(C:\Pics\Image1.bmp)"}
        << QStringList() << QStringList{R"(D:\Out\Image1.bmp)", R"(D:\Out\Image1.bmp)"};
    QTest::newRow("dup/sameTarget")
        << win << R"(D:\Out)" << QStringList{R"(C:\a\Image1.bmp)", R"(C:\b\Image01.bmp)"}
        << QStringList() << QStringList{R"(D:\Out\Image01.bmp)", R"(D:\Out\Image01.bmp)"};

    // A name without "." raises nothing: it is all base name and its number
    // is padded like any other; the To name then has no dot either.
    QTest::newRow("noDot/padded")
        << win << R"(D:\Out)" << QStringList{R"(C:\Pics\Scan7)", R"(C:\Pics\Image10.bmp)"}
        << QStringList() << QStringList{R"(D:\Out\Scan07)", R"(D:\Out\Image10.bmp)"};
    QTest::newRow("noDot/noNumber")
        << win << R"(D:\Out)" << QStringList{R"(C:\Pics\Scan)", R"(C:\Pics\Image1.bmp)"}
        << QStringList{R"(C:\Pics\Scan)"} << QStringList{R"(D:\Out\Image1.bmp)"};
    // With no dot in the name, the folder's 1 and 2 count with the 7, so width three gives
    // Scan007.
    QTest::newRow("noDot/dotInFolder") << win << R"(D:\Out)" << QStringList{R"(C:\v1.2\Scan7)"}
                                       << QStringList() << QStringList{R"(D:\Out\Scan007)"};

    const QStringList posixExample{"/home/u/Pics/New Bitmap Image1.bmp",
                                   "/home/u/Pics/New Bitmap Image23.bmp",
                                   "/home/u/Pics/New Bitmap Image111.bmp", "/home/u/Pics/Notes.txt"};
    QTest::newRow("posix/example") << posix << "/home/u/Out" << posixExample << posixExample.mid(3)
                                   << QStringList{"/home/u/Out/New Bitmap Image001.bmp",
                                                  "/home/u/Out/New Bitmap Image023.bmp",
                                                  "/home/u/Out/New Bitmap Image111.bmp"};
    // On POSIX a root output folder is not doubled either.
    QTest::newRow("posix/root") << posix << "/" << QStringList{"/p/Image1.bmp", "/p/Image10.bmp"}
                                << QStringList() << QStringList{"/Image01.bmp", "/Image10.bmp"};
    QTest::newRow("posix/trailingSep") << posix << "/home/u/Out/" << QStringList{"/p/Image1.bmp"}
                                       << QStringList() << QStringList{"/home/u/Out/Image1.bmp"};
    // On POSIX an empty output folder leaves only the separator before the name.
    QTest::newRow("posix/emptyOut") << posix << QString() << QStringList{"/p/Image1.bmp"}
                                    << QStringList() << QStringList{"/Image1.bmp"};
    // With "/" as the separator, a backslash is part of the name and is copied through.
    QTest::newRow("posix/backslashInName") << posix << "/o" << QStringList{R"(/p/a\b1.txt)"}
                                           << QStringList() << QStringList{R"(/o/a\b1.txt)"};
    // "²" is not a digit, so the number of "x²3" is just 3, padded to width two set by y10.
    QTest::newRow("posix/otherDigits") << posix << "/o" << QStringList{"/p/x²3.png", "/p/y10.png"}
                                       << QStringList() << QStringList{"/o/x²03.png", "/o/y10.png"};
}

void TestPlan::rows()
{
    QFETCH(QChar, sep);
    QFETCH(QString, outputFolder);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, skipped);
    QFETCH(QStringList, to);

    // The expected From list is the input with every skipped path removed, in input order.
    QStringList expectedFrom = paths;
    for (const QString &s : skipped)
        expectedFrom.removeAll(s);

    QStringList from, gotTo;
    const Plan plan(paths, outputFolder, sep);
    for (int row = 0; row < plan.count(); ++row) {
        from << plan.from(row);
        gotTo << plan.to(row);
        // Each To splits into the shared output folder and the row's name with nothing added
        // between them, so toFolder carries the separator.
        QCOMPARE(plan.toFolder() + plan.toName(row), plan.to(row));
    }
    QCOMPARE(gotTo, to);
    QCOMPARE(from, expectedFrom);
}

void TestPlan::widthRule_data()
{
    QTest::addColumn<WidthRule>("rule");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("to"); // file names

    const QStringList scans{"/p/2024/Scan1.jpg", "/p/2024/Scan12.jpg"};
    // Under WholePath the folder's 2024 counts, so Scan12 has six digits and both numbers pad to
    // six; TrailingOnly counts only 1 and 12, giving width two.
    QTest::newRow("wholePath/folderCounts") << WidthRule::WholePath << scans
                                            << QStringList{"Scan000001.jpg", "Scan000012.jpg"};
    QTest::newRow("trailing/folderLeftOut") << WidthRule::TrailingOnly << scans
                                            << QStringList{"Scan01.jpg", "Scan12.jpg"};
    const QStringList inner{"/p/IMG2024_1.jpg", "/p/IMG2024_10.jpg"};
    // The same split for digits inside the name: "IMG2024_10" counts six under WholePath and two
    // under TrailingOnly.
    QTest::newRow("wholePath/innerDigitsCount") << WidthRule::WholePath << inner
                                                << QStringList{"IMG2024_000001.jpg", "IMG2024_000010.jpg"};
    QTest::newRow("trailing/innerDigitsLeftOut") << WidthRule::TrailingOnly << inner
                                                 << QStringList{"IMG2024_01.jpg", "IMG2024_10.jpg"};
    // A name that ends in no number gets no row and sets no width.
    QTest::newRow("trailing/unnumberedLeftOut")
        << WidthRule::TrailingOnly << QStringList{"/p/2024 notes.txt", "/p/a1.txt", "/p/b20.txt"}
        << QStringList{"a01.txt", "b20.txt"};
    // Leading zeros are digits of the number, under either rule.
    QTest::newRow("trailing/zerosCount") << WidthRule::TrailingOnly << QStringList{"/p/v2/x007.t", "/p/v2/y12.t"}
                                         << QStringList{"x007.t", "y012.t"};
}

void TestPlan::widthRule()
{
    QFETCH(WidthRule, rule);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, to);
    // Only the names are compared, so the output folder plays no part.
    const Plan plan(paths, "/o", posix, {}, rule);
    QStringList names;
    for (int row = 0; row < plan.count(); ++row)
        names << plan.toName(row);
    QCOMPARE(names, to);
}

// The helpers alone, checked here before the random test uses them as its reference.
void TestPlan::adjust_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("more");
    QTest::addColumn<QString>("less");
    QTest::addColumn<bool>("startsWithZero");

    QTest::newRow("win/oneDigit") << win << R"(D:\Out\Image1.bmp)" << R"(D:\Out\Image01.bmp)"
                                  << R"(D:\Out\Image1.bmp)" << false;
    QTest::newRow("win/leadingZero") << win << R"(D:\Out\Image023.bmp)" << R"(D:\Out\Image0023.bmp)"
                                     << R"(D:\Out\Image23.bmp)" << true;
    QTest::newRow("win/noLeadingZero") << win << R"(D:\Out\Image123.bmp)" << R"(D:\Out\Image0123.bmp)"
                                       << R"(D:\Out\Image123.bmp)" << false;
    QTest::newRow("win/noNumber") << win << R"(D:\Out\Notes.txt)" << R"(D:\Out\Notes.txt)"
                                  << R"(D:\Out\Notes.txt)" << false;
    // The digits of "v1.2" and "out9" in the folder are left alone; only the name's trailing
    // number changes.
    QTest::newRow("win/folderUntouched") << win << R"(D:\v1.2\out9\Image01.bmp)"
                                         << R"(D:\v1.2\out9\Image001.bmp)" << R"(D:\v1.2\out9\Image1.bmp)"
                                         << true;
    // A lone "0" cannot lose its zero, while "00" can lose one and still keep a digit.
    QTest::newRow("zero/single") << posix << "/o/Image0.bmp" << "/o/Image00.bmp" << "/o/Image0.bmp" << true;
    QTest::newRow("zero/double") << posix << "/o/Image00.bmp" << "/o/Image000.bmp" << "/o/Image0.bmp" << true;
    QTest::newRow("name/digitsOnly") << posix << "/o/00123.jpg" << "/o/000123.jpg" << "/o/0123.jpg" << true;
    QTest::newRow("name/dots") << posix << "/o/a.b.c09.txt" << "/o/a.b.c009.txt" << "/o/a.b.c9.txt" << true;
    QTest::newRow("name/emptyExtension") << posix << "/o/Image05." << "/o/Image005." << "/o/Image5." << true;
    QTest::newRow("name/noDot") << posix << "/o/Scan07" << "/o/Scan007" << "/o/Scan7" << true;
    QTest::newRow("name/dotInFolderNoDot") << posix << "/o/v1.2/Scan07" << "/o/v1.2/Scan007"
                                           << "/o/v1.2/Scan7" << true;
    // A 26-digit number gains and loses zeros as text, every digit kept.
    QTest::newRow("name/longNumber") << posix << "/o/x0" + kLong << "/o/x00" + kLong << "/o/x" + kLong << true;
    // A number that does not end the name is not adjusted, so both buttons leave the path as it
    // is.
    QTest::newRow("name/notTrailing") << posix << "/o/Image12 copy.bmp" << "/o/Image12 copy.bmp"
                                      << "/o/Image12 copy.bmp" << false;
}

void TestPlan::adjust()
{
    QFETCH(QChar, sep);
    QFETCH(QString, to);
    QFETCH(QString, more);
    QFETCH(QString, less);
    QFETCH(bool, startsWithZero);
    QCOMPARE(withOneMoreZero(to, sep), more);
    QCOMPARE(withOneZeroLess(to, sep), less);
    QCOMPARE(numberStartsWithZero(to, sep), startsWithZero);
}

void TestPlan::zerosAgreeWithTextAdjustments_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<WidthRule>("rule");
    // Each table runs under both width rules, its row name prefixed with the rule.
    const auto both = [](const char *name, const QStringList &paths) {
        QTest::newRow(qPrintable(QStringLiteral("wholePath/") + QLatin1String(name))) << paths << WidthRule::WholePath;
        QTest::newRow(qPrintable(QStringLiteral("trailing/") + QLatin1String(name))) << paths << WidthRule::TrailingOnly;
    };
    both("example", {"/in/Image1.bmp", "/in/Image23.bmp", "/in/Image111.bmp"});
    // Numbers whose value has as many digits as the width stop "Remove Zero"
    // early and then keep their length while the others shrink.
    both("mixedWidths", {"/in/a5.t", "/in/b123.t", "/in/c0.t", "/in/d007.t"});
    // "c.t" gets no row; a0 and b00 pad to "00", so every number keeps a leading zero however
    // often Remove Zero is pressed, each stopping at one "0".
    both("zerosOnly", {"/in/a0.t", "/in/b00.t", "/in/c.t"});
    // Under WholePath the folder's 2019 adds four to each count, so y12345 sets width nine;
    // TrailingOnly gives width five.
    both("folderDigits", {"/in/2019/x1.t", "/in/2019/y12345.t", "/in/2019/z7.t"});
    // "y7" has no dot, so its number is the trailing 7, padded to the long name's width.
    both("long", {"/in/x" + kLong + ".t", "/in/y7"});
}

void TestPlan::zerosAgreeWithTextAdjustments()
{
    QFETCH(QStringList, paths);
    QFETCH(WidthRule, rule);
    // Random presses, "Remove Zero" also when the window would have it
    // disabled, compared with the adjustments made on the text.
    QRandomGenerator random(42);
    // The fixed seed 42 gives the same presses on every run; each of the 50 rounds starts from a
    // fresh plan and makes 12 presses.
    for (int round = 0; round < 50; ++round) {
        Plan plan(paths, "/out", posix, {}, rule);
        // The expected paths start as the plan's own first To paths; after that only the text
        // helpers move them.
        QStringList expected = toPaths(plan);
        for (int press = 0; press < 12; ++press) {
            const bool add = random.bounded(2) == 0;
            add ? plan.addZero() : plan.removeZero();
            // Under WholePath, mixedWidths starts as a005, b123, c000 and d007; one Remove Zero
            // gives a05, b123, c00 and d07, and b123 makes allZero false.
            bool allZero = true;
            for (QString &to : expected) {
                to = add ? withOneMoreZero(to, posix) : withOneZeroLess(to, posix);
                allZero = allZero && numberStartsWithZero(to, posix);
            }
            QCOMPARE(toPaths(plan), expected);
            // everyNumberStartsWithZero must match the text test over every To path after each
            // press.
            QCOMPARE(plan.everyNumberStartsWithZero(), allZero);
        }
    }
}

void TestPlan::clashes_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<int>>("first"); // per row: the earlier row it clashes with, or -1
    QTest::addColumn<QList<int>>("firstFolded"); // the same where the folder folds case

    // With width two all three names become x01.bmp; clashesWith names the first earlier row with
    // that To, so row 2 points back to row 0, not row 1.
    QTest::newRow("sameName/otherFolders")
        << QStringList{"/a/x1.bmp", "/b/x1.bmp", "/c/x01.bmp"} << QList<int>{-1, 0, 0}
        << QList<int>{-1, 0, 0};
    QTest::newRow("distinct") << QStringList{"/a/x1.bmp", "/a/x2.bmp", "/a/x1.png", "/a/y1.bmp"}
                              << QList<int>{-1, -1, -1, -1} << QList<int>{-1, -1, -1, -1};
    // Exact comparison keeps X1 and x1 apart; caseFoldedClashes holds only rows that clash once
    // case is folded.
    QTest::newRow("case/name") << QStringList{"/a/X1.bmp", "/a/x1.bmp"} << QList<int>{-1, -1}
                               << QList<int>{-1, 0};
    QTest::newRow("case/extension") << QStringList{"/cam/IMG1.JPG", "/phone/img01.jpg", "/c/Img1.Jpg"}
                                    << QList<int>{-1, -1, -1} << QList<int>{-1, 0, 0};
    // Letters beyond ASCII fold as well; a different letter stays apart.
    QTest::newRow("case/nonAscii") << QStringList{"/a/Ä1.bmp", "/b/ä1.bmp", "/c/ß1.bmp"}
                                   << QList<int>{-1, -1, -1} << QList<int>{-1, 0, -1};
    // Width three makes the To names x001, x001. and x001: the empty extension keeps row 1 apart,
    // and row 2 repeats row 0.
    QTest::newRow("noDotAndEmptyExtension")
        << QStringList{"/a/x1", "/b/x1.", "/c/x001"} << QList<int>{-1, -1, 0} << QList<int>{-1, -1, 0};
}

void TestPlan::clashes()
{
    QFETCH(QStringList, paths);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, firstFolded);
    Plan plan(paths, "/o", posix);
    QList<int> got;
    QList<int> gotFolded;
    const QHash<int, int> folded = plan.caseFoldedClashes();
    for (int row = 0; row < plan.count(); ++row) {
        got << plan.clashesWith(row);
        // A row missing from the folded map reads as -1, the same mark clashesWith uses for no
        // clash.
        gotFolded << folded.value(row, -1);
    }
    QCOMPARE(got, first);
    QCOMPARE(gotFolded, firstFolded);
    // Zeros and the folder move every To alike, so clashes stay as they are.
    plan.addZero();
    plan.setOutputFolder("/elsewhere");
    for (int row = 0; row < plan.count(); ++row) {
        // Only rows that clashed are compared again; rows that were apart are not checked after
        // the change.
        if (first[row] >= 0)
            QCOMPARE(plan.to(row), plan.to(first[row]));
    }
}

// Builds main with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestPlan)
#include "tst_plan.moc"
