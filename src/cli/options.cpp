// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/options.h"

#include "cli/output.h"
#include "core/bytenames.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include <getopt.h>

namespace {

// The long-only codes start at 256, above every character value, so they never collide with a
// short option's letter; spelled() relies on this to tell a long-only option from a lettered one.
enum LongOnly { Json = 256, Version, FilesFrom, NoClobber, TrailingOnly, InPlace, Undo, Runs };

// The leading ':' makes getopt_long return ':' for a missing value instead of '?', so "needs a
// value" is reported apart from unknown options.
constexpr char kShortOptions[] = ":e:o:z:nqvh0";
// Each long option with a short twin carries that letter as its code, so one switch case handles
// both spellings. The all-zero entry ends the table for getopt_long. --undo takes its optional
// value only as --undo=RUN.
const option kLongOptions[] = {
    {"extension", required_argument, nullptr, 'e'},
    {"output", required_argument, nullptr, 'o'},
    {"zeros", required_argument, nullptr, 'z'},
    {"dry-run", no_argument, nullptr, 'n'},
    {"json", no_argument, nullptr, Json},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, Version},
    {"files-from", required_argument, nullptr, FilesFrom},
    {"null", no_argument, nullptr, '0'},
    {"no-clobber", no_argument, nullptr, NoClobber},
    {"trailing-only", no_argument, nullptr, TrailingOnly},
    {"in-place", no_argument, nullptr, InPlace},
    {"undo", optional_argument, nullptr, Undo},
    {"runs", no_argument, nullptr, Runs},
    {nullptr, 0, nullptr, 0},
};

// Wraps the escaped form of the bytes in single quotes, so a value with spaces, control characters
// or non-UTF-8 bytes stays visible in a one-line message.
QString quoted(QByteArrayView text)
{
    return QLatin1Char('\'') + shownBytes(text) + QLatin1Char('\'');
}

// How the user spelled the option getopt_long last looked at.
QString spelled(int code)
{
    // Only codes of 256 and up are looked up, so a missing --output value is reported as "-o":
    // both spellings share the code 'o'. A missing --files-from value gives "--files-from".
    for (const option &o : kLongOptions)
        if (o.val == code && code >= 256)
            return QStringLiteral("--") + QLatin1String(o.name);
    return QStringLiteral("-") + QLatin1Char(char(code));
}

// Returns a message for bad input and leaves `zeros` untouched; only a good value is stored, and
// nullopt then means success.
std::optional<QString> zerosFrom(const char *text, int &zeros)
{
    // strtoll sets errno only on failure, so it is cleared first to tell an out-of-range value
    // from a stale error.
    errno = 0;
    char *end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // end == text catches "" and "abc", and *end catches trailing text such as "5x". The INT
    // bounds keep the later int() cast exact.
    if (end == text || *end != 0 || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return QStringLiteral("--zeros takes a whole number, not %1").arg(quoted(text));
    // Only the upper end is capped. "300" is refused with this message, while "-3" is stored as
    // -3: a negative count is accepted down to INT_MIN.
    if (value > kMostZeros)
        return QStringLiteral("--zeros %1: no file name can hold that many zeros (a name has at most %2 bytes)")
            .arg(value)
            .arg(kMostZeros);
    zeros = int(value);
    return std::nullopt;
}

} // namespace

