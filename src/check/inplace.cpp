// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/inplace.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

RowChecker::InPlace::InPlace(const Plan &plan, bool live) : m_plan(plan), m_live(live)
{
    const int n = plan.count();
    m_toNames.resize(size_t(n));
    m_folderOf.resize(size_t(n));
    m_fromRow.reserve(n);
    m_firstTo.reserve(n);
    // One number per folder text, though the list may hold it twice.
    QHash<QStringView, int> folders;
    quint32 lastIndex = ~quint32(0);
    int lastFolder = -1;
    for (int row = 0; row < n; ++row) {
        const quint32 index = plan.fromFolderIndex(row);
        if (index != lastIndex) {
            lastIndex = index;
            lastFolder = *folders.insert(plan.fromFolder(row), folders.value(plan.fromFolder(row), row));
        }
        m_folderOf[size_t(row)] = lastFolder;
        m_toNames[size_t(row)] = plan.toName(row);
        m_fromRow.insert(key(row, plan.fromName(row)), row);
    }
    // QHash::insert keeps the last: the first row of each To is wanted.
    for (int row = n - 1; row >= 0; --row)
        m_firstTo.insert(key(row, m_toNames[size_t(row)]), row);
}

bool RowChecker::InPlace::moves(int row) const
{
    const QString &to = m_toNames[size_t(row)];
    return !m_plan.fromName(row).startsWith(QLatin1Char('.')) && m_plan.fromName(row) != to
        && m_firstTo.value(key(row, to), -1) == row;
}

void RowChecker::InPlace::enterFolder(int row)
{
    const QStringView folder = m_plan.fromFolder(row);
    if (m_folderKnown && folder == m_folderText)
        return;
    m_folderKnown = true;
    m_folderText = folder.toString();
    m_folder.reset(openFolder(m_folderText.isEmpty() ? QStringLiteral(".") : m_folderText));
    // A rename needs the right to write in the folder and to search it.
    m_room = m_folder.valid() ? FolderRoom::of(m_folder.get()) : FolderRoom();
}

RowCheck RowChecker::InPlace::check(int row)
{
    const QStringView fromName = m_plan.fromName(row);
    if (fromName.startsWith(QLatin1Char('.')))
        return {RowStatus::NotAFile, StatusDetail::Hidden};
    enterFolder(row);
    const QByteArray from = fromName.toUtf8();
    // The entry itself is what a rename moves; a link is taken by what it
    // leads to, as a copy would be.
    struct stat &entry = m_source;
    struct stat source {};
    if (!m_folder.valid() || ::fstatat(m_folder.get(), from.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0
        || (S_ISLNK(entry.st_mode) ? ::fstatat(m_folder.get(), from.constData(), &source, 0) != 0
                                   : (source = entry, false)))
        return {RowStatus::NotAFile, StatusDetail::Missing};
    if (S_ISDIR(source.st_mode))
        return {RowStatus::NotAFile, StatusDetail::Folder};
    if (!S_ISREG(source.st_mode))
        return {RowStatus::NotAFile, StatusDetail::Special};
    const QString &toName = m_toNames[size_t(row)];
    if (fromName == toName)
        return {RowStatus::Unchanged, StatusDetail::None};
    const Key toKey = key(row, toName);
    const int first = m_firstTo.value(toKey, row);
    if (first != row)
        return {RowStatus::Clash, StatusDetail::None, first};
    // A character takes at most three bytes: most names need no count.
    if (toName.size() * 3 > m_room.nameMax && toName.toUtf8().size() > m_room.nameMax)
        return {RowStatus::Unwritable, StatusDetail::OwnNameTooLong, -1, ENAMETOOLONG};
    if (m_room.error)
        return {RowStatus::Unwritable, StatusDetail::OwnFolderDenied, -1, m_room.error};
    const int other = m_fromRow.value(toKey, -1);
    if (other >= 0 && other != row)
        return {moves(other) ? RowStatus::Chain : RowStatus::Input, StatusDetail::None};
    // The rename itself finds a file at To, and never replaces it.
    if (m_live)
        return {RowStatus::New, StatusDetail::None};
    struct stat there {};
    if (::fstatat(m_folder.get(), toName.toUtf8().constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return {RowStatus::Exists, StatusDetail::None};
    if (errno == ENOENT)
        return {RowStatus::New, StatusDetail::None};
    if (errno == ENAMETOOLONG)
        return {RowStatus::Unwritable, StatusDetail::OwnNameTooLong, -1, ENAMETOOLONG};
    return {RowStatus::Unwritable, StatusDetail::LookupFailed, -1, errno};
}

std::vector<int> RowChecker::InPlace::order() const
{
    // A row whose To is the From of a row that moves waits for it: follow
    // each chain to its end and take it from there back.
    const int n = m_plan.count();
    std::vector<int> order;
    order.reserve(size_t(n));
    std::vector<quint8> state(size_t(n), 0); // 0 new, 1 on the chain, 2 taken
    std::vector<int> chain;
    for (int start = 0; start < n; ++start) {
        chain.clear();
        for (int row = start; row >= 0 && state[size_t(row)] == 0;) {
            state[size_t(row)] = 1;
            chain.push_back(row);
            const int next = m_fromRow.value(key(row, m_toNames[size_t(row)]), -1);
            // A loop would need a To that is its own row's From: unchanged.
            row = next >= 0 && next != row && moves(next) ? next : -1;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            state[size_t(*it)] = 2;
            order.push_back(*it);
        }
    }
    return order;
}

int RowChecker::fromFolderHandle() const
{
    return m_inPlace ? m_inPlace->folderHandle() : -1;
}

const struct stat *RowChecker::inPlaceSource() const
{
    return m_inPlace ? &m_inPlace->source() : nullptr;
}

std::vector<int> RowChecker::runOrder() const
{
    if (m_inPlace)
        return m_inPlace->order();
    std::vector<int> order(size_t(m_plan.count()));
    for (int row = 0; row < m_plan.count(); ++row)
        order[size_t(row)] = row;
    return order;
}
