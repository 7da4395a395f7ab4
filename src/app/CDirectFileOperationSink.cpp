/*
 * Carries out copy, move and delete requests directly, within the call, and hands out the sink
 * that the program currently uses. Copy, Move and Delete share one pattern: each item is handled
 * by itself, a failure is noted as a line of text and the next item follows. After the loop come
 * the failure message, the notice to changed folders and last the optional callback, so the
 * callback runs when the announcements have been made. Helpers return 0 or an errno value; the
 * public calls return true even if items failed, and the counts in Outcome tell the result.
 */
#include "CDirectFileOperationSink.h"

#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Trash.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Not owned: nothing here deletes it, so an installed sink must outlive its use or be replaced
// first. Null selects the built-in fallback.
IFileOperationSink* g_sink = nullptr;

// Copies the bytes of one regular file and returns 0 or an errno value; fs::Open reports its error
// as a negative number, hence the sign changes.
int CopyFileData(const QString& source, const QString& target, std::uint32_t mode) {
    const int in = fs::Open(source, O_RDONLY);
    if (in < 0)
        return -in;
    // O_EXCL makes the open fail if the name is taken, even if it appeared after CopyItem's check.
    // It also means that the unlink at the end can only hit a file created here. The mask drops
    // the file type bits from the mode.
    const int out = fs::Open(target, O_WRONLY | O_CREAT | O_EXCL, mode & 07777);
    if (out < 0) {
        ::close(in);
        return -out;
    }
    int rc = 0;
    std::vector<char> buf(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0) {
            // A signal arrived before any data did; nothing is lost by asking again.
            if (errno == EINTR)
                continue;
            rc = errno;
            break;
        }
        if (n == 0)
            break;
        ssize_t off = 0;
        // A write may take less than it was given: of 1000 bytes it may accept 600, and the next
        // round sends the other 400 from off = 600.
        while (off < n) {
            const ssize_t w = ::write(out, buf.data() + off, size_t(n - off));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                rc = errno;
                break;
            }
            off += w;
        }
        // The break above leaves only the inner loop; this one ends the copy.
        if (rc)
            break;
    }
    // Some file systems report a failed write only on close, so its result counts too, unless an
    // earlier error is already held.
    if (::close(out) != 0 && rc == 0)
        rc = errno;
    ::close(in);
    if (rc != 0)
        fs::Unlink(target); // never leave a truncated copy under the real name
    return rc;
}

} // namespace

IFileOperationSink& IFileOperationSink::Current() {
    static CDirectFileOperationSink fallback;
    return g_sink ? *g_sink : fallback;
}

void IFileOperationSink::Install(IFileOperationSink* sink) {
    g_sink = sink;
}

// Works on the item itself, not on what a link points to, and calls itself for folders. An
// existing target is refused, so folders are not merged.
int CDirectFileOperationSink::CopyItem(const QString& source, const QString& target) {
    const auto st = fs::LStat(source);
    if (!st)
        return ENOENT;
    if (fs::Exists(target))
        return EEXIST;
    switch (st->kind) {
    case fs::Kind::Symlink: {
        // The link's text is carried over unchanged, so a relative link is resolved from its new
        // folder.
        const auto link = fs::ReadLink(source);
        return link ? fs::MakeSymlink(*link, target) : EIO;
    }
    case fs::Kind::File: {
        const int rc = CopyFileData(source, target, st->mode);
        // Has to follow the writing, which would change the modification time again.
        if (rc == 0)
            fs::SetTimes(target, st->atime, st->mtime, false);
        return rc;
    }
    case fs::Kind::Dir: {
        // The owner needs write access while the folder is filled; a source with mode 0555 would
        // otherwise block its own copy. The real mode is set after the children.
        if (int rc = fs::MakeDir(target, 0700))
            return rc;
        std::vector<fs::DirEntry> entries;
        int rc = fs::ListDir(source, entries);
        for (const fs::DirEntry& e : entries) {
            // One bad child does not stop its siblings, but the first error is kept. If b of a, b
            // and c fails, a and c are still copied and b's error is returned.
            if (int r = CopyItem(fs::Join(source, e.name), fs::Join(target, e.name)); r && !rc)
                rc = r;
        }
        fs::SetMode(target, st->mode & 07777);
        // Comes after the children because creating them updates the folder's modification time.
        fs::SetTimes(target, st->atime, st->mtime, false);
        return rc;
    }
    default:
        return ENOTSUP; // devices, sockets and pipes are not copied
    }
}

