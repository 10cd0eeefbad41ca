// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {
// Every key is read and written under this section, so key "x" is stored as "Zerofold/x".
const QString kSection = QStringLiteral("Zerofold");

QString groupKey(const QString &key)
{
    return kSection + QLatin1Char('/') + key;
}
} // namespace

// Only an organisation is named, with no application name.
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
    // An absent key gives an invalid value; a key holding empty text is valid and reads back as
    // empty.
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
    // Syncing right after the write puts it on disk before the call returns; a failed write is not
    // reported here.
    m_store->sync();
}

bool Settings::contains(const QString &key) const
{
    return m_store->contains(groupKey(key));
}

QList<int> Settings::readNumbers(const QString &key) const
{
    QList<int> numbers;
    // An absent key reads as empty text, which splits into no parts and gives an empty list; "300
    // 467" gives 300 and 467.
    const QStringList parts = readSetting(key).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        numbers << part.toInt(&ok);
        // One part that is not a number, as in "300 x", empties the whole result rather than
        // keeping 300.
        if (!ok)
            return {};
    }
    return numbers;
}

void Settings::writeNumbers(const QString &key, const QList<int> &numbers)
{
    QStringList parts;
    for (const int number : numbers)
        parts << QString::number(number);
    // An empty list writes empty text, which readNumbers reads back as an empty list.
    writeSetting(key, parts.join(QLatin1Char(' ')));
}

QString Settings::fileName() const
{
    return m_store->fileName();
}

QString Settings::problem() const
{
    const QString file = m_store->fileName();
    const QFileInfo info(file);
    QStringList wrong;
    // A missing file is not a read problem, so it is probed only when it exists.
    if (info.exists()) {
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly))
            wrong << QCoreApplication::translate("Settings", "cannot be read (%1), so Zerofold starts with its defaults")
                         .arg(probe.errorString());
    }
    // Damage is reported only when the file could be opened, so an unreadable file is not also
    // called damaged.
    if (wrong.isEmpty() && m_store->status() == QSettings::FormatError)
        wrong << QCoreApplication::translate("Settings", "is damaged: the parts that cannot be read are left out, and the next "
                                "setting stored rewrites the file without them");
    // isWritable() makes the folder when it is missing, as the first write would.
    if (!m_store->isWritable()) {
        QString why;
        if (info.exists()) {
            QFile probe(file);
            // Opened for writing only to get the system's reason for the refusal; the outcome
            // itself is not used.
            probe.open(QIODevice::ReadWrite);
            why = probe.errorString();
        } else {
            why = QCoreApplication::translate("Settings", "no file can be made in %1").arg(QDir::toNativeSeparators(info.absolutePath()));
        }
        wrong << QCoreApplication::translate("Settings", "cannot be written (%1), so nothing you change will be remembered").arg(why);
    }
    if (wrong.isEmpty())
        return {};
    // The parts are joined with "; it ", giving for example "The settings file F cannot be read
    // (…); it cannot be written (…).".
    return QCoreApplication::translate("Settings", "The settings file %1 %2.")
        .arg(QDir::toNativeSeparators(file), wrong.join(QCoreApplication::translate("Settings", "; it ")));
}
