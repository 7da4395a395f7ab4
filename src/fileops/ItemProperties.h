#pragma once

#include "platform/Fs.h"
#include "platform/namespace/TypeNames.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// The facts the properties dialog shows: what one item is (read with a single statx), the
// volume it lies on, and the totals of a set of items with everything below their folders.
// Functions are thread-safe and touch no window; CPropertiesWorker runs the slow parts on its
// own thread for the dialog.
namespace props {

// One item as it is on disk, never following a final symbolic link.
struct ItemFacts {
    QString path;
    QString name;   // last component ("/" for the root)
    QString folder; // the folder holding it ("" for the root)
    fs::Kind kind = fs::Kind::Unknown;
    fs::Kind targetKind = fs::Kind::Unknown; // for a link: what it points to (Unknown: dangling)
    std::uint32_t mode = 0;
    std::uint64_t size = 0;
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::uint32_t nlink = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    QString owner; // user name, or the number when the system knows no name for it
    QString group;
    std::optional<FileTime> birth; // creation time, when the file system records one
    FileTime mtime{};
    FileTime atime{};
    QString linkTarget; // for a link: its text as stored
    ns::TypeInfo type;

    bool IsDir() const { return kind == fs::Kind::Dir; }
};

// Reads one item. With readContent, a regular file whose name has no extension is typed by its
// first bytes (one short read); otherwise by name only. Returns 0 or an errno value.
int ReadItem(const QString& path, ItemFacts& out, bool readContent = true);

// "rwxr-xr-x (755)"; the set-user, set-group and sticky bits show as s/S, t/T and a fourth
// octal digit ("rwsr-xr-x (4755)").
QString PermissionText(std::uint32_t mode);
// "1.17 MB (1,234,567 바이트)"; below 1 KB just "500 바이트".
QString SizeWithBytesText(std::uint64_t bytes);
// The size of a set of items: SizeWithBytesText of what a copy copies, and beside it the space
// its data takes when that is less (hard links): "6.00 GB (6,442,450,944 바이트), 디스크 공간 1.00 GB".
QString TotalSizeText(std::uint64_t bytes, std::uint64_t diskBytes);
// "파일 N개, 폴더 M개" with grouped digits.
QString ContentsText(std::uint64_t files, std::uint64_t folders);
// The deepest folder that holds all the paths ("/a/b" for "/a/b/c" and "/a/b/d/e"); for a single
// path its folder. "" for an empty list.
QString CommonFolder(const QStringList& paths);

// The file system a path lies on and its space (statvfs of the path itself, so a tmpfs or a
// bind mount reports its own numbers).
struct VolumeFacts {
    QString mountPoint;
    QString fsType;
    QString source;
    std::uint64_t total = 0;
    std::uint64_t free = 0; // available to this user
};
std::optional<VolumeFacts> ReadVolume(const QString& path);

// Totals of a set of items and everything below their folders.
struct Totals {
    std::uint64_t files = 0;   // everything but folders: files, links, devices; every name counts
    std::uint64_t folders = 0; // the given folders included
    // Sizes of the counted files (links by their own size): what a copy of the items copies, a
    // file with several hard links once per name.
    std::uint64_t bytes = 0;
    std::uint64_t diskBytes = 0;  // the same with each file's data once (hard links share it)
    std::uint64_t unreadable = 0; // folders (or entries) that could not be read
    bool stopped = false;         // the stop token fired before the walk ended
    bool operator==(const Totals&) const = default;
};

using ProgressFn = std::function<void(const Totals&)>;

// Walks the items depth-first with an explicit stack. Symbolic links are counted as files and
// never followed, a folder is entered once however it is reached, a file with several hard links
// is counted (and its size added to bytes) for every name, to diskBytes once, and the walk stays on the file
// system of each given item (a mount below it is counted as a folder but not entered: "/" would otherwise
// count /proc). Folders that cannot be read are counted in 'unreadable' and the walk goes on. progress is
// called after each folder and every 4096 entries of a big one; it may be empty.
Totals CountTree(const QStringList& paths, std::stop_token stop, const ProgressFn& progress = {});

// The slow half of one properties dialog: reads the volume of 'volumePath', then (when asked)
// counts the items on its own thread. Lives on the UI thread; its signals arrive there queued.
// progress comes at most every 100 ms; finished once at the end, not after Stop(). The thread is
// never joined: Stop() and destroying the object leave it to end by itself (a count stuck on a
// mount that stopped answering keeps only its thread), and nothing it reports arrives after that.
class CPropertiesWorker : public QObject {
    Q_OBJECT
public:
    explicit CPropertiesWorker(QObject* parent = nullptr);
    ~CPropertiesWorker() override;

    void Start(const QStringList& paths, const QString& volumePath, bool count);
    // Asks the thread to stop (it checks between entries); nothing more arrives from this run.
    void Stop();
    bool IsRunning() const { return m_running; }

signals:
    void volumeRead(const props::VolumeFacts& volume, bool known);
    void progress(const props::Totals& totals);
    void finished(const props::Totals& totals);

private:
    std::stop_source m_stop; // of the run in progress
    quint64 m_run = 0;       // reports of older runs are dropped
    bool m_running = false;
};

} // namespace props

Q_DECLARE_METATYPE(props::Totals)
Q_DECLARE_METATYPE(props::VolumeFacts)
