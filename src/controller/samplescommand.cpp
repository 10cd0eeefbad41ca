// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Sample files: recorded at start-up, loaded by "Load Sample/Example Files".
#include "controller/controller.h"
#include "controller/dialogs.h"
#include "controller/locations.h"
#include "core/settings.h"
#include "samples/samples.h"

namespace {
// The settings key under which the list of sample files is recorded; both methods below read it
// and write it.
const QString kSnapshot = QStringLiteral("Snapshot");
} // namespace

// The snapshot is written only while the stored value is empty, so a start-up after one that
// recorded a list keeps the first list.
void Controller::checkSampleList()
{
    // Recorded once: later changes to the folder are not offered.
    if (m_settings.readSetting(kSnapshot, QString()).isEmpty())
        m_settings.writeSetting(kSnapshot, recordedForm(sampleList(m_programFolder)));
}

void Controller::loadSampleFiles()
{
    // Failures are reported under Location::LoadSamples with the step number. A step that throws
    // is abandoned, but the next step still runs.
    Guard guard(reporter(), Location::LoadSamples);
    guard.step(100, [&] {
        QString recorded = m_settings.readSetting(kSnapshot);
        // A stale record is replaced by a fresh scan, but only when the scan finds something; an
        // empty scan leaves the old record in place.
        if (recordIsStale(recordedSamplePaths(recorded))) {
            const QString found = sampleList(m_programFolder);
            if (!found.isEmpty()) {
                recorded = recordedForm(found);
                m_settings.writeSetting(kSnapshot, recorded);
            }
        }
        // The paths already in the file list go to samplesToAdd along with the recorded ones, and
        // its result is appended.
        m_files.append(samplesToAdd(recordedSamplePaths(recorded), m_files.items().toStringList()));
        if (m_dialogs.question(
                tr("Would you like this software to open the folder where these sample files are "
                   "stored (so that you can view them before working with them)?")))
            m_dialogs.openFolder(samplesFolder(m_programFolder));
    });
    // Step 110 runs even when step 100 threw, because Guard::step catches and reports instead of
    // propagating.
    guard.step(110, [&] { previewRename(); });
}
