#pragma once

#include "platform/FileTime.h"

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
    FileTime modified{};          // last-write time
    std::uint32_t attributes = 0; // st_mode of the file (symlinks followed; a dangling link's own)
    int state = 0;                // SyncState
    int partner = -1;             // index of the paired entry on the other side
    std::uint64_t device = 0;     // st_dev and st_ino: the same file seen from both sides
    std::uint64_t inode = 0;
    std::uint64_t specialDevice = 0; // st_rdev of a device file
    bool link = false;               // a symbolic link (compared by the text it holds)
    bool unreadable = false;         // its contents (or its link text) could not be read
};

// States of an entry. 5 occurs only on the first side and 4 only on the second.
enum SyncState {
    SyncUnclassified = 0,
    SyncSame = 1,      // same name, size, contents and time on the other side
    SyncDifferent = 2, // same name and time, but size, contents or kind differ (or cannot be read)
    SyncOnlyHere = 3,
    SyncNewerRight = 4, // newer here, on the second side
    SyncNewerLeft = 5,  // newer here, on the first side
    SyncOlder = 6,      // the counterpart is newer
};

// The folder comparison behind "폴더 비교하기": lists the files of two folders (not subfolders
// unless SetRecursive), pairs them by name, compares size, contents and modification time, and gives
// every file a state. Names pair exactly first; names left over then pair when equal ignoring ASCII
// case, each partner taken once (a case-sensitive folder may hold both Readme and README). Where
// size and time are equal the pair is settled by what it is: two symbolic links by the text they
// hold, two regular files by their contents (read in large blocks), other files (FIFOs, sockets,
// devices, and a dangling link met beside a file) by their kind, devices also by their numbers. A
// pair that cannot be read is different, never the same, and is counted (UnreadableCount).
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
    // Pairs whose contents (or link texts) could not be read; each is also a difference.
    int UnreadableCount() const { return m_unreadable; }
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
    // 1 equal, 0 different, -1 unreadable: two links by their texts, else by kind (a regular file
    // only beside a regular file).
    int SameKind(const SyncEntry& a, const QByteArray& relA, const SyncEntry& b,
                 const QByteArray& relB) const;
    // 1 equal, 0 different, -1 unreadable. Opens the files by their names relative to the two folders.
    // blocks: two blocks of scratch memory of the calling thread; progress only on the caller's thread.
    int SameContents(const SyncEntry& a, const QByteArray& relA, const SyncEntry& b, const QByteArray& relB,
                     char* blocks, const std::stop_token& stop, const Progress* progress);

    QString m_folder[2];
    bool m_recursive = false;
    bool m_stopped = false;
    int m_unreadable = 0;
    std::vector<SyncEntry> m_entries[2];
    int m_folderFd[2] = {-1, -1};
    std::atomic<std::uint64_t> m_bytesDone{0};
    std::uint64_t m_bytesTotal = 0;
};
