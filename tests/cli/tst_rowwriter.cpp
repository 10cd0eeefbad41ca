// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// zerofold-cli's writer of rows on a thread of their own: every row once,
// in the order given, and a writing that ends never keeps the caller
// waiting.
#include "cli/output.h"

#include <QTest>

#include <vector>

class TestRowWriter : public QObject
{
    Q_OBJECT
private slots:
    void writesEveryRowInOrder_data();
    void writesEveryRowInOrder();
    void anEndedWritingDropsTheRest_data();
    void anEndedWritingDropsTheRest();
};

namespace {
quint8 tagOf(int row)
{
    return quint8(row * 7 % 251);
}
} // namespace

void TestRowWriter::writesEveryRowInOrder_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("room");

    QTest::newRow("inline") << false << 5000 << 0;
    QTest::newRow("threaded/none") << true << 0 << 1024;
    QTest::newRow("threaded/lessThanAHandOver") << true << 10 << 1024;
    // The ring is filled and wrapped many times: the caller waits for room.
    QTest::newRow("threaded/manyTimesTheRoom") << true << 100'003 << 1024;
}

void TestRowWriter::writesEveryRowInOrder()
{
    QFETCH(bool, threaded);
    QFETCH(int, rows);
    QFETCH(int, room);
    std::vector<int> written;
    int wrongTags = 0;
    {
        RowWriterThread writer(
            [&](int row, quint8 tag) {
                written.push_back(row);
                wrongTags += tag == tagOf(row) ? 0 : 1;
                return true;
            },
            threaded, room);
        for (int row = 0; row < rows; ++row)
            writer.add(tagOf(row));
        writer.finish();
        QVERIFY(!writer.stopped());
    }
    QCOMPARE(int(written.size()), rows);
    for (int i = 0; i < rows; ++i) {
        if (written[size_t(i)] != i)
            QFAIL(qPrintable(QStringLiteral("row %1 came as %2").arg(i).arg(written[size_t(i)])));
    }
    QCOMPARE(wrongTags, 0);
}

void TestRowWriter::anEndedWritingDropsTheRest_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::newRow("inline") << false;
    QTest::newRow("threaded") << true;
}

void TestRowWriter::anEndedWritingDropsTheRest()
{
    QFETCH(bool, threaded);
    // A reader gone at row 1,500: the rows after it, many times the room,
    // are still taken without waiting and never written.
    constexpr int kEnds = 1500;
    int last = -1;
    RowWriterThread writer(
        [&](int row, quint8) {
            last = row;
            return row < kEnds;
        },
        threaded, 1024);
    for (int row = 0; row < 50'000; ++row)
        writer.add(0);
    writer.finish();
    QVERIFY(writer.stopped());
    QCOMPARE(last, kEnds);
}

QTEST_GUILESS_MAIN(TestRowWriter)
#include "tst_rowwriter.moc"
