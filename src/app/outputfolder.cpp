// The output-folder box and its "..." button.
#include "app/dialogs.h"
#include "app/engine.h"
#include "app/errorreport.h"
#include "core/paths.h"
#include "core/settings.h"

void Engine::setOutputFolder(const QString &text)
{
    // An unchanged value returns here, so the setting is not rewritten and outputFolderChanged is
    // not emitted.
    if (m_outputFolder == text)
        return;
    outputFolderEdited(text);
    emit outputFolderChanged(text);
}

// Stores the text and saves it under Text1 without emitting; setOutputFolder adds the signal on
// top of this.
void Engine::outputFolderEdited(const QString &text)
{
    m_outputFolder = text;
    m_settings.writeSetting(QStringLiteral("Text1"), text);
}

void Engine::loadOutputFolder()
{
    // The desktop default is only built while the key was never written.
    const QString key = QStringLiteral("Text1");
    setOutputFolder(m_settings.contains(key) ? m_settings.readSetting(key) : desktopFolder());
}

void Engine::browseOutputFolder()
{
    Guard guard(m_dialogs, Location::BrowseOutputFolder);
    QString chosen;
    guard.step(100, [&] {
        const QString last = m_settings.readSetting(QStringLiteral("LastFolderDot"), QString());
        chosen = m_dialogs.browseForFolder(QStringLiteral("Please select folder:"), last);
    });
    // An empty result from browseForFolder means the dialog was cancelled, so neither setting is
    // touched.
    if (chosen.isEmpty())
        return;
    guard.step(104, [&] { m_settings.writeSetting(QStringLiteral("LastFolderDot"), chosen); });
    guard.step(106, [&] {
        // A trailing separator is added once, so on Windows "C:\Out" becomes "C:\Out\" and
        // "C:\Out\" stays as it is.
        setOutputFolder(chosen.endsWith(nativeSeparator()) ? chosen : chosen + nativeSeparator());
    });
}
