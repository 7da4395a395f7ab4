/*
 * Lists a folder on a detached thread and passes the items to the reader's thread through a
 * shared, locked record. The worker collects items privately, flushes them into the record and
 * posts a wake-up; OnWake turns that into the arrived signal, and Take empties the record. Wait
 * offers a blocking route to the same data. Start abandons an earlier read first, and a record
 * that is no longer the current one can no longer reach the reader's listeners.
 */
#include "CFolderReader.h"

#include <QMetaObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The first batch is small so that it is shown at once; later ones grow so that a folder of a
// million names costs a few dozen inserts and sorts, not hundreds.
constexpr size_t kFirstBatch = 2048;
constexpr size_t kLargestBatch = 32768;
constexpr auto kFirstBatchTime = std::chrono::milliseconds(50);
constexpr auto kBatchTime = std::chrono::milliseconds(100);

} // namespace

// Owned jointly by the reader, the worker and any queued wake-up, so whichever finishes last frees
// it. Apart from the atomic stop flag, the fields are shared under lock.
struct CFolderReader::Job : std::enable_shared_from_this<Job> {
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<bool> stop{false};
    CFolderReader* receiver = nullptr; // null once abandoned (under lock)
    bool wakePosted = false;

    bool bindKnown = false;
    ns::NsFolderPtr folder;
    ns::NsFolderPtr parent;
    std::vector<ns::NsItem> pending;
    bool flushed = false; // a first batch (or the end) has been handed over
    bool done = false;
    int rc = 0;

    // Under lock: tells the reader, once until it has taken what is there.
    void WakeLocked() {
        // Comes before the early return because a thread blocked in Wait needs the notice even
        // when a wake-up is already queued or the receiver is gone.
        changed.notify_all();
        if (!receiver || wakePosted)
            return;
        wakePosted = true;
        CFolderReader* r = receiver;
        // Posting happens with the lock held. Abandon, which the destructor calls, needs the same
        // lock to clear the receiver, so the reader cannot be destroyed between the null test and
        // this call.
        QMetaObject::invokeMethod(
            r, [r, self = shared_from_this()] { r->OnWake(self); }, Qt::QueuedConnection);
    }
};

CFolderReader::CFolderReader(QObject* parent) : QObject(parent) {}

CFolderReader::~CFolderReader() {
    Abandon();
}

void CFolderReader::Abandon() {
    if (!m_job)
        return;
    {
        std::lock_guard<std::mutex> lock(m_job->lock);
        m_job->receiver = nullptr;
        m_job->stop = true;
    }
    m_job.reset();
}

void CFolderReader::Start(const ns::ItemIdList& id, Binder binder, unsigned flags) {
    Abandon();
    auto job = std::make_shared<Job>();
    job->receiver = this;
    m_job = job;
    std::thread([job, id, binder = std::move(binder), flags] {
        ns::NsFolderPtr folder = binder(id);
        // The parent is bound only after the folder itself was; a parent that does not bind leaves
        // null and does not fail the read.
        ns::NsFolderPtr parent = folder && id.HasParent() ? binder(id.Parent()) : nullptr;
        {
            std::lock_guard<std::mutex> lock(job->lock);
            // Published before listing starts, so a Take can already return the folder while no
            // items have come. No wake-up is posted for this alone.
            job->bindKnown = true;
            job->folder = folder;
            job->parent = parent;
            if (!folder) {
                job->done = true;
                job->rc = ENOENT;
                // Set even though there are no items, so that a Wait for the first batch also ends
                // when binding fails.
                job->flushed = true;
                job->WakeLocked();
                return;
            }
        }
        std::vector<ns::NsItem> local;
        local.reserve(kFirstBatch);
        size_t threshold = kFirstBatch;
        Clock::time_point last = Clock::now();
        auto due = kFirstBatchTime;
        auto flush = [&] {
            std::lock_guard<std::mutex> lock(job->lock);
            // Pending is empty when the reader has taken everything, and the batch then moves over
            // whole. Otherwise it is appended, which keeps the listing order.
            if (job->pending.empty())
                job->pending = std::move(local);
            else
                job->pending.insert(job->pending.end(), std::make_move_iterator(local.begin()),
                                    std::make_move_iterator(local.end()));
            local.clear();
            job->flushed = true;
            job->WakeLocked();
        };
        const int rc = folder->Enumerate(flags, [&](ns::NsItem&& item) {
            // Returning false ends the enumeration. Relaxed order is enough because the flag
            // announces no other data.
            if (job->stop.load(std::memory_order_relaxed))
                return false;
            local.push_back(std::move(item));
            const Clock::time_point now = Clock::now();
            // The time is checked only when an item arrives. The size limit doubles after each
            // flush, 2048, 4096, 8192 and so on up to 32768, while the time limit goes from 50 to
            // 100 ms once.
            if (local.size() >= threshold || now - last >= due) {
                flush();
                last = now;
                due = kBatchTime;
                threshold = std::min(kLargestBatch, threshold * 2);
                local.reserve(threshold);
            }
            return true;
        });
        // The remaining items and the end mark are stored under one lock, so a Take that sees done
        // also receives the last items.
        std::lock_guard<std::mutex> lock(job->lock);
        if (!local.empty())
            job->pending.insert(job->pending.end(), std::make_move_iterator(local.begin()),
                                std::make_move_iterator(local.end()));
        job->done = true;
        job->rc = rc;
        job->flushed = true;
        job->WakeLocked();
    }).detach();
}

bool CFolderReader::Wait(Clock::time_point deadline, bool untilDone) {
    if (!m_job)
        return false;
    std::unique_lock<std::mutex> lock(m_job->lock);
    const auto ready = [&] { return m_job->done || (!untilDone && m_job->flushed); };
    // An unlimited wait takes the untimed path, so the largest time point is never handed to a
    // timed wait.
    if (deadline == Clock::time_point::max()) {
        m_job->changed.wait(lock, ready);
        return true;
    }
    return m_job->changed.wait_until(lock, deadline, ready);
}

CFolderReader::Taken CFolderReader::Take() {
    Taken t;
    if (!m_job)
        return t;
    const std::shared_ptr<Job> job = m_job;
    {
        std::lock_guard<std::mutex> lock(job->lock);
        t.bindKnown = job->bindKnown;
        t.folder = job->folder;
        t.parent = job->parent;
        t.items = std::move(job->pending);
        // A moved-from vector has no promised contents; clearing it makes the worker's empty test
        // reliable.
        job->pending.clear();
        t.done = job->done;
        t.rc = job->rc;
        job->wakePosted = false;
        // Nothing more will come, so no further wake-up may be posted. One already queued is
        // dropped by OnWake, because m_job no longer matches.
        if (t.done)
            job->receiver = nullptr;
    }
    if (t.done)
        m_job.reset();
    return t;
}

void CFolderReader::OnWake(const std::shared_ptr<Job>& job) {
    if (job != m_job)
        return; // a read that was abandoned or already taken whole
    {
        std::lock_guard<std::mutex> lock(job->lock);
        // Cleared before the signal, so a batch that arrives while listeners run posts a new
        // wake-up. If a Take came first, the signal may find no new items.
        job->wakePosted = false;
    }
    emit arrived();
}
