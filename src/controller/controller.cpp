// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controller/controller.h"

#include "controller/dialogs.h"
#include "controller/locations.h"
#include "check/check.h"
#include "core/settings.h"
#include "run/journal.h"
#include "run/run.h"

#include <utility>

// Delegates with an empty yield, which the other constructor turns into a no-op. The body then
// swaps in the event loop's function, so long commands let events run between their items.
Controller::Controller(Dialogs &dialogs, Settings &settings, QString programFolder, QObject *parent)
    : Controller(dialogs, settings, std::move(programFolder), YieldFn(), parent)
{
    m_yield = m_eventLoop.fn();
}

Controller::Controller(Dialogs &dialogs, Settings &settings, QString programFolder, YieldFn yield,
                       QObject *parent)
    : QObject(parent),
      m_dialogs(dialogs),
      m_settings(settings),
      m_programFolder(std::move(programFolder)),
      m_yield(std::move(yield)),
      m_runsFolder(defaultRunsFolder()),
      m_runSetup(std::make_unique<RunSetup>())
{
    // An empty yield becomes a function that does nothing, so later code can call m_yield without
    // checking it first.
    if (!m_yield)
        m_yield = [] {};
    updateUndoAvailable();
}

Controller::~Controller() = default;

ReportFn Controller::reporter() const
{
    // The lambda captures the Dialogs object by reference, not the controller. The returned
    // function is usable only while that Dialogs object lives.
    return [&dialogs = m_dialogs](const ErrorReport &report) { dialogs.errorReport(report.text()); };
}

void Controller::setPointer(PointerKind kind)
{
    // Signals only on a real change, so repeated calls with the same kind emit nothing.
    if (m_pointer == kind)
        return;
    m_pointer = kind;
    emit pointerChanged(kind);
}

void Controller::pointerOverButton()
{
    // Hover feedback never replaces the hourglass while a command is under way.
    if (!pointerIsHourglass())
        setPointer(PointerKind::Custom);
}

void Controller::pointerOverBackground()
{
    if (!pointerIsHourglass())
        setPointer(PointerKind::Default);
}

void Controller::setRemoveZeroEnabled(bool enabled)
{
    if (m_removeZeroEnabled == enabled)
        return;
    m_removeZeroEnabled = enabled;
    emit removeZeroEnabledChanged(enabled);
}

void Controller::setProgress(double value, const QString &text)
{
    m_progressValue = value;
    m_progressText = text;
    emit progressChanged(value, text);
}

void Controller::makeApplicationTitle(const QString &productName)
{
    // Cut at the last blank, and again while longer than 40 characters; a
    // name without a blank keeps the whole name.
    QString title = productName;
    // At least one cut is made whenever there is a blank. For example, "Batch File Renamer"
    // becomes "Batch File" after one cut, and the loop stops because 10 is not over 40.
    do {
        const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        title.truncate(blank);
    } while (title.size() > 40);
    m_applicationTitle = title;
    m_dialogs.setApplicationTitle(title);
}

void Controller::setUpColumns()
{
    m_files.setHeaderText(tr("File(s)"));
    m_preview.setHeaderText(0, tr("From"));
    m_preview.setHeaderText(1, tr("To"));
}

namespace {
QString widthsKey(const QString &list)
{
    return list + QStringLiteral("ColumnWidths");
}
// Wider than any screen: a hand-edited value beyond it is not a width.
constexpr int kWidestColumn = 20000;
} // namespace

QList<int> Controller::columnWidths(const QString &list, int columns) const
{
    const QList<int> widths = m_settings.readNumbers(widthsKey(list));
    // Fewer or more widths than columns means the kept value belongs to another layout, so nothing
    // is returned.
    if (widths.size() != columns)
        return {};
    for (const int width : widths)
        if (width < 1 || width > kWidestColumn)
            return {};
    return widths;
}

void Controller::columnsResized(const QString &list, const QList<int> &widths)
{
    // Written as given; the range check happens only when columnWidths reads them back.
    m_settings.writeNumbers(widthsKey(list), widths);
}

void Controller::checkSettingsStore()
{
    // An empty text means the store works, and no box is shown.
    const QString problem = m_settings.problem();
    if (!problem.isEmpty())
        m_dialogs.message(problem);
}
