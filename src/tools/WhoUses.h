#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The open-handle finder's engine: which processes hold a file open. Linux keeps the answer in
// /proc: each process's open descriptors (/proc/PID/fd, symlinks to what they hold) and its mapped
// files (/proc/PID/maps, with the device and inode of each mapping).
//
// A descriptor counts when it is the same file: same device and inode, which holds through
// symlinked folders, bind mounts and renames, and never takes a file deleted and made again under
// the same name for the old one. Only descriptors whose link names the file (its canonical path or
// its name) are stat'ed, so a scan does not stop on an unrelated mount that has stopped answering.
// Each descriptor is one row (a process holding the file twice is listed twice); a process that
// only maps the file is listed once. Processes whose descriptors cannot be read (other users'
// without privileges) are skipped and counted. A process's working folder or root never counts.
//
// Pure functions on the file system; any thread (the dialog runs it on a worker).
namespace whouses {

struct Holder {
    int pid = 0;
    QString name;        // the program's file name (/proc/PID/exe), else /proc/PID/comm
    bool mapped = false; // held through a mapping, not a descriptor
};

struct Scan {
    bool fileFound = false;      // the file could be stat'ed
    std::vector<Holder> holders; // by pid, then descriptor number
    int unreadable = 0;          // processes that could not be looked at
};

// Scans procRoot ("/proc"; tests may give a copy) for holders of path.
Scan FindHolders(const QString& path, const QByteArray& procRoot = "/proc");

} // namespace whouses
