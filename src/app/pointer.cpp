// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/pointer.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

std::optional<QCursor> loadPointerFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(14);
    file.close();

    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    int hotX = -1;
    int hotY = -1;
    const auto le16 = [&](int at) {
        return int(uchar(header[at])) | (int(uchar(header[at + 1])) << 8);
    };
    // Type 2 in the file header marks a cursor, whose first entry holds the hotspot.
    if (header.size() == 14 && le16(2) == 2) {
        hotX = le16(10);
        hotY = le16(12);
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}
