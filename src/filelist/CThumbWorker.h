#pragma once

#include "CThumbImgList.h"
#include "pictures/CImageLib.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The process's thumbnail makers: the one thumbnail cache (CThumbImgList), a queue of requests
// served newest first (the rows in view now come before rows that scrolled past), and up to one
// worker thread per core. Requests and results carry the asking list's id, its generation and the
// row's serial, never a row number; the list matches them on the UI thread. A worker decodes
// outside the cache's lock, through the image library (size hint first, so a large JPEG is decoded
// at reduced scale) into a white box of the thumbnail size.
//
// Configure, Request, Retain, Cancel and Shutdown are called on the UI thread; ready() is emitted
// from a worker and so arrives queued at receivers on the UI thread.
class CThumbWorker : public QObject {
    Q_OBJECT
public:
    struct Request {
        quint64 listId = 0;
        int generation = 0;
        quint32 serial = 0;
        QString path;
    };
    struct Config {
        QSize size{100, 100};
        bool saveCache = false;  // load the cache files on first use, save them at shutdown
        bool byExtension = true; // the decoder chosen by the extension only
        int priority = 0;        // 0 low (nice 10), 1 normal, 2 high (as normal: raising needs privileges)
        QString cacheDir;        // where the cache files live
        int threads = 0;         // 0: one per core, at most 8
    };
    // Decodes a preview fitting box; a CImageLib result (Ok = 0).
    using Decoder =
        std::function<int(const QString& path, QSize box, unsigned flags, QImage& out, ImageFileInfo* info)>;

    static CThumbWorker& Instance();
    ~CThumbWorker() override;

    // Takes the options. The first call creates the cache (loaded from the cache folder when
    // saveCache is on); a later call with another size empties it (cacheReset()).
    void Configure(const Config& config);
    bool Configured() const { return m_cache != nullptr; }
    const Config& CurrentConfig() const { return m_config; }
    CThumbImgList* Cache() const { return m_cache.get(); }

    // Queues a request at the front. Starts the workers when they are not running.
    void Enqueue(Request request);
    // Drops the queued requests of a list whose serial is not in keep; returns their serials.
    std::vector<quint32> Retain(quint64 listId, const QSet<quint32>& keep);
    // Drops every queued request of a list.
    void Cancel(quint64 listId);
    int QueuedCount() const;
    // True when no request is queued and none is being worked on.
    bool Idle() const;

    // "캐쉬 정리": entries of files gone. "캐쉬 지우기": everything (cacheReset()).
    bool PurgeMissing();
    void ClearCache();

    // Stops the workers (waiting for the one picture each may be decoding) and, with saveCache,
    // writes the cache files. Safe to call twice; Enqueue afterwards starts the workers again.
    void Shutdown();

    // Tests: another decoder, and how many decodes were made.
    void SetDecoder(Decoder decoder);
    int DecodeCount() const { return m_decodes.load(); }

signals:
    void ready(quint64 listId, int generation, quint32 serial, const QString& path, bool ok);
    // Every stored picture is gone (cleared, size changed): lists ask for their rows again.
    void cacheReset();

private:
    CThumbWorker();
    void StartWorkers();
    void StopWorkers();
    void Run();
    bool Make(const Request& request, const Decoder& decoder, QSize size, unsigned flags);

    Config m_config;
    std::unique_ptr<CThumbImgList> m_cache;

    mutable std::mutex m_lock; // the queue, the failures and the worker list
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Request> m_queue;
    int m_busy = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
    Decoder m_decoder;
    // Files that could not be decoded, by path, with the time they had then: not tried again
    // until they change.
    QHash<QString, std::uint64_t> m_failed;
    std::atomic<int> m_decodes{0};
};
