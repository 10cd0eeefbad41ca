// Listing by pattern and the file tests.
#include "folders/folders.h"

#include "app/errorreport.h"
#include "core/paths.h"
#include "folders/fsplatform.h"
#include "folders/wildcard.h"

#include <QFile>

#include <algorithm>
#include <cstring>

int attributeValue(const QString &path)
{
    return fsplatform::attributeValue(QFile::encodeName(path));
}

namespace {

// Lists the files of `folder` that match `pattern` and pass the file test,
// sorted by name; `keep(name, attributes)` stores one.
template<typename Keep>
void listFiles(const QString &folder, const QString &pattern, bool withAttributes, Keep &&keep)
{
    const QString dir = folder.endsWith(nativeSeparator()) ? folder : folder + nativeSeparator();
    const QByteArray encodedDir = QFile::encodeName(dir);
    fsplatform::DirectoryReader reader(encodedDir);
    if (reader.error() == fsplatform::ListError::NotFound)
        return;
    if (reader.error() != fsplatform::ListError::None)
        throw Failure(QString::fromLocal8Bit(reader.errorText()));

    const WildcardPattern wildcard(pattern);
    while (const char *raw = reader.next()) {
        const QByteArray bytes = QByteArray::fromRawData(raw, qsizetype(std::strlen(raw)));
        QString name = QFile::decodeName(bytes);
        if (!wildcard.matches(name))
            continue;
        // The same answer as isExistingFile(dir + name), without resolving
        // the folder again: a name that does not survive the round trip
        // names some other path, and the whole path must fit the limit.
        int attributes = -1;
        if (encodedDir.size() + bytes.size() > fsplatform::MaxPathBytes
            || QFile::encodeName(name) != bytes
            || !reader.openWithoutAccess(withAttributes ? &attributes : nullptr))
            continue;
        keep(std::move(name), attributes);
    }
    if (reader.error() != fsplatform::ListError::None)
        throw Failure(QString::fromLocal8Bit(reader.errorText()));
}

} // namespace

QStringList listFilesByPattern(const QString &folder, const QString &pattern)
{
    QStringList names;
    names.reserve(100);
    listFiles(folder, pattern, false, [&](QString &&name, int) { names.append(std::move(name)); });
    std::sort(names.begin(), names.end(), nameLess);
    return names;
}

std::vector<ListedFile> listFilesWithAttributes(const QString &folder, const QString &pattern)
{
    std::vector<ListedFile> files;
    files.reserve(100);
    listFiles(folder, pattern, true,
              [&](QString &&name, int attributes) { files.push_back({std::move(name), attributes}); });
    std::sort(files.begin(), files.end(),
              [](const ListedFile &a, const ListedFile &b) { return nameLess(a.name, b.name); });
    return files;
}

bool isExistingFile(const QString &path)
{
    return fsplatform::openWithoutAccess(QFile::encodeName(path));
}

bool hasBadNameChars(const QString &name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 32 || (u >= 0x7F && u <= 0x9F) || u == u'?')
            return true;
    }
    return false;
}

bool attributesUnreadable(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    return QFile::decodeName(encoded) != path || fsplatform::attributeValue(encoded) < 0;
}
