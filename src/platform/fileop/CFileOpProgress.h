#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

// Progress of one running file operation. The engine writes it on its worker thread as it goes
// (cheap: relaxed atomics, and one short lock when the current item changes); the progress window
// reads a snapshot on a timer at most ten times a second, so no signal is sent per file.
namespace fileop {

class CFileOpProgress {
public:
    struct Snapshot {
        QString current; // the item being worked on
        std::int64_t itemsDone = 0;
        std::int64_t itemsTotal = 0; // entries of every level, as far as counted
        std::int64_t bytesDone = 0;
        std::int64_t bytesTotal = 0;
        bool scanning = false; // still counting what is to be done
        bool finished = false;
    };

    void SetCurrent(const QString& item) {
        std::lock_guard lock(m_mutex);
        m_current = item;
    }
    void AddTotals(std::int64_t items, std::int64_t bytes) {
        m_itemsTotal.fetch_add(items, std::memory_order_relaxed);
        m_bytesTotal.fetch_add(bytes, std::memory_order_relaxed);
    }
    void AddItemsDone(std::int64_t n) { m_itemsDone.fetch_add(n, std::memory_order_relaxed); }
    void AddBytesDone(std::int64_t n) { m_bytesDone.fetch_add(n, std::memory_order_relaxed); }
    void SetScanning(bool on) { m_scanning.store(on, std::memory_order_relaxed); }
    void SetFinished() { m_finished.store(true, std::memory_order_release); }

    Snapshot Take() const {
        Snapshot s;
        {
            std::lock_guard lock(m_mutex);
            s.current = m_current;
        }
        s.itemsDone = m_itemsDone.load(std::memory_order_relaxed);
        s.itemsTotal = m_itemsTotal.load(std::memory_order_relaxed);
        s.bytesDone = m_bytesDone.load(std::memory_order_relaxed);
        s.bytesTotal = m_bytesTotal.load(std::memory_order_relaxed);
        s.scanning = m_scanning.load(std::memory_order_relaxed);
        s.finished = m_finished.load(std::memory_order_acquire);
        return s;
    }

private:
    mutable std::mutex m_mutex;
    QString m_current;
    std::atomic<std::int64_t> m_itemsDone{0}, m_itemsTotal{0}, m_bytesDone{0}, m_bytesTotal{0};
    std::atomic<bool> m_scanning{false}, m_finished{false};
};

} // namespace fileop
