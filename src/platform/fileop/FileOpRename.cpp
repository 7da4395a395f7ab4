// The file-operation engine. Rename: one item to a new name in its folder, never replacing another.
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

void Engine::RunRename() {
    const QString from = m_req.sources.isEmpty() ? QString() : Tidy(m_req.sources.first());
    const QString to = m_req.dests.isEmpty() ? QString() : Tidy(m_req.dests.first());
    if (!UsablePath(from) || !UsablePath(to) || m_req.sources.size() != 1) {
        Report(from, to, Outcome::Failed, ErrBadPath, 0);
        return;
    }
    Current(from);
    m_res.changedFolders.append(fs::Parent(from));
    m_res.changedFolders.append(fs::Parent(to));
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
            ItemIdentity id;
            struct stat st;
            if (::lstat(PathCodec::Encode(to).constData(), &st) == 0)
                id = IdentityOf(st, false);
            Report(from, to, Outcome::Created, 0, 0, false, id);
            return;
        }
        const Action a = OnError(from, rc);
        if (a == Action::Retry)
            continue;
        Report(from, to, a == Action::Cancel ? Outcome::Skipped : Outcome::Failed, rc, 0);
        MarkAnswered();
        return;
    }
}

} // namespace fileop::detail
