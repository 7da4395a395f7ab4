/*
 * Passes copy, move and delete requests to CFileOpThread and boils its detailed result down to the
 * sink's Outcome. Callers go through Current(), which gives the installed sink or else a built-in
 * CFileOpSink. A false return means that nothing was started and 'done' will not be called.
 */
#include "CFileOpSink.h"

#include "CFileOpThread.h"

namespace {

CFileOpThread::DoneCallback Adapt(IFileOperationSink::Done done) {
    // An empty callback stays empty, so the thread's own test for one still works.
    if (!done)
        return {};
    return [done = std::move(done)](const FileOpDoneInfo& info) {
        IFileOperationSink::Outcome out;
        for (const fileop::ItemResult& item : info.result.items) {
            // Only the requested items count, not what lies inside them: a folder with 100 files
            // adds one.
            if (item.depth != 0)
                continue;
            if (item.outcome == fileop::Outcome::Failed)
                ++out.failed;
            else if (item.outcome != fileop::Outcome::Skipped)
                ++out.done;
        }
        out.cancelled = info.result.cancelled;
        out.changedFolders = info.result.changedFolders;
        done(out);
    };
}

IFileOperationSink* g_sink = nullptr;

} // namespace

IFileOperationSink& IFileOperationSink::Current() {
    static CFileOpSink engine;
    return g_sink ? *g_sink : engine;
}

void IFileOperationSink::Install(IFileOperationSink* sink) {
    // The pointer is not owned: it must stay valid while installed, and null brings the built-in
    // engine back.
    g_sink = sink;
}

bool CFileOpSink::Copy(const QStringList& sources, const QString& destFolder, Done done) {
    if (sources.isEmpty() || destFolder.isEmpty())
        return false;
    CFileOpThread::CopyOrMove(true, sources, destFolder, false, nullptr, Adapt(std::move(done)));
    return true;
}

bool CFileOpSink::Move(const QStringList& sources, const QString& destFolder, Done done) {
    if (sources.isEmpty() || destFolder.isEmpty())
        return false;
    CFileOpThread::CopyOrMove(false, sources, destFolder, false, nullptr, Adapt(std::move(done)));
    return true;
}

bool CFileOpSink::Delete(const QStringList& paths, bool toTrash, Done done) {
    if (paths.isEmpty())
        return false;
    // The caller has asked its own question already; the engine still asks before deleting for
    // good when the trash cannot take an item.
    auto* op = new CFileOpThread;
    op->Start(fileop::FileOpRequest::Delete(paths, toTrash, fileop::FOF_NOCONFIRMATION), nullptr,
              Adapt(std::move(done)));
    return true;
}
