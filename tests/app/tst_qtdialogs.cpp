// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Qt side of the dialog seam, driven through real (non-native) dialogs.
#include "app/qtdialogs.h"
#include "controller/locations.h"
#include "core/failure.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// The mail request that the "report" row expects after the location line, followed by
// supportEmail().
const QString kMailRequest = QStringLiteral("Please email screenshot of this message to ");
}

namespace {

// Runs `act` on the next modal dialog once it is up.
void whenModal(std::function<void(QWidget *)> act)
{
    // A zero-length timer runs this once the event loop spins inside the dialog's own exec(). It
    // then polls activeModalWidget() up to 200 times at 10 ms, about two seconds, and does nothing
    // if no modal widget appears.
    QTimer::singleShot(0, [act] {
        QWidget *modal = nullptr;
        for (int i = 0; i < 200 && !(modal = QApplication::activeModalWidget()); ++i)
            QTest::qWait(10);
        if (!modal)
            return;
        // `act` may accept, reject or delete the dialog; the QPointer becomes null on deletion, so
        // the close below only reaches a live widget that is still showing.
        QPointer<QWidget> guard(modal);
        act(modal);
        // A failed check inside `act` must not leave the dialog waiting.
        if (guard && guard->isVisible())
            guard->close();
    });
}

// Types `text` into the file dialog's name field and presses Return to choose it. Any other kind
// of modal widget is closed instead, so the blocking call still returns.
void answerFolder(QWidget *modal, const QString &text)
{
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (!dialog) {
        modal->close();
        return;
    }
    // The "fileNameEdit" child is looked up by object name, which only a non-native QFileDialog
    // has.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // Let the dialog settle its own selection before typing over it.
    QTest::qWait(100);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestQtDialogs : public QObject
{
    Q_OBJECT
private slots:
    void displayText_data();
    void displayText();
    void folderPicker();
    void folderPickerCancelled();
    void messageShowsTitleAndLines();
};

void TestQtDialogs::folderPicker()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("photos/2024")));
    const QString photos = dir.filePath(QStringLiteral("photos"));
    QtDialogs dialogs;

    // Opens in the parent of the proposed folder, with that folder selected.
    QString opened;
    QStringList selected;
    QString statusLine;
    // Everything is read before answerFolder, because pressing Return ends the dialog.
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Please select folder:"));
        opened = dialog->directory().absolutePath();
        selected = dialog->selectedFiles();
        if (auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLine")))
            statusLine = status->text();
        answerFolder(modal, photos + QStringLiteral("/2024"));
    });
    QCOMPARE(dialogs.browseForFolder(QStringLiteral("Please select folder:"), photos),
             photos + QStringLiteral("/2024"));
    // The dialog opens in the parent of the proposed folder, here the temporary directory. It
    // preselects "photos" itself, and the status line shows that path.
    QCOMPARE(opened, QDir(dir.path()).absolutePath());
    QCOMPARE(selected, QStringList({photos}));
    QCOMPARE(statusLine, photos);

    // The root keeps its separator; a proposed folder that is gone is no failure.
    whenModal([](QWidget *modal) { answerFolder(modal, QStringLiteral("/")); });
    // The proposed "gone" folder does not exist, yet the picker still opens and returns "/" as
    // typed, not an empty string.
    QCOMPARE(dialogs.browseForFolder(QStringLiteral("Please select folder:"),
                                     dir.filePath(QStringLiteral("gone"))),
             QStringLiteral("/"));
}

void TestQtDialogs::folderPickerCancelled()
{
    QtDialogs dialogs;
    // Escape rejects the dialog, and a rejected picker returns a null QString.
    whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QCOMPARE(dialogs.browseForFolder(QStringLiteral("Please select folder:"), QDir::tempPath()),
             QString());
}

void TestQtDialogs::messageShowsTitleAndLines()
{
    QtDialogs dialogs;
    dialogs.setApplicationTitle(QStringLiteral("Zerofold"));
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    // The title comes from setApplicationTitle and there is no icon. The lone \r becomes \n, while
    // the \r\n pair is left alone.
    dialogs.message(QStringLiteral("one\rtwo\r\nthree"));
    QCOMPARE(title, QStringLiteral("Zerofold"));
    QCOMPARE(text, QStringLiteral("one\ntwo\r\nthree"));
    QCOMPARE(icon, QMessageBox::NoIcon);

    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        title = box->windowTitle();
        icon = box->icon();
        box->accept();
    });
    // Error reports use their own fixed title and a warning icon, whatever the application title
    // is.
    dialogs.errorReport(QStringLiteral("x"));
    QCOMPARE(title, QStringLiteral("Application Error"));
    QCOMPARE(icon, QMessageBox::Warning);
}

void TestQtDialogs::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Each \r that is not followed by \n becomes \n. In "a\r\r\nb" the first \r is followed by \r
    // and becomes \n, while the second is followed by \n and is kept, giving "a\n\r\nb".
    QTest::newRow("loneCr/one") << "a\rb" << "a\nb";
    QTest::newRow("loneCr/pair") << "a\r\rb" << "a\n\nb";
    QTest::newRow("loneCr/atEnd") << "a\r" << "a\n";
    QTest::newRow("crlf/kept") << "a\r\nb" << "a\r\nb";
    QTest::newRow("crlf/afterLoneCr") << "a\r\r\nb" << "a\n\r\nb";
    QTest::newRow("lf/kept") << "a\nb" << "a\nb";
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("report") << errorReportText("Boom", Location::Help, 100)
                            << "Boom\r\nin Numeriq2021/08/31.Form1.PushButton8_Click at line 100\n\n"
                                   + kMailRequest + supportEmail();
}

void TestQtDialogs::displayText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(QtDialogs::displayText(text), shown);
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
