// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every text the window shows reaches the translation template that the
// build makes with lupdate, so none is left out of a translation; and every
// text of the template is translated in each shipped translation.
#include "support/windowfixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QGroupBox>
#include <QProgressBar>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The text of a <source> element; lupdate writes a control character such
// as CR as <byte value="xd"/>.
QString sourceText(QXmlStreamReader &xml)
{
    // Collects character data and decodes each <byte> element until the closing </source>: for
    // value "xd", mid(1) leaves "d", which parses as hex 13, a CR.
    QString text;
    while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("source")) {
        // Without this check, a file that ends before </source> would keep the loop reading
        // forever.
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
    // An unreadable template gives an empty hash, and windowTexts then fails with the file's name.
    QFile file(QStringLiteral(ZEROFOLD_TS_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString context;
    // Each <name> sets the context for every <source> after it, until the next <name>.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            texts.insert(sourceText(xml), context);
    }
    // On any XML error the whole result is dropped, so the tests fail instead of checking a
    // partial set.
    return xml.hasError() ? QMultiHash<QString, QString>() : texts;
}

// One translated message, as translations() reads it from a .ts file.
struct Translated
{
    QStringList forms; // one, or one per plural form
    // Stays true only when the <translation> element has no type attribute.
    bool finished = true;
};

// Each message of a translation, by context and source text.
QHash<QPair<QString, QString>, Translated> translations(const QString &path)
{
    QHash<QPair<QString, QString>, Translated> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            // Remembered so that the <translation> that follows is paired with this source.
            source = sourceText(xml);
        } else if (xml.name() == QLatin1String("translation")) {
            Translated t;
            t.finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            QString text;
            // Reads the children of <translation>: each <numerusform> adds one form, while plain
            // text and decoded <byte> values build a single text.
            while (!(xml.readNext() == QXmlStreamReader::EndElement && xml.name() == QLatin1String("translation"))
                   && !xml.atEnd()) {
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    t.forms << xml.readElementText();
                else if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
                    text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
            }
            // A translation without plural forms becomes one form, so an empty translation yields
            // one empty form, which the test rejects.
            if (t.forms.isEmpty())
                t.forms << text;
            // Keyed by (context, source); a repeated pair keeps the last one read.
            out.insert({context, source}, t);
        }
    }
    return xml.hasError() ? decltype(out)() : out;
}

// The %1, %n ... of a text, and whether it has an accelerator.
QStringList markers(const QString &text)
{
    QStringList found;
    // Matches %1, %12 and %n, sorted so that a translation may reorder them: "%2 of %1" gives
    // ["%1", "%2"].
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    for (const auto &match : placeholder.globalMatch(text))
        found << match.captured();
    found.sort();
    // An & followed by anything but a space or a second & counts as an accelerator; one "&" is
    // added however many there are.
    if (QRegularExpression(QStringLiteral("&[^ &]")).match(text).hasMatch())
        found << QStringLiteral("&");
    return found;
}

} // namespace

class TestTranslatable : public QObject
{
    Q_OBJECT
private slots:
    void windowTexts();
    void shippedTranslationsComplete();
};

void TestTranslatable::windowTexts()
{
    // Keys are source texts and values their contexts, so a text used in several contexts appears
    // several times.
    const QMultiHash<QString, QString> texts = templateTexts();
    QVERIFY2(!texts.isEmpty(), ZEROFOLD_TS_FILE);

    WindowFixture f;
    f.open();
    QStringList shown;
    // Gathers every text a child widget can show or speak.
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
    // Widgets with no tooltip or accessible text add empty strings; the size check below makes
    // sure the gathering found many texts.
    shown.removeAll(QString());
    QVERIFY(shown.size() > 35);
    // Only the source text is looked up, so a text in any context passes.
    for (const QString &text : std::as_const(shown))
        QVERIFY2(texts.contains(text), qPrintable(text));
}

void TestTranslatable::shippedTranslationsComplete()
{
    QMultiHash<QString, QString> texts = templateTexts();
    QVERIFY(!texts.isEmpty());
    const QStringList shipped = QDir(QStringLiteral(ZEROFOLD_TRANSLATIONS_DIR))
                                    .entryList({QStringLiteral("zerofold_*.ts")}, QDir::Files);
    QVERIFY(!shipped.isEmpty());
    for (const QString &name : shipped) {
        const auto translated = translations(QStringLiteral(ZEROFOLD_TRANSLATIONS_DIR "/") + name);
        // Key is the source text and value its context; the translation is looked up by the pair
        // (context, source).
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QString where = name + QStringLiteral(": ") + it.value() + QStringLiteral(": ") + it.key();
            const auto found = translated.constFind({it.value(), it.key()});
            QVERIFY2(found != translated.cend(), qPrintable(where + QStringLiteral(" (not in the translation)")));
            QVERIFY2(found->finished, qPrintable(where + QStringLiteral(" (unfinished)")));
            // Every plural form must be non-empty and carry the same placeholders and accelerator
            // as the source.
            for (const QString &form : found->forms) {
                QVERIFY2(!form.isEmpty(), qPrintable(where));
                // A lost %1 drops a path from a message; a lost & an Alt key.
                QCOMPARE(markers(form), markers(it.key()));
            }
        }
    }
}

QTEST_MAIN(TestTranslatable)
#include "tst_translatable.moc"
