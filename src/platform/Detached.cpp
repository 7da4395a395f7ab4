#include "Detached.h"

#include "PathCodec.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace detached {

namespace {

// Open while the application object accepts queued calls; closed (under the lock) as it starts
// to go away, so that a thread posting late never reaches a half-destroyed object.
struct Gate {
    std::mutex lock;
    bool closed = false;
    bool routineAdded = false;
};

Gate& TheGate() {
    static Gate* gate = new Gate; // never destroyed: threads may still ask at exit
    return *gate;
}

void CloseGate() {
    Gate& g = TheGate();
    std::lock_guard<std::mutex> lock(g.lock);
    g.closed = true;
}

// Mount points with a question outstanding (answered or not yet).
struct Probes {
    std::mutex lock;
    std::set<QString> pending;
};

Probes& TheProbes() {
    static Probes* probes = new Probes; // never destroyed: a stuck question may outlive exit
    return *probes;
}

} // namespace

void Run(std::function<void()> work) {
    std::thread(std::move(work)).detach();
}

bool PostToUi(std::function<void()> f) {
    Gate& g = TheGate();
    std::lock_guard<std::mutex> lock(g.lock);
    QCoreApplication* app = QCoreApplication::instance();
    if (g.closed || !app)
        return false;
    if (!g.routineAdded) {
        // Post routines run first thing in the application object's destructor.
        qAddPostRoutine(CloseGate);
        g.routineAdded = true;
    }
    return QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

QStringList Unanswering(const QStringList& mountPoints, std::chrono::milliseconds bound) {
    struct Round {
        std::mutex lock;
        std::condition_variable answered;
        std::set<QString> waiting;
    };
    auto round = std::make_shared<Round>();
    Probes& probes = TheProbes();
    QStringList out;
    {
        std::lock_guard<std::mutex> lock(probes.lock);
        for (const QString& mp : mountPoints) {
            if (probes.pending.count(mp)) {
                out.append(mp); // still stuck in an earlier question
                continue;
            }
            probes.pending.insert(mp);
            round->waiting.insert(mp);
        }
    }
    for (const QString& mp : std::set<QString>(round->waiting)) {
        Run([round, mp] {
            struct stat st;
            ::stat(PathCodec::Encode(mp).constData(), &st); // the answer matters, not its content
            Probes& p = TheProbes();
            {
                std::lock_guard<std::mutex> lock(p.lock);
                p.pending.erase(mp);
            }
            std::lock_guard<std::mutex> lock(round->lock);
            round->waiting.erase(mp);
            round->answered.notify_all();
        });
    }
    std::unique_lock<std::mutex> lock(round->lock);
    round->answered.wait_for(lock, bound, [&] { return round->waiting.empty(); });
    for (const QString& mp : round->waiting)
        out.append(mp);
    return out;
}

} // namespace detached
