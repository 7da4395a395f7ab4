#pragma once

#include "CFileSearch.h"

#include <QObject>

#include <functional>
#include <thread>

// The search pane's worker: runs one CFileSearch at a time on a thread of its own and hands its
// hits to the UI thread in the engine's batches, in walk order. Stop() ends the walk after the
// entry in progress; the hits found so far are still delivered, then finished. The object lives
// on the UI thread and its signals arrive there; destroying it stops the walk and waits for the
// thread (a walk stops within one entry), and drops what was still queued.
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

    // Tests: called on the worker's thread after each batch has been queued (set before Start).
    void SetBatchHookForTesting(std::function<void()> hook) { m_batchHook = std::move(hook); }

signals:
    // Every batch has been handed to the sink: count hits in milliseconds; stopped when Stop()
    // ended it.
    void finished(qint64 count, qint64 milliseconds, bool stopped);

private:
    std::function<void(std::vector<SearchHit>&&)> m_sink;
    std::function<void()> m_batchHook;
    std::jthread m_thread;
    bool m_running = false;
    quint64 m_run = 0; // deliveries of an older run are dropped
};
