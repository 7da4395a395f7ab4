#pragma once

#include "CFileOperation.h"
#include "FileOpDescriptors.h"

#include "platform/Fs.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace fileop::detail {

// One run of a file operation: copy, move, delete or rename, item by item, with the questions
// the request allows, reporting each item. Its parts live in files by concern: the run and the
// scanning (CFileOperation.cpp), placing an item and its conflicts (FileOpPlacement.cpp), copy
// and move (FileOpCopy.cpp), delete (FileOpDelete.cpp) and rename (FileOpRename.cpp). Made on the
// thread that runs the operation and used there only.
class Engine {
public:
    Engine(const FileOpRequest& request, FileOpContext& context)
        : m_req(request), m_ctx(context), m_stop{&context.stop, context.progress},
          m_random(std::random_device{}()) {}

    FileOpResult Run();

private:
    enum class Status { Done, Partial, Skipped, Failed, Cancelled, Raced };
    enum class Action { Retry, Skip, Cancel };

    // What creating one target gave.
    struct Step {
        Status status = Status::Failed;
        int error = 0;
        bool created = false; // something now exists under the target name
        ItemIdentity id;
    };

    const FileOpRequest& m_req;
    FileOpContext& m_ctx;
    Stop m_stop;
    FileOpResult m_res;
    std::mt19937 m_random;
    std::vector<char> m_buffer;
    bool m_cancelled = false;
    bool m_replaceAll = false, m_skipReplaceAll = false;
    bool m_mergeAll = false, m_skipMergeAll = false;
    bool m_skipErrorsAll = false;
    bool m_forGoodAll = false, m_skipForGoodAll = false;

    bool Stopped() const { return m_cancelled || m_stop.Requested(); }

    // Folders this operation writes into lose their stale temporary files, once per operation.
    std::set<std::pair<dev_t, ino_t>> m_swept;
    void SweepOnce(int dirFd);

    std::size_t Report(const QString& source, const QString& target, Outcome o, int error, int depth,
                       bool incomplete = false, const ItemIdentity& id = {});

    void Current(const QString& path);

    // ---- questions ----------------------------------------------------------------------------

    FileOpAnswer Ask(const FileOpQuestion& q);

    // Whether the last OnError or AskConflict answer came from the user (now or by an earlier
    // "all" answer) rather than from the lack of a window.
    bool m_lastAnswered = false;

    // Marks the line just reported as decided by the user's answer.
    void MarkAnswered();

    Action OnError(const QString& path, int error);

    // A listed item failed with err: asks about source (OnError). True when the user chose to try
    // again; otherwise the item gets its line (skipped when the run was cancelled, else failed).
    bool RetryOrReport(const QString& source, const QString& target, int err);

    // Replace and merge questions. Returns Yes (go ahead), No (skip) or Cancel.
    FileOpAnswer AskConflict(FileOpQuestion::Kind kind, const QString& source, const QString& target,
                             const struct stat& targetSt, const Node& node, bool moreToCome);

    static fs::Stat StatOf(const struct stat& st);
    static fs::Stat StatOf(const Node& n);

    // ---- scanning -----------------------------------------------------------------------------

    // Lists one level of a scanned folder (dirFd is the folder itself).
    void List(int dirFd, Node& n);

    // Lists a whole subtree (for counting and copying), adding it to the progress totals.
    void ScanTree(int dirFd, Node& n);

    // True when the folder open as dirFd is the folder (dev, ino) or lies below it.
    static bool IsInside(int dirFd, dev_t dev, ino_t ino);

    // ---- copy and move ------------------------------------------------------------------------

    struct Top {
        QString source, target;
        std::optional<Node> node;
        int error = 0;
    };

    // Consecutive items usually share a folder: its descriptor is kept for the next one, so that a
    // request of thousands of items neither reopens the folder nor holds one descriptor per item.
    struct DirCache {
        QString path;
        Fd fd;
        int Get(const QString& folder) {
            if (!fd.ok() || path != folder) {
                fd = OpenDirPath(folder);
                path = fd.ok() ? folder : QString();
            }
            return fd.get();
        }
        void Forget() {
            fd.Reset();
            path.clear();
        }
    };
    DirCache m_sourceDirs, m_targetDirs;

    static QString Tidy(QString path);

    static bool UsablePath(const QString& path);

    bool ExpectationFails(int i, int dir, const QByteArray& name);

    void RunCopyMove(bool move);

    void DoTop(int sourceDir, Top& t, bool move);

    // Puts node (named node.name in sourceDir) at targetName in targetDir: checks for a clash,
    // asks, creates. depth 0 is a listed item; reportAll says whether successes at this level get
    // a line of their own (the listed items and the entries of a merged folder), while skips and
    // failures always do. finalTarget receives the path used (after a collision rename).
    Status Place(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                 const QString& targetFolder, QByteArray targetName, QString targetPath, int depth, bool move,
                 QString* finalTarget = nullptr, bool reportAll = true);

    // Moves the file about to be replaced into the trash; false when the volume has no trash or
    // it cannot go (the caller then replaces it in place, as the user asked).
    bool TrashReplaced(const QString& path);

    // A folder into an existing folder: each entry is placed inside it (with its own questions);
    // for a move the emptied source folder goes at the end.
    Status Merge(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                 const QByteArray& targetName, const QString& targetPath, int depth, bool move);

    Step MoveEntry(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                   const QByteArray& targetName, const QString& targetPath, int depth, bool replace);

    // Removes the source entries that were copied (as scanned, and only while each is still the
    // object that was copied); an entry that appeared since keeps its folder.
    int RemoveCopied(int dir, const Node& node);

    Step CopyEntry(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                   const QByteArray& targetName, const QString& targetPath, int depth, bool replace);

    // Creates a temporary file in targetDir and takes an exclusive flock on it, which is held until
    // the file has its real name (see SweepPartFiles). Returns the descriptor (or -errno) and its
    // name.
    int CreateTemp(int targetDir, QByteArray* name);

    // Copies length bytes (to the end when length < 0) from offset at of in to the same offset of
    // out, in chunks; 0, an errno, or ECANCELED. kernelCopy turns false for good once the kernel
    // refuses copy_file_range between these two files.
    int CopySpan(int in, int out, off_t at, off_t length, bool& kernelCopy, std::int64_t& done,
                 const QString& sourcePath);

    // Copies the data of in to out; 0, an errno, or ECANCELED. A file with holes (fewer blocks than
    // its size needs) keeps them: only its data extents are copied (SEEK_DATA/SEEK_HOLE), and the
    // holes are left unwritten, as cp does, so a sparse disk image stays small.
    int CopyData(int in, int out, const QString& sourcePath, const struct stat& st);

    Step CopyFile(int sourceDir, const Node& node, const QString& sourcePath, int targetDir,
                  const QByteArray& targetName, bool replace);

    // A symlink (copied as a symlink) or a FIFO (made anew). With replace it is made under a
    // temporary name and renamed over the old item.
    Step CopySpecial(int sourceDir, const Node& node, int targetDir, const QByteArray& targetName,
                     bool replace);

    Step CopyFolder(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                    const QByteArray& targetName, const QString& targetPath, int depth);

    // ---- delete -------------------------------------------------------------------------------

    void RunDelete();

    void TrashOne(const QString& path);

    void DeleteOne(const QString& path);

    // ---- rename -------------------------------------------------------------------------------

    void RunRename();
    // Several renames at once (the undo of a batch rename), through RenameSet.
    void RunRenameSet();
};

} // namespace fileop::detail
