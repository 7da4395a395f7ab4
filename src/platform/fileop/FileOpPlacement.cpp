// The file-operation engine. Placing an item where it goes: the questions of a run (errors, replace, merge)
// and the clashes with what is already there.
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

// Answers Cancel without asking when no UI is set or the run is stopping. OnError and AskConflict
// both set m_cancelled for a Cancel, so a stop during a question ends the run as a user's cancel
// would.
FileOpAnswer Engine::Ask(const FileOpQuestion& q) {
    if (!m_ctx.ui || Stopped())
        return FileOpAnswer::Cancel;
    return m_ctx.ui->Ask(q);
}

// Flags the newest line of the result, so it must directly follow the Report it belongs to.
void Engine::MarkAnswered() {
    if (m_lastAnswered && !m_res.items.empty())
        m_res.items.back().answered = true;
}

// Turns an error into what the caller does next. m_lastAnswered stays false when nobody was asked,
// so the line reported afterwards does not claim that the user knows. An earlier skip-all counts
// as an answer.
Engine::Action Engine::OnError(const QString& path, int error) {
    m_lastAnswered = false;
    if (Stopped())
        return Action::Cancel;
    if (m_req.Has(FOF_NOERRORUI) || !m_ctx.ui)
        return Action::Skip;
    m_lastAnswered = true;
    if (m_skipErrorsAll)
        return Action::Skip;
    FileOpQuestion q;
    q.kind = FileOpQuestion::Error;
    q.path = path;
    q.error = error;
    q.moreToCome = true;
    switch (Ask(q)) {
    case FileOpAnswer::Retry:
        return Action::Retry;
    case FileOpAnswer::NoToAll:
        m_skipErrorsAll = true;
        return Action::Skip;
    case FileOpAnswer::No:
    case FileOpAnswer::Yes:
        return Action::Skip;
    // Besides Cancel this takes YesToAll, which the error question does not offer.
    default:
        m_cancelled = true;
        return Action::Cancel;
    }
}

// True means the caller tries the step again. On false the line is already in the result, as
// Skipped after a cancel and as Failed after a skip.
bool Engine::RetryOrReport(const QString& source, const QString& target, int err) {
    const Action a = OnError(source, err);
    if (a == Action::Retry)
        return true;
    Report(source, target, a == Action::Cancel ? Outcome::Skipped : Outcome::Failed, err, 0);
    MarkAnswered();
    return false;
}

FileOpAnswer Engine::AskConflict(FileOpQuestion::Kind kind, const QString& source, const QString& target,
                                 const struct stat& targetSt, const Node& node, bool moreToCome) {
    // References, so an "all" answer stays in the engine for later clashes. Merge and Replace keep
    // separate pairs: agreeing to replace all files does not agree to merge all folders.
    bool& all = kind == FileOpQuestion::Merge ? m_mergeAll : m_replaceAll;
    bool& none = kind == FileOpQuestion::Merge ? m_skipMergeAll : m_skipReplaceAll;
    m_lastAnswered = m_ctx.ui != nullptr;
    if (all)
        return FileOpAnswer::Yes;
    if (none)
        return FileOpAnswer::No;
    // With no UI the answer is No rather than Cancel: what exists stays and the run goes on.
    // m_lastAnswered is false then, so the skip is not marked as the user's choice.
    if (!m_ctx.ui)
        return FileOpAnswer::No;
    FileOpQuestion q;
    q.kind = kind;
    q.path = source;
    q.target = target;
    q.sourceStat = StatOf(node);
    q.targetStat = StatOf(targetSt);
    q.moreToCome = moreToCome; // "all" answers only where further questions can come
    const FileOpAnswer a = Ask(q);
    switch (a) {
    case FileOpAnswer::Yes:
        return FileOpAnswer::Yes;
    case FileOpAnswer::YesToAll:
        all = true;
        return FileOpAnswer::Yes;
    case FileOpAnswer::No:
        return FileOpAnswer::No;
    case FileOpAnswer::NoToAll:
        none = true;
        return FileOpAnswer::No;
    default:
        m_cancelled = true;
        return FileOpAnswer::Cancel;
    }
}

