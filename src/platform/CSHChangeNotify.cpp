#include "CSHChangeNotify.h"

#include "Detached.h"
#include "Fs.h"
#include "PathCodec.h"
#include "Trash.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Single items, the folder's own fate, and data written or attributes changed (a file copied in
// by another program is made empty and written afterwards: its row must show the final size).
constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// How often the free space of the volumes shown is looked at again; statvfs of a local volume
// is cheap, and a network volume is read off the window's thread by the volume table.
constexpr int kFreeSpaceMs = 5000;

// How long the window waits for the kernel to add a watch (it looks the folder's path up).
constexpr int kAddWatchWaitMs = 50;

// One activation of the notifier reads at most this much, so that a storm cannot keep the
// window's thread inside the reader; the rest waits for the next turn of the event loop.
constexpr size_t kReadPerTurn = 1 << 20;

QPointer<CSHChangeNotify>& TheHub() {
    static QPointer<CSHChangeNotify> hub;
    return hub;
}

} // namespace

CSHChangeNotify& CSHChangeNotify::Instance() {
    QPointer<CSHChangeNotify>& hub = TheHub();
    if (!hub)
        hub = new CSHChangeNotify(QCoreApplication::instance());
    return *hub;
}

CSHChangeNotify* CSHChangeNotify::Existing() {
    return TheHub().data();
}

CSHChangeNotify::CSHChangeNotify(QObject* parent) : QObject(parent) {
    m_deliver.setSingleShot(true);
    m_deliver.setInterval(0);
    connect(&m_deliver, &QTimer::timeout, this, &CSHChangeNotify::Deliver);
    m_freeSpace.setInterval(kFreeSpaceMs);
    connect(&m_freeSpace, &QTimer::timeout, this, [this] {
        Queue({change::Kind::FreeSpace, {}, {}, false});
    });
}

CSHChangeNotify::~CSHChangeNotify() {
    Stop();
}

bool CSHChangeNotify::Start() {
    if (m_fd >= 0)
        return true;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return false;
    ++m_fdGeneration;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CSHChangeNotify::ReadInotify);
    m_freeSpace.start();
    // The home trash: a pane showing the trash follows deletions by any program.
    const QString trash = trash::HomeTrashDir();
    for (const QString& sub : {QStringLiteral("files"), QStringLiteral("info")}) {
        const QString folder = fs::Join(trash, sub);
        if (Watch(folder))
            m_trashFolders.append(folder);
    }
    return true;
}

void CSHChangeNotify::Stop() {
    m_deliver.stop();
    m_freeSpace.stop();
    m_queue.clear();
    m_queue.shrink_to_fit();
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd); // drops every watch with it
    m_fd = -1;
    m_keys.clear();
    m_wdPaths.clear();
    m_wdRefs.clear();
    m_trashFolders.clear();
}

int CSHChangeNotify::AddWatch(const QString& key) {
    // inotify_add_watch looks the path up, which waits for as long as a mount in it does not
    // answer: it runs on a thread of its own, and the window waits for it only a moment. A
    // watch the kernel gives after that is taken away again (the folder is not watched).
    struct Call {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        int wd = -1;
    };
    auto call = std::make_shared<Call>();
    QPointer<CSHChangeNotify> self(this);
    const int fd = m_fd;
    const quint64 generation = m_fdGeneration;
    detached::Run([call, self, fd, generation, path = PathCodec::Encode(key)] {
        const int wd = ::inotify_add_watch(fd, path.constData(), kMask);
        std::lock_guard<std::mutex> lock(call->lock);
        call->wd = wd;
        call->finished = true;
        call->done.notify_all();
        if (call->abandoned && wd >= 0)
            detached::PostToUi([self, generation, wd] {
                if (self && self->m_fd >= 0 && self->m_fdGeneration == generation &&
                    !self->m_wdRefs.contains(wd))
                    ::inotify_rm_watch(self->m_fd, wd);
            });
    });
    std::unique_lock<std::mutex> lock(call->lock);
    if (!call->done.wait_for(lock, std::chrono::milliseconds(kAddWatchWaitMs),
                             [&] { return call->finished; })) {
        call->abandoned = true;
        return -1;
    }
    return call->wd;
}

