#pragma once

#include "platform/fileop/CFileOperation.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <future>
#include <memory>
#include <thread>

// What the window that asked for an operation receives when it has finished (on the UI thread):
// the request as submitted and what really happened. Valid only during the callback.
struct FileOpDoneInfo {
    const fileop::FileOpRequest& request;
    const fileop::FileOpResult& result;
    // The destination folder of a copy or move ("" otherwise), for select-after-operation.
    QString Folder() const;
    // The listed items as they are named now (after collision renames): what to select.
    QStringList SelectPaths() const;
};

// Runs one file operation on a worker thread of its own.
//
// Made on the heap on the UI thread by whoever submits a request, started once, then forgotten:
// when the worker has finished, the object (on the UI thread) tells the window that asked, if
// that window still exists (QPointer), writes the undo record from what really happened, announces
// the changed folders to the change hub, emits finished and deletes itself. RunningCount is the number of
// started operations not yet completed; CancelAllAndWait stops them all and waits until each has reached a
// safe point (its temporary file removed), for the program's exit.
//
// A copy or move that left items undone without asking about them (an item that no longer exists,
// a socket, a folder into itself, ...) says which and why through the program's prompt, after the
// completion (see fileop::NotDoneText).
//
// Questions and the progress window come from the installed UI factory (the window layer installs
// one; without it, conflicts are skipped and errors counted, as for the tool).
class CFileOpThread : public QObject {
    Q_OBJECT
public:
    using DoneCallback = std::function<void(const FileOpDoneInfo&)>;
    using UiFactory = std::function<std::unique_ptr<fileop::IFileOpUi>(CFileOpThread& op)>;

    explicit CFileOpThread(QObject* parent = nullptr);
    ~CFileOpThread() override;

    // Only the undo command turns this off, so that reversing an operation is not itself recorded.
    void SetRecordUndo(bool on) { m_recordUndo = on; }
    // Starts the worker; a second call does nothing. notifyTarget, when given, must outlive nothing:
    // onDone runs only if it still exists at completion.
    void Start(fileop::FileOpRequest request, QObject* notifyTarget = nullptr, DoneCallback onDone = {});
    // Stops the operation at its next step (from any thread).
    void Cancel();

    const fileop::FileOpRequest& Request() const { return m_request; }
    fileop::CFileOpProgress& Progress() { return m_progress; }
    std::stop_token StopToken() const { return m_stop.get_token(); }
    bool IsCompleted() const { return m_completed; }

    // A copy (or move) of sources into destFolder: copying items into the folder they come from
    // makes numbered duplicates (FOF_RENAMEONCOLLISION), as does forceRename; several sources carry
    // FOF_MULTIDESTFILES. Returns the started operation.
    static CFileOpThread* CopyOrMove(bool copy, const QStringList& sources, const QString& destFolder,
                                     bool forceRename = false, QObject* notifyTarget = nullptr,
                                     DoneCallback onDone = {});

    static int RunningCount();
    static int GetRunningCount() { return RunningCount(); }
    // For the program's exit: cancels every running operation and waits (up to timeoutMs in all)
    // until each has stopped; their completion is then handled at once.
    static void CancelAllAndWait(int timeoutMs = 10000);

    static void SetUiFactory(UiFactory factory);
    // Tells the change hub that a folder's contents changed (the engine's changed folders, and
    // commands that change files without the engine: new items, renames, shortcuts).
    static void Announce(const QString& folder);
    static void SetHooksForTesting(const fileop::FileOpHooks* hooks);

signals:
    void finished(const fileop::FileOpResult& result);

private:
    void Complete();
    void CompleteAndTell(bool tellNotDone);

    fileop::FileOpRequest m_request;
    fileop::FileOpResult m_result;
    fileop::CFileOpProgress m_progress;
    std::stop_source m_stop;
    std::unique_ptr<fileop::IFileOpUi> m_ui;
    QPointer<QObject> m_notifyTarget;
    bool m_hasNotifyTarget = false;
    DoneCallback m_onDone;
    std::thread m_thread;
    std::promise<void> m_donePromise;
    std::future<void> m_done;
    bool m_recordUndo = true;
    bool m_started = false;
    bool m_completed = false;
};
