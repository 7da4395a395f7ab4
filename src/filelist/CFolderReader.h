#pragma once

#include "platform/namespace/NsFolder.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Reads one folder of the file system on a worker thread: binds it, binds its parent, lists its
// items and hands them over in batches, the first as soon as a couple of thousand names are
// read (or 50 ms have passed), later ones growing to a few tens of thousands, so that a list
// can show the first rows of a huge folder at once and sort what it has while the rest comes.
//
// The worker never touches the reader object: it fills a shared record and, at most once until
// the reader has taken what is there, posts a wake-up to it. Abandon() cuts the record loose, so
// a read stuck in the kernel (a hung network mount) keeps only its own thread and its record;
// nothing waits for it, not even exit. UI thread (the object lives where it was made).
class CFolderReader : public QObject {
    Q_OBJECT
public:
    using Binder = std::function<ns::NsFolderPtr(const ns::ItemIdList&)>;

    // What has arrived since the last Take().
    struct Taken {
        bool bindKnown = false;        // binding has been tried
        ns::NsFolderPtr folder;        // the folder (nullptr: it could not be bound)
        ns::NsFolderPtr parent;        // its parent, when it has one that binds
        std::vector<ns::NsItem> items; // the items that came since the last Take
        bool done = false;             // the listing has ended (then rc tells how)
        int rc = 0;                    // 0, or the errno of a folder that could not be listed
    };

    explicit CFolderReader(QObject* parent = nullptr);
    ~CFolderReader() override;

    // Starts reading id with flags (ns::enumflags); a read in progress is abandoned first.
    void Start(const ns::ItemIdList& id, Binder binder, unsigned flags);
    // Leaves the read in progress (if any): it stops at its next item, its results are dropped.
    void Abandon();
    bool Running() const { return m_job != nullptr; }

    // Blocks the calling thread until the first batch (or, with untilDone, the whole listing)
    // has arrived, or until the time is up. True when there is something for Take().
    bool Wait(std::chrono::steady_clock::time_point deadline, bool untilDone);
    // Takes what has arrived. After a Take that says done, the reader is idle.
    Taken Take();

signals:
    // Items or the end have arrived: call Take().
    void arrived();

private:
    struct Job;
    void OnWake(const std::shared_ptr<Job>& job);

    std::shared_ptr<Job> m_job;
};
