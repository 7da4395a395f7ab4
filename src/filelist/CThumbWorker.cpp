/*
 * Turns thumbnail requests into boxed pictures in one process-wide cache, using a small pool of
 * threads. Enqueue puts a request at the front of the queue and starts the pool if needed; Run
 * takes it, Make decodes and stores the picture, and ready reports the outcome. m_lock guards the
 * queue, the failures and the thread list. The cache has its own lock, which Run takes while
 * holding m_lock, so code holding the cache's lock must not ask for m_lock. Decoding runs under
 * neither.
 */
#include "CThumbWorker.h"

#include "platform/Fs.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int DefaultDecode(const QString& path, QSize box, unsigned flags, QImage& out, ImageFileInfo* info) {
    return CImageLib::LoadPreview(path, box.width(), box.height(), out, flags, info);
}

// The preview centred in a white box of the thumbnail size.
QImage Boxed(const QImage& preview, QSize size) {
    QImage box(size, QImage::Format_RGB888);
    if (box.isNull())
        return {};
    box.fill(Qt::white);
    QPainter p(&box);
    // Only a preview too large on either side is scaled; a smaller one keeps its size. In a 100 x
    // 100 box, 200 x 100 becomes 100 x 50 and is drawn at (0, 25), with equal white bands above
    // and below.
    const QImage fitted = preview.width() > size.width() || preview.height() > size.height()
                              ? preview.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : preview;
    p.drawImage((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted);
    p.end();
    return box;
}

} // namespace

CThumbWorker& CThumbWorker::Instance() {
    static CThumbWorker instance;
    return instance;
}

CThumbWorker::CThumbWorker() : m_decoder(DefaultDecode) {}

CThumbWorker::~CThumbWorker() {
    StopWorkers();
}

// An empty decoder brings back the default. Run copies the decoder for each request, so one in
// progress finishes with the old one.
void CThumbWorker::SetDecoder(Decoder decoder) {
    std::lock_guard lock(m_lock);
    m_decoder = decoder ? std::move(decoder) : Decoder(DefaultDecode);
}

void CThumbWorker::Configure(const Config& config) {
    const bool first = !m_cache;
    const bool resized = !first && config.size != m_cache->Size();
    {
        std::lock_guard lock(m_lock);
        m_config = config;
        // A decode is made for a given box, so a failure at the old size is not held against the
        // new one.
        if (resized)
            m_failed.clear();
    }
    if (first) {
        m_cache = std::make_unique<CThumbImgList>(config.size);
        if (config.saveCache && !config.cacheDir.isEmpty())
            m_cache->Load(config.cacheDir);
    } else if (resized) {
        // Requests queued for the old size would store pictures the cache no longer takes.
        {
            std::lock_guard lock(m_lock);
            m_queue.clear();
        }
        // Emptied before the signal, so a list that asks again at once finds no old picture.
        m_cache->Clear(config.size);
        emit cacheReset();
    }
}

void CThumbWorker::StartWorkers() {
    // Under m_lock.
    if (!m_threads.empty())
        return;
    m_stop = false;
    // Read only when the pool starts, so a changed thread count waits until the workers have been
    // stopped and started again. With threads = 0, 16 cores give 8 workers.
    int n = m_config.threads > 0 ? m_config.threads : QThread::idealThreadCount();
    n = std::clamp(n, 1, 8);
    for (int i = 0; i < n; ++i)
        m_threads.emplace_back([this] { Run(); });
}

void CThumbWorker::StopWorkers() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
        m_queue.clear();
        // Moved out of the member so the joins below run without m_lock. A worker finishing its
        // picture needs that lock to lower m_busy, and joining while holding it would deadlock.
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (std::thread& t : threads)
        t.join();
    std::lock_guard lock(m_lock);
    // m_stop stays raised until every join is done; otherwise a worker late to the lock would see
    // false, wait for work and block its join.
    m_stop = false;
    m_idle.notify_all();
}

void CThumbWorker::Enqueue(Request request) {
    // Make uses m_cache unchecked, so the cache must exist before a worker can take the request.
    if (!m_cache)
        Configure(m_config);
    {
        std::lock_guard lock(m_lock);
        m_queue.push_front(std::move(request));
        StartWorkers();
    }
    m_wake.notify_one();
}