fs::Stat Engine::StatOf(const struct stat& st) {
    fs::Stat s;
    s.kind = S_ISDIR(st.st_mode)   ? fs::Kind::Dir
             : S_ISREG(st.st_mode) ? fs::Kind::File
             : S_ISLNK(st.st_mode) ? fs::Kind::Symlink
                                   : fs::Kind::Other;
    s.mode = st.st_mode;
    s.size = std::uint64_t(st.st_size);
    s.mtime = FileTime::FromTimespec(st.st_mtim);
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    return s;
}

// Goes through struct stat so that both overloads share one mapping of mode to kind. The values
// are those the node holds, without a new look at the disk.
fs::Stat Engine::StatOf(const Node& n) {
    struct stat st {};
    st.st_mode = n.mode;
    st.st_size = n.size;
    st.st_mtim = n.mtime;
    st.st_dev = n.dev;
    st.st_ino = n.ino;
    return StatOf(st);
}

// Brings one entry to targetName in a loop: look at the name, settle a clash, try to create, and
// start over when the name was taken meanwhile or the user chose Retry. Failures and skips get a
// result line whatever reportAll says; it decides only about the line of an entry that was made. A
// folder meeting a folder goes to Merge, which calls back here for the children.
Engine::Status Engine::Place(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                             const QString& targetFolder, QByteArray targetName, QString targetPath,
                             int depth, bool move, QString* finalTarget, bool reportAll) {
    if (m_ctx.hooks && m_ctx.hooks->beforeEntry)
        m_ctx.hooks->beforeEntry(sourcePath);
    Current(sourcePath);
    // Depth 0 only: a clash inside a merged folder goes to the questions below instead.
    const bool renameOnCollision = depth == 0 && m_req.Has(FOF_RENAMEONCOLLISION);
    QString base, ext; // of the name asked for: candidates are "base (n).ext" from n = 2
    if (node.IsDir())
        base = fs::FileName(targetPath);
    else
        SplitExtension(fs::FileName(targetPath), &base, &ext);
    // Kept across attempts, so a number that was tried and lost is not tried again. For a.txt with
    // a (2).txt present, the search picks a (3).txt and leaves nextIndex at 4.
    int nextIndex = 2;
    // The line of this entry goes before the lines of what is inside it.
    const std::size_t line = m_res.items.size();
    bool replacedOld = false; // the old file of that name went to the trash
    for (int attempt = 0;; ++attempt) {
        if (Stopped()) {
            Report(sourcePath, targetPath, Outcome::Skipped, ECANCELED, depth);
            return Status::Cancelled;
        }
        // Each way back to the top counts, a Retry by the user too: attempts 0 to 1000 run, the
        // next one ends here.
        if (attempt > 1000) { // a name that keeps appearing and vanishing: give up on it
            Report(sourcePath, targetPath, Outcome::Failed, EEXIST, depth);
            return Status::Failed;
        }
        struct stat ts;
        // Links are not followed. A link to a folder is not a folder here, so a source folder
        // clashes with it instead of being merged through it, and a dangling link still holds its
        // name.
        const bool exists = ::fstatat(targetDir, targetName.constData(), &ts, AT_SYMLINK_NOFOLLOW) == 0;
        bool replace = false;
        if (exists) {
            const bool same = ts.st_dev == node.dev && ts.st_ino == node.ino;
            // A move onto itself ends before the collision rename. A copy onto itself may go on to
            // it, which makes a duplicate beside the source.
            if (same && move) {
                Report(sourcePath, targetPath, Outcome::Failed, ErrSameFile, depth);
                return Status::Failed;
            }
            if (renameOnCollision) {
                QString free;
                for (; nextIndex <= kMaxUniqueIndex && free.isEmpty(); ++nextIndex) {
                    const QString candidate = UniqueCandidate(targetFolder, base, ext, nextIndex);
                    if (!fs::Exists(candidate))
                        free = candidate;
                }
                if (free.isEmpty()) {
                    Report(sourcePath, targetPath, Outcome::Failed, ErrNoFreeName, depth);
                    return Status::Failed;
                }
                targetPath = free;
                // Name and path must change together: the calls go by the name inside targetDir,
                // the questions and result lines by the path. The next attempt looks at the new
                // name again, since it may have been taken after the check.
                targetName = PathCodec::Encode(fs::FileName(targetPath));
                continue;
            }
            // Settled before any question, because replacing would act on the very object being
            // copied. Two hard links of one file match as well.
            if (same) {
                Report(sourcePath, targetPath, Outcome::Failed, ErrSameFile, depth);
                return Status::Failed;
            }
            const bool sourceIsDir = node.IsDir(), targetIsDir = S_ISDIR(ts.st_mode);
            // No answer could settle this: a folder does not replace a file, nor a file a folder.
            if (sourceIsDir != targetIsDir) {
                Report(sourcePath, targetPath, Outcome::Failed, ErrTypeClash, depth);
                return Status::Failed;
            }
            // Merging even a single listed folder can raise further questions about its entries,
            // so a folder gets the "all" answers in any case; a file that is the only source does
            // not.
            const FileOpAnswer a =
                AskConflict(sourceIsDir ? FileOpQuestion::Merge : FileOpQuestion::Replace, sourcePath,
                            targetPath, ts, node, sourceIsDir || depth > 0 || m_req.sources.size() > 1);
            if (a == FileOpAnswer::Cancel) {
                Report(sourcePath, targetPath, Outcome::Skipped, ECANCELED, depth);
                return Status::Cancelled;
            }
            if (a == FileOpAnswer::No) {
                Report(sourcePath, targetPath, Outcome::Skipped, EEXIST, depth);
                MarkAnswered();
                return Status::Skipped;
            }
            if (sourceIsDir) {
                if (finalTarget)
                    *finalTarget = targetPath;
                // Merge writes the line of this folder itself, so none is added here.
                return Merge(sourceDir, node, sourcePath, targetDir, targetName, targetPath, depth, move);
            }
            replace = true;
            // When the trash is not wanted or does not take the file, replace stays true and the
            // step below is told to replace it.
            if (m_ctx.trashReplaced && TrashReplaced(targetPath)) {
                // The name is free now: the item is created as new (a name that appears
                // meanwhile is looked at again), and reported as a replacement.
                replace = false;
                // Outlives this attempt: if the create fails and is retried, the name is free and
                // replace is false, yet the outcome must still be Replaced.
                replacedOld = true;
            }
        } else if (m_ctx.hooks && m_ctx.hooks->beforeCreate) {
            m_ctx.hooks->beforeCreate(targetPath);
        }

        Step step =
            move ? MoveEntry(sourceDir, node, sourcePath, targetDir, targetName, targetPath, depth, replace)
                 : CopyEntry(sourceDir, node, sourcePath, targetDir, targetName, targetPath, depth, replace);
        if (step.status == Status::Raced)
            continue; // the name was taken between the look and the create: look again
        if (move && step.created && step.status != Status::Done) {
            // A move across devices that did not complete: the source stays whole; the copy
            // made so far stays too (whole when only the removal of the source failed).
            const bool partial = step.status == Status::Cancelled || step.error == ErrNotMoved;
            Report(sourcePath, targetPath, Outcome::Failed, step.error ? step.error : ErrNotMoved, depth,
                   partial, step.id);
            // Brings the line just added to the entry's own place. With line = 5 and two inner
            // lines at 5 and 6, the new one at 7 moves to 5 and the others to 6 and 7. It can't be
            // written earlier, because its error and identity are known only after the step.
            std::rotate(m_res.items.begin() + std::ptrdiff_t(line), m_res.items.end() - 1, m_res.items.end());
            return step.status == Status::Cancelled ? Status::Cancelled : Status::Failed;
        }
        if (step.status == Status::Failed) {
            // A special file raises no question. Its line is Skipped but not marked as answered,
            // and the returned Failed keeps a folder being merged around it from counting as
            // complete.
            const Action a = step.error == ErrSpecialFile ? Action::Skip : OnError(sourcePath, step.error);
            if (a == Action::Retry)
                continue;
            Report(sourcePath, targetPath,
                   a == Action::Cancel || step.error == ErrSpecialFile ? Outcome::Skipped : Outcome::Failed,
                   step.error, depth);
            if (step.error != ErrSpecialFile)
                MarkAnswered();
            return a == Action::Cancel ? Status::Cancelled : Status::Failed;
        }
        if (step.status == Status::Skipped) {
            Report(sourcePath, targetPath, Outcome::Skipped, step.error, depth);
            return Status::Skipped;
        }
        if (finalTarget)
            *finalTarget = targetPath;
        // Nothing was made at the target, so this is a skip. With created set, the entry is
        // reported below as incomplete instead.
        if (step.status == Status::Cancelled && !step.created) {
            Report(sourcePath, targetPath, Outcome::Skipped, ECANCELED, depth);
            return Status::Cancelled;
        }
        // Done, Partial, or Cancelled inside a folder that now exists.
        if (reportAll) {
            Report(sourcePath, targetPath, replace || replacedOld ? Outcome::Replaced : Outcome::Created, 0,
                   depth, step.status != Status::Done, step.id);
            std::rotate(m_res.items.begin() + std::ptrdiff_t(line), m_res.items.end() - 1, m_res.items.end());
        }
        return step.status;
    }
}

