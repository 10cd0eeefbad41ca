// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window speaks the system's language where a translation is shipped,
// and English in any other. Run once under LANG=de_DE.UTF-8 and once under
// LANG=fr_FR.UTF-8, with ZEROFOLD_EXPECT naming the language to see.
#include "app/translations.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>

class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void captions();
};

void TestLanguage::initTestCase()
{
    // As the program does, before any text is made.
    const QString loaded = installTranslations(*qApp, QStringLiteral(ZEROFOLD_QM_DIR));
    QCOMPARE(loaded.left(2), qEnvironmentVariable("ZEROFOLD_EXPECT") == "de" ? QString("de") : QString());
}

void TestLanguage::captions()
{
    const bool german = qEnvironmentVariable("ZEROFOLD_EXPECT") == "de";
    WindowFixture f;
    f.open();
    const auto caption = [&](const char *name) { return f.button(name)->text(); };
    QCOMPARE(caption("PushButton2"), german ? QString("Umbenennen starten") : QString("Start Renaming"));
    QCOMPARE(caption("PushButton4"), german ? QString("Null hinzufügen") : QString("Add Zero"));
    QCOMPARE(caption("PushButton7"),
             german ? QString("Beispieldateien laden") : QString("Load Sample/Example Files"));
    QCOMPARE(f.child<QGroupBox>("Frame1")->title(),
             german ? QString("Ergebnisse in diesem Ordner &speichern") : QString("&Save Results To This Folder"));
    const QAbstractItemModel *preview = f.preview()->model();
    QCOMPARE(preview->headerData(0, Qt::Horizontal).toString(), german ? QString("Von") : QString("From"));
    QCOMPARE(f.child<QProgressBar>("ProgressBar1")->text(),
             german ? QString("Fortschrittsbalken") : QString("Progress Bar"));
    // A message made by a command.
    QTest::mouseClick(f.button("PushButton4"), Qt::LeftButton);
    QCOMPARE(f.dialogs.texts(ScriptedDialogs::Kind::Message).value(0),
             german ? QString("Keine Dateien in der Vorschau.") : QString("No files previewed."));
    // Qt's own buttons in our boxes speak the same language.
    QMessageBox box(QMessageBox::NoIcon, "", "", QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), german ? QString("Ja") : QString("Yes"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), german ? QString("Nein") : QString("No"));
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
