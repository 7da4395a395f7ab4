/*
 * Gathers what there is to tell about items on disk and turns the numbers into display text, with
 * a quick path for one item and a slow one for whole trees. ReadItem fills an ItemFacts from one
 * statx plus lookups for owner, link target and type; the text functions only format values they
 * are given. CPropertiesWorker::Start launches a detached thread that runs ReadVolume and then,
 * when asked, CountTree, whose CTreeWalk takes in all roots before it reads a folder. The thread
 * works on copies of its arguments and a stop token, and its results go back as functions posted
 * to the UI thread, where a run number and a running flag decide whether they still count.
 */
#include "ItemProperties.h"

#include "filelist/DisplayFormats.h"
#include "platform/Detached.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"

#include <QFile>
#include <QPointer>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace props {

namespace {

// Only the file type bits decide, so 0100644 gives File whatever its permissions are. A mode
// without type bits is Unknown, which keeps "not known" apart from the devices, pipes and sockets
// that end up as Other.
fs::Kind KindOfMode(std::uint32_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return fs::Kind::File;
    case S_IFDIR:
        return fs::Kind::Dir;
    case S_IFLNK:
        return fs::Kind::Symlink;
    case 0:
        return fs::Kind::Unknown;
    default:
        return fs::Kind::Other;
    }
}

FileTime TimeOf(const struct statx_timestamp& t) {
    return FileTime::FromParts(t.tv_sec, t.tv_nsec);
}

// getpwuid_r/getgrgid_r want a caller's buffer; 16 KB holds any sane entry, and a bigger one
// (ERANGE) is retried once with room to spare.
QString UserName(std::uint32_t uid) {
    std::vector<char> buf(16384);
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct passwd pw {};
        struct passwd* found = nullptr;
        const int rc = ::getpwuid_r(uid_t(uid), &pw, buf.data(), buf.size(), &found);
        if (rc == ERANGE) {
            // 16 KB becomes 256 KB for the second attempt. If that is still too small the loop
            // ends and the number is returned.
            buf.resize(buf.size() * 16);
            continue;
        }
        // A return of 0 with a null 'found' means the lookup worked but there is no such user, so
        // both must be tested. The name lies inside buf and has to be copied into the QString
        // before buf goes away.
        if (rc == 0 && found && found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
        break;
    }
    return QString::number(uid);
}

// Same scheme as UserName, including the fall back to the number, for a group.
QString GroupName(std::uint32_t gid) {
    std::vector<char> buf(16384);
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct group gr {};
        struct group* found = nullptr;
        const int rc = ::getgrgid_r(gid_t(gid), &gr, buf.data(), buf.size(), &found);
        if (rc == ERANGE) {
            buf.resize(buf.size() * 16);
            continue;
        }
        if (rc == 0 && found && found->gr_name)
            return QString::fromLocal8Bit(found->gr_name);
        break;
    }
    return QString::number(gid);
}

// Names what the extension lookup cannot: ReadItem comes here for items that are neither file,
// folder nor link. The default case keeps the type filled in even when the mode has no known type
// bits.
ns::TypeInfo SpecialType(std::uint32_t mode) {
    ns::TypeInfo t;
    t.iconName = QStringLiteral("text-x-generic");
    t.genericIconName = QStringLiteral("text-x-generic");
    switch (mode & S_IFMT) {
    case S_IFIFO:
        t.name = QStringLiteral("FIFO (이름 있는 파이프)");
        t.mimeName = QStringLiteral("inode/fifo");
        break;
    case S_IFSOCK:
        t.name = QStringLiteral("소켓");
        t.mimeName = QStringLiteral("inode/socket");
        break;
    case S_IFCHR:
        t.name = QStringLiteral("문자 장치");
        t.mimeName = QStringLiteral("inode/chardevice");
        break;
    case S_IFBLK:
        t.name = QStringLiteral("블록 장치");
        t.mimeName = QStringLiteral("inode/blockdevice");
        break;
    default:
        t.name = QStringLiteral("파일");
        t.mimeName = QStringLiteral("application/octet-stream");
        break;
    }
    return t;
}

