// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/pathlist.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Names go into blocks of 64 Ki characters, so a name's place is a block
// number and an offset in 32 bits; a longer name gets a block of its own.
constexpr quint32 kBlockChars = 1u << 16;
// Blocks taken over from other lists may use up to half the block numbers,
// leaving the rest for names copied in; each must hold enough text to be
// worth an allocation of its own.
constexpr size_t kAdoptedBlocks = kBlockChars / 2;
constexpr size_t kAdoptedChars = 1024;

} // namespace

quint32 PathList::Store::addFolder(QStringView folder)
{
    // Files come folder by folder, often as the store's own text.
    if (!folders.empty()
        && ((folder.data() == folders.back().constData() && folder.size() == folders.back().size())
            || folders.back() == folder))
        return quint32(folders.size() - 1);
    folders.push_back(folder.toString());
    return quint32(folders.size() - 1);
}

quint32 PathList::Store::addName(QStringView name)
{
    const size_t size = size_t(name.size());
    const quint32 head = size < kLongLength ? 1 : 3;
    const size_t need = size + head;
    if (blocks.size() >= kBlockChars)
        throw std::length_error("too many names for one list");
    quint32 offset = used;
    if (need > capacity - used) {
        // Small lists stay small; a block never outgrows the offsets.
        const quint32 next = std::min(kBlockChars, std::max(256u, capacity * 2));
        capacity = quint32(std::max<size_t>(need, next));
        blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(capacity));
        offset = 0;
    }
    char16_t *at = blocks.back().get() + offset;
    if (head == 1) {
        at[0] = char16_t(size);
    } else {
        at[0] = kLongLength;
        at[1] = char16_t(size & 0xFFFF);
        at[2] = char16_t(size >> 16);
    }
    std::memcpy(at + head, name.utf16(), size * sizeof(char16_t));
    used = quint32(offset + need);
    chars += need;
    // A name too long for a shared block fills its own.
    if (capacity > kBlockChars)
        capacity = used = 0;
    return quint32(blocks.size() - 1) << 16 | offset;
}

void PathList::Store::reserveText(size_t chars)
{
    if (chars <= capacity - used || blocks.size() >= kBlockChars)
        return;
    capacity = quint32(std::min<size_t>(chars, kBlockChars));
    used = 0;
    blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(capacity));
}

bool PathList::Store::mayAdopt(const Store &other) const
{
    return other.blocks.size() * kAdoptedChars <= other.chars
        && blocks.size() + other.blocks.size() <= kAdoptedBlocks;
}

std::pair<quint32, quint32> PathList::Store::adopt(Store &&other)
{
    const auto firstFolder = quint32(folders.size());
    const auto firstBlock = quint32(blocks.size());
    folders.insert(folders.end(), std::make_move_iterator(other.folders.begin()),
                   std::make_move_iterator(other.folders.end()));
    blocks.insert(blocks.end(), std::make_move_iterator(other.blocks.begin()),
                  std::make_move_iterator(other.blocks.end()));
    // The last block taken over is filled on; what was left of ours stays.
    if (!other.blocks.empty()) {
        capacity = other.capacity;
        used = other.used;
    }
    chars += other.chars;
    other = Store();
    return {firstFolder, firstBlock};
}

PathList::PathList(QChar sep) : m_sep(sep) {}

void PathList::reserve(qsizetype n, qsizetype nameChars)
{
    reserve(n);
    // A name's length goes before it.
    store().reserveText(size_t(nameChars) + size_t(n));
}

PathList::Store &PathList::store()
{
    if (!m_store)
        m_store = std::make_shared<Store>();
    return *m_store;
}

PathList::PathList(const QStringList &paths, QChar sep) : PathList(sep)
{
    reserve(paths.size());
    for (const QString &path : paths)
        append(path);
}

QString PathList::at(qsizetype i) const
{
    const QStringView folderPart = folder(i);
    const QStringView namePart = name(i);
    QString path(folderPart.size() + namePart.size(), Qt::Uninitialized);
    QChar *out = path.data();
    std::memcpy(out, folderPart.data(), size_t(folderPart.size()) * sizeof(QChar));
    std::memcpy(out + folderPart.size(), namePart.data(), size_t(namePart.size()) * sizeof(QChar));
    return path;
}

void PathList::append(QStringView path)
{
    const qsizetype cut = lastIndexOfChar(path, m_sep) + 1;
    append(path.left(cut), path.mid(cut));
}

void PathList::append(QStringView folder, QStringView name)
{
    m_entries.push_back({store().addFolder(folder), store().addName(name)});
}

void PathList::append(const PathList &other)
{
    if (other.m_store == m_store || isEmpty()) {
        m_store = other.m_store;
        m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
        return;
    }
    quint32 theirs = ~quint32(0);
    quint32 ours = 0;
    for (const Entry &entry : other.m_entries) {
        if (entry.folder != theirs) {
            theirs = entry.folder;
            ours = store().addFolder(other.folderText(theirs));
        }
        m_entries.push_back({ours, store().addName(other.nameText(entry.name))});
    }
}

void PathList::append(PathList &&other)
{
    if (other.m_store == m_store || isEmpty() || other.m_store.use_count() != 1
        || !store().mayAdopt(*other.m_store)) {
        append(std::as_const(other));
        other.clear();
        return;
    }
    const auto [firstFolder, firstBlock] = store().adopt(std::move(*other.m_store));
    for (const Entry &entry : other.m_entries)
        m_entries.push_back({entry.folder + firstFolder, entry.name + (firstBlock << 16)});
    other.clear();
}

void PathList::replace(qsizetype i, QStringView path)
{
    const qsizetype cut = lastIndexOfChar(path, m_sep) + 1;
    m_entries[size_t(i)] = {store().addFolder(path.left(cut)), store().addName(path.mid(cut))};
}

void PathList::removeAt(qsizetype i)
{
    m_entries.erase(m_entries.begin() + i);
}

void PathList::clear()
{
    // What was cleared is freed once no copy holds it.
    m_store.reset();
    std::vector<Entry>().swap(m_entries);
}

QStringList PathList::toStringList() const
{
    QStringList paths;
    paths.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        paths.append(at(i));
    return paths;
}
