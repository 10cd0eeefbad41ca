// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/failure.h"
#include "samples/scramble.h"

#include <QTest>

class TestScramble : public QObject
{
    Q_OBJECT
private slots:
    void bytes_data();
    void bytes();
    void text_data();
    void text();
    void damagedText();
};

void TestScramble::bytes_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("scrambled");
    QTest::addColumn<QByteArray>("back");

    // 147 + 109 ("m") = 256.
    QTest::newRow("wrap/sum256") << QByteArray("\x93") << QByteArray("m") << QByteArray("\x01")
                                 << QByteArray("\x93");
    // 146 + 109 = 255 scrambles to 0xFF, and the next row's 255 + 255 = 510 gives 0xFF too; both
    // unscramble to their plain byte.
    QTest::newRow("wrap/sum255") << QByteArray("\x92") << QByteArray("m") << QByteArray("\xFF")
                                 << QByteArray("\x92");
    QTest::newRow("wrap/sum510") << QByteArray("\xFF") << QByteArray("\xFF") << QByteArray("\xFF")
                                 << QByteArray("\xFF");
    // A plain 0 cannot come back: it returns as 255.
    QTest::newRow("zero") << QByteArray(1, '\0') << QByteArray("a") << QByteArray("a")
                          << QByteArray("\xFF");
    // The ninth byte uses the first key letter again.
    QTest::newRow("key/repeats") << QByteArray(9, 'a') << QByteArray("marigold")
                                 << QByteArray("\xCE\xC2\xD3\xCA\xC8\xD0\xCD\xC5\xCE")
                                 << QByteArray(9, 'a');
    QTest::newRow("empty") << QByteArray() << QByteArray("marigold") << QByteArray()
                           << QByteArray();
}

void TestScramble::bytes()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, scrambled);
    QFETCH(QByteArray, back);

    // Each row checks both directions with the same key; back differs from plain only in the zero
    // row.
    QCOMPARE(scrambleBytes(plain, key), scrambled);
    QCOMPARE(unscrambleBytes(scrambled, key), back);
}

void TestScramble::text_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << "/opt/zerofold/Samples/New Bitmap Image1.bmp|"
                              "/opt/zerofold/Samples/New Bitmap Image2.bmp";
    // Characters of two, three and four UTF-8 bytes, the last one outside the 16-bit range.
    QTest::newRow("nonAscii") << QString::fromUtf8("/home/zoë/Samples/Ñandú 7.bmp|/tmp/日本語3.txt|"
                                                   "/tmp/emoji😀9.png");
    // Far beyond a 16-bit character counter.
    QTest::newRow("long") << QString("/s/Ünïcode 12345.txt|").repeated(2000);
}

void TestScramble::text()
{
    QFETCH(QString, text);

    const QString scrambled = scrambleText(text);
    // One character per UTF-8 byte: "ë" takes two bytes, so "zoë" scrambles to four characters.
    QCOMPARE(scrambled.size(), text.toUtf8().size());
    for (const QChar c : scrambled)
        QVERIFY2(c.unicode() >= 1 && c.unicode() <= 0xFF, qPrintable(QString::number(c.unicode())));
    QCOMPARE(unscrambleText(scrambled), text);
}

// Unscrambling reports damage by throwing Failure rather than returning text.
void TestScramble::damagedText()
{
    // No scramble yields a character above U+00FF.
    QVERIFY_THROWS_EXCEPTION(Failure, unscrambleText(QString(QChar(0x100))));
}

QTEST_GUILESS_MAIN(TestScramble)
#include "tst_scramble.moc"
