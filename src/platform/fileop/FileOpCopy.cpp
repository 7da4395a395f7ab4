// The file-operation engine. Copy and move: each top item is moved by a rename where it can, else copied
// (files through a temporary name renamed into place, folders level by level) and, for a move, removed after.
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

// Works in two passes. The first fills one Top per source with either an error or a node; the
// second reports the errors and carries out the rest, so that the results come in the order of the
// sources.
void Engine::RunCopyMove(bool move) {
    const int n = int(m_req.sources.size());
    if (m_ctx.progress) {
        m_ctx.progress->SetScanning(true);
        // The top items are counted here because ScanTree adds just what lies below them.
        m_ctx.progress->AddTotals(n, 0);
    }
    // Scan first (a copy lists every tree so that the totals are known and the copy works from
    // one consistent listing; a move needs only the listed items until a rename crosses devices).
    std::vector<Top> tops(static_cast<std::size_t>(n));
    // A stop leaves the remaining tops with neither error nor node, which is how the second pass
    // knows where the scan ended.
    for (int i = 0; i < n && !Stopped(); ++i) {
        Top& t = tops[std::size_t(i)];
        t.source = Tidy(m_req.sources.at(i));
        t.target = Tidy(m_req.TargetFor(i));
        if (!UsablePath(t.source) || !UsablePath(t.target)) {
            t.error = ErrBadPath;
            continue;
        }
        const int sourceDir = m_sourceDirs.Get(fs::Parent(t.source));
        if (sourceDir < 0) {
            t.error = errno;
            continue;
        }
        Node node;
        node.name = PathCodec::Encode(fs::FileName(t.source));
        struct stat st;
        if (::fstatat(sourceDir, node.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            t.error = errno;
            continue;
        }
        node.Fill(st);
        if (S_ISREG(st.st_mode) && m_ctx.progress && !move)
            m_ctx.progress->AddTotals(0, st.st_size);
        if (!move && node.IsDir()) {
            Current(t.source);
            Fd sub(OpenDirAt(sourceDir, node.name.constData()));
            // A folder that cannot be opened is no error yet: its node stays unlisted, and
            // CopyFolder opens it again and returns the errno if it fails there too.
            if (sub.ok())
                ScanTree(sub.get(), node);
        }
        t.node = std::move(node);
    }
    if (m_ctx.progress)
        m_ctx.progress->SetScanning(false);

    for (int i = 0; i < n; ++i) {
        if (Stopped())
            break;
        Top& t = tops[std::size_t(i)];
        if (t.error) {
            Report(t.source, t.target, Outcome::Failed, t.error, 0);
            continue;
        }
        if (!t.node)
            break; // the scan was stopped
        // Asked for again, not kept from the scan, because DoTop makes the cache forget its source
        // folders after an item has been placed.
        const int sourceDir = m_sourceDirs.Get(fs::Parent(t.source));
        if (sourceDir < 0) {
            Report(t.source, t.target, Outcome::Failed, errno, 0);
            continue;
        }
        // Checked right before the item is handled, so that a change made during the scan or by an
        // earlier item is noticed.
        if (ExpectationFails(i, sourceDir, t.node->name)) {
            Report(t.source, t.target, Outcome::Skipped, ErrChanged, 0);
            continue;
        }
        DoTop(sourceDir, t, move);
    }
}

// Gets the target folder open, refuses a folder that would land inside itself, then hands the item
// to Place and records what changed.
void Engine::DoTop(int sourceDir, Top& t, bool move) {
    const QString targetParent = fs::Parent(t.target);
    int targetDir;
    while (true) {
        targetDir = m_targetDirs.Get(targetParent);
        int err = targetDir >= 0 ? 0 : errno;
        if (err == ENOENT) {
            // A destination folder that does not exist yet is made, as the shell always did
            // (and an undo's full target path may name a folder that is gone since).
            err = fs::MakeDirs(targetParent, 0777);
            // The folder exists now; the next round opens it. If making it failed, err holds that
            // error and is handled like a failed open.
            if (!err)
                continue;
        }
        if (!err)
            break;
        const Action a = OnError(t.target, err);
        if (a == Action::Retry)
            continue;
        Report(t.source, t.target, a == Action::Cancel ? Outcome::Skipped : Outcome::Failed,
               a == Action::Cancel ? ECANCELED : err, 0);
        MarkAnswered();
        return;
    }
    // Tested on the opened target folder, so /a into /a/b is refused even when the request reaches
    // /a/b through a symlink.
    if (t.node->IsDir() && IsInside(targetDir, t.node->dev, t.node->ino)) {
        Report(t.source, t.target, Outcome::Failed, ErrIntoItself, 0);
        return;
    }
    SweepOnce(targetDir);
    // Noted before the item is placed, so a copy that fails or is cancelled half-way still has its
    // folders in the list.
    m_res.changedFolders.append(targetParent);
    if (move)
        m_res.changedFolders.append(fs::Parent(t.source));

    const QString expected = t.target;
    QString finalTarget;
    const Status st = Place(sourceDir, *t.node, t.source, targetDir, targetParent,
                            PathCodec::Encode(fs::FileName(t.target)), t.target, 0, move, &finalTarget);
    // Recorded when the item ended under another name than was asked for, say /d/b.txt in place of
    // /d/a.txt. Partial and cancelled items count too, since a part of them can already stand
    // under the new name.
    if (!finalTarget.isEmpty() && finalTarget != expected &&
        (st == Status::Done || st == Status::Partial || st == Status::Cancelled))
        m_res.mappings.push_back({expected, finalTarget});
    // The trash's info file goes only after a complete move; what is left of an item in the trash
    // still needs it.
    if (m_req.fromTrash && move && st == Status::Done)
        if (const QString info = trash::InfoPathFor(t.source); !info.isEmpty())
            fs::Unlink(info);
    // A merge or a move may have removed or renamed a cached folder.
    m_sourceDirs.Forget();
    if (t.node->IsDir())
        m_targetDirs.Forget();
}

// Tries a rename first, which moves a whole tree in one step. If the kernel answers EXDEV, the
// item is copied and then its source removed. A taken target comes back as Raced with nothing
// moved, and a missing entry as Skipped.
Engine::Step Engine::MoveEntry(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                               const QByteArray& targetName, const QString& targetPath, int depth,
                               bool replace) {
    Step step;
    const int rc =
        replace
            ? (::renameat(sourceDir, node.name.constData(), targetDir, targetName.constData()) == 0 ? 0
                                                                                                    : errno)
            : RenameAtNoReplace(sourceDir, node.name.constData(), targetDir, targetName.constData());
    if (rc == 0) {
        struct stat st;
        if (::fstatat(targetDir, targetName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            step.id = IdentityOf(st, false);
        step.status = Status::Done;
        step.created = true;
        if (m_ctx.progress) {
            m_ctx.progress->AddItemsDone(1);
            if (S_ISREG(node.mode))
                m_ctx.progress->AddBytesDone(node.size);
        }
        return step;
    }
    // EEXIST comes from a name that is taken, ENOTEMPTY also from a plain rename onto a folder
    // with entries.
    if (rc == EEXIST || rc == ENOTEMPTY) {
        step.status = Status::Raced;
        return step;
    }
    if (rc == ENOENT) {
        step.status = Status::Skipped;
        step.error = ENOENT;
        return step;
    }
    if (rc != EXDEV) {
        step.error = rc;
        return step;
    }
    // Another device: copy the whole item, then remove exactly what was copied.
    if (node.IsDir() && !node.listed) {
        // The scan of a move lists no trees, so it is done now. The list must exist before the
        // copy because RemoveCopied later goes by it to decide what may be removed.
        Fd sub(OpenDirAt(sourceDir, node.name.constData()));
        if (!sub.ok()) {
            step.error = errno;
            return step;
        }
        ScanTree(sub.get(), node);
    }
    if (m_ctx.progress && S_ISREG(node.mode))
        m_ctx.progress->AddTotals(0, node.size);
    step = CopyEntry(sourceDir, node, sourcePath, targetDir, targetName, targetPath, depth, replace);
    if (step.status != Status::Done) {
        // For a move, an incomplete folder is a failure. If 9 of 10 files were copied, the source
        // keeps all 10 and the 9 copies stay at the target.
        if (step.created && step.status == Status::Partial) {
            step.status = Status::Failed;
            step.error = ErrNotMoved;
        }
        return step; // the source stays whole
    }
    // Reached only with a complete copy. If removing fails, the copy remains and the step carries
    // the first error.
    const int removeErr = RemoveCopied(sourceDir, node);
    if (removeErr) {
        step.status = Status::Failed;
        step.error = removeErr;
    }
    return step;
}

// Removes what the node tree names, children before their folder. Entries added to the source
// since the listing are not in the tree and are not unlinked by this walk.
int Engine::RemoveCopied(int dir, const Node& node) {
    struct stat st;
    if (::fstatat(dir, node.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    // The name may have been given to another object since the listing; that one was not copied
    // and must stay.
    if (st.st_dev != node.dev || st.st_ino != node.ino)
        return ErrChanged;
    if (!node.IsDir())
        return ::unlinkat(dir, node.name.constData(), 0) == 0 ? 0 : errno;
    Fd sub(OpenDirAt(dir, node.name.constData()));
    if (!sub.ok())
        return errno;
    int first = 0;
    // An error in one child does not hold back the others; the first error is the one returned.
    for (const Node& c : node.children)
        if (const int rc = RemoveCopied(sub.get(), c); rc && !first)
            first = rc;
    sub.Reset();
    // The folder is tried only when each listed child is gone.
    if (!first)
        first = RemoveEmptiedDir(dir, node.name.constData());
    return first;
}

// Chooses by the type recorded in the listing. The methods called deal themselves with an entry
// that has changed its type since. Sockets and device nodes fall through to ErrSpecialFile.
Engine::Step Engine::CopyEntry(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                               const QByteArray& targetName, const QString& targetPath, int depth,
                               bool replace) {
    if (S_ISREG(node.mode))
        return CopyFile(sourceDir, node, sourcePath, targetDir, targetName, replace);
    if (S_ISDIR(node.mode))
        return CopyFolder(sourceDir, node, sourcePath, targetDir, targetName, targetPath, depth);
    if (S_ISLNK(node.mode) || S_ISFIFO(node.mode))
        return CopySpecial(sourceDir, node, targetDir, targetName, replace);
    Step step;
    step.status = Status::Failed;
    step.error = ErrSpecialFile;
    return step;
}

// Returns an open descriptor that the caller must close, with its name in *name, or a negative
// errno. Where the file system has locks, the file is locked, which tells a sweep that its copy is
// still running.
int Engine::CreateTemp(int targetDir, QByteArray* name) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The bounds are inclusive and sizeof counts the closing zero: 62 characters give 63, so the
    // last index is 61.
    std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray n(kPartPrefix);
        for (int i = 0; i < kTempSuffixLength; ++i)
            n.append(kChars[pick(m_random)]);
        // O_EXCL makes the call fail if the name exists in any form, even as a symlink. Mode 0600
        // keeps the data private until CopyFile sets the final mode.
        const int fd =
            OpenAt(targetDir, n.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
        if (fd < 0) {
            if (errno != EEXIST)
                return -errno;
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) {
                // Another operation's sweep took the new file for a stale one before we could
                // lock it: it removes it; we take another name.
                ::close(fd);
                continue;
            }
            // A file system without locks: the file is written unlocked (a sweep never
            // removes a file it cannot lock).
        } else {
            // A sweep may have unlinked the file before the lock was taken. The descriptor would
            // then lead to a file without a name, and the later rename would find nothing, so name
            // and descriptor must show the same device and inode.
            struct stat opened, named;
            if (::fstat(fd, &opened) != 0 ||
                ::fstatat(targetDir, n.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
                opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
                ::close(fd); // swept away between its creation and our lock
                continue;
            }
        }
        *name = n;
        return fd;
    }
    return -EEXIST;
}

// Copies length bytes from offset at to the same offset in out; a negative length means up to the
// end of the file. Returns 0 or an errno, ECANCELED after a stop. kernelCopy and done belong to
// the caller and carry over from one span of a file to the next.
int Engine::CopySpan(int in, int out, off_t at, off_t length, bool& kernelCopy, std::int64_t& done,
                     const QString& sourcePath) {
    off_t inPos = at, outPos = at;
    while (length != 0) {
        if (Stopped())
            return ECANCELED;
        // A span of 20 MiB goes in steps of 8, 8 and 4 MiB, with the stop request looked at before
        // each.
        const std::size_t want = length < 0 ? kChunk : std::size_t(std::min<off_t>(length, off_t(kChunk)));
        ssize_t n;
        if (kernelCopy) {
            // The call advances inPos and outPos by what it copied; the read/write branch has to
            // move them by hand.
            n = ::copy_file_range(in, &inPos, out, &outPos, want, 0);
            // The offsets are ours, so read/write can take over at any point.
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                          errno == EBADF)) {
                // Stays off for the rest of this file, so the refused call is not tried again for
                // each chunk.
                kernelCopy = false;
                continue;
            }
        } else {
            if (m_buffer.empty())
                m_buffer.resize(kBuffer);
            n = ::pread(in, m_buffer.data(), std::min(want, m_buffer.size()), inPos);
            if (n > 0) {
                ssize_t written = 0;
                // pwrite may take less than it was given. The positions move on only when the
                // whole block is written.
                while (written < n) {
                    const ssize_t w =
                        ::pwrite(out, m_buffer.data() + written, std::size_t(n - written), outPos + written);
                    if (w < 0 && errno == EINTR)
                        continue;
                    // A write of zero bytes without an error counts as EIO; otherwise this loop
                    // could turn forever.
                    if (w <= 0)
                        return w < 0 ? errno : EIO;
                    written += w;
                }
                inPos += n;
                outPos += n;
            }
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0) {
            // The end of the file (it may have shrunk meanwhile). Some file systems report
            // an end to copy_file_range where a read finds data: a read has the last word.
            char probe;
            if (kernelCopy && ::pread(in, &probe, 1, inPos) == 1) {
                kernelCopy = false;
                continue;
            }
            return 0;
        }
        done += n;
        // A negative length is left alone, so then the end of the file, a stop or an error ends
        // the loop.
        if (length > 0)
            length -= n;
        if (m_ctx.progress)
            m_ctx.progress->AddBytesDone(n);
        if (m_ctx.hooks && m_ctx.hooks->afterChunk)
            m_ctx.hooks->afterChunk(sourcePath, done);
    }
    return 0;
}

// Keeps holes as holes. The data spans are found with lseek and copied one by one, and the
// output's length is set last, so a hole at the end needs no writing.
int Engine::CopyData(int in, int out, const QString& sourcePath, const struct stat& st) {
    bool kernelCopy = true;
    std::int64_t done = 0;
    // st_blocks counts units of 512 bytes. A file of 1 MiB with 8 blocks occupies 4096 bytes, less
    // than its size, so it has holes.
    const bool sparse = S_ISREG(st.st_mode) && st.st_size > 0 && off_t(st.st_blocks) * 512 < st.st_size;
    if (!sparse)
        return CopySpan(in, out, 0, -1, kernelCopy, done, sourcePath);
    // Example: 4096 bytes of data, then a hole up to 1 MiB. The first round copies 0 to 4096 and
    // sets pos to 4096; the next search finds no data and ends with ENXIO. The remaining 1044480
    // bytes are added to the progress and ftruncate sets the length to 1048576.
    off_t pos = 0;
    while (true) {
        if (Stopped())
            return ECANCELED;
        const off_t data = ::lseek(in, pos, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break;                       // only a hole up to the end
            if (errno == EINVAL && pos == 0) // no hole detection: copy it all
                return CopySpan(in, out, 0, -1, kernelCopy, done, sourcePath);
            return errno;
        }
        // The end of the file counts as a hole, so data reaching to the end also gets a limit
        // here.
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            return errno;
        if (m_ctx.progress && data > pos)
            m_ctx.progress->AddBytesDone(data - pos); // a hole counts as done
        // With the holes added, the hook is told a position in the file and not just the bytes
        // transferred.
        done += data - pos;
        if (const int err = CopySpan(in, out, data, hole - data, kernelCopy, done, sourcePath))
            return err;
        pos = hole;
    }
    // The end: the file's size now (it may have changed since the fstat), holes included.
    const off_t size = ::lseek(in, 0, SEEK_END);
    if (size < 0)
        return errno;
    if (m_ctx.progress && size > pos)
        m_ctx.progress->AddBytesDone(size - pos);
    return ::ftruncate(out, size) == 0 ? 0 : errno;
}

// Writes the data to a temporary file, then sets mode and times, closes it and renames it into
// place. The target name is touched by the last step alone, so a failure before it leaves an
// existing target as it was.
Engine::Step Engine::CopyFile(int sourceDir, const Node& node, const QString& sourcePath, int targetDir,
                              const QByteArray& targetName, bool replace) {
    Step step;
    // The entry may have changed since the listing. O_NOFOLLOW turns a symlink into ELOOP, and
    // O_NONBLOCK keeps the open from waiting for a writer if a FIFO stands there now; the fstat
    // below then rejects whatever is not a regular file.
    Fd in(OpenAt(sourceDir, node.name.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
    if (!in.ok()) {
        step.error = errno;
        if (step.error == ENOENT || step.error == ELOOP) { // vanished, or now a symlink
            step.status = Status::Skipped;
            step.error = step.error == ENOENT ? ENOENT : ErrChanged;
        }
        return step;
    }
    struct stat st;
    if (::fstat(in.get(), &st) != 0) {
        step.error = errno;
        return step;
    }
    if (!S_ISREG(st.st_mode)) {
        step.status = Status::Skipped;
        step.error = ErrChanged;
        return step;
    }
    QByteArray temp;
    const int outFd = CreateTemp(targetDir, &temp);
    if (outFd < 0) {
        step.error = -outFd;
        return step;
    }
    Fd out(outFd);
    auto dropTemp = [&] {
        out.Reset();
        ::unlinkat(targetDir, temp.constData(), 0);
    };
    int err = CopyData(in.get(), out.get(), sourcePath, st);
    if (!err) {
        // Set-id bits are not kept: the copy belongs to whoever copies.
        if (::fchmod(out.get(), st.st_mode & 01777) != 0)
            err = errno;
        // Must come after the data, because writing moves the modification time.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (!err && ::futimens(out.get(), times) != 0)
            err = errno;
    }
    struct stat made {};
    // Taken while the descriptor is still open. The rename keeps device and inode, so this also
    // describes the file under its final name.
    if (!err && ::fstat(out.get(), &made) != 0)
        err = errno;
    // A second descriptor keeps the lock until the rename: the first one is closed before it
    // to learn of late write errors (a network file system reports them there).
    Fd lockHolder;
    if (!err) {
        // An flock belongs to the open file description, which a duplicate shares. Closing the
        // first descriptor therefore leaves the lock in force.
        lockHolder = Fd(::fcntl(out.get(), F_DUPFD_CLOEXEC, 0));
        err = out.Close();
    }
    if (err) {
        dropTemp();
        step.error = err;
        step.status = err == ECANCELED ? Status::Cancelled : Status::Failed;
        return step;
    }
    const int rc =
        replace
            ? (::renameat(targetDir, temp.constData(), targetDir, targetName.constData()) == 0 ? 0 : errno)
            : RenameAtNoReplace(targetDir, temp.constData(), targetDir, targetName.constData());
    // Not earlier: an unlocked file under a temporary name looks like a stale one to a sweep.
    // After the rename the name no longer matches.
    lockHolder.Reset();
    if (rc) {
        ::unlinkat(targetDir, temp.constData(), 0);
        // EEXIST means that the name was taken while the data was being copied. The temporary file
        // is dropped and the caller learns of it through Raced.
        step.status = rc == EEXIST ? Status::Raced : Status::Failed;
        step.error = rc;
        return step;
    }
    if (m_ctx.progress)
        m_ctx.progress->AddItemsDone(1);
    step.status = Status::Done;
    step.created = true;
    step.id = IdentityOf(made, true);
    return step;
}

// Makes a symlink or FIFO anew from what the listing recorded. Without replace it is created
// directly under its final name, as the call itself fails if the name is taken; with replace it is
// made under a temporary name and renamed over the target.
Engine::Step Engine::CopySpecial(int sourceDir, const Node& node, int targetDir, const QByteArray& targetName,
                                 bool replace) {
    Step step;
    QByteArray linkTarget;
    if (S_ISLNK(node.mode)) {
        // readlinkat does not say when it cuts a target short, so a full buffer counts as too
        // small and is doubled. A recorded size of 300 gives 301 bytes; if the link is now 400
        // long, the next try has 602 and fits. The minimum of 256 also serves a recorded size of
        // 0.
        linkTarget.resize(qsizetype(std::max<off_t>(node.size, 255)) + 1);
        while (true) {
            const ssize_t n = ::readlinkat(sourceDir, node.name.constData(), linkTarget.data(),
                                           std::size_t(linkTarget.size()));
            if (n < 0) {
                step.error = errno;
                // EINVAL means the entry is no longer a symlink.
                if (step.error == ENOENT || step.error == EINVAL) {
                    step.status = Status::Skipped;
                    step.error = step.error == ENOENT ? ENOENT : ErrChanged;
                }
                return step;
            }
            if (n < linkTarget.size()) {
                linkTarget.truncate(n);
                break;
            }
            linkTarget.resize(linkTarget.size() * 2);
        }
    }
    auto makeAt = [&](const char* name) {
        if (S_ISLNK(node.mode))
            return ::symlinkat(linkTarget.constData(), targetDir, name) == 0 ? 0 : errno;
        return ::mkfifoat(targetDir, name, node.mode & 01777) == 0 ? 0 : errno;
    };
    QByteArray made = targetName;
    if (replace) {
        // Starts as EEXIST so that the loop runs at least once; a further name is tried only while
        // the last one was taken.
        int rc = EEXIST;
        std::uniform_int_distribution<int> pick(0, 25);
        for (int attempt = 0; attempt < 100 && rc == EEXIST; ++attempt) {
            made = kPartPrefix;
            for (int i = 0; i < 6; ++i)
                made.append(char('a' + pick(m_random)));
            rc = makeAt(made.constData());
        }
        if (rc) {
            step.error = rc;
            return step;
        }
    } else if (const int rc = makeAt(made.constData())) {
        step.status = rc == EEXIST ? Status::Raced : Status::Failed;
        step.error = rc;
        return step;
    }
    // NOFOLLOW sets the times of the link itself, not of the file it points to. A failure here
    // does not fail the copy.
    const struct timespec times[2] = {node.atime, node.mtime};
    ::utimensat(targetDir, made.constData(), times, AT_SYMLINK_NOFOLLOW);
    if (replace && ::renameat(targetDir, made.constData(), targetDir, targetName.constData()) != 0) {
        step.error = errno;
        ::unlinkat(targetDir, made.constData(), 0);
        return step;
    }
    struct stat st;
    if (::fstatat(targetDir, targetName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        step.id = IdentityOf(st, true);
    if (m_ctx.progress)
        m_ctx.progress->AddItemsDone(1);
    step.status = Status::Done;
    step.created = true;
    return step;
}

// Makes a new folder and passes each listed child to Place one level deeper. A folder that already
// exists is not merged here but reported as Raced.
Engine::Step Engine::CopyFolder(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                                const QByteArray& targetName, const QString& targetPath, int depth) {
    Step step;
    Fd src(OpenDirAt(sourceDir, node.name.constData()));
    if (!src.ok()) {
        step.error = errno;
        if (step.error == ENOENT || step.error == ELOOP || step.error == ENOTDIR) {
            step.status = Status::Skipped;
            step.error = step.error == ENOENT ? ENOENT : ErrChanged;
        }
        return step;
    }
    // Returns at once when the scan has listed the folder, so entries added since then are not
    // copied.
    List(src.get(), node);
    if (node.listError) {
        step.error = node.listError;
        node.listed = false; // a retry lists again
        node.children.clear();
        return step;
    }
    // 0700 while it fills, so that a read-only source folder can still be copied into.
    if (::mkdirat(targetDir, targetName.constData(), 0700) != 0) {
        step.error = errno;
        step.status = step.error == EEXIST ? Status::Raced : Status::Failed;
        return step;
    }
    // Set as soon as the folder exists, so that the caller knows of it even if a later step fails.
    step.created = true;
    Fd dst(OpenDirAt(targetDir, targetName.constData()));
    if (!dst.ok()) {
        step.error = errno;
        return step;
    }
    if (m_ctx.progress)
        m_ctx.progress->AddItemsDone(1);
    bool complete = true;
    bool cancelled = false;
    for (Node& child : node.children) {
        if (Stopped()) {
            cancelled = true;
            break;
        }
        const QString childName = PathCodec::Decode(child.name);
        // The children are copied even when the whole is a move: MoveEntry removes the source once
        // the complete tree has arrived.
        const Status st =
            Place(src.get(), child, fs::Join(sourcePath, childName), dst.get(), targetPath, child.name,
                  fs::Join(targetPath, childName), depth + 1, false, nullptr, false);
        // A failed or skipped child does not stop its siblings; it only keeps the folder from
        // counting as complete.
        if (st != Status::Done)
            complete = false;
        if (st == Status::Cancelled) {
            cancelled = true;
            break;
        }
    }
    ::fchmod(dst.get(), node.mode & 01777);
    // Set after the children, since each entry created in the folder moves its modification time.
    // A cancelled folder gets its mode and times as well.
    const struct timespec times[2] = {node.atime, node.mtime};
    ::futimens(dst.get(), times);
    struct stat made;
    if (::fstat(dst.get(), &made) == 0)
        step.id = IdentityOf(made, true);
    // Cancelled outranks the rest. With three children of which one was skipped the folder is
    // Partial; an empty folder is Done.
    step.status = cancelled ? Status::Cancelled : complete ? Status::Done : Status::Partial;
    return step;
}

} // namespace fileop::detail
