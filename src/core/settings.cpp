#include "core/settings.h"

#include <QSettings>
#include <QStringList>

namespace {
const QString kSection = QStringLiteral("Zerofold");

QString groupKey(const QString &key)
{
    return kSection + QLatin1Char('/') + key;
}
} // namespace

Settings::Settings()
    : m_store(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                          QStringLiteral("Quillmere")))
{
}

Settings::Settings(const QString &filePath)
    : m_store(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

Settings::~Settings() = default;

QString Settings::readSetting(const QString &key, const QString &defaultValue) const
{
    const QVariant value = m_store->value(groupKey(key));
    if (!value.isValid())
        return defaultValue;
    // A hand-edited value with commas comes back as a list; keep it whole.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void Settings::writeSetting(const QString &key, const QString &value)
{
    m_store->setValue(groupKey(key), value);
    m_store->sync();
}

bool Settings::contains(const QString &key) const
{
    return m_store->contains(groupKey(key));
}

QString Settings::fileName() const
{
    return m_store->fileName();
}
