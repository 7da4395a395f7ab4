#include "CFileOpThread.h"

#include "CFileOpUndo.h"

#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/fileop/FileOpReport.h"

#include <QCoreApplication>

#include <chrono>
#include <set>

using namespace fileop;

namespace {

// UI thread only: the started operations not yet completed.
std::set<CFileOpThread*>& Live() {
    static std::set<CFileOpThread*> live;
    return live;
}

CFileOpThread::UiFactory& Factory() {
    static CFileOpThread::UiFactory f;
    return f;
}

const FileOpHooks* g_hooks = nullptr;

} // namespace

QString FileOpDoneInfo::Folder() const {
    if ((request.kind == FO_COPY || request.kind == FO_MOVE) && !request.OneTargetPerSource() &&
        !request.dests.isEmpty())
        return request.dests.first();
    return QString();
}

QStringList FileOpDoneInfo::SelectPaths() const {
    QStringList out;
    for (const ItemResult& item : result.items) {
        if (item.depth != 0 || item.target.isEmpty())
            continue;
        if (item.outcome == Outcome::Created || item.outcome == Outcome::Replaced ||
            item.outcome == Outcome::Merged)
            out.append(item.target);
    }
    return out;
}

CFileOpThread::CFileOpThread(QObject* parent) : QObject(parent), m_done(m_donePromise.get_future()) {}

CFileOpThread::~CFileOpThread() {
    if (m_thread.joinable()) {
        m_stop.request_stop();
        m_thread.join();
    }
    Live().erase(this);
}

void CFileOpThread::Start(FileOpRequest request, QObject* notifyTarget, DoneCallback onDone) {
    if (m_started)
        return;
    m_started = true;
    m_request = std::move(request);
    if (m_recordUndo || notifyTarget)
        m_request.flags |= FOF_WANTMAPPINGHANDLE;
    m_notifyTarget = notifyTarget;
    m_hasNotifyTarget = notifyTarget != nullptr;
    m_onDone = std::move(onDone);
    Live().insert(this);
    if (Factory())
        m_ui = Factory()(*this);
    m_thread = std::thread([this, hooks = g_hooks, recordUndo = m_recordUndo] {
        FileOpContext context;
        context.ui = m_ui.get();
        context.progress = &m_progress;
        context.stop = m_stop.get_token();
        context.hooks = hooks;
        context.trashReplaced = recordUndo; // undo can then bring a replaced file back
        m_result = CFileOperation::Run(m_request, context);
        m_donePromise.set_value();
        QMetaObject::invokeMethod(this, &CFileOpThread::Complete, Qt::QueuedConnection);
    });
}

void CFileOpThread::Cancel() {
    m_stop.request_stop();
}

void CFileOpThread::Complete() {
    CompleteAndTell(true);
}

void CFileOpThread::CompleteAndTell(bool tellNotDone) {
    if (m_completed || !m_thread.joinable())
        return;
    m_thread.join();
    m_completed = true;
    if (m_recordUndo)
        CFileOpUndo::Instance().RecordOperation(m_request, m_result);
    // Every list and tree showing a changed folder hears of it through the change hub; the
    // window that asked brings its own list up to date in its callback, so that it can select
    // what the operation made.
    for (const QString& folder : m_result.changedFolders)
        Announce(folder);
    if (m_hasNotifyTarget && m_notifyTarget && m_onDone)
        m_onDone(FileOpDoneInfo{m_request, m_result});
    else if (!m_hasNotifyTarget && m_onDone)
        m_onDone(FileOpDoneInfo{m_request, m_result});
    emit finished(m_result);
    // Items that were not copied or moved and that no question covered: the user learns which
    // and why, once the lists show what was done.
    if (tellNotDone)
        if (const QString text = NotDoneText(m_request, m_result); !text.isEmpty())
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [text] { IPrompt::Current().Ask(text, IPrompt::Ok, IPrompt::Warning); },
                    Qt::QueuedConnection);
    m_ui.reset();
    Live().erase(this);
    deleteLater();
}

CFileOpThread* CFileOpThread::CopyOrMove(bool copy, const QStringList& sources, const QString& destFolder,
                                         bool forceRename, QObject* notifyTarget, DoneCallback onDone) {
    std::uint16_t flags = 0;
    // Copying items into the folder they are in makes duplicates instead of asking to replace.
    if (copy && !sources.isEmpty() && fs::Parent(sources.first()) == fs::Clean(destFolder))
        flags |= FOF_RENAMEONCOLLISION;
    if (forceRename)
        flags |= FOF_RENAMEONCOLLISION;
    auto* op = new CFileOpThread;
    op->Start(copy ? FileOpRequest::Copy(sources, destFolder, flags)
                   : FileOpRequest::Move(sources, destFolder, flags),
              notifyTarget, std::move(onDone));
    return op;
}

int CFileOpThread::RunningCount() {
    return int(Live().size());
}

void CFileOpThread::CancelAllAndWait(int timeoutMs) {
    const std::set<CFileOpThread*> ops = Live();
    for (CFileOpThread* op : ops)
        op->Cancel();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (CFileOpThread* op : ops) {
        if (op->m_done.wait_until(deadline) == std::future_status::ready) {
            op->CompleteAndTell(false); // the program is closing: no message any more
        } else {
            // Still inside one system call (a hung network mount): it is left to end with the
            // process; anything it leaves is a recognisable ".orvane-part-" file.
            op->m_thread.detach();
            Live().erase(op);
        }
    }
}

void CFileOpThread::SetUiFactory(UiFactory factory) {
    Factory() = std::move(factory);
}

void CFileOpThread::Announce(const QString& folder) {
    CSHChangeNotify::Instance().AnnounceFolder(folder);
}

void CFileOpThread::SetHooksForTesting(const FileOpHooks* hooks) {
    g_hooks = hooks;
}
