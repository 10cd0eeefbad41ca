// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// zerofold-cli's progress bar on a clock of the test's own: how often it
// redraws, and what it writes for each kind of terminal.
#include "cli/output.h"

#include <QTest>

#include <cstdio>

namespace {

// What the bar wrote into a stream of its own.
struct Caught
{
    std::FILE *stream = std::tmpfile();
    ~Caught() { std::fclose(stream); }
    QByteArray text() const
    {
        std::fflush(stream);
        QByteArray all;
        std::rewind(stream);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
            all.append(buffer, qsizetype(n));
        return all;
    }
};

// Redraws: every "\r" that starts a bar.
int redraws(const QByteArray &text)
{
    int count = 0;
    for (qsizetype at = text.indexOf('\r'); at >= 0; at = text.indexOf('\r', at + 1))
        count += text.mid(at + 1).startsWith("checking") || text.mid(at + 1).startsWith("copying") ? 1 : 0;
    return count;
}

} // namespace

class TestProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void redrawsAtMostTenTimesASecond_data();
    void redrawsAtMostTenTimesASecond();
    void escapesOnlyWhereTheTerminalTakesThem_data();
    void escapesOnlyWhereTheTerminalTakesThem();
};

void TestProgressBar::redrawsAtMostTenTimesASecond_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("milliseconds"); // the whole run
    QTest::addColumn<bool>("rowsClearIt"); // rows on the same terminal clear it each time
    QTest::addColumn<int>("most");

    // 3,000 small files in 2 s once drew a thousand times.
    QTest::newRow("quick/alone") << 3000 << 2000 << false << 21;
    QTest::newRow("quick/betweenRows") << 3000 << 2000 << true << 21;
    // Slow rows each show, at most once per tenth of a second.
    QTest::newRow("slow/everyRow") << 20 << 4000 << false << 20;
}

void TestProgressBar::redrawsAtMostTenTimesASecond()
{
    QFETCH(int, rows);
    QFETCH(int, milliseconds);
    QFETCH(bool, rowsClearIt);
    QFETCH(int, most);
    qputenv("TERM", "xterm");
    Caught caught;
    qint64 now = 1000;
    {
        ProgressBar bar(caught.stream, true, [&now] { return now; });
        for (int row = 0; row < rows; ++row) {
            now = 1000 + qint64(row) * milliseconds / rows;
            bar.show("checking", row, rows);
            if (rowsClearIt)
                bar.clear();
        }
    }
    const int drawn = redraws(caught.text());
    QVERIFY2(drawn <= most && drawn >= most / 2, qPrintable(QString::number(drawn)));
    // A new stage shows at once.
    Caught next;
    ProgressBar bar(next.stream, true, [] { return qint64(0); });
    bar.show("checking", 1, 2);
    bar.show("copying", 0, 2);
    QCOMPARE(redraws(next.text()), 2);
}

void TestProgressBar::escapesOnlyWhereTheTerminalTakesThem_data()
{
    QTest::addColumn<QByteArray>("term"); // empty: not set
    QTest::addColumn<bool>("escapes");
    QTest::newRow("xterm") << QByteArray("xterm-256color") << true;
    QTest::newRow("dumb") << QByteArray("dumb") << false;
    QTest::newRow("unset") << QByteArray() << false;
}

void TestProgressBar::escapesOnlyWhereTheTerminalTakesThem()
{
    QFETCH(QByteArray, term);
    QFETCH(bool, escapes);
    if (term.isEmpty())
        qunsetenv("TERM");
    else
        qputenv("TERM", term);
    Caught caught;
    qint64 now = 0;
    {
        ProgressBar bar(caught.stream, true, [&now] { return now; });
        bar.show("checking", 5, 10);
        bar.clear();
        now += ProgressBar::kRedrawEvery;
        bar.show("copying", 9, 10);
    }
    const QByteArray text = caught.text();
    QCOMPARE(text.contains('\033'), escapes);
    // Without escapes, blanks as wide as the bar clear its line.
    const QByteArray last = text.mid(text.lastIndexOf("copying"));
    const QByteArray cleared = escapes ? QByteArray("\r\033[K") : "\r" + QByteArray(last.indexOf('\r'), ' ') + "\r";
    QVERIFY2(text.endsWith(cleared), text.toPercentEncoding(" []#./").constData());
}

QTEST_GUILESS_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
