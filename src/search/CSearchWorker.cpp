#include "CSearchWorker.h"

#include "platform/Detached.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <stop_token>

// What a walk shares with the object that started it.
struct CSearchWorker::Job {
    std::stop_source stop;
};

CSearchWorker::CSearchWorker(QObject* parent) : QObject(parent) {}

CSearchWorker::~CSearchWorker() {
    std::lock_guard<std::mutex> lock(m_jobLock);
    if (m_job)
        m_job->stop.request_stop(); // its deliveries find the object gone
}

void CSearchWorker::SetJob(std::shared_ptr<Job> job) {
    std::lock_guard<std::mutex> lock(m_jobLock);
    m_job = std::move(job);
}

bool CSearchWorker::Start(const SearchCriteria& criteria) {
    if (m_running)
        return false;
    m_running = true;
    m_delivered = 0;
    m_elapsed.start();
    const quint64 run = ++m_run;
    auto job = std::make_shared<Job>();
    SetJob(job);
    QPointer<CSearchWorker> self(this);
    detached::Run([self, job, criteria, run, hook = m_batchHook] {
        QElapsedTimer timer;
        timer.start();
        CFileSearch search(criteria);
        // Each batch goes to the UI thread in order, and not at all once the object has gone or
        // left this run.
        const qint64 count = search.Run(job->stop.get_token(), [&](std::vector<SearchHit>&& batch) {
            detached::PostToUi([self, run, hits = std::move(batch)]() mutable {
                if (self && run == self->m_run && self->m_running) {
                    self->m_delivered += qint64(hits.size());
                    if (self->m_sink)
                        self->m_sink(std::move(hits));
                }
            });
            if (hook)
                hook();
        });
        const qint64 ms = timer.elapsed();
        const bool stopped = search.WasStopped();
        detached::PostToUi([self, run, count, ms, stopped] {
            if (!self || run != self->m_run || !self->m_running)
                return;
            self->m_running = false;
            self->SetJob(nullptr);
            emit self->finished(count, ms, stopped);
        });
    });
    return true;
}

void CSearchWorker::Stop() {
    // Any thread: asking a walk that has ended to stop changes nothing.
    {
        std::lock_guard<std::mutex> lock(m_jobLock);
        if (m_job)
            m_job->stop.request_stop();
    }
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &CSearchWorker::Stop, Qt::QueuedConnection);
        return;
    }
    if (!m_running)
        return;
    const quint64 run = m_run;
    QTimer::singleShot(kAbandonAfterMs, this, [this, run] { AbandonIfStillRunning(run); });
}

void CSearchWorker::AbandonIfStillRunning(quint64 run) {
    if (!m_running || run != m_run)
        return; // it ended by itself
    // The walk waits on something that does not answer: it is left to itself, and what it still
    // finds is dropped (its run is over).
    m_running = false;
    SetJob(nullptr);
    emit finished(m_delivered, m_elapsed.elapsed(), true);
}
