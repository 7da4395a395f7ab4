// The file-operation engine. Delete: to the trash, or for good.
#include "FileOpEngine.h"

#include "UniqueName.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fileop::detail {

// Deletes the listed items one after another, once the user has confirmed the whole list where
// that is asked for. FOF_ALLOWUNDO sends each path to TrashOne, otherwise to DeleteOne; TrashOne
// passes an item on to DeleteOne when its volume has no trash and the answer allows it. Both
// repeat an item for as long as RetryOrReport says so, and an item that fails or is skipped does
// not by itself end the run. m_cancelled and the two for-good flags carry an answer from one item
// to the following ones.
void Engine::RunDelete() {
    const bool toTrash = m_req.Has(FOF_ALLOWUNDO);
    if (m_req.sources.isEmpty())
        return;
    if (!m_req.Has(FOF_NOCONFIRMATION) && m_ctx.ui) {
        FileOpQuestion q;
        q.kind = FileOpQuestion::ConfirmDelete;
        q.path = m_req.sources.first();
        q.count = int(m_req.sources.size());
        q.permanent = !toTrash;
        q.ofCopies = m_req.undoesCopy;
        if (q.ofCopies) {
            // The folder is named only when all sources share it: /a/x and /a/y give /a, while
            // /a/x and /b/y leave it empty.
            q.folder = fs::Parent(Tidy(q.path));
            for (const QString& p : m_req.sources)
                if (fs::Parent(Tidy(p)) != q.folder)
                    q.folder.clear();
        }
        if (Ask(q) != FileOpAnswer::Yes) {
            m_cancelled = true;
            return;
        }
    }
    if (m_ctx.progress)
        m_ctx.progress->AddTotals(m_req.sources.size(), 0);
    for (int i = 0; i < m_req.sources.size(); ++i) {
        if (Stopped())
            break;
        const QString path = Tidy(m_req.sources.at(i));
        Current(path);
        if (!UsablePath(path)) {
            Report(path, QString(), Outcome::Failed, ErrBadPath, 0);
            continue;
        }
        m_res.changedFolders.append(fs::Parent(path));
        // expect may be shorter than sources or hold entries that are not valid; those items go
        // unchecked. An item that has vanished counts as changed, and lstat looks at a symlink
        // itself.
        if (std::size_t(i) < m_req.expect.size() && m_req.expect[std::size_t(i)].valid) {
            struct stat st;
            if (::lstat(PathCodec::Encode(path).constData(), &st) != 0 ||
                !Matches(m_req.expect[std::size_t(i)], st)) {
                Report(path, QString(), Outcome::Skipped, ErrChanged, 0);
                continue;
            }
        }
        if (toTrash)
            TrashOne(path);
        else
            DeleteOne(path);
    }
}

void Engine::TrashOne(const QString& path) {
    while (true) {
        const auto before = fs::LStat(path);
        if (!before) {
            Report(path, QString(), Outcome::Failed, errno ? errno : ENOENT, 0);
            return;
        }
        trash::Entry entry;
        int err = 0;
        const trash::Result r = trash::MoveToTrash(path, &entry, &err);
        if (r == trash::Result::Ok) {
            // Taken at the item's place in the trash; if that look fails, the id is not marked
            // valid and the item still counts as trashed.
            ItemIdentity id;
            if (const auto st = fs::LStat(entry.filesPath)) {
                id.dev = st->dev;
                id.ino = st->ino;
                id.size = st->size;
                id.mtime = st->mtime;
                id.valid = true;
            }
            Report(path, entry.filesPath, Outcome::Trashed, 0, 0, false, id);
            m_res.changedFolders.append(fs::Parent(entry.filesPath)); // a pane on the trash follows
            if (m_ctx.progress)
                m_ctx.progress->AddItemsDone(1);
            return;
        }
        if (r == trash::Result::NoTrash) {
            // No trash on this volume: ask before deleting for good (never copy it across
            // devices into the home trash).
            FileOpAnswer a = FileOpAnswer::No;
            // With no window, or after an earlier NoToAll, the answer stays No and the item is
            // kept.
            if (m_forGoodAll)
                a = FileOpAnswer::Yes;
            else if (!m_skipForGoodAll && m_ctx.ui) {
                FileOpQuestion q;
                q.kind = FileOpQuestion::DeletePermanently;
                q.path = path;
                q.moreToCome = m_req.sources.size() > 1;
                a = Ask(q);
            }
            if (a == FileOpAnswer::YesToAll)
                m_forGoodAll = true;
            if (a == FileOpAnswer::NoToAll)
                m_skipForGoodAll = true;
            if (a == FileOpAnswer::Yes || a == FileOpAnswer::YesToAll) {
                DeleteOne(path);
            } else if (a == FileOpAnswer::No || a == FileOpAnswer::NoToAll) {
                Report(path, QString(), Outcome::Skipped, ErrNoTrash, 0);
            } else {
                m_cancelled = true;
                Report(path, QString(), Outcome::Skipped, ECANCELED, 0);
            }
            return;
        }
        // Keeps a failure that came without a code from being reported as error 0.
        if (!err)
            err = EIO;
        if (RetryOrReport(path, QString(), err))
            continue;
        return;
    }
}

void Engine::DeleteOne(const QString& path) {
    while (true) {
        // Reopened on each try. What an earlier try removed stays gone, so a retry on a folder
        // goes on with what is left.
        Fd parent = OpenDirPath(fs::Parent(path));
        int err = parent.ok() ? 0 : errno;
        if (!err)
            err = RemoveAt(parent.get(), PathCodec::Encode(fs::FileName(path)).constData(), m_stop);
        if (!err) {
            Report(path, QString(), Outcome::Deleted, 0, 0);
            return;
        }
        // m_cancelled need not be set here: RemoveAt gives this code when the stop token is set,
        // which Stopped() reads as well.
        if (err == ECANCELED) {
            Report(path, QString(), Outcome::Skipped, ECANCELED, 0);
            return;
        }
        if (RetryOrReport(path, QString(), err))
            continue;
        return;
    }
}

} // namespace fileop::detail
