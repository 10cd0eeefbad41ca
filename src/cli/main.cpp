// zerofold-cli: the window's job from a shell. Collects the paths as a drop
// (or "Add All File(s) In Folder" with --extension) would, plans, checks and
// runs them with the same stages, and prints the rows.
#include "check/check.h"
#include "cli/options.h"
#include "cli/output.h"
#include "core/bytenames.h"
#include "core/failure.h"
#include "core/paths.h"
#include "folders/folders.h"
#include "plan/plan.h"
#include "run/run.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

std::atomic_bool g_interrupted{false};

void interrupt(int)
{
    g_interrupted = true;
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

QString absolute(const QString &path)
{
    return absolutePath(path, QDir::currentPath());
}

// Why `folder` cannot take the copies.
QString missing(const QString &folder)
{
    return pathExists(folder) ? QStringLiteral("is not a folder") : QStringLiteral("does not exist");
}

// ".jpg" is taken as "jpg", as the window's extension box takes it.
QString folderPattern(const QByteArray &extension)
{
    if (extension.isEmpty())
        return QStringLiteral("*.*");
    const QString text = QFile::decodeName(extension);
    return QStringLiteral("*.") + (text.startsWith(QLatin1Char('.')) ? text.mid(1) : text);
}

class Job
{
public:
    explicit Job(const CliOptions &options)
        : m_o(options), m_bar(stderr, !options.quiet && ::isatty(STDERR_FILENO))
    {
    }

    int run()
    {
        if (!m_o.output.isEmpty() && !survivesText(m_o.output)) {
            say(QStringLiteral("the output folder %1 is not valid UTF-8 text; nothing is written")
                    .arg(escapedName(m_o.output)));
            return 1;
        }
        const QString outputFolder =
            m_o.output.isEmpty() ? QDir::currentPath() : absolute(QFile::decodeName(m_o.output));
        const QStringList files = collect();
        Plan plan(files, outputFolder);
        for (int i = 0; i < m_o.zeros; ++i)
            plan.addZero();
        for (int i = 0; i > m_o.zeros; --i)
            plan.removeZero();
        m_leftOut = leftOut(files, plan);

        const bool usableOutput = isUsableOutputFolder(outputFolder);
        if (!usableOutput && !m_o.dryRun) {
            say(QStringLiteral("the output folder %1 %2; nothing is written")
                    .arg(outputFolder, missing(outputFolder)));
            return 1;
        }
        if (m_o.dryRun)
            dryRun(plan, files);
        else
            copy(plan, files);
        if (!usableOutput) {
            say(QStringLiteral("the output folder %1 %2; a run would write nothing")
                    .arg(outputFolder, missing(outputFolder)));
            m_named = true;
        }
        return m_named ? 1 : 0;
    }

private:
    // One line on standard error, off the progress bar's line.
    void say(const QString &text)
    {
        m_bar.clear();
        std::fflush(stdout);
        print(stderr, QStringLiteral("zerofold-cli: ") + text + QLatin1Char('\n'));
    }

    void notText(const QByteArray &path)
    {
        say(QStringLiteral("not added, the name is not valid UTF-8 text: ") + escapedName(path));
        ++m_notText;
        m_named = true;
    }

    QStringList collect()
    {
        const QString pattern = folderPattern(m_o.extension);
        QStringList files;
        for (const QByteArray &bytes : m_o.paths) {
            if (!survivesText(bytes)) {
                notText(bytes);
                continue;
            }
            const QString path = absolute(QFile::decodeName(bytes));
            const int attributes = attributeValue(path);
            if (attributes >= 0 && (attributes & Attribute::Directory))
                addTree(files, path, pattern);
            else
                files << path;
        }
        return files;
    }

    void addTree(QStringList &files, const QString &folder, const QString &pattern)
    {
        const ReportFn report = [this](const QString &text) {
            say(text.section(QLatin1Char('\r'), 0, 0));
            m_named = true;
        };
        FolderTreeLoader loader;
        QStringList folders{folder + QLatin1Char('/')};
        loader.walk(folders, report, {});
        for (const QString &v : std::as_const(folders)) {
            try {
                files += loader.filesToLoad(v, pattern);
            } catch (const Failure &failure) {
                report(v + QStringLiteral(": ") + failure.description());
            }
        }
        for (const QByteArray &lost : loader.lostNames())
            notText(lost);
    }

    // The files the plan has no row for: their names end in no number.
    QStringList leftOut(const QStringList &files, const Plan &plan) const
    {
        QStringList out;
        int row = 0;
        for (const QString &file : files) {
            if (row < plan.count() && plan.from(row) == file)
                ++row;
            else
                out << file;
        }
        return out;
    }

    void dryRun(const Plan &plan, const QStringList &files)
    {
        printChecks(plan, files);
        if (!m_o.quiet)
            summary(plan.count(), [](int i) { return statusName(RowStatus(i)); });
    }

    void printChecks(const Plan &plan, const QStringList &files)
    {
        RowChecker checker(plan, files, RowChecker::Mode::Listed);
        RowPrinter printer(stdout, m_o.json, m_bar);
        const int n = plan.count();
        for (int row = 0; row < n; ++row) {
            m_bar.show("checking", row, n);
            const RowCheck check = checker.check(row);
            ++m_counts[int(check.status)];
            if (!m_o.quiet)
                printer.planned(plan.from(row), plan.to(row), statusName(check.status));
            if (isRefused(check.status)) {
                say(QStringLiteral("would not be written: %1: %2")
                        .arg(plan.from(row), refusalReason(check, plan)));
                m_named = true;
            }
        }
        m_bar.clear();
    }

    void copy(const Plan &plan, const QStringList &files)
    {
        std::signal(SIGINT, interrupt);
        RunCallbacks callbacks;
        callbacks.progress = [this](int row, int count) { m_bar.show("copying", row, count); };
        callbacks.cancel = &g_interrupted;
        const std::vector<RowOutcome> outcomes = runPlan(plan, files, callbacks);
        m_bar.clear();
        printOutcomes(plan, outcomes);
        if (!m_o.quiet)
            summary(int(outcomes.size()), [](int i) { return resultName(RowResult(i)); });
    }

    void printOutcomes(const Plan &plan, const std::vector<RowOutcome> &outcomes)
    {
        RowPrinter printer(stdout, m_o.json, m_bar);
        for (int row = 0; row < int(outcomes.size()); ++row) {
            const RowOutcome &outcome = outcomes[size_t(row)];
            ++m_counts[int(outcome.result)];
            const QString reason = outcomeReason(outcome, plan);
            if (!m_o.quiet)
                printer.ran(plan.from(row), plan.to(row), statusName(outcome.check.status),
                            resultName(outcome.result), reason);
            if (isNamed(outcome)) {
                say(QStringLiteral("not written: %1: %2").arg(plan.from(row), reason));
                m_named = true;
            }
        }
    }

    template<typename WordOf>
    void summary(int rows, WordOf wordOf)
    {
        QStringList parts;
        for (int i = 0; i < kKinds; ++i)
            if (m_counts[i] > 0)
                parts << QStringLiteral("%1 %2").arg(m_counts[i]).arg(wordOf(i));
        QString text = QStringLiteral("%1 %2").arg(rows).arg(rows == 1 ? "row" : "rows");
        if (!parts.isEmpty())
            text += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
        if (!m_leftOut.isEmpty())
            text += QStringLiteral("; %1 without a number left out").arg(m_leftOut.size());
        if (m_notText > 0)
            text += QStringLiteral("; %1 not valid UTF-8 text left out").arg(m_notText);
        if (m_o.verbose)
            for (const QString &file : std::as_const(m_leftOut))
                print(stderr, QStringLiteral("no number: ") + file + QLatin1Char('\n'));
        print(stderr, text + QLatin1Char('\n'));
    }

    static constexpr int kKinds = 8;
    const CliOptions &m_o;
    ProgressBar m_bar;
    bool m_named = false;
    int m_notText = 0;
    int m_counts[kKinds] = {};
    QStringList m_leftOut;
};

} // namespace

int main(int argc, char *argv[])
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.error.isEmpty()) {
        print(stderr, QStringLiteral("zerofold-cli: %1. Try 'zerofold-cli --help'.\n").arg(parsed.error));
        return 2;
    }
    if (parsed.options.help) {
        print(stdout, cliHelpText());
        return 0;
    }
    if (parsed.options.version) {
        print(stdout, QStringLiteral("zerofold-cli " ZEROFOLD_VERSION "\n"));
        return 0;
    }
    return Job(parsed.options).run();
}
