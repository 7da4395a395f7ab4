#pragma once

#include "ChangeEvent.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QSocketNotifier;

// The change hub: the one way a window learns that the file system changed. Its sources are
// inotify (one descriptor, read through a socket notifier), the trash folders (watched while the
// hub runs), a free-space tick every few seconds, and Orvane's own operations announcing what
// they did. Events are queued and delivered in batches by a zero-delay timer through changed();
// there is no worker and no blocking call, so stopping simply discards what is queued.
//
// Watches are counted per folder path: lists and trees call Watch when they show or load a
// folder and Unwatch when they leave it. The kernel gives one watch per inode, so several paths
// (a folder and a symbolic link to it) can share one watch; it is removed when the last path
// goes. Mount-table changes come from vol::CVolumeTable, which the hub starts watching.
//
// Lives on the UI thread (Announce may be called from any thread). Instance() belongs to the
// application object and is made again if asked for after it has gone.
class CSHChangeNotify : public QObject {
    Q_OBJECT
public:
    static CSHChangeNotify& Instance();
    // The hub when it exists (nullptr once the application object has gone): for destructors.
    static CSHChangeNotify* Existing();
    explicit CSHChangeNotify(QObject* parent = nullptr);
    ~CSHChangeNotify() override;

    // Opens the inotify descriptor and watches the trash folders; true when it runs. Watch
    // starts the hub by itself.
    bool Start();
    // Closes the descriptor, forgets every watch and discards the queued events.
    void Stop();
    bool IsRunning() const { return m_fd >= 0; }

    // Counted watch of a folder (not recursive); false when the kernel refuses it (no such
    // folder, no watches left) or does not answer at once (a mount that stopped answering):
    // that folder then gets no automatic updates.
    bool Watch(const QString& folder);
    void Unwatch(const QString& folder);
    bool IsWatched(const QString& folder) const;
    int WatchedFolderCount() const { return int(m_keys.size()); }

    // Orvane's own changes, delivered like the kernel's (which will echo them).
    void Announce(const change::Event& event);
    void AnnounceFolder(const QString& folder);

    // Raw inotify records handled as if read from the descriptor (tests inject an overflow).
    void InjectRaw(const QByteArray& records);
    // Events queued and not yet delivered.
    int Pending() const { return int(m_queue.size()); }
    // At most this many events go out in one batch; the rest follow on the next turn of the
    // event loop, so that the window keeps answering during a storm.
    static constexpr int kBatch = 4096;

signals:
    // A batch of events in the order they happened. Receivers take what concerns them.
    void changed(const std::vector<change::Event>& batch);

private:
    void ReadInotify();
    void Translate(const char* data, size_t length);
    void Queue(change::Event event);
    void Deliver();
    void DropWatch(int wd);
    // inotify_add_watch, waited for a moment at most; -1 when refused or not answered in time.
    int AddWatch(const QString& key);

    struct Key {
        int wd = -1; // -1: the kernel dropped it (folder gone); added again by the next Watch
        int count = 0;
    };
    int m_fd = -1;
    quint64 m_fdGeneration = 0; // counts the descriptors opened, so late answers find their own
    QSocketNotifier* m_notifier = nullptr;
    QHash<QString, Key> m_keys;        // folder path as asked -> its watch and count
    QHash<int, QStringList> m_wdPaths; // watch -> the folders' current paths
    QHash<int, int> m_wdRefs;          // watch -> number of keys on it
    QStringList m_trashFolders;        // watched for the hub's own lifetime
    std::vector<change::Event> m_queue;
    QTimer m_deliver;
    QTimer m_freeSpace;
};
