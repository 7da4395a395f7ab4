#include "CFileCltManager.h"

#include "platform/AtomicFile.h"
#include "platform/Fs.h"

#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>

QString CFileCltManager::GetPath(int index) const {
    return index >= 0 && index < GetCount() ? m_items[std::size_t(index)].path : QString();
}

int CFileCltManager::GetGroup(int index) const {
    return index >= 0 && index < GetCount() ? m_items[std::size_t(index)].group : -1;
}

void CFileCltManager::SetGroup(int index, int group) {
    if (index >= 0 && index < GetCount())
        m_items[std::size_t(index)].group = group;
}

QStringList CFileCltManager::Paths() const {
    QStringList out;
    out.reserve(qsizetype(m_items.size()));
    for (const Item& it : m_items)
        out.append(it.path);
    return out;
}

void CFileCltManager::RemoveAt(int index) {
    if (index >= 0 && index < GetCount())
        m_items.erase(m_items.begin() + index);
}

void CFileCltManager::RemovePaths(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const QSet<QString> gone(paths.begin(), paths.end());
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [&](const Item& it) { return gone.contains(it.path); }),
                  m_items.end());
}

bool CFileCltManager::AllExist() const {
    return std::all_of(m_items.begin(), m_items.end(), [](const Item& it) { return fs::Exists(it.path); });
}

int CFileCltManager::CountMissing() const {
    return int(
        std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return !fs::Exists(it.path); }));
}

void CFileCltManager::RemoveMissing() {
    m_items.erase(
        std::remove_if(m_items.begin(), m_items.end(), [](const Item& it) { return !fs::Exists(it.path); }),
        m_items.end());
}

QByteArray CFileCltManager::Serialize() const {
    qsizetype size = 4;
    for (const Item& it : m_items)
        size += 4 + (it.path.size() + 1) * 2;
    QByteArray out(size, Qt::Uninitialized);
    char* p = out.data();
    auto put32 = [&p](qint32 v) {
        qToLittleEndian(v, p);
        p += 4;
    };
    put32(qint32(m_items.size()));
    for (const Item& it : m_items) {
        put32(qint32(it.path.size() + 1));
        qToLittleEndian<char16_t>(reinterpret_cast<const char16_t*>(it.path.utf16()), it.path.size(), p);
        p += it.path.size() * 2;
        *p++ = 0;
        *p++ = 0;
    }
    return out;
}

int CFileCltManager::Parse(const QByteArray& bytes, bool* ok) {
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    auto get32 = [&](qint32* v) {
        if (end - p < 4)
            return false;
        *v = qFromLittleEndian<qint32>(p);
        p += 4;
        return true;
    };
    bool whole = false;
    int read = 0;
    qint32 count = 0;
    if (get32(&count) && count >= 0) {
        whole = true;
        // The count is only a promise: every entry is checked against the bytes really there.
        for (qint32 i = 0; i < count; ++i) {
            qint32 len = 0;
            if (!get32(&len) || len < 1 || len > kMaxEntryUnits || end - p < qint64(len) * 2) {
                whole = false;
                break;
            }
            QString path(len - 1, Qt::Uninitialized);
            qFromLittleEndian<char16_t>(p, len - 1, reinterpret_cast<char16_t*>(path.data()));
            const bool terminated = p[(len - 1) * 2] == 0 && p[(len - 1) * 2 + 1] == 0;
            if (!terminated || path.contains(QChar(0))) {
                whole = false;
                break;
            }
            p += qint64(len) * 2;
            Add(path, -1);
            ++read;
        }
    }
    if (ok)
        *ok = whole;
    return read;
}

bool CFileCltManager::Save(const QString& path) const {
    int error = 0;
    if (atomicfile::WriteFile(path, Serialize(), &error))
        return true;
    atomicfile::NoteSaveFailure(path, error);
    return false;
}

bool CFileCltManager::Load(const QString& path) {
    QByteArray bytes;
    switch (atomicfile::ReadFile(path, bytes, kMaxFileBytes)) {
    case atomicfile::ReadResult::Ok:
        Parse(bytes);
        return true;
    case atomicfile::ReadResult::TooLarge:
        atomicfile::KeepAsBackup(path); // moved aside: the collection starts empty
        return false;
    default: // missing, unreadable, or a FIFO or device in its place (never waited on)
        return false;
    }
}