// A request already taken by a worker is no longer in the queue, so it is not returned and its
// ready still comes.
std::vector<quint32> CThumbWorker::Retain(quint64 listId, const QSet<quint32>& keep) {
    std::vector<quint32> dropped;
    std::lock_guard lock(m_lock);
    auto end = std::remove_if(m_queue.begin(), m_queue.end(), [&](const Request& r) {
        if (r.listId != listId || keep.contains(r.serial))
            return false;
        dropped.push_back(r.serial);
        return true;
    });
    m_queue.erase(end, m_queue.end());
    return dropped;
}

void CThumbWorker::Cancel(quint64 listId) {
    std::lock_guard lock(m_lock);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [listId](const Request& r) { return r.listId == listId; }),
                  m_queue.end());
}

int CThumbWorker::QueuedCount() const {
    std::lock_guard lock(m_lock);
    return int(m_queue.size());
}

bool CThumbWorker::Idle() const {
    std::lock_guard lock(m_lock);
    // m_busy rises in the same locked step that takes a request and falls only after ready is
    // emitted, so a request in hand never looks like idleness.
    return m_queue.empty() && m_busy == 0;
}

bool CThumbWorker::PurgeMissing() {
    return m_cache && m_cache->PurgeMissing([](const QString& path) { return fs::Exists(path); });
}

void CThumbWorker::ClearCache() {
    if (!m_cache)
        return;
    {
        std::lock_guard lock(m_lock);
        m_failed.clear();
    }
    m_cache->Clear();
    emit cacheReset();
}

void CThumbWorker::Shutdown() {
    // The workers end first, so no picture is added while the cache is being saved.
    StopWorkers();
    if (m_cache && m_config.saveCache && !m_config.cacheDir.isEmpty())
        m_cache->Save(m_config.cacheDir);
}

void CThumbWorker::Run() {
    bool niced = false;
    while (true) {
        Request request;
        Decoder decoder;
        QSize size;
        unsigned flags = CImageLib::LoadSkipAlpha;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_busy;
            decoder = m_decoder;
            // Taken from the cache rather than m_config: Configure changes m_config first, and Add
            // refuses any size but the cache's own.
            size = m_cache ? m_cache->Size() : m_config.size;
            if (m_config.byExtension)
                flags |= CImageLib::LoadByExtension;
            const bool low = m_config.priority == 0;
            if (low != niced) {
                // Per thread on Linux; raising the priority again needs no privilege down to 0.
                setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), low ? 10 : 0);
                niced = low;
            }
        }
        const bool ok = Make(request, decoder, size, flags);
        // Emitted without m_lock, so a directly connected slot could call back into the queue
        // methods.
        emit ready(request.listId, request.generation, request.serial, request.path, ok);
        std::lock_guard lock(m_lock);
        --m_busy;
        if (m_busy == 0 && m_queue.empty())
            m_idle.notify_all();
    }
}

bool CThumbWorker::Make(const Request& request, const Decoder& decoder, QSize size, unsigned flags) {
    const std::optional<fs::Stat> st = fs::StatFollow(request.path);
    if (!st || st->kind != fs::Kind::File)
        return false;
    // The time is read before decoding. If the file is rewritten meanwhile, the picture is stored
    // under the older time and counts as stale at the next request.
    const std::uint64_t time = CThumbImgList::ToFileTimeTicks(st->mtime.sec, st->mtime.nsec);
    const int index = m_cache->Find(request.path);
    // An entry removed between the two calls makes IsStale return -1, which leads to a new decode
    // just as a changed time does.
    if (index >= 0 && m_cache->IsStale(index, time) == 0)
        return true; // the picture is there and the file has not changed
    {
        std::lock_guard lock(m_lock);
        const auto failed = m_failed.constFind(request.path);
        // A failure counts only for the time it was recorded with, so an edited file is decoded
        // again.
        if (failed != m_failed.constEnd() && *failed == time)
            return false;
    }
    QImage preview;
    ImageFileInfo info;
    m_decodes.fetch_add(1);
    const int result = decoder(request.path, size, flags, preview, &info);
    const QImage box = result == CImageLib::Ok && !preview.isNull() ? Boxed(preview, size) : QImage();
    if (box.isNull()) {
        std::lock_guard lock(m_lock);
        m_failed.insert(request.path, time);
        return false;
    }
    // At most 24 is recorded, and 24 stands in for an unknown depth: 32 gives 24, 8 stays 8, 0
    // gives 24.
    const int bits = info.bitsPerPixel > 0 ? std::min(info.bitsPerPixel, 24) : 24;
    // A size change meanwhile: the cache refuses a picture of the old size.
    return m_cache->Add(box, request.path, preview.width(), preview.height(), bits, time) >= 0;
}
