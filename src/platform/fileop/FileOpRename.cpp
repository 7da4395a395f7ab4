// The file-operation engine. Rename: one item to a new name in its folder, never replacing another;
// or several at once, in order, an item in the way of a later one moved aside first.
#include "FileOpEngine.h"

#include "RenameSet.h"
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

// Renames a single item. A taken name is handled as an error, with retry or skip, and not as a
// question about replacing.
void Engine::RunRename() {
    if (m_req.sources.size() > 1) {
        RunRenameSet();
        return;
    }
    const QString from = m_req.sources.isEmpty() ? QString() : Tidy(m_req.sources.first());
    const QString to = m_req.dests.isEmpty() ? QString() : Tidy(m_req.dests.first());
    // Larger requests have already left for RunRenameSet, so the count check catches an empty one.
    if (!UsablePath(from) || !UsablePath(to) || m_req.sources.size() != 1) {
        Report(from, to, Outcome::Failed, ErrBadPath, 0);
        return;
    }
    Current(from);
    m_res.changedFolders.append(fs::Parent(from));
    m_res.changedFolders.append(fs::Parent(to));
    // Another object may have taken the path since. A mismatch or a vanished item is skipped with
    // ErrChanged, without a question.
    if (!m_req.expect.empty() && m_req.expect.front().valid) {
        struct stat st;
        if (::lstat(PathCodec::Encode(from).constData(), &st) != 0 || !Matches(m_req.expect.front(), st)) {
            Report(from, to, Outcome::Skipped, ErrChanged, 0);
            return;
        }
    }
    while (true) {
        int rc = fs::RenameNoReplace(from, to);
        if (rc == EEXIST) {
            // A case-only rename on a file system that ignores case finds the item itself.
            const auto a = fs::LStat(from), b = fs::LStat(to);
            if (a && b && a->dev == b->dev && a->ino == b->ino)
                rc = ::rename(PathCodec::Encode(from).constData(), PathCodec::Encode(to).constData()) == 0
                         ? 0
                         : errno;
        }
        if (rc == 0) {
            // Taken after the rename, at the new path. If that look fails the line is still
            // Created, with an identity that is not valid.
            ItemIdentity id;
            struct stat st;
            if (::lstat(PathCodec::Encode(to).constData(), &st) == 0)
                id = IdentityOf(st, false);
            Report(from, to, Outcome::Created, 0, 0, false, id);
            return;
        }
        // On false the line has already been written, so there is nothing left to report.
        if (RetryOrReport(from, to, rc))
            continue;
        return;
    }
}

// Builds the pairs, lets RenameSet do the work and turns its outcomes into result lines. No error
// is asked about here: a failed pair gets its line and the set goes on.
void Engine::RunRenameSet() {
    std::vector<RenamePair> pairs;
    const int n = int(m_req.sources.size());
    // Sources and new names match by position, so with unequal counts nothing is renamed at all.
    if (m_req.dests.size() != n) {
        for (const QString& s : m_req.sources)
            Report(s, QString(), Outcome::Failed, ErrBadPath, 0);
        return;
    }
    for (int i = 0; i < n; ++i) {
        RenamePair p{Tidy(m_req.sources.at(i)), Tidy(m_req.dests.at(i)), {}};
        // expect may be shorter than sources; a pair beyond its end is not checked.
        if (std::size_t(i) < m_req.expect.size())
            p.expect = m_req.expect[std::size_t(i)];
        m_res.changedFolders.append(fs::Parent(p.from));
        m_res.changedFolders.append(fs::Parent(p.to));
        pairs.push_back(std::move(p));
    }
    if (m_ctx.progress)
        m_ctx.progress->AddTotals(n, 0);
    RenameSetOptions options;
    options.asideText = QStringLiteral("[원본] ");
    options.stop = m_ctx.stop;
    // Uses the local pairs, which keep the requested paths because RenameSet works on its own
    // copy.
    options.onPair = [this, &pairs](int i) {
        Current(pairs[std::size_t(i)].from);
        if (m_ctx.progress && i > 0)
            m_ctx.progress->AddItemsDone(1); // the pair before this one is behind us
    };
    const RenameSetResult set = RenameSet(pairs, options);
    for (int i = 0; i < n; ++i) {
        // Where the item was when last seen, which may differ from the request. For a to b and b
        // to a, b is moved aside first, so the second line starts at the aside path.
        const QString& from = set.sources.at(i);
        const QString& to = pairs[std::size_t(i)].to;
        switch (set.outcomes[std::size_t(i)]) {
        case RenamePairOutcome::Done: {
            ItemIdentity id;
            struct stat st;
            if (::lstat(PathCodec::Encode(to).constData(), &st) == 0)
                id = IdentityOf(st, false);
            Report(from, to, Outcome::Created, 0, 0, false, id);
            break;
        }
        // No line: the old and new path are equal and nothing was touched.
        case RenamePairOutcome::Unchanged:
            break;
        case RenamePairOutcome::Failed:
            Report(from, to, Outcome::Failed, set.errors[std::size_t(i)], 0);
            break;
        case RenamePairOutcome::Skipped:
            Report(from, to, Outcome::Skipped, ErrChanged, 0);
            break;
        case RenamePairOutcome::NotReached:
            Report(from, to, Outcome::Skipped, ECANCELED, 0);
            break;
        }
    }
    // Counts the last pair reached, which no later onPair call has counted. With three pairs the
    // callback adds 1 twice and this adds the third; a stop before the first pair adds 0.
    if (m_ctx.progress)
        m_ctx.progress->AddItemsDone(set.reached > 0 ? 1 : 0);
}

} // namespace fileop::detail
