// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application title that message boxes carry.
#include "support/controllerfixture.h"

#include <QTest>

class TestAppTitle : public QObject
{
    Q_OBJECT
private slots:
    void makeApplicationTitle_data();
    void makeApplicationTitle();
};

void TestAppTitle::makeApplicationTitle_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("title");
    // With no blank there is nothing to cut, so the whole name is kept.
    QTest::newRow("no blank/whole name") << "Zerofold" << "Zerofold";
    // The first cut is always made, however short the name.
    QTest::newRow("short/last word cut") << "Quick Number Padder Tool" << "Quick Number Padder";
    QTest::newRow("two words/first kept") << "Zero fold" << "Zero";
    // The kept part "Zerofold The Numbered File Name Padding" is 39 characters long; adding " And"
    // would make it 43.
    QTest::newRow("long/cut to 40 or less")
        << "Zerofold The Numbered File Name Padding And Sorting Assistant"
        << "Zerofold The Numbered File Name Padding";
    // The kept part is 10+1+10+1+10+1+7 = 40 characters, so a title of exactly 40 is allowed.
    QTest::newRow("long/exactly 40 after a cut")
        << "abcdefghij abcdefghij abcdefghij abcdefg tail"
        << "abcdefghij abcdefghij abcdefghij abcdefg";
}

void TestAppTitle::makeApplicationTitle()
{
    QFETCH(QString, product);
    QFETCH(QString, title);
    ControllerFixture f;
    Controller &controller = f.controller;
    controller.makeApplicationTitle(product);
    QCOMPARE(controller.applicationTitle(), title);
    QVERIFY(title.size() <= 40);
    // With nothing previewed, Add Zero shows a message, and that message carries the title as its
    // caption.
    controller.addZero();
    QCOMPARE(f.dialogs.shown.last().title, title);
}

QTEST_GUILESS_MAIN(TestAppTitle)
#include "tst_apptitle.moc"