// Moves the file about to be replaced to the trash and records it in replacedToTrash, apart from
// the ordinary items. On false nothing is recorded and the caller goes on to replace the file.
bool Engine::TrashReplaced(const QString& path) {
    trash::Entry entry;
    int err = 0;
    if (trash::MoveToTrash(path, &entry, &err) != trash::Result::Ok)
        return false;
    ItemResult r;
    r.source = path;
    r.target = entry.filesPath;
    r.outcome = Outcome::Trashed;
    // Read at the trash path, after the move. If this look fails, made stays invalid but the line
    // is kept.
    if (const auto st = fs::LStat(entry.filesPath)) {
        r.made.dev = st->dev;
        r.made.ino = st->ino;
        r.made.size = st->size;
        r.made.mtime = st->mtime;
        r.made.valid = true;
    }
    m_res.replacedToTrash.push_back(std::move(r));
    m_res.changedFolders.append(fs::Parent(entry.filesPath));
    return true;
}

// Puts the entries of a folder into an existing one through Place, one level deeper. A move then
// removes the source folder, but only when each entry ended as Done.
Engine::Status Engine::Merge(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                             const QByteArray& targetName, const QString& targetPath, int depth, bool move) {
    // An index, not a reference: the children add lines to m_res.items, which may move its
    // storage. Reporting first also puts the folder before its entries.
    const std::size_t line = Report(sourcePath, targetPath, Outcome::Merged, 0, depth);
    Fd src(OpenDirAt(sourceDir, node.name.constData()));
    Fd dst(OpenDirAt(targetDir, targetName.constData()));
    if (!src.ok() || !dst.ok()) {
        m_res.items[line].outcome = Outcome::Failed;
        m_res.items[line].error = errno;
        return Status::Failed;
    }
    SweepOnce(dst.get());
    if (move) {
        // The totals grow only if the node was not listed before this call, so that its entries
        // are not counted twice.
        const bool wasListed = node.listed;
        List(src.get(), node);
        if (!wasListed && m_ctx.progress)
            m_ctx.progress->AddTotals(std::int64_t(node.children.size()), 0);
    }
    // A folder whose listing failed is incomplete from the start, so a move leaves the source
    // folder in place.
    bool complete = node.listError == 0;
    Status result = Status::Done;
    for (Node& child : node.children) {
        const QString childName = PathCodec::Decode(child.name);
        const Status st = Place(src.get(), child, fs::Join(sourcePath, childName), dst.get(), targetPath,
                                child.name, fs::Join(targetPath, childName), depth + 1, move);
        // Skipped, Failed and Partial children do not end the loop. If one of three files is
        // skipped in a move, the other two still go, the source folder stays and the result is
        // Partial.
        if (st != Status::Done)
            complete = false;
        if (st == Status::Cancelled) {
            result = Status::Cancelled;
            break;
        }
    }
    if (move && complete) {
        src.Reset();
        if (RemoveEmptiedDir(sourceDir, node.name.constData()) != 0)
            complete = false; // something appeared in it meanwhile: it stays
    }
    m_res.items[line].incomplete = !complete;
    if (m_ctx.progress)
        m_ctx.progress->AddItemsDone(1);
    // Cancelled takes precedence over Partial, so that the loops of the folders above stop too.
    if (result == Status::Cancelled)
        return result;
    return complete ? Status::Done : Status::Partial;
}

} // namespace fileop::detail