// The first bytes of a regular file, for typing a name without an extension. O_NONBLOCK so that
// a file swapped for a FIFO since the stat cannot hang the caller.
QByteArray ReadHead(const QString& path) {
    // O_NOFOLLOW makes the open fail if a link has taken the file's place, so the bytes never come
    // from a link's target.
    const int fd = fs::Open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return {};
    QByteArray head(512, Qt::Uninitialized);
    ssize_t n;
    do {
        n = ::read(fd, head.data(), size_t(head.size()));
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    // The buffer starts uninitialized, so it is cut to the bytes really read; an empty file or a
    // failed read gives an empty array.
    head.resize(n > 0 ? qsizetype(n) : 0);
    return head;
}

} // namespace

// On failure 'out' still has path, name and folder, with the other facts at their defaults,
// because it is reset and named before the disk is asked.
int ReadItem(const QString& path, ItemFacts& out, bool readContent) {
    out = ItemFacts{};
    out.path = path;
    out.name = fs::FileName(path);
    out.folder = fs::Parent(path);
    if (out.name.isEmpty())
        out.name = path;

    const QByteArray native = PathCodec::Encode(path);
    struct statx sx {};
    // Without AT_SYMLINK_NOFOLLOW a link would be reported as its target, and the Symlink case
    // below would not be reached.
    if (::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return errno;
    out.mode = sx.stx_mode;
    out.kind = KindOfMode(sx.stx_mode);
    out.size = sx.stx_size;
    // Major and minor are packed into one number with the major in the upper half: 8:1 becomes
    // 0x800000001.
    out.dev = (std::uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    out.ino = sx.stx_ino;
    out.nlink = sx.stx_nlink;
    out.uid = sx.stx_uid;
    out.gid = sx.stx_gid;
    out.owner = UserName(sx.stx_uid);
    out.group = GroupName(sx.stx_gid);
    out.mtime = TimeOf(sx.stx_mtime);
    out.atime = TimeOf(sx.stx_atime);
    // Only when the file system filled it in: ext4, btrfs, xfs and tmpfs do, many others do not.
    if ((sx.stx_mask & STATX_BTIME) && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0))
        out.birth = TimeOf(sx.stx_btime);

    ns::CTypeNames& types = ns::CTypeNames::Instance();
    switch (out.kind) {
    case fs::Kind::Dir:
        out.type = types.ForFolder();
        break;
    case fs::Kind::Symlink: {
        out.linkTarget = fs::ReadLink(path).value_or(QString());
        // The only step that follows the link. If it fails, as for a dangling link, targetKind
        // stays Unknown and the item is still read successfully.
        if (const auto target = fs::StatFollow(path))
            out.targetKind = target->kind;
        // The icon comes from the link's own extension, then the type name is replaced; a link to
        // a folder gets the folder icon instead.
        out.type = types.ForExtension(ns::CTypeNames::ExtensionOf(out.name));
        out.type.name = QStringLiteral("심볼릭 링크");
        if (out.targetKind == fs::Kind::Dir)
            out.type.iconName = out.type.genericIconName = QStringLiteral("folder");
        break;
    }
    case fs::Kind::File: {
        const QString ext = ns::CTypeNames::ExtensionOf(out.name);
        // The file is opened only when its name says nothing, so a name with an extension costs no
        // read.
        if (ext.isEmpty() && readContent)
            out.type = types.ForContent(out.name, ReadHead(path));
        else
            out.type = types.ForExtension(ext);
        break;
    }
    default:
        out.type = SpecialType(out.mode);
        break;
    }
    return 0;
}

QString PermissionText(std::uint32_t mode) {
    QString t(9, u'-');
    static const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (mode & (0400u >> i))
            t[i] = QLatin1Char(letters[i]);
    // The special bits share the place of an execute letter, so this must run after the nine
    // letters are set: it looks at that letter to choose lower case (execute set) or upper case
    // (not set). Mode 04755 turns "rwxr-xr-x" into "rwsr-xr-x", and 04644 turns "rw-r--r--" into
    // "rwSr--r--".
    auto special = [&](int index, std::uint32_t bit, char16_t withExec, char16_t withoutExec) {
        if (mode & bit)
            t[index] = t[index] == u'x' ? withExec : withoutExec;
    };
    special(2, S_ISUID, u's', u'S');
    special(5, S_ISGID, u's', u'S');
    special(8, S_ISVTX, u't', u'T');
    // Drops the file type bits, so 0100644 prints as 644. Values up to 0777 are padded to three
    // digits (7 becomes "007"); larger ones already have four.
    const std::uint32_t bits = mode & 07777;
    const QString octal = QString::number(bits, 8);
    return t + QStringLiteral(" (") + (bits > 0777 ? octal : octal.rightJustified(3, u'0')) + u')';
}

QString SizeWithBytesText(std::uint64_t bytes) {
    if (bytes < 1024)
        return fmt::GroupDigits(bytes) + fmt::UnitText(0);
    return fmt::StatusSizeText(bytes) + QStringLiteral(" (") + fmt::GroupDigits(bytes) + fmt::UnitText(0) +
           u')';
}

QString TotalSizeText(std::uint64_t bytes, std::uint64_t diskBytes) {
    const QString size = SizeWithBytesText(bytes);
    // Disk space is mentioned only when it is smaller, so a set without shared data shows a single
    // size.
    if (diskBytes >= bytes)
        return size;
    return size + QStringLiteral(", 디스크 공간 ") +
           (diskBytes < 1024 ? fmt::GroupDigits(diskBytes) + fmt::UnitText(0)
                             : fmt::StatusSizeText(diskBytes));
}

QString ContentsText(std::uint64_t files, std::uint64_t folders) {
    return QStringLiteral("파일 %1개, 폴더 %2개").arg(fmt::GroupDigits(files), fmt::GroupDigits(folders));
}

// Starts from the first path's folder and climbs whenever another path's folder is not inside it.
// For "/a/b/c/x" and "/a/d" the start "/a/b/c" climbs to "/a/b" and then to "/a". Since the parent
// of the root is empty, the climb ends.
QString CommonFolder(const QStringList& paths) {
    if (paths.isEmpty())
        return {};
    QString common = fs::Parent(paths.first());
    for (qsizetype i = 1; i < paths.size() && !common.isEmpty(); ++i) {
        const QString folder = fs::Parent(paths.at(i));
        while (!common.isEmpty() && !fs::IsSameOrBelow(folder, common))
            common = fs::Parent(common);
    }
    return common;
}

// Both calls follow symbolic links, so a link reports the volume of its target. Only their failure
// gives nullopt; when the mount table cannot be opened or has no match, the sizes are returned
// with empty mount texts.
std::optional<VolumeFacts> ReadVolume(const QString& path) {
    const QByteArray native = PathCodec::Encode(path);
    struct statvfs sv {};
    struct stat st {};
    if (::statvfs(native.constData(), &sv) != 0 || ::stat(native.constData(), &st) != 0)
        return std::nullopt;
    VolumeFacts v;
    // Block counts are in units of f_frsize, and the cast makes the product 64 bits wide. f_bavail
    // leaves out the blocks reserved for the superuser.
    v.total = std::uint64_t(sv.f_blocks) * sv.f_frsize;
    v.free = std::uint64_t(sv.f_bavail) * sv.f_frsize;

    // The mount of the path's device whose mount point holds the path lexically; when symbolic
    // links hide that, any mount of the device (the first is the oldest).
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (file.open(QIODevice::ReadOnly)) {
        const std::vector<vol::MountEntry> mounts = vol::ParseMountInfo(file.readAll());
        const vol::MountEntry* best = nullptr;
        for (const vol::MountEntry& m : mounts) {
            if (major(st.st_dev) != m.major || minor(st.st_dev) != m.minor)
                continue;
            const bool holds = fs::IsSameOrBelow(path, m.mountPoint);
            const bool bestHolds = best && fs::IsSameOrBelow(path, best->mountPoint);
            // The first mount of the device is taken as a fallback, the first one that holds the
            // path replaces it, and after that only a longer mount point wins. With one device on
            // "/" and "/mnt/data", the path "/mnt/data/x" gets "/mnt/data".
            if (!best || (holds && (!bestHolds || m.mountPoint.size() > best->mountPoint.size())))
                best = &m;
        }
        if (best) {
            v.mountPoint = best->mountPoint;
            v.fsType = best->fsType;
            v.source = best->source;
        }
    }
    return v;
}

namespace {

// Inode numbers repeat between file systems, so the device is part of the key. The defaulted
// comparison gives std::set its order.
struct InodeKey {
    std::uint64_t dev;
    std::uint64_t ino;
    auto operator<=>(const InodeKey&) const = default;
};

// One walk of CountTree: the totals so far, the inodes seen, the folders still to read.
class CTreeWalk {
public:
    CTreeWalk(std::stop_token stop, const ProgressFn& progress)
        : m_stop(std::move(stop)), m_progress(progress) {}

    // Roots are recorded before the walk starts. Given "/a" and "/a/b", the second is already in
    // m_folders when the walk meets it under "/a", so it is neither counted nor read twice.
    void AddRoot(const QString& path) {
        const auto st = fs::LStat(path);
        if (!st) {
            ++m_totals.unreadable;
            return;
        }
        if (st->kind == fs::Kind::Dir) {
            if (!m_folders.insert({st->dev, st->ino}).second)
                return;
            ++m_totals.folders;
            m_pending.push_back({path, st->dev});
        } else {
            AddFile(*st);
        }
    }

    Totals Run() {
        while (!m_pending.empty() && !m_stop.stop_requested()) {
            // Taken from the back, so the folder found last is read next and the list holds only
            // folders still waiting. The entry is moved out first because ReadFolder may grow the
            // vector.
            Pending folder = std::move(m_pending.back());
            m_pending.pop_back();
            ReadFolder(folder);
            Report();
        }
        m_totals.stopped = m_stop.stop_requested();
        return m_totals;
    }

private:
    struct Pending {
        QString path;
        std::uint64_t dev; // the file system the walk stays on below this folder
    };

    void AddFile(const fs::Stat& st) {
        // Every name is a file of its own to a copy; its data takes space once. Only a file with
        // more than one name can be met twice, so the set holds just those.
        ++m_totals.files;
        m_totals.bytes += st.size;
        // nlink is tested first, so the insert happens only for files with several names. A 1 GB
        // file met under three names adds 3 GB to bytes and 1 GB to diskBytes.
        if (st.nlink <= 1 || m_files.insert({st.dev, st.ino}).second)
            m_totals.diskBytes += st.size;
    }

    void ReadFolder(const Pending& folder) {
        std::uint64_t seen = 0;
        const int err = fs::ListDir(folder.path, [&](const fs::DirEntry& e) {
            if (m_stop.stop_requested())
                return false;
            // A zero mode marks an entry that was listed but could not be examined (its folder
            // lacks search permission): it is counted, its size is not known.
            if (e.st.kind == fs::Kind::Dir) {
                if (e.st.mode == 0) {
                    ++m_totals.folders;
                    ++m_totals.unreadable;
                } else if (m_folders.insert({e.st.dev, e.st.ino}).second) {
                    ++m_totals.folders;
                    // A folder on another device has been counted just above, but is not queued,
                    // so nothing below it is read.
                    if (e.st.dev == folder.dev)
                        m_pending.push_back({fs::Join(folder.path, e.name), folder.dev});
                }
            } else if (e.st.mode == 0) {
                ++m_totals.files;
                ++m_totals.unreadable;
            } else {
                AddFile(e.st);
            }
            // A folder of 10,000 entries reports at 4096 and 8192, and once more from Run when it
            // is done.
            if (++seen % 4096 == 0)
                Report();
            return true;
        });
        // What was counted before the error stays in the totals.
        if (err != 0)
            ++m_totals.unreadable;
    }

    void Report() {
        if (m_progress)
            m_progress(m_totals);
    }

    std::stop_token m_stop;
    // A reference, not a copy: the function must outlive the walk, which it does because CountTree
    // keeps the walk on its own stack.
    const ProgressFn& m_progress;
    Totals m_totals;
    std::set<InodeKey> m_folders;
    std::set<InodeKey> m_files;
    std::vector<Pending> m_pending;
};

} // namespace

Totals CountTree(const QStringList& paths, std::stop_token stop, const ProgressFn& progress) {
    CTreeWalk walk(stop, progress);
    for (const QString& path : paths)
        walk.AddRoot(path);
    return walk.Run();
}

CPropertiesWorker::CPropertiesWorker(QObject* parent) : QObject(parent) {
    qRegisterMetaType<props::Totals>();
    qRegisterMetaType<props::VolumeFacts>();
}

CPropertiesWorker::~CPropertiesWorker() {
    Stop();
}

// Call it on the UI thread, since m_run and m_running are used there without a lock. A run still
// going is stopped first and its late reports are dropped.
void CPropertiesWorker::Start(const QStringList& paths, const QString& volumePath, bool count) {
    Stop();
    m_running = true;
    // A stop request cannot be taken back, so each run needs a fresh source; the old thread keeps
    // its token of the old one.
    m_stop = std::stop_source();
    const quint64 run = ++m_run;
    QPointer<CPropertiesWorker> self(this);
    // What the thread tells arrives on the UI thread, for this run of a worker that still exists.
    auto tell = [self, run](std::function<void(CPropertiesWorker&)> f) {
        detached::PostToUi([self, run, f = std::move(f)] {
            if (self && self->m_run == run && self->m_running)
                f(*self);
        });
    };
    // Captures no 'this', so the thread can outlive the worker. 'self' is only looked at inside
    // the posted function.
    detached::Run([tell, paths, volumePath, count, stop = m_stop.get_token()] {
        const std::optional<VolumeFacts> volume = ReadVolume(volumePath);
        if (stop.stop_requested())
            return;
        // A volume that could not be read is still announced, with empty facts and known set to
        // false.
        tell([v = volume.value_or(VolumeFacts{}), known = volume.has_value()](CPropertiesWorker& w) {
            emit w.volumeRead(v, known);
        });
        Totals totals;
        if (count) {
            // A tenth of a second between reports keeps the labels moving without flooding the
            // UI thread with events while a big tree is read.
            using Clock = std::chrono::steady_clock;
            // The clock starts before the count, so a tree counted in under 100 ms sends no
            // progress, just the finished signal. Without a count, finished carries zero totals.
            auto last = Clock::now();
            totals = CountTree(paths, stop, [&](const Totals& t) {
                const auto now = Clock::now();
                if (now - last < std::chrono::milliseconds(100) || stop.stop_requested())
                    return;
                last = now;
                tell([t](CPropertiesWorker& w) { emit w.progress(t); });
            });
        }
        if (!stop.stop_requested())
            tell([totals](CPropertiesWorker& w) {
                // Cleared before the signal, so a slot sees IsRunning() as false and may call
                // Start again without its new flag being overwritten.
                w.m_running = false;
                emit w.finished(totals);
            });
    });
}

// The token ends the thread's work early, while the cleared flag also drops reports already
// waiting in the UI queue. Calling it with nothing running does no harm.
void CPropertiesWorker::Stop() {
    m_stop.request_stop();
    m_running = false;
}

} // namespace props
