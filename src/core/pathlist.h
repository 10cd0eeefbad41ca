// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/paths.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// A list of paths that keeps each folder once and every name in one shared
// text store: a million files cost their names and eight bytes each, and
// reading a row touches its name, not a heap block of its own. A path is
// formed only where it is shown or opened.
//
// Copies share the store, which only ever grows, so the file list, the
// plan made from it and a run can hold the same texts; a view handed out
// stays valid while any list that shares the store lives.
class PathList
{
public:
    // Where a row's texts stand in the store.
    struct Entry
    {
        quint32 folder;
        quint32 name;
    };

    PathList() : PathList(nativeSeparator()) {}
    explicit PathList(QChar sep);
    explicit PathList(const QStringList &paths, QChar sep = nativeSeparator());

    QChar separator() const { return m_sep; }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    // The whole path: folder() followed by name().
    QString at(qsizetype i) const;
    // Up to and including the last separator; empty when there is none.
    QStringView folder(qsizetype i) const { return folderText(m_entries[size_t(i)].folder); }
    QStringView name(qsizetype i) const { return nameText(m_entries[size_t(i)].name); }
    const Entry &entry(qsizetype i) const { return m_entries[size_t(i)]; }
    // Rows with the same folder index have the same folder; rows appended
    // apart may hold the same folder under two indexes.
    QStringView folderText(quint32 folder) const { return m_store->folders[folder]; }
    QStringView nameText(quint32 name) const { return m_store->nameText(name); }
    // Brings the row's name into the cache ahead of its use.
    void prefetch(qsizetype i) const
    {
        if (i >= 0 && i < size())
            prefetchAddress(m_store->nameAt(m_entries[size_t(i)].name));
    }

    void reserve(qsizetype n) { m_entries.reserve(size_t(n)); }
    // Room for `n` rows whose names have `nameChars` characters in all, so
    // a list built to be handed on holds no spare text.
    void reserve(qsizetype n, qsizetype nameChars);
    void append(QStringView path);
    // `folder` ends in the separator or is empty; `name` holds none.
    void append(QStringView folder, QStringView name);
    // Into an empty list, or from one sharing the store, nothing is copied.
    void append(const PathList &other);
    // Takes over the texts of a list nobody else shares instead of copying
    // them, where they are many enough; `other` is left empty.
    void append(PathList &&other);
    void replace(qsizetype i, QStringView path);
    void removeAt(qsizetype i);
    void clear();

    QStringList toStringList() const;

private:
    struct Store
    {
        // A name is stored after its length: one character, or three when
        // the length does not fit in one.
        static constexpr char16_t kLongLength = 0xFFFF;

        std::vector<QString> folders;
        std::vector<std::unique_ptr<char16_t[]>> blocks;
        quint32 capacity = 0; // of the last block
        quint32 used = 0;     // of it
        size_t chars = 0;     // in names and their lengths

        quint32 addFolder(QStringView folder);
        quint32 addName(QStringView name);
        void reserveText(size_t chars);
        // Moves the other store's texts in; their folder and block numbers
        // here start at the two results.
        std::pair<quint32, quint32> adopt(Store &&other);
        bool mayAdopt(const Store &other) const;
        const char16_t *nameAt(quint32 name) const { return blocks[name >> 16].get() + (name & 0xFFFF); }
        QStringView nameText(quint32 name) const
        {
            const char16_t *at = nameAt(name);
            if (at[0] != kLongLength)
                return QStringView(at + 1, qsizetype(at[0]));
            return QStringView(at + 3, qsizetype(at[1]) | qsizetype(at[2]) << 16);
        }
    };

    Store &store();

    // Made at the first append.
    std::shared_ptr<Store> m_store;
    std::vector<Entry> m_entries;
    QChar m_sep;
};
