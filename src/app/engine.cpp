/*
 * Holds the state the window shows: the pointer kind, whether Remove Zero is enabled, the progress
 * value and text, and the application title, which it also passes to the dialogs. The pointer and
 * Remove Zero setters emit their signal only on a real change, while setProgress emits on every
 * call. The two pointer hooks leave the pointer alone while isBusy() holds.
 */
#include "app/engine.h"

#include "app/dialogs.h"

#include <utility>

Engine::Engine(Dialogs &dialogs, Settings &settings, QString programFolder, YieldFn yield,
               QObject *parent)
    : QObject(parent),
      m_dialogs(dialogs),
      m_settings(settings),
      m_programFolder(std::move(programFolder)),
      m_yield(std::move(yield))
{
    // An empty yield callback becomes a no-op, so m_yield() can be called without a check.
    if (!m_yield)
        m_yield = [] {};
}

Engine::~Engine() = default;

void Engine::setPointer(PointerKind kind)
{
    if (m_pointer == kind)
        return;
    m_pointer = kind;
    emit pointerChanged(kind);
}

void Engine::pointerOverButton()
{
    if (!isBusy())
        setPointer(PointerKind::Custom);
}

void Engine::pointerOverBackground()
{
    if (!isBusy())
        setPointer(PointerKind::Default);
}

void Engine::setRemoveZeroEnabled(bool enabled)
{
    if (m_removeZeroEnabled == enabled)
        return;
    m_removeZeroEnabled = enabled;
    emit removeZeroEnabledChanged(enabled);
}

void Engine::setProgress(double value, const QString &text)
{
    m_progressValue = value;
    m_progressText = text;
    emit progressChanged(value, text);
}

void Engine::makeApplicationTitle(const QString &productName)
{
    // Cut at the last blank, and again while longer than 40 characters; a
    // name without a blank keeps the whole name.
    QString title = productName;
    // The first cut always happens when there is a blank, so "Zerofold Batch Renamer" becomes
    // "Zerofold Batch" even though it is short.
    do {
        const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        title.truncate(blank);
    } while (title.size() > 40);
    m_applicationTitle = title;
    m_dialogs.setApplicationTitle(title);
}

void Engine::setUpColumns()
{
    m_files.setHeaderText(QStringLiteral("File(s)"));
    m_preview.setHeaderText(0, QStringLiteral("From"));
    m_preview.setHeaderText(1, QStringLiteral("To"));
}
