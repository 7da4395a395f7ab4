#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

// One file found by CSyncDirs.
struct SyncEntry {
    QString path; // folder + "/" + relative name
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // last-write time, nanoseconds since the epoch
    std::uint32_t attributes = 0; // st_mode of the file (symlinks followed)
    int state = 0;                // SyncState
    int partner = -1;             // index of the paired entry on the other side
    std::uint64_t device = 0;     // st_dev and st_ino: the same file seen from both sides
    std::uint64_t inode = 0;
};

// States of an entry. 5 occurs only on the first side and 4 only on the second.
enum SyncState {
    SyncUnclassified = 0,
    SyncSame = 1,      // same name, size, contents and time on the other side
    SyncDifferent = 2, // same name and time, but size or contents differ (or cannot be read)
    SyncOnlyHere = 3,
    SyncNewerRight = 4, // newer here, on the second side
    SyncNewerLeft = 5,  // newer here, on the first side
    SyncOlder = 6,      // the counterpart is newer
};

// The folder comparison behind "폴더 비교하기": lists the files of two folders (not subfolders
// unless SetRecursive), pairs them by name, compares size, contents and modification time, and gives
// every file a state. Names pair exactly first; names left over then pair when equal ignoring ASCII
// case, each partner taken once (a case-sensitive folder may hold both Readme and README). Contents
// are compared only where they decide the state (equal size and equal time), in large blocks; a pair
// that cannot be read is different, never the same.
//
// Made, run and read by one thread (a worker, so that large equal files never freeze a window);
// while comparing contents it borrows one more thread, so that two pairs are read at once on the
// two cores. The stop token is polled between files and between blocks; progress reports the bytes
// compared and is called on the thread that runs Compare.
class CSyncDirs {
public:
    using Progress = std::function<void(std::uint64_t bytesDone, std::uint64_t bytesTotal)>;

    CSyncDirs(const QString& first, const QString& second);
    virtual ~CSyncDirs();

    void SetRecursive(bool on) { m_recursive = on; }

    // Fills and classifies both lists. 0 when either folder path is empty or cannot be listed
    // (nothing is listed), else 1. A stopped comparison returns 1 with the unsettled entries at 0
    // (or lists cut short) and WasStopped() true: its result must not be read as "identical".
    int Compare(const std::stop_token& stop = {}, const Progress& progress = {});
    bool WasStopped() const { return m_stopped; }

    int CountDifferences() const;
    int GetCount(int side) const { return int(m_entries[side].size()); }
    const SyncEntry& GetEntry(int side, int index) const { return m_entries[side][size_t(index)]; }
    // The paths a pane selects after the comparison: the files only there, and those newer there.
    QStringList SelectedPaths(int side) const;

private:
    struct Item {
        SyncEntry entry;
        QString relative;
        QString folded;            // relative with ASCII letters lower-cased: order and pairing key
        QByteArray nativeRelative; // the same as bytes on disk, for opening it
    };
    bool List(int side, const std::stop_token& stop, std::vector<Item>& out);
    // 1 equal, 0 different, -1 unreadable. Opens the files by their names relative to the two folders.
    // blocks: two blocks of scratch memory of the calling thread; progress only on the caller's thread.
    int SameContents(const SyncEntry& a, const QByteArray& relA, const SyncEntry& b, const QByteArray& relB,
                     char* blocks, const std::stop_token& stop, const Progress* progress);

    QString m_folder[2];
    bool m_recursive = false;
    bool m_stopped = false;
    std::vector<SyncEntry> m_entries[2];
    int m_folderFd[2] = {-1, -1};
    std::atomic<std::uint64_t> m_bytesDone{0};
    std::uint64_t m_bytesTotal = 0;
};
