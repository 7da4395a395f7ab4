/*
 * Judges file types on one background thread from a file's name and first bytes, and emits each
 * result as a signal. Enqueue and Cancel edit a queue that the Run loop drains from the front, all
 * under m_lock, with m_wake ending the loop's sleep. Reading and judging happen outside the lock,
 * so a slow disk does not hold up callers. Stop is final: m_stop is never reset, and later
 * requests are dropped.
 */
#include "CIconWorker.h"

#include "platform/Fs.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <atomic>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

CIconWorker& CIconWorker::Instance() {
    static CIconWorker* worker = [] {
        auto* w = new CIconWorker;
        // Stopped when the application object goes (or earlier, when the event loop ends), so
        // the thread never works on while Qt shuts down.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, w, &CIconWorker::Stop);
        qAddPostRoutine([] { Instance().Stop(); });
        return w;
    }();
    return *worker;
}

quint64 CIconWorker::NewListId() {
    static std::atomic<quint64> next{1};
    return next++;
}

CIconWorker::CIconWorker() {
    m_thread = QThread::create([this] { Run(); });
    m_thread->setObjectName(QStringLiteral("OrvaneIconWorker"));
    m_thread->start();
}

CIconWorker::~CIconWorker() {
    Stop();
}

void CIconWorker::Stop() {
    {
        QMutexLocker lock(&m_lock);
        m_stop = true;
        m_queue.clear();
        m_wake.wakeAll();
    }
    // The lock must be free by now: Run needs it to see m_stop, so waiting while holding it would
    // deadlock. A second call finds m_thread null and skips this.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void CIconWorker::Enqueue(std::vector<Request> requests) {
    QMutexLocker lock(&m_lock);
    if (m_stop)
        return;
    for (Request& r : requests)
        m_queue.push_back(std::move(r));
    m_wake.wakeAll();
}

void CIconWorker::Cancel(quint64 listId) {
    QMutexLocker lock(&m_lock);
    // Reaches waiting requests only; one that Run has already taken still emits its result.
    std::erase_if(m_queue, [listId](const Request& r) { return r.listId == listId; });
}

void CIconWorker::Run() {
    // Below everything the user waits for (QThread priorities do nothing under SCHED_OTHER).
    ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 10);
    while (true) {
        Request req;
        {
            QMutexLocker lock(&m_lock);
            while (!m_stop && m_queue.empty())
                m_wake.wait(&m_lock);
            if (m_stop)
                return;
            req = std::move(m_queue.front());
            m_queue.pop_front();
        }
        QByteArray head;
        // O_NONBLOCK keeps a FIFO without a writer from blocking the open, and with it the whole
        // queue.
        const int fd = fs::Open(req.path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            head.resize(4096);
            const ssize_t n = ::read(fd, head.data(), size_t(head.size()));
            ::close(fd);
            // A failed read or an empty file leaves no bytes, and the type is then judged with an
            // empty head.
            head.resize(n > 0 ? n : 0);
        }
        const ns::TypeInfo type = ns::CTypeNames::Instance().ForContent(req.name, head);
        emit resolved(req.listId, req.generation, req.serial, type);
    }
}
