#include "FolderNodes.h"

#include "filelist/NameSortKey.h"
#include "platform/Fs.h"
#include "platform/Volumes.h"
#include "platform/namespace/NsFolder.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace foldertree {

bool Node::IsHidden() const {
    return attributes & ns::attr::Ghosted;
}

int RunWithin(std::function<int(std::vector<Node>&)> list, std::vector<Node>& out,
              std::chrono::milliseconds limit, LateResult late) {
    struct Shared {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false; // the caller has stopped waiting
        int rc = 0;
        std::vector<Node> nodes;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, list = std::move(list), late = std::move(late)] {
        std::vector<Node> nodes;
        const int rc = list(nodes);
        std::unique_lock<std::mutex> l(shared->lock);
        if (shared->abandoned) {
            l.unlock();
            if (late)
                late(rc, std::move(nodes));
            return;
        }
        shared->rc = rc;
        shared->nodes = std::move(nodes);
        shared->finished = true;
        shared->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> l(shared->lock);
    if (!shared->done.wait_for(l, limit, [&] { return shared->finished; })) {
        shared->abandoned = true;
        out.clear();
        return ETIMEDOUT; // the worker ends when the folder answers; nobody waits for it
    }
    out = std::move(shared->nodes);
    return shared->rc;
}

int ListSubFoldersWithin(const ns::ItemIdList& folder, bool includeHidden, std::vector<Node>& out,
                         std::chrono::milliseconds limit, LateResult late) {
    if (!folder.IsFs())
        return ListSubFolders(folder, includeHidden, out); // made by the program itself
    return RunWithin([folder, includeHidden](
                         std::vector<Node>& nodes) { return ListSubFolders(folder, includeHidden, nodes); },
                     out, limit, std::move(late));
}

int ListSubFolders(const ns::ItemIdList& folder, bool includeHidden, std::vector<Node>& out) {
    out.clear();
    const ns::NsFolderPtr f = ns::Bind(folder);
    if (!f)
        return ENOENT;
    unsigned flags = ns::enumflags::Folders;
    if (includeHidden)
        flags |= ns::enumflags::IncludeHidden;
    std::vector<std::pair<namekey::Key, Node>> rows;
    const int rc = f->Enumerate(flags, [&](ns::NsItem&& item) {
        if (!item.IsFolder())
            return true;
        if (!includeHidden && (item.attributes & ns::attr::Ghosted))
            return true;
        // A file-system entry that is not a folder (a link to a file) never reaches the tree.
        if (item.hasStat && (item.attributes & ns::attr::FileSystem) && !item.st.IsDirLike())
            return true;
        Node n;
        n.id = f->IdOf(item);
        n.name = f->DisplayNameOf(item);
        n.attributes = item.attributes;
        n.symlink = item.hasStat && item.st.kind == fs::Kind::Symlink;
        if (item.hasStat && item.st.kind == fs::Kind::Dir) {
            n.dev = item.st.dev;
            n.ino = item.st.ino;
            // Where a folder's link count counts its sub-folders (ext4, xfs, tmpfs), 2 means
            // none. Other file systems report 1 and are asked on the first expansion.
            if (item.st.nlink == 2)
                n.maybeHasChildren = false;
        }
        if (!(item.attributes & ns::attr::HasSubFolders) && !n.id.IsFs())
            n.maybeHasChildren = false;
        rows.emplace_back(namekey::Make(n.name), std::move(n));
        return true;
    });
    if (rc != 0)
        return rc;
    // The desktop keeps its own order (내 문서, 내 컴퓨터, 네트워크 환경, 휴지통, then its files).
    if (!folder.IsDesktop())
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            return a.second.name < b.second.name;
        });
    out.reserve(rows.size());
    for (auto& r : rows)
        out.push_back(std::move(r.second));
    return 0;
}

std::vector<ns::ItemIdList> ChainFromDesktop(const ns::ItemIdList& id) {
    std::vector<ns::ItemIdList> chain;
    ns::ItemIdList cur = id;
    chain.push_back(cur);
    while (cur.HasParent()) {
        cur = cur.Parent();
        chain.push_back(cur);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

bool CanRename(const ns::ItemIdList& id) {
    if (!id.IsFs() || id.path() == QLatin1String("/"))
        return false;
    // The paths must be equal, so folders inside a volume stay renamable and only its root is
    // refused.
    for (const vol::Volume& v : vol::CVolumeTable::Instance().Volumes())
        if (v.mountPoint == id.path())
            return false;
    return true;
}

bool IsValidName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

int RenameFolder(const ns::ItemIdList& id, const QString& newName, ns::ItemIdList* renamed) {
    if (!CanRename(id))
        return EPERM;
    if (!IsValidName(newName))
        return EINVAL;
    const QString target = fs::Join(fs::Parent(id.path()), newName);
    // The unchanged name succeeds without a rename, so the folder is not tested against itself as
    // an existing target.
    if (target == id.path()) {
        if (renamed)
            *renamed = id;
        return 0;
    }
    const int rc = fs::RenameNoReplace(id.path(), target);
    if (rc == 0 && renamed)
        *renamed = ns::ItemIdList::FromPath(target);
    return rc;
}

} // namespace foldertree
