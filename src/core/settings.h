// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

#include <memory>

class QSettings;

// The per-user store of remembered values: organisation "Quillmere",
// section "Zerofold". Every write reaches the disk at once, so nothing
// depends on the program ending cleanly.
class Settings
{
public:
    // The user's own store.
    Settings();
    // A store kept in a file of its own (tests, tools).
    explicit Settings(const QString &filePath);
    ~Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // The stored text, or `defaultValue` when the key was never written.
    // A key that holds empty text reads back as empty text.
    QString readSetting(const QString &key, const QString &defaultValue = QString()) const;
    void writeSetting(const QString &key, const QString &value);
    bool contains(const QString &key) const;
    // Whole numbers kept as one text, separated by blanks ("300 467").
    // Empty when the key was never written or holds anything else.
    QList<int> readNumbers(const QString &key) const;
    void writeNumbers(const QString &key, const QList<int> &numbers);

    QString fileName() const;

    // What is wrong with the store, as one message naming its file: it
    // cannot be read, is damaged, or cannot be written. Empty when it is
    // fine. The program still starts; this only tells the user.
    QString problem() const;

private:
    std::unique_ptr<QSettings> m_store;
};
