// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/failure.h"
#include "controller/locations.h"
#include "folders/folders.h"
#include "support/scripteddialogs.h"

#include <QTest>

#include <stdexcept>

using Kind = ScriptedDialogs::Kind;

namespace {
// Opening of the mail line that closes every report, followed by supportEmail().
const QString kMailRequest = QStringLiteral("Please email screenshot of this message to ");

// The three kinds of throw a guarded step meets: Failure, a standard exception, and a value that
// is no exception at all.
enum class Throw { Failure, StdException, Other };
} // namespace

// Checks the text of error reports and how Guard runs numbered steps, reporting a throw through
// the dialogs and carrying on.
class TestErrorReport : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void supportAddress();
    void failingStep_data();
    void failingStep();
    void failureInLoop();
};

// The expected text is the description, a line break, "in", the location, "at line" and the step,
// then two carriage returns; text() appends the mail line after that.
void TestErrorReport::text_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("expected");

    QTest::newRow("startUp") << "File not found" << Location::FormLoad << 128
                             << "File not found\r\nin Numeriq2021/08/31.Form1.Form_Load at line 128\r\r";
    QTest::newRow("firstStep") << "Invalid procedure call or argument" << Location::AutoAddZero << 100
                               << "Invalid procedure call or argument\r\n"
                                  "in Numeriq2021/08/31.Form1.autoAddZero at line 100\r\r";
    QTest::newRow("folderModule") << "Path not found" << kFolderWalkLocation << 1234
                                  << "Path not found\r\n"
                                     "in Corvatile2021/08/31.AddFolder.GetSubDirectories2016 at line 1234\r\r";
    // With no description the report starts straight at the line break.
    QTest::newRow("emptyDescription") << QString() << Location::AddZero << 104
                                      << "\r\nin Numeriq2021/08/31.Form1.PushButton4_Click at line 104\r\r";
}

void TestErrorReport::text()
{
    QFETCH(QString, description);
    QFETCH(QString, location);
    QFETCH(int, step);
    QFETCH(QString, expected);
    QCOMPARE(errorReportText(description, location, step), expected + kMailRequest + supportEmail());
}

// Checks the address only for an @ and no surrounding whitespace, printing it if the check fails.
void TestErrorReport::supportAddress()
{
    const QString mail = supportEmail();
    QVERIFY2(mail.contains(QLatin1Char('@')), qPrintable(mail));
    QCOMPARE(mail.trimmed(), mail);
}

void TestErrorReport::failingStep_data()
{
    QTest::addColumn<Throw>("kind");
    QTest::addColumn<QString>("description");

    QTest::newRow("failure") << Throw::Failure << "Path not found";
    QTest::newRow("stdException") << Throw::StdException << "vector::at";
    // A thrown value with no message leaves the description empty.
    QTest::newRow("other") << Throw::Other << QString();
}

void TestErrorReport::failingStep()
{
    QFETCH(Throw, kind);
    QFETCH(QString, description);

    ScriptedDialogs dialogs;
    QStringList ran;
    Guard guard(dialogs.reporter(), Location::StartRenaming);
    QVERIFY(guard.step(100, [&] { ran << "100"; }));
    const bool finished = guard.step(102, [&] {
        ran << "102";
        switch (kind) {
        case Throw::Failure: throw Failure(description);
        case Throw::StdException: throw std::out_of_range("vector::at");
        case Throw::Other: throw 42;
        }
        ran << "102 rest";
    });
    QVERIFY(!finished);
    QVERIFY(guard.step(104, [&] { ran << "104"; }));

    QCOMPARE(ran, (QStringList{"100", "102", "104"}));
    QCOMPARE(dialogs.texts(Kind::ErrorReport),
             QStringList{description + "\r\nin Numeriq2021/08/31.Form1.PushButton2_Click at line 102\r\r"
                         + kMailRequest + supportEmail()});
    // Only the failing step shows any dialog.
    QCOMPARE(dialogs.shown.size(), 1);
}

// Failures in passes 2 and 4 each get a report while step 112 still runs on all five passes, so
// after reaches 5.
void TestErrorReport::failureInLoop()
{
    ScriptedDialogs dialogs;
    Guard guard(dialogs.reporter(), kFolderWalkLocation);
    int after = 0;
    for (int pass = 1; pass <= 5; ++pass) {
        guard.step(110, [&] {
            if (pass == 2 || pass == 4)
                throw Failure(QStringLiteral("pass %1").arg(pass));
        });
        guard.step(112, [&] { ++after; });
    }
    QCOMPARE(after, 5);
    const QString where = "\r\nin Corvatile2021/08/31.AddFolder.GetSubDirectories2016 at line 110\r\r";
    QCOMPARE(dialogs.texts(Kind::ErrorReport),
             (QStringList{"pass 2" + where + kMailRequest + supportEmail(),
                          "pass 4" + where + kMailRequest + supportEmail()}));
    // currentStep() holds the number of the last step entered.
    QCOMPARE(guard.currentStep(), 112);
}

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_failure.moc"
