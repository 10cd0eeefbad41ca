// Sample files: recorded at start-up, loaded by "Load Sample/Example Files".
#include "app/dialogs.h"
#include "app/engine.h"
#include "app/errorreport.h"
#include "core/settings.h"
#include "samples/samples.h"

void Engine::checkSampleList()
{
    // Recorded once: later changes to the folder are not offered.
    if (m_settings.readSetting(QStringLiteral("Snapshot"), QString()).isEmpty())
        recordSampleList(m_settings, m_programFolder);
}

void Engine::loadSampleFiles()
{
    Guard guard(m_dialogs, Location::LoadSamples);
    guard.step(100, [&] {
        addSampleFiles(m_files, m_settings);
        if (m_dialogs.question(QStringLiteral(
                "Would you like this software to open the folder where these sample files are "
                "stored (so that you can view them before working with them)?")))
            m_dialogs.openFolder(samplesFolder(m_programFolder));
    });
    guard.step(110, [&] { previewRename(); });
}
