#pragma once

#include "platform/namespace/TypeNames.h"

#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <deque>

// The one icon worker of the process: judges by content the files whose type their name cannot
// tell (no extension, .desktop entries), so that a folder lists at once and those rows are
// completed a moment later. Requests and results carry the list's id, the list's generation and
// the row's serial, never a row number: a sort, insert or delete meanwhile cannot misplace a
// result. Runs at idle priority. Requests come from the UI thread; results arrive there by a
// queued signal.
class CIconWorker : public QObject {
    Q_OBJECT
public:
    struct Request {
        quint64 listId = 0;
        int generation = 0;
        quint32 serial = 0;
        QString path;
        QString name;
    };

    static CIconWorker& Instance();
    ~CIconWorker() override;

    void Enqueue(std::vector<Request> requests);
    // Drops the pending requests of a list (it refilled or went away).
    void Cancel(quint64 listId);
    // Stops the thread (at exit; also done by the destructor).
    void Stop();

    // A fresh id for a list.
    static quint64 NewListId();

signals:
    void resolved(quint64 listId, int generation, quint32 serial, const ns::TypeInfo& type);

private:
    CIconWorker();
    void Run();

    QThread* m_thread = nullptr;
    QMutex m_lock;
    QWaitCondition m_wake;
    std::deque<Request> m_queue;
    bool m_stop = false;
};
