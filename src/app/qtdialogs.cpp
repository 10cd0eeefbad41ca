// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qtdialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

QString QtDialogs::displayText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only a CR with no LF after it is replaced: "a\rb" becomes "a\nb", a final "\r" becomes
        // "\n", and the CR in "a\r\nb" stays.
        const bool loneCr = text[i] == QLatin1Char('\r')
            && (i + 1 == text.size() || text[i + 1] != QLatin1Char('\n'));
        shown.append(loneCr ? QLatin1Char('\n') : text[i]);
    }
    return shown;
}

void QtDialogs::message(const QString &text)
{
    // The box is modal, and exec blocks until Ok is pressed.
    QMessageBox box(QMessageBox::NoIcon, m_title, displayText(text), QMessageBox::Ok, m_owner);
    box.exec();
}

bool QtDialogs::question(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, m_title, displayText(text),
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    // Any result other than Yes, including closing the box, counts as no.
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::errorReport(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, tr("Application Error"), displayText(text),
                    QMessageBox::Ok, m_owner);
    box.exec();
}

QString QtDialogs::inputBox(const QString &prompt, const QString &proposed)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner, m_title, displayText(prompt),
                                                 QLineEdit::Normal, proposed, &ok);
    // A cancelled dialog gives a null string, so callers cannot tell cancelling from an empty
    // answer.
    return ok ? answer : QString();
}

QStringList QtDialogs::openFiles(const QString &title, const QString &filter)
{
    // Cancelling gives an empty list.
    return QFileDialog::getOpenFileNames(m_owner, title, QString(), filter, nullptr,
                                         QFileDialog::DontUseNativeDialog);
}

QString QtDialogs::browseForFolder(const QString &title, const QString &initialFolder)
{
    QFileDialog dialog(m_owner, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // An empty or missing initial folder opens the dialog in the home folder.
    const bool proposed = !initialFolder.isEmpty() && QDir(initialFolder).exists();
    if (proposed) {
        // Open in the parent with the proposed folder selected.
        QDir parent(initialFolder);
        // cdUp fails at a root such as "/", and then the dialog opens in the folder itself with
        // nothing selected.
        if (parent.cdUp()) {
            dialog.setDirectory(parent);
            dialog.selectFile(initialFolder);
        } else {
            dialog.setDirectory(initialFolder);
        }
    } else {
        // Not the working directory, which means nothing to the user.
        dialog.setDirectory(QDir::homePath());
    }
    // A status line under the dialog names the folder selected.
    auto *status = new QLabel(proposed ? initialFolder : QString(), &dialog);
    status->setObjectName(QStringLiteral("statusLine"));
    // The status line is only laid out when the dialog's layout is a grid; otherwise it is still a
    // child of the dialog but not placed.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(status, grid->rowCount(), 0, 1, -1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, status, [status](const QString &path) {
        // Only folders update the line, so a path that is not a directory leaves the last folder
        // shown.
        if (QFileInfo(path).isDir())
            status->setText(QDir::toNativeSeparators(QDir::cleanPath(path)));
    });
    // A rejected dialog or an empty selection gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // cleanPath drops a trailing slash, so "/home/u/out/" comes back as "/home/u/out".
    return QDir::toNativeSeparators(QDir::cleanPath(dialog.selectedFiles().constFirst()));
}

void QtDialogs::openFolder(const QString &path)
{
    // The folder opens in the desktop's own handler; whether that succeeds is not checked.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
