// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Listing by pattern and the file tests.
#include "folders/folders.h"

#include "core/bytenames.h"
#include "core/failure.h"
#include "core/paths.h"
#include "folders/entryname.h"
#include "folders/fsplatform.h"
#include "folders/wildcard.h"

#include <QFile>

#include <algorithm>
#include <cstring>

int attributeValue(const QString &path)
{
    // The text is turned into the file-name encoding first, so a path whose text does not survive
    // encoding is looked up under the bytes that encoding gives.
    return fsplatform::attributeValue(QFile::encodeName(path));
}

QStringList listFilesByPattern(const QString &folder, const QString &pattern)
{
    const QString dir = withSeparator(folder);
    const QByteArray encodedDir = QFile::encodeName(dir);
    fsplatform::DirectoryReader reader(encodedDir);
    // A folder that is gone, is not a folder, or cannot be named has no files, so the answer is
    // empty; any other failure to open it, such as a refusal, is thrown.
    if (fsplatform::listError(reader.error()) == fsplatform::ListError::NotFound)
        return {};
    if (reader.error() != 0)
        throw Failure(systemMessage(reader.error()));

    const WildcardPattern wildcard(pattern);
    QStringList names;
    names.reserve(100);
    while (const char *raw = reader.next()) {
        const qsizetype size = qsizetype(std::strlen(raw));
        QString name = entryName(raw, size);
        // The file test, without resolving the folder again: a name that
        // does not survive the round trip names some other path.
        if (name.isNull() || !wildcard.matches(name) || !reader.openWithoutAccess())
            continue;
        names.append(std::move(name));
    }
    // A read that fails partway through throws instead of returning the part already listed.
    if (reader.error() != 0)
        throw Failure(systemMessage(reader.error()));
    std::sort(names.begin(), names.end(), nameLess);
    return names;
}

bool hasBadNameChars(const QString &name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // C0 controls below 32, DEL and the C1 controls 0x7F to 0x9F all count as control
        // characters.
        if (u < 32 || (u >= 0x7F && u <= 0x9F) || u == u'?')
            return true;
    }
    return false;
}

bool attributesUnreadable(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // A path whose text changes on the way to bytes and back would be read as some other path, so
    // it counts as unreadable too.
    return QFile::decodeName(encoded) != path || fsplatform::attributeValue(encoded) < 0;
}

QList<QByteArray> lostNamesBehind(const QString &path)
{
    const QChar replacement(0xFFFD);
    if (!path.contains(replacement))
        return {};
    // Every byte path whose names read as the parts so far, and whether a
    // name on the way lost bytes. Only parts holding U+FFFD need a listing.
    struct Candidate
    {
        QByteArray bytes;
        bool lost = false;
    };
    // One empty candidate to begin; each part replaces the list with its extensions, so a part
    // that two byte names decode to doubles the candidates.
    QList<Candidate> candidates{{}};
    const QStringList parts = path.split(nativeSeparator());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        QList<Candidate> next;
        for (const Candidate &c : std::as_const(candidates)) {
            // An absolute path "/a" splits into "" and "a": the first candidate stays empty, and
            // the next part gets the prefix "/", giving "/a".
            const QByteArray prefix = i == 0 ? QByteArray() : c.bytes + '/';
            if (!part.contains(replacement)) {
                next.append({prefix + QFile::encodeName(part), c.lost});
                continue;
            }
            // A first part is looked up in the working folder, and an empty candidate after it
            // stands for the root.
            const QByteArray folder = i == 0 ? QByteArray(".") : c.bytes.isEmpty() ? QByteArray("/") : c.bytes;
            fsplatform::DirectoryReader reader(folder);
            while (const char *raw = reader.next()) {
                const QByteArray name(raw);
                if (QFile::decodeName(name) == part)
                    next.append({prefix + name, c.lost || !survivesText(name)});
            }
        }
        candidates = std::move(next);
    }
    QList<QByteArray> lost;
    for (const Candidate &c : std::as_const(candidates)) {
        // Only candidates that lost bytes on the way and still exist are reported.
        const int attributes = c.lost ? fsplatform::attributeValue(c.bytes) : -1;
        if (attributes < 0)
            continue;
        const bool folder = (attributes & Attribute::Directory) && !c.bytes.endsWith('/');
        lost.append(folder ? c.bytes + '/' : c.bytes);
    }
    return lost;
}
