// Every text the window shows reaches the translation template that the
// build makes with lupdate, so none is left out of a translation.
#include "support/windowfixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QTest>
#include <QXmlStreamReader>

namespace {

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
            texts.insert(xml.readElementText(), context);
    }
    return texts;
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
    shown.removeAll(QString());
    QVERIFY(shown.size() > 30);
    for (const QString &text : std::as_const(shown))
        QVERIFY2(texts.contains(text), qPrintable(text));
}

QTEST_MAIN(TestTranslatable)
#include "tst_translatable.moc"
