#pragma once

#include <QString>

// One folder watched through the change hub (CSHChangeNotify), at most: Set moves the watch to
// another folder ("" for none), and it ends when the object goes. Set with the folder it already
// has renews a watch that the kernel dropped (the folder was removed and made again). A folder
// the kernel will not watch (no watches left, a pseudo file system) is simply not watched: it
// gets no automatic updates. UI thread.
class CFolderWatch {
public:
    CFolderWatch() = default;
    ~CFolderWatch() { Set({}); }
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;

    void Set(const QString& path);
    // The folder watched now ("" none).
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};
