#pragma once

#include <QString>
#include <QStringList>

class FileListModel;
class Settings;

// The Samples folder beside the program, with a trailing separator.
QString samplesFolder(const QString &programFolder);

// The full paths of the files in the Samples folder, in listing order,
// joined with "|"; empty when there are none.
QString sampleList(const QString &programFolder);

// Stores the scrambled sample list as setting "Snapshot", even when empty.
void recordSampleList(Settings &settings, const QString &programFolder);

// The paths of the recorded sample list; none when nothing is recorded.
QStringList recordedSamplePaths(const Settings &settings);

// True when an item of `list` has exactly `text` as its text.
bool listContainsText(const FileListModel &list, const QString &text);

// Appends every recorded sample file that exists and is not in `list` yet,
// in one batch. Returns how many were added.
int addSampleFiles(FileListModel &list, const Settings &settings);
