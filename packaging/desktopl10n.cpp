// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A build tool: writes a desktop entry or an AppStream metadata file with
// the translation of each name, generic name, comment and summary in every
// language given, taken from the compiled translations the window loads.
// Usage: zerofold_desktop_l10n TEMPLATE OUTPUT zerofold_LANG.qm...
#include "app/desktoptexts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Pairs a language code with its loaded translator; the translator is held through a unique_ptr
// because a QTranslator cannot be copied, and this lets each Language be moved into the vector.
struct Language
{
    QString code; // "de", from zerofold_de.qm
    std::unique_ptr<QTranslator> translator;
};

// Exact comparison with each text of kDesktopTexts; a text that differs even slightly has no entry
// in any translation.
bool known(const QString &text)
{
    for (const char *source : kDesktopTexts)
        if (text == QLatin1String(source))
            return true;
    return false;
}

// lrelease leaves out translations that equal their source.
QString translated(const Language &language, const QString &text)
{
    // The lookup uses the same context the texts are marked with; an empty answer falls back to
    // the source text, so every language still gets a line.
    const QString found = language.translator->translate(kDesktopTextContext, text.toUtf8().constData());
    return found.isEmpty() ? text : found;
}

// Escapes markup characters such as &, < and > so that a translation cannot break the AppStream
// element it is written into; desktop entry values are written as they are.
QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

int main(int argc, char *argv[])
{
    // Only the template and the output are required; with no .qm files the output is a plain copy
    // of the template.
    if (argc < 3) {
        std::fprintf(stderr, "usage: zerofold_desktop_l10n TEMPLATE OUTPUT QM...\n");
        return 2;
    }
    std::vector<Language> languages;
    for (int i = 3; i < argc; ++i) {
        Language language;
        // The code is the part of the base name after the first underscore, for example
        // "zerofold_de.qm" gives "de".
        language.code = QFileInfo(QFile::decodeName(argv[i])).completeBaseName().section(QLatin1Char('_'), 1);
        language.translator = std::make_unique<QTranslator>();
        // Any translation that fails to load stops the tool with status 1 before anything is
        // written.
        if (!language.translator->load(QFile::decodeName(argv[i]))) {
            std::fprintf(stderr, "zerofold_desktop_l10n: cannot load %s\n", argv[i]);
            return 1;
        }
        languages.push_back(std::move(language));
    }
    QFile in(QFile::decodeName(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "zerofold_desktop_l10n: cannot read %s\n", argv[1]);
        return 1;
    }
    // Only the untranslated keys match, so lines that already carry a language such as "Name[de]="
    // are copied but never translated again.
    const QRegularExpression desktopKey(QStringLiteral("^(Name|GenericName|Comment)=(.*)$"));
    // Matches a name or summary element alone on its line, with no attributes and the same closing
    // tag through the back-reference; the captured indentation is reused for the translated lines.
    const QRegularExpression xmlElement(QStringLiteral("^(\\s*)<(name|summary)>([^<]*)</\\2>$"));
    QString out;
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString &line = lines[n];
        out += line;
        if (n + 1 < lines.size())
            out += QLatin1Char('\n');
        const QRegularExpressionMatch key = desktopKey.match(line);
        const QRegularExpressionMatch element = xmlElement.match(line);
        // Lines matching neither pattern, or with an empty value, are copied and skipped.
        const QString text = key.hasMatch() ? key.captured(2) : element.hasMatch() ? element.captured(3) : QString();
        if (text.isEmpty())
            continue;
        // Fails the build rather than ship a text that no translator has seen.
        if (!known(text)) {
            std::fprintf(stderr, "zerofold_desktop_l10n: %s: \"%s\" is not among the texts of "
                                 "src/app/desktoptexts.h, so no translation has it\n",
                         argv[1], qPrintable(text));
            return 1;
        }
        // Translated lines follow the source line in the order the .qm files were given, as
        // "Name[de]=..." or "<name xml:lang="de">...</name>" at the same indentation.
        for (const Language &language : languages) {
            if (key.hasMatch())
                out += QStringLiteral("%1[%2]=%3\n").arg(key.captured(1), language.code, translated(language, text));
            else
                out += QStringLiteral("%1<%2 xml:lang=\"%3\">%4</%2>\n")
                           .arg(element.captured(1), element.captured(2), language.code,
                                xmlEscaped(translated(language, text)));
        }
    }
    QFile file(QFile::decodeName(argv[2]));
    // A failure to open, write or flush the output all end with status 1.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out.toUtf8()) < 0 || !file.flush()) {
        std::fprintf(stderr, "zerofold_desktop_l10n: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
