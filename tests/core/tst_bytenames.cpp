// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/bytenames.h"

#include <QTest>

// Checks three views of a raw file name: escapedName for display, appendEscaped for terminal
// output, and survivesText for whether the bytes come through as text unchanged.
class TestByteNames : public QObject
{
    Q_OBJECT
private slots:
    void escaped_data();
    void escaped();
};

// Across the rows, bytes that are not valid UTF-8 become a backslash, x and two upper-case hex
// digits in both views and make survives false; the terminal view also escapes control characters
// and doubles backslashes, neither of which affects survives.
void TestByteNames::escaped_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("onTerminal");
    QTest::addColumn<bool>("survives");

    QTest::newRow("text/ascii") << QByteArray("img1.bmp") << "img1.bmp" << "img1.bmp" << true;
    QTest::newRow("text/accents") << QByteArray("\xc3\xa9t\xc3\xa9") << QString::fromUtf8("été")
                                  << QString::fromUtf8("été") << true;
    QTest::newRow("text/four bytes") << QByteArray("\xf0\x9f\x93\xb7") << QString::fromUtf8("📷")
                                     << QString::fromUtf8("📷") << true;
    // The character Qt puts in for bad bytes is a name of its own.
    QTest::newRow("text/replacement character") << QByteArray("img\xef\xbf\xbd" "1")
                                                << QString::fromUtf8("img\xef\xbf\xbd" "1")
                                                << QString::fromUtf8("img\xef\xbf\xbd" "1") << true;
    // On a terminal "\x" always starts an escape.
    QTest::newRow("text/backslash") << QByteArray("a\\xFF") << "a\\xFF" << "a\\\\xFF" << true;
    // A lone high byte is escaped while the text around it is kept.
    QTest::newRow("bytes/lone high byte") << QByteArray("img\xff" "1.bmp") << "img\\xFF1.bmp"
                                          << "img\\xFF1.bmp" << false;
    QTest::newRow("bytes/latin-1 name") << QByteArray("caf\xe9.txt") << "caf\\xE9.txt" << "caf\\xE9.txt"
                                        << false;
    // A sequence cut short is escaped byte by byte, and decoding picks up again at the next byte,
    // b.
    QTest::newRow("bytes/cut sequence at the end") << QByteArray("a\xc3") << "a\\xC3" << "a\\xC3" << false;
    QTest::newRow("bytes/cut sequence before text") << QByteArray("\xe2\x82" "b") << "\\xE2\\x82b"
                                                    << "\\xE2\\x82b" << false;
    // Overlong forms, surrogates and code points beyond U+10FFFF are rejected like any other
    // invalid sequence, each byte escaped on its own.
    QTest::newRow("bytes/overlong slash") << QByteArray("\xc0\xaf") << "\\xC0\\xAF" << "\\xC0\\xAF" << false;
    QTest::newRow("bytes/overlong three") << QByteArray("\xe0\x80\xaf") << "\\xE0\\x80\\xAF"
                                          << "\\xE0\\x80\\xAF" << false;
    QTest::newRow("bytes/surrogate") << QByteArray("\xed\xa0\x80") << "\\xED\\xA0\\x80"
                                     << "\\xED\\xA0\\x80" << false;
    QTest::newRow("bytes/above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << "\\xF4\\x90\\x80\\x80"
                                          << "\\xF4\\x90\\x80\\x80" << false;
    QTest::newRow("bytes/text around them") << QByteArray("\xc3\xa9\xff\xe2\x82\xac/x")
                                            << QString::fromUtf8("é\\xFF€/x") << QString::fromUtf8("é\\xFF€/x")
                                            << false;
    // A terminal would obey these, or a line break split the line.
    QTest::newRow("controls/newline") << QByteArray("a\nb") << "a\nb" << "a\\nb" << true;
    // The display view keeps the control byte while the terminal view escapes it; survives is
    // false only because of the last byte.
    QTest::newRow("controls/escape and a bad byte") << QByteArray("\x1b[8m\xff") << "\x1b[8m\\xFF"
                                                    << "\\x1B[8m\\xFF" << false;
    // DEL is escaped only on a terminal and does not stop the name surviving.
    QTest::newRow("controls/del") << QByteArray("d\x7f") << "d\x7f" << "d\\x7F" << true;
    // A C1 control is valid UTF-8 and survives, but the terminal view escapes both bytes of its
    // encoding.
    QTest::newRow("controls/c1") << QByteArray("\xc2\x9b" "4") << QString::fromUtf8("\xc2\x9b" "4")
                                 << "\\xC2\\x9B4" << true;
    // A two-byte character just past that range is not a control and passes through in both views.
    QTest::newRow("controls/not c1") << QByteArray("\xc2\xa0") << QString::fromUtf8("\xc2\xa0")
                                     << QString::fromUtf8("\xc2\xa0") << true;
}

// Runs all three functions on each row; the terminal buffer starts with "> " so the check also
// proves appendEscaped appends instead of overwriting.
void TestByteNames::escaped()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QFETCH(QString, onTerminal);
    QFETCH(bool, survives);
    QCOMPARE(escapedName(name), shown);
    QByteArray terminal("> ");
    appendEscaped(terminal, name, Escapes::ForTerminal);
    QCOMPARE(QString::fromUtf8(terminal), "> " + onTerminal);
    QCOMPARE(survivesText(name), survives);
}

QTEST_GUILESS_MAIN(TestByteNames)
#include "tst_bytenames.moc"
