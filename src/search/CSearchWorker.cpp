#include "CSearchWorker.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>

CSearchWorker::CSearchWorker(QObject* parent) : QObject(parent) {}

CSearchWorker::~CSearchWorker() {
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

bool CSearchWorker::Start(const SearchCriteria& criteria) {
    if (m_running)
        return false;
    if (m_thread.joinable())
        m_thread.join(); // the last run's thread has ended its walk already
    m_running = true;
    const quint64 run = ++m_run;
    m_thread = std::jthread([this, criteria, run, hook = m_batchHook](std::stop_token stop) {
        QElapsedTimer timer;
        timer.start();
        CFileSearch search(criteria);
        // Each batch is queued to this object: it arrives in order, and not at all once the
        // object has gone.
        const qint64 count = search.Run(stop, [this, run, &hook](std::vector<SearchHit>&& batch) {
            QMetaObject::invokeMethod(
                this,
                [this, run, hits = std::move(batch)]() mutable {
                    if (run == m_run && m_sink)
                        m_sink(std::move(hits));
                },
                Qt::QueuedConnection);
            if (hook)
                hook();
        });
        const qint64 ms = timer.elapsed();
        const bool stopped = search.WasStopped();
        QMetaObject::invokeMethod(
            this,
            [this, run, count, ms, stopped] {
                if (run != m_run)
                    return;
                m_running = false;
                emit finished(count, ms, stopped);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CSearchWorker::Stop() {
    // Any thread: asking a walk that has ended to stop changes nothing.
    m_thread.request_stop();
}
