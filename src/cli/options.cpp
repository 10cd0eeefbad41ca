// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/options.h"

#include "core/bytenames.h"

#include <optional>

namespace {

enum class Takes { Nothing, Value };

struct Option
{
    char shortName; // 0 for none
    const char *longName;
    Takes takes;
};

constexpr Option kOptions[] = {
    {'e', "extension", Takes::Value}, {'o', "output", Takes::Value}, {'z', "zeros", Takes::Value},
    {'n', "dry-run", Takes::Nothing}, {0, "json", Takes::Nothing},   {'q', "quiet", Takes::Nothing},
    {'v', "verbose", Takes::Nothing}, {'h', "help", Takes::Nothing}, {0, "version", Takes::Nothing},
};

const Option *findLong(QByteArrayView name)
{
    for (const Option &option : kOptions)
        if (name == option.longName)
            return &option;
    return nullptr;
}

const Option *findShort(char name)
{
    for (const Option &option : kOptions)
        if (option.shortName != 0 && option.shortName == name)
            return &option;
    return nullptr;
}

QString quoted(QByteArrayView text)
{
    return QLatin1Char('\'') + escapedName(text) + QLatin1Char('\'');
}

// Sets what `option` stands for; an error text when its value is bad.
std::optional<QString> apply(CliOptions &o, const Option &option, const QByteArray &value)
{
    const QByteArrayView name(option.longName);
    if (name == "extension") {
        if (!survivesText(value))
            return QStringLiteral("the extension %1 is not valid UTF-8 text").arg(quoted(value));
        o.extension = value;
    } else if (name == "output") {
        if (value.isEmpty())
            return QStringLiteral("--output needs a folder");
        o.output = value;
    } else if (name == "zeros") {
        bool ok = false;
        o.zeros = value.toInt(&ok);
        if (!ok)
            return QStringLiteral("--zeros takes a whole number, not %1").arg(quoted(value));
    } else if (name == "dry-run") {
        o.dryRun = true;
    } else if (name == "json") {
        o.json = true;
    } else if (name == "quiet") {
        o.quiet = true;
    } else if (name == "verbose") {
        o.verbose = true;
    } else if (name == "help") {
        o.help = true;
    } else if (name == "version") {
        o.version = true;
    }
    return std::nullopt;
}

} // namespace

ParsedOptions parseOptions(const QList<QByteArray> &arguments)
{
    ParsedOptions parsed;
    CliOptions &o = parsed.options;
    const auto fail = [&parsed](const QString &error) {
        parsed.error = error;
        return parsed;
    };
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        if (optionsEnded || argument == "-" || !argument.startsWith('-')) {
            o.paths << argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument.startsWith("--")) {
            const qsizetype equals = argument.indexOf('=');
            const QByteArray name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            const Option *option = findLong(name);
            if (!option)
                return fail(QStringLiteral("unknown option %1").arg(quoted(argument)));
            QByteArray value;
            if (option->takes == Takes::Value) {
                if (equals >= 0)
                    value = argument.mid(equals + 1);
                else if (i + 1 < arguments.size())
                    value = arguments.at(++i);
                else
                    return fail(QStringLiteral("--%1 needs a value").arg(QLatin1String(option->longName)));
            } else if (equals >= 0) {
                return fail(QStringLiteral("--%1 takes no value").arg(QLatin1String(option->longName)));
            }
            if (const auto error = apply(o, *option, value))
                return fail(*error);
            continue;
        }
        // A cluster of short options ("-nq"); one that takes a value takes
        // the rest of the cluster ("-z-2") or the next argument ("-z -2").
        for (qsizetype at = 1; at < argument.size(); ++at) {
            const Option *option = findShort(argument.at(at));
            if (!option)
                return fail(QStringLiteral("unknown option %1")
                                .arg(quoted(QByteArray("-") + argument.at(at))));
            QByteArray value;
            if (option->takes == Takes::Value) {
                if (at + 1 < argument.size())
                    value = argument.mid(at + 1);
                else if (i + 1 < arguments.size())
                    value = arguments.at(++i);
                else
                    return fail(QStringLiteral("-%1 needs a value").arg(QLatin1Char(option->shortName)));
                at = argument.size();
            }
            if (const auto error = apply(o, *option, value))
                return fail(*error);
        }
    }
    if (o.help || o.version)
        return parsed;
    if (o.quiet && o.verbose)
        return fail(QStringLiteral("--quiet and --verbose exclude each other"));
    if (o.paths.isEmpty())
        return fail(QStringLiteral("no PATH given"));
    if (o.output.isEmpty() && !o.dryRun)
        return fail(QStringLiteral("--output DIR is needed, or --dry-run to see the plan"));
    return parsed;
}

QString cliHelpText()
{
    return QStringLiteral(
        "Usage: zerofold-cli [OPTIONS] PATH...\n"
        "Writes copies of numbered files into an output folder, each number zero-padded\n"
        "to one width common to the whole list, so that the names sort in numeric order.\n"
        "The same padding, checks and safe copies as the Zerofold window; the input\n"
        "files are never changed.\n"
        "\n"
        "  PATH                     files, or folders (all their files, as a drop does)\n"
        "  -e, --extension EXT      with a folder: every file of EXT in it and its\n"
        "                           sub-folders (as \"Add All File(s) In Folder\")\n"
        "  -o, --output DIR         the output folder (required unless --dry-run; a dry\n"
        "                           run without it plans into the current folder)\n"
        "  -z, --zeros N            N > 0 presses Add Zero N times, N < 0 presses\n"
        "                           Remove Zero -N times\n"
        "  -n, --dry-run            show the plan, write nothing\n"
        "      --json               one JSON object per row: from, to, status, and after\n"
        "                           a run the result and reason\n"
        "  -q, --quiet              print only the rows that are not written (stderr)\n"
        "  -v, --verbose            also name the files left out for having no number\n"
        "  -h, --help               show this help\n"
        "      --version            show the version\n"
        "\n"
        "Rows go to standard output, one per line: the status (or, after a run, the\n"
        "result), the From path, \" -> \" and the To path. Rows that are not written,\n"
        "names that are not valid UTF-8 (shown with \\xNN for their bytes) and a summary\n"
        "go to standard error, and a progress bar when it is a terminal. No settings\n"
        "are read or written.\n"
        "\n"
        "Exit status: 0 when every row that should be written was written (for a dry\n"
        "run: would be); 1 when a row was refused or failed, or a name was not text;\n"
        "2 for bad usage.\n");
}
