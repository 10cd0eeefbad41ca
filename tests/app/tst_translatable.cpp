// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every text the window shows reaches the translation template that the
// build makes with lupdate, so none is left out of a translation.
#include "support/windowfixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The text of a <source> element; lupdate writes a control character such
// as CR as <byte value="xd"/>.
QString sourceText(QXmlStreamReader &xml)
{
    QString text;
    while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("source")) {
        if (xml.atEnd())
            break;
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
    }
    return text;
}

// The source texts of the template, each with its context.
QMultiHash<QString, QString> templateTexts()
{
    QMultiHash<QString, QString> texts;
    QFile file(QStringLiteral(ZEROFOLD_TS_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            texts.insert(sourceText(xml), context);
    }
    return xml.hasError() ? QMultiHash<QString, QString>() : texts;
}

} // namespace

class TestTranslatable : public QObject
{
    Q_OBJECT
private slots:
    void windowTexts();
};

void TestTranslatable::windowTexts()
{
    const QMultiHash<QString, QString> texts = templateTexts();
    QVERIFY2(!texts.isEmpty(), ZEROFOLD_TS_FILE);

    WindowFixture f;
    f.open();
    QStringList shown;
    for (QWidget *widget : f.window->findChildren<QWidget *>()) {
        shown << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown << button->text();
        if (auto *frame = qobject_cast<QGroupBox *>(widget))
            shown << frame->title();
    }
    for (ListView *list : {static_cast<ListView *>(f.fileList()), f.preview()})
        for (int column = 0; column < list->model()->columnCount(); ++column)
            shown << list->model()->headerData(column, Qt::Horizontal).toString();
    shown << f.child<QProgressBar>(QStringLiteral("ProgressBar1"))->text();
    // Messages the commands show.
    QTest::mouseClick(f.button("PushButton4"), Qt::LeftButton);
    QTest::mouseClick(f.button("PushButton8"), Qt::LeftButton);
    for (const auto &dialog : std::as_const(f.dialogs.shown))
        shown << dialog.text;
    shown.removeAll(QString());
    QVERIFY(shown.size() > 35);
    for (const QString &text : std::as_const(shown))
        QVERIFY2(texts.contains(text), qPrintable(text));
}

QTEST_MAIN(TestTranslatable)
#include "tst_translatable.moc"