ParsedOptions parseOptions(int argc, char *argv[])
{
    ParsedOptions parsed;
    CliOptions &o = parsed.options;
    // Stores the message and returns a copy of everything parsed so far; callers test error for
    // emptiness.
    const auto fail = [&parsed](const QString &error) {
        parsed.error = error;
        return parsed;
    };
    opterr = 0; // the messages are ours, in one line
    // Restarts the scan at argv[1], so the options can be parsed again within one process.
    optind = 1;
    for (;;) {
        // The index before the call is kept so the default case can find which argument
        // getopt_long rejected.
        const int previous = optind;
        const int code = ::getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (code == -1)
            break;
        switch (code) {
        case 'e':
            // The extension is the one value checked as text; paths, lists and the output folder
            // stay raw bytes.
            if (!survivesText(optarg))
                return fail(QStringLiteral("the extension %1 is not valid UTF-8 text").arg(quoted(optarg)));
            o.extension = optarg;
            break;
        case 'o':
            // An empty value is refused here because the checks below read an empty output as none
            // given.
            if (*optarg == 0)
                return fail(QStringLiteral("--output needs a folder"));
            o.output = optarg;
            break;
        case 'z':
            if (const auto error = zerosFrom(optarg, o.zeros))
                return fail(*error);
            break;
        case 'n': o.dryRun = true; break;
        case Json: o.json = true; break;
        case 'q': o.quiet = true; break;
        case 'v': o.verbose = true; break;
        case 'h': o.help = true; break;
        case Version: o.version = true; break;
        case FilesFrom:
            if (*optarg == 0)
                return fail(QStringLiteral("--files-from needs a file, or - for standard input"));
            // --files-from may be given repeatedly, and each value is appended in order. Repeated
            // "-" entries are caught after the loop.
            o.listFiles << QByteArray(optarg);
            break;
        case '0': o.nullSeparated = true; break;
        case NoClobber: o.noClobber = true; break;
        case TrailingOnly: o.trailingOnly = true; break;
        case InPlace: o.inPlace = true; break;
        case Undo:
            o.undo = true;
            // A bare --undo leaves undoRun empty, meaning the last run.
            o.undoRun = optarg ? QByteArray(optarg) : QByteArray();
            // The round trip accepts only a plain positive decimal. toLongLong gives 0 for "abc"
            // or "", and "0" is refused the same way; "007" and "+5" become "7" and "5" when
            // printed back, so they fail the comparison too. "12" passes.
            if (optarg && (o.undoRun.isEmpty() || o.undoRun.toLongLong() <= 0
                           || QByteArray::number(o.undoRun.toLongLong()) != o.undoRun))
                return fail(QStringLiteral("--undo takes the number of a run (see --runs), not %1").arg(quoted(optarg)));
            break;
        case Runs: o.runs = true; break;
        case ':':
            // optopt holds the code of the option that lacked its value, a letter or a long-only
            // code.
            return fail(QStringLiteral("%1 needs a value").arg(spelled(optopt)));
        default: {
            // The argument getopt_long stopped at: a cluster of short
            // options leaves optind on it until its last letter.
            const QByteArray argument = argv[optind > previous ? optind - 1 : previous];
            // The text before the first '=', so "--quiet=1" is named "--quiet".
            const QByteArray name = argument.split('=').constFirst();
            // A "--" argument with optopt set is read as a known long option given a value it does
            // not take, for example "--quiet=1". An unknown or ambiguous prefix leaves optopt at 0
            // here: "--colour", or "--n", which fits both --null and --no-clobber.
            if (argument.startsWith("--") && optopt != 0)
                return fail(QStringLiteral("%1 takes no value").arg(QString::fromUtf8(name)));
            if (argument.startsWith("--"))
                return fail(QStringLiteral("unknown or ambiguous option %1").arg(quoted(name)));
            // A single-dash argument is named by the letter getopt_long could not match, so "-qx"
            // is reported as '-x'.
            return fail(QStringLiteral("unknown option %1").arg(quoted(QByteArray("-") + char(optopt))));
        }
        }
    }
    // The arguments left after getopt_long are the paths, including those that stood between
    // options or after "--".
    for (int i = optind; i < argc; ++i)
        o.paths << QByteArray(argv[i]);
    // Help and version skip every combination check, so "-h" alone, or with conflicting options,
    // still succeeds.
    if (o.help || o.version)
        return parsed;
    if (o.quiet && o.verbose)
        return fail(QStringLiteral("--quiet and --verbose exclude each other"));
    // --undo and --runs form a mode of their own. In it, --json, --quiet and --verbose stay
    // allowed, and the quiet/verbose clash is already checked above.
    if (o.undo || o.runs) {
        if (o.undo && o.runs)
            return fail(QStringLiteral("--undo and --runs exclude each other"));
        // Paths, lists, --output, --dry-run and --in-place are refused here; the other options are
        // not checked in this mode.
        if (!o.paths.isEmpty() || !o.listFiles.isEmpty() || !o.output.isEmpty() || o.dryRun || o.inPlace)
            return fail(QStringLiteral("%1 takes no PATH and no other run's options").arg(o.undo ? "--undo" : "--runs"));
        return parsed;
    }
    if (o.inPlace && !o.output.isEmpty())
        return fail(QStringLiteral("--in-place and --output exclude each other: in place, each file stays in its folder"));
    // Either source of paths is enough: a --files-from list with no PATH passes.
    if (o.paths.isEmpty() && o.listFiles.isEmpty())
        return fail(QStringLiteral("no PATH given"));
    if (o.nullSeparated && o.listFiles.isEmpty())
        return fail(QStringLiteral("--null goes with --files-from"));
    // Counts entries that are exactly "-", so "--files-from - --files-from -" is refused.
    if (o.listFiles.count("-") > 1)
        return fail(QStringLiteral("standard input can be read only once"));
    // A real run needs a destination unless it renames in place. A dry run without --output is
    // allowed.
    if (o.output.isEmpty() && !o.dryRun && !o.inPlace)
        return fail(QStringLiteral("--output DIR is needed, or --dry-run to see the plan"));
    return parsed;
}