// Deletes for good, children first, since only an empty folder can be removed. A link to a folder
// is unlinked without touching the folder. The first error ends the walk, and what was already
// removed stays removed.
int CDirectFileOperationSink::RemoveItem(const QString& path) {
    const auto st = fs::LStat(path);
    if (!st)
        return ENOENT;
    if (st->kind != fs::Kind::Dir)
        return fs::Unlink(path);
    std::vector<fs::DirEntry> entries;
    if (int rc = fs::ListDir(path, entries))
        return rc;
    for (const fs::DirEntry& e : entries)
        if (int rc = RemoveItem(fs::Join(path, e.name)))
            return rc;
    return fs::RemoveDir(path);
}

void CDirectFileOperationSink::Report(const QStringList& failures) {
    if (failures.isEmpty() || !reportFailures)
        return;
    QString text = QStringLiteral("다음 항목을 처리하지 못했습니다.\n\n");
    // Ten lines at most, to keep the message small. With 12 failures, ten are listed and the
    // closing line gives the total, 12.
    const int shown = std::min<int>(int(failures.size()), 10);
    for (int i = 0; i < shown; ++i)
        text += failures[i] + u'\n';
    if (failures.size() > shown)
        text += QStringLiteral("... (총 %1개)").arg(failures.size());
    IPrompt::Current().Ask(text, IPrompt::Ok, IPrompt::Error);
}

namespace {

// Lists and trees showing a changed folder hear of it through the change hub.
void Announce(const IFileOperationSink::Outcome& outcome) {
    for (const QString& folder : outcome.changedFolders)
        CSHChangeNotify::Instance().AnnounceFolder(folder);
}

} // namespace

bool CDirectFileOperationSink::Copy(const QStringList& sources, const QString& destFolder, Done done) {
    Outcome outcome;
    QStringList failures;
    for (const QString& src : sources) {
        const QString target = fs::Join(destFolder, fs::FileName(src));
        // Copying /a into /a/b would make the walk meet its own output, so it fails with EINVAL.
        // Copying an item into the folder it is already in fails with EEXIST instead, whereas Move
        // counts that case as done.
        int rc = fs::IsSameOrBelow(destFolder, src) ? EINVAL : CopyItem(src, target);
        if (rc == 0)
            ++outcome.done;
        else {
            ++outcome.failed;
            failures << QStringLiteral("%1: %2").arg(src, fs::ErrorText(rc));
        }
    }
    outcome.changedFolders << destFolder;
    Report(failures);
    Announce(outcome);
    if (done)
        done(outcome);
    return true;
}

bool CDirectFileOperationSink::Move(const QStringList& sources, const QString& destFolder, Done done) {
    Outcome outcome;
    QStringList failures;
    for (const QString& src : sources) {
        const QString target = fs::Join(destFolder, fs::FileName(src));
        int rc = 0;
        if (fs::IsSameOrBelow(destFolder, src))
            rc = EINVAL;
        else if (fs::Parent(src) == destFolder)
            rc = 0; // already there
        else {
            // A rename is tried first as it moves a whole tree without touching its data; it can't
            // cross file systems, which EXDEV signals.
            rc = fs::RenameNoReplace(src, target);
            if (rc == EXDEV) {
                // Across devices: a whole copy first; the source goes only when the copy is complete.
                rc = CopyItem(src, target);
                if (rc == 0)
                    rc = RemoveItem(src);
                else
                    RemoveItem(target);
            }
        }
        if (rc == 0) {
            ++outcome.done;
            // Sources may come from several folders; the test lists a shared one once, so moving
            // /a/x and /a/y adds /a a single time.
            if (!outcome.changedFolders.contains(fs::Parent(src)))
                outcome.changedFolders << fs::Parent(src);
        } else {
            ++outcome.failed;
            failures << QStringLiteral("%1: %2").arg(src, fs::ErrorText(rc));
        }
    }
    outcome.changedFolders << destFolder;
    Report(failures);
    Announce(outcome);
    if (done)
        done(outcome);
    return true;
}

bool CDirectFileOperationSink::Delete(const QStringList& paths, bool toTrash, Done done) {
    Outcome outcome;
    QStringList failures;
    for (const QString& path : paths) {
        int rc = 0;
        if (toTrash) {
            const trash::Result r = trash::MoveToTrash(path);
            // MoveToTrash gives no errno, so EIO only marks the failure, and the message below
            // uses a fixed text. A failed move to the trash never turns into a permanent delete.
            rc = r == trash::Result::Ok ? 0 : EIO;
        } else {
            rc = RemoveItem(path);
        }
        if (rc == 0) {
            ++outcome.done;
            if (!outcome.changedFolders.contains(fs::Parent(path)))
                outcome.changedFolders << fs::Parent(path);
        } else {
            ++outcome.failed;
            failures << QStringLiteral("%1: %2").arg(
                path, toTrash ? QStringLiteral("휴지통으로 옮길 수 없습니다.") : fs::ErrorText(rc));
        }
    }
    Report(failures);
    Announce(outcome);
    if (done)
        done(outcome);
    return true;
}
