#pragma once

#include <QCursor>
#include <QString>

#include <optional>

// Loads a .cur or .ico file as a pointer. The hotspot of a cursor file is
// read from its directory entry, which Qt's image reader does not expose.
std::optional<QCursor> loadPointerFile(const QString &path);