QString cliHelpText(const QString &program)
{
    // arg() fills every %1 with the program name, so all three usage lines show the command as
    // called.
    return QStringLiteral(
        "Usage: %1 [OPTIONS] PATH...\n"
        "       %1 [OPTIONS] --files-from FILE [PATH...]\n"
        "       %1 --runs | --undo[=RUN] [--json]\n"
        "Writes copies of numbered files into an output folder, each number zero-padded\n"
        "to one width common to the whole list, so that the names sort in numeric order.\n"
        "The same padding, checks and safe copies as the Zerofold window; the input\n"
        "files are never changed (with --in-place, only their names).\n"
        "\n"
        "The common width is the most digits any path holds before the last \".\" of\n"
        "its name, the folders' digits included: in a folder 2024, Scan1.jpg and\n"
        "Scan12.jpg become Scan000001.jpg and Scan000012.jpg. With --trailing-only it\n"
        "is the longest number a name ends in: Scan01.jpg and Scan12.jpg.\n"
        "\n"
        "  PATH                     files, or folders (all their files, as a drop does);\n"
        "                           a file or folder reached twice is listed once, and\n"
        "                           the output folder inside a folder is left out\n"
        "  -e, --extension EXT      with a folder: every file of EXT in it and its\n"
        "                           sub-folders (as \"Add All File(s) In Folder\")\n"
        "      --files-from FILE    also the paths in FILE (- for standard input), one\n"
        "                           a line; all of them make one list with one width\n"
        "  -0, --null               the paths in FILE are separated by NUL, not newline\n"
        "  -o, --output DIR         the output folder (required unless --dry-run; a dry\n"
        "                           run without it plans into the current folder)\n"
        "  -z, --zeros N            N > 0 adds N zeros to every number (as Add Zero);\n"
        "                           N < 0 removes -N zeros while the widest number has\n"
        "                           one to spare (as Remove Zero), and says so when it\n"
        "                           removes fewer\n"
        "      --trailing-only      the width counts only the numbers the names end in,\n"
        "                           not every digit of the path (see above)\n"
        "      --no-clobber         refuse rows that would replace an existing file\n"
        "      --in-place           rename the files where they stand instead of copying\n"
        "                           them; never over a file, chains in order\n"
        "      --runs               list the kept runs: number, time, mode, rows, folder,\n"
        "                           whether undone\n"
        "      --undo[=RUN]         undo the last run (or run RUN): remove its copies\n"
        "                           while unchanged, bring replaced files back from the\n"
        "                           Trash, give renamed files their old names\n"
        "  -n, --dry-run            show the plan, write nothing\n"
        "      --json               one JSON object per row: from, to, status, and after\n"
        "                           a run the result and reason\n"
        "  -q, --quiet              print only the rows that are not written (stderr)\n"
        "  -v, --verbose            also name the files left out for having no number\n"
        "                           or a name starting with ~ in a folder, and after a\n"
        "                           stop the rows not started\n"
        "  -h, --help               show this help\n"
        "      --version            show the version\n"
        "\n"
        "Rows go to standard output as they are decided (dry run) or done (run), one\n"
        "per line: the status (or, after a run, the result), the From path, \" -> \" and\n"
        "the To path. In these rows and in messages, control characters in names are\n"
        "shown escaped (\\n, \\t, \\x1B; a backslash as \\\\), and bytes that are not\n"
        "valid UTF-8 as \\xNN. Rows that are not written, folders that could not be\n"
        "read and a summary go to standard error, and a progress bar when it is a\n"
        "terminal. No settings are read or written.\n"
        "\n"
        "A file that a run replaces goes to the Trash. Every run keeps a journal in\n"
        "$XDG_STATE_HOME/zerofold/runs (~/.local/state/zerofold/runs), the last 20 of\n"
        "them; the window's Undo Last Run reads the same journals.\n"
        "\n"
        "Ctrl-C (SIGINT), SIGTERM or SIGHUP stops a run within the file being copied,\n"
        "whose copy is undone; the summary says how many were written and not started.\n"
        "If standard output is closed, a dry run ends quietly and a run goes on. Any\n"
        "other failure to write it (a full disk) is named and gives exit status 1; a\n"
        "dry run then stops, a run goes on.\n"
        "\n"
        "Exit status: 0 when every row that should be written was written (for a dry\n"
        "run: would be); 1 when a row was refused or failed, a name was not text or a\n"
        "folder could not be read; 2 for bad usage, or a PATH, list or output folder\n"
        "that is missing or cannot be read (then nothing is written); 130 after\n"
        "SIGINT, 143 after SIGTERM, 129 after SIGHUP.\n").arg(program);
}