bool CSHChangeNotify::Watch(const QString& folder) {
    if (!fs::IsAbsolute(folder) || !Start())
        return false;
    const QString key = fs::Clean(folder);
    auto it = m_keys.find(key);
    if (it != m_keys.end() && it->wd >= 0) {
        ++it->count;
        return true;
    }
    const int wd = AddWatch(key);
    if (wd < 0)
        return false;
    if (it == m_keys.end())
        it = m_keys.insert(key, Key{});
    it->wd = wd;
    ++it->count;
    ++m_wdRefs[wd];
    QStringList& paths = m_wdPaths[wd];
    if (!paths.contains(key))
        paths.append(key);
    return true;
}

void CSHChangeNotify::Unwatch(const QString& folder) {
    const QString key = fs::Clean(folder);
    auto it = m_keys.find(key);
    if (it == m_keys.end())
        return;
    if (--it->count > 0)
        return;
    const int wd = it->wd;
    m_keys.erase(it);
    if (wd < 0)
        return;
    if (--m_wdRefs[wd] > 0) {
        m_wdPaths[wd].removeOne(key);
        return;
    }
    m_wdRefs.remove(wd);
    m_wdPaths.remove(wd);
    if (m_fd >= 0)
        ::inotify_rm_watch(m_fd, wd);
}

bool CSHChangeNotify::IsWatched(const QString& folder) const {
    const auto it = m_keys.constFind(fs::Clean(folder));
    return it != m_keys.cend() && it->wd >= 0;
}

void CSHChangeNotify::DropWatch(int wd) {
    // The kernel removed the watch (its folder is gone): keys keep their counts, so that their
    // holders' Unwatch stays balanced, and a later Watch of the same path adds a new one.
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it)
        if (it->wd == wd)
            it->wd = -1;
    m_wdRefs.remove(wd);
    m_wdPaths.remove(wd);
}

void CSHChangeNotify::Announce(const change::Event& event) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, event] { Queue(event); }, Qt::QueuedConnection);
        return;
    }
    Queue(event);
}

void CSHChangeNotify::AnnounceFolder(const QString& folder) {
    if (!folder.isEmpty())
        Announce({change::Kind::FolderUpdated, fs::Clean(folder), {}, true});
    // Our own operations change the free space as well.
    Announce({change::Kind::FreeSpace, {}, {}, false});
}

void CSHChangeNotify::InjectRaw(const QByteArray& records) {
    Translate(records.constData(), size_t(records.size()));
}

void CSHChangeNotify::ReadInotify() {
    // Aligned for inotify_event; one read returns whole records only.
    alignas(inotify_event) static char buffer[64 * 1024];
    size_t total = 0;
    while (m_fd >= 0 && total < kReadPerTurn) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break; // EAGAIN: nothing more for now
        }
        total += size_t(n);
        Translate(buffer, size_t(n));
    }
}

void CSHChangeNotify::Translate(const char* data, size_t length) {
    // Watches the kernel has dropped (IN_IGNORED) are forgotten after their last events.
    std::vector<int> ignored;
    for (size_t at = 0; at + sizeof(inotify_event) <= length;) {
        inotify_event ev;
        std::memcpy(&ev, data + at, sizeof ev);
        if (ev.mask & IN_IGNORED)
            ignored.push_back(ev.wd);
        at += sizeof(inotify_event) + ev.len;
    }
    for (change::Event& e : change::TranslateInotify(data, length, m_wdPaths))
        Queue(std::move(e));
    for (int wd : ignored)
        DropWatch(wd);
}

void CSHChangeNotify::Queue(change::Event event) {
    m_queue.push_back(std::move(event));
    if (!m_deliver.isActive())
        m_deliver.start();
}

void CSHChangeNotify::Deliver() {
    if (m_queue.empty())
        return;
    std::vector<change::Event> batch;
    if (m_queue.size() <= size_t(kBatch)) {
        batch.swap(m_queue);
    } else {
        batch.assign(std::make_move_iterator(m_queue.begin()),
                     std::make_move_iterator(m_queue.begin() + kBatch));
        m_queue.erase(m_queue.begin(), m_queue.begin() + kBatch);
        m_deliver.start();
    }
    emit changed(batch);
}
