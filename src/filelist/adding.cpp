// Adding files: the file dialog, drops, and every file of a folder tree.
#include "app/engine.h"

void Engine::addFiles() {}

void Engine::dropPaths(const QStringList &) {}

void Engine::addAllFilesInFolder() {}

void Engine::addFolderTree(const QString &, const QString &) {}
