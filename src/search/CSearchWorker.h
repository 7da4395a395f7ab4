#pragma once

#include "CFileSearch.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

// The search pane's worker: runs one CFileSearch at a time on a thread of its own and hands its
// hits to the UI thread in the engine's batches, in walk order. Stop() ends the walk after the
// entry in progress; the hits found so far are still delivered, then finished. A walk that does
// not end soon after Stop() (it waits on a mount whose server stopped answering) is abandoned:
// finished comes at once, and whatever the walk still finds is dropped. The thread is never
// joined, neither then nor when the object goes (which stops the walk and drops what was still
// queued), so that nothing, not even exit, waits for a walk stuck in the kernel. The object
// lives on the UI thread and its signals arrive there.
class CSearchWorker : public QObject {
    Q_OBJECT
public:
    explicit CSearchWorker(QObject* parent = nullptr);
    ~CSearchWorker() override;

    // Where the hits go, on the UI thread (set before Start).
    void SetHitSink(std::function<void(std::vector<SearchHit>&&)> sink) { m_sink = std::move(sink); }

    // Starts a search; false while one runs.
    bool Start(const SearchCriteria& criteria);
    void Stop(); // any thread
    bool IsRunning() const { return m_running; }

    // How long a stopped walk may take to end before it is abandoned.
    static constexpr int kAbandonAfterMs = 500;

    // Tests: called on the worker's thread after each batch has been queued (set before Start).
    void SetBatchHookForTesting(std::function<void()> hook) { m_batchHook = std::move(hook); }

signals:
    // Every batch has been handed to the sink: count hits in milliseconds; stopped when Stop()
    // ended it.
    void finished(qint64 count, qint64 milliseconds, bool stopped);

private:
    struct Job;
    void AbandonIfStillRunning(quint64 run);

    std::function<void(std::vector<SearchHit>&&)> m_sink;
    std::function<void()> m_batchHook;
    void SetJob(std::shared_ptr<Job> job);

    mutable std::mutex m_jobLock; // m_job: Stop() may come from any thread
    std::shared_ptr<Job> m_job;   // the walk running now
    bool m_running = false;
    quint64 m_run = 0;       // deliveries of an older run are dropped
    qint64 m_delivered = 0;  // hits of this run handed to the sink
    QElapsedTimer m_elapsed; // since this run started
};
