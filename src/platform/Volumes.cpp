/*
 * Turns the kernel's mount table into the list of drives to show, each with a numbered slot, and
 * answers which volume a path lies on and how much space it has. Data runs one way: the mountinfo
 * text is parsed into entries, filtered to volumes, given slots that agree with the previous
 * table, then stored by SetVolumes, which emits volumesChanged if anything differs. A notifier on
 * the mount table repeats that run after every change. Space is read on demand and cached per
 * slot, with file systems that may hang asked in the background. The member functions share the
 * table and the cache without a lock.
 */
#include "Volumes.h"

#include "Detached.h"
#include "Fs.h"
#include "PathCodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vol {

namespace {

// Undoes the octal escapes mountinfo uses for space, tab, newline and backslash.
QString Unescape(QByteArrayView field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            // A first digit of at most 3 keeps the value within one byte: \377 is 3*64 + 7*8 + 7 =
            // 255. For a space, \040 gives 0*64 + 4*8 + 0 = 32. Anything that does not fit this
            // pattern is copied as it stands.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out.append(char((a - '0') * 64 + (b - '0') * 8 + (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Decoding waits until the bytes are complete, since a multi-byte character may be split
    // between escapes.
    return PathCodec::Decode(out);
}

bool StartsWithFolder(const QString& path, const char* folder) {
    return fs::IsSameOrBelow(path, QString::fromLatin1(folder));
}

bool IsPseudoFsType(const QString& t) {
    static const char* const pseudo[] = {
        "proc",      "sysfs",   "cgroup",     "cgroup2",    "devtmpfs",        "devpts",
        "mqueue",    "debugfs", "tracefs",    "securityfs", "pstore",          "bpf",
        "configfs",  "fusectl", "hugetlbfs",  "autofs",     "binfmt_misc",     "efivarfs",
        "squashfs",  "nsfs",    "rpc_pipefs", "overlay",    "fuse.gvfsd-fuse", "fuse.portal",
        "selinuxfs", "ramfs",   "tmpfs",      "nfsd",       "fuse.snapfuse",   "fuse.lxcfs"};
    for (const char* p : pseudo)
        if (t == QLatin1String(p))
            return true;
    return false;
}

bool SysfsRemovable(const MountEntry& m) {
    // Major 0 marks a file system without a block device, so sysfs has no entry to ask.
    if (m.major == 0)
        return false;
    const QString base = QStringLiteral("/sys/dev/block/%1:%2").arg(m.major).arg(m.minor);
    // A partition has no removable file of its own; its entry is a link into the disk's folder, so
    // ".." reaches the disk's file. The first file that can be read decides.
    for (const QString& file :
         {base + QStringLiteral("/removable"), base + QStringLiteral("/../removable")}) {
        QByteArray text;
        if (fs::ReadFile(file, text, 64) == 0)
            return text.trimmed() == "1";
    }
    return false;
}

// /dev/disk/by-label/NAME -> ../../sda1; names escape unsafe characters as \xHH.
QString LabelFromByLabel(const MountEntry& m, const std::vector<fs::DirEntry>& labels) {
    if (!m.source.startsWith(QLatin1String("/dev/")))
        return {};
    const auto real = fs::StatFollow(m.source);
    if (!real)
        return {};
    for (const fs::DirEntry& e : labels) {
        // Both paths are followed to the device node and compared by inode and device, so a source
        // that is itself a link still finds its label.
        const auto st = fs::StatFollow(QStringLiteral("/dev/disk/by-label/") + e.name);
        if (!st || st->ino != real->ino || st->dev != real->dev)
            continue;
        // The name is unescaped as bytes before decoding: "My\x20Disk" gives byte 32 and so "My
        // Disk". An escape with bad hex digits is kept literally.
        QByteArray raw = PathCodec::Encode(e.name), out;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
                bool ok = false;
                const int v = raw.mid(i + 2, 2).toInt(&ok, 16);
                if (ok) {
                    out.append(char(v));
                    i += 3;
                    continue;
                }
            }
            out.append(raw[i]);
        }
        return PathCodec::Decode(out);
    }
    return {};
}

} // namespace

std::vector<MountEntry> ParseMountInfo(const QByteArray& text) {
    std::vector<MountEntry> out;
    for (const QByteArray& line : text.split('\n')) {
        // id parent major:minor root mountpoint options [optional fields...] - fstype source superoptions
        QList<QByteArray> parts = line.split(' ');
        parts.removeAll(QByteArray());
        // The number of optional fields varies, so the type and source are found from the lone
        // "-". It can come no earlier than index 6, after the six fixed fields, and two fields
        // must follow it. Lines that fail this, such as the empty one after the last newline, are
        // skipped.
        const qsizetype dash = parts.indexOf(QByteArray("-"));
        if (parts.size() < 6 || dash < 6 || dash + 2 >= parts.size())
            continue;
        MountEntry m;
        bool ok1 = false, ok2 = false;
        m.mountId = parts[0].toInt(&ok1);
        m.parentId = parts[1].toInt(&ok2);
        const QList<QByteArray> dev = parts[2].split(':');
        if (!ok1 || !ok2 || dev.size() != 2)
            continue;
        m.major = dev[0].toUInt();
        m.minor = dev[1].toUInt();
        m.root = Unescape(parts[3]);
        m.mountPoint = Unescape(parts[4]);
        m.options = QString::fromUtf8(parts[5]);
        m.fsType = Unescape(parts[dash + 1]);
        m.source = Unescape(parts[dash + 2]);
        if (!m.mountPoint.startsWith(u'/'))
            continue;
        out.push_back(std::move(m));
    }
    return out;
}

bool IsNetworkFsType(const QString& t) {
    return t.startsWith(QLatin1String("nfs")) || t == QLatin1String("cifs") || t == QLatin1String("smb3") ||
           t == QLatin1String("smbfs") || t == QLatin1String("fuse.sshfs") || t == QLatin1String("9p") ||
           t == QLatin1String("afs") || t == QLatin1String("ncpfs");
}

// The order of the tests matters: an optical disc in a removable drive is reported as CdRom,
// because removable is asked only after the file system and source tests.
DriveType TypeOf(const QString& fsType, const QString& source, bool removable) {
    if (IsNetworkFsType(fsType))
        return Network;
    if (fsType == QLatin1String("iso9660") || fsType == QLatin1String("udf") ||
        source.startsWith(QLatin1String("/dev/sr")))
        return CdRom;
    if (fsType == QLatin1String("tmpfs") || fsType == QLatin1String("ramfs"))
        return RamDisk;
    if (removable)
        return Removable;
    return Fixed;
}

QString Volume::ShortText() const {
    if (mountPoint == QLatin1String("/"))
        return mountPoint;
    return fs::FileName(mountPoint);
}

QString Volume::LongText() const {
    return QStringLiteral("%1 (%2)").arg(label.isEmpty() ? ShortText() : label, mountPoint);
}

// The root is always kept. Other mounts must be on a network, under a user mount folder or on a
// real block device, and a block device is listed once. The order of the mounts counts, as the
// first visible mount of a device wins.
std::vector<Volume> SelectVolumes(const std::vector<MountEntry>& mounts, const Probes& probes) {
    // A mount point mounted over again shows only its last mount.
    std::vector<const MountEntry*> visible;
    for (const MountEntry& m : mounts) {
        visible.erase(std::remove_if(visible.begin(), visible.end(),
                                     [&](const MountEntry* v) { return v->mountPoint == m.mountPoint; }),
                      visible.end());
        visible.push_back(&m);
    }
    std::vector<Volume> out;
    std::vector<std::uint64_t> devices;
    for (const MountEntry* m : visible) {
        const QString& mp = m->mountPoint;
        const bool isRoot = mp == QLatin1String("/");
        const bool network = IsNetworkFsType(m->fsType);
        const bool userPlace = StartsWithFolder(mp, "/media") || StartsWithFolder(mp, "/run/media") ||
                               StartsWithFolder(mp, "/mnt");
        const bool block = m->source.startsWith(QLatin1String("/dev/")) && !IsPseudoFsType(m->fsType);
        if (!isRoot) {
            if (StartsWithFolder(mp, "/boot") || StartsWithFolder(mp, "/snap") ||
                m->fsType == QLatin1String("squashfs"))
                continue;
            if (!network && !userPlace && !block)
                continue;
            // Under the user mount folders, service file systems are still dropped, but tmpfs and
            // ramfs pass although IsPseudoFsType names them.
            if (userPlace && !network && !block && IsPseudoFsType(m->fsType) &&
                m->fsType != QLatin1String("tmpfs") && m->fsType != QLatin1String("ramfs"))
                continue;
        }
        const std::uint64_t dev = makedev(m->major, m->minor);
        // Network mounts skip the duplicate tests, so two folders of one server each stay as a
        // volume.
        if (!isRoot && !network) {
            // A bind mount of a folder of a device already shown is that drive again.
            if (m->root != QLatin1String("/") && block)
                continue;
            if (block && std::find(devices.begin(), devices.end(), dev) != devices.end())
                continue;
        }
        Volume v;
        v.mountPoint = mp;
        v.fsType = m->fsType;
        v.source = m->source;
        v.dev = dev;
        // Whole options are compared, so "ro,nosuid" counts as read-only while "errors=remount-ro"
        // does not.
        v.readOnly = m->options.split(u',').contains(QStringLiteral("ro"));
        // Both probes are optional; without them, as in LoadFromText, nothing counts as removable
        // by probe and labels are empty.
        const bool removable = probes.removable ? probes.removable(*m) : false;
        v.type = TypeOf(m->fsType, m->source, removable);
        v.label = probes.label ? probes.label(*m) : QString();
        devices.push_back(dev);
        out.push_back(std::move(v));
    }
    return out;
}

// Keeps a volume's slot steady while others come and go. If slot 1 held /media/a and slot 2
// /media/b, and a is replaced by /media/c, then b keeps 2 and c takes 1. A volume is the same only
// if both mount point and device match.
std::vector<Volume> AssignSlots(std::vector<Volume> volumes, const std::vector<Volume>& previous) {
    std::sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) {
        const bool ra = a.mountPoint == QLatin1String("/"), rb = b.mountPoint == QLatin1String("/");
        if (ra != rb)
            return ra;
        return a.mountPoint < b.mountPoint;
    });
    std::array<bool, kMaxSlots> used{};
    for (Volume& v : volumes) {
        v.slot = -1;
        for (const Volume& p : previous) {
            if (p.slot >= 0 && p.slot < kMaxSlots && p.mountPoint == v.mountPoint && p.dev == v.dev &&
                !used[size_t(p.slot)]) {
                v.slot = p.slot;
                used[size_t(p.slot)] = true;
                break;
            }
        }
    }
    // Newcomers are served only after every old slot is claimed, or they could take the slot of a
    // volume later in the list. They get the lowest free slot in sorted order, root first.
    for (Volume& v : volumes) {
        if (v.slot >= 0)
            continue;
        for (int s = 0; s < kMaxSlots; ++s) {
            if (!used[size_t(s)]) {
                used[size_t(s)] = true;
                v.slot = s;
                break;
            }
        }
    }
    // Volumes beyond kMaxSlots found no slot and are dropped, so every volume returned has a valid
    // index for the space cache.
    volumes.erase(std::remove_if(volumes.begin(), volumes.end(), [](const Volume& v) { return v.slot < 0; }),
                  volumes.end());
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.slot < b.slot; });
    return volumes;
}

Space ReadSpace(const QString& mountPoint) {
    struct statvfs s {};
    Space out;
    if (::statvfs(PathCodec::Encode(mountPoint).constData(), &s) != 0)
        return out;
    // Counts are in units of f_frsize and widened before multiplying to avoid 32-bit overflow:
    // 1000 blocks of 4096 give 4096000 bytes. f_bavail is what ordinary users may fill, while
    // f_bfree also includes reserved blocks.
    out.total = std::uint64_t(s.f_blocks) * s.f_frsize;
    out.free = std::uint64_t(s.f_bavail) * s.f_frsize;
    out.unused = std::uint64_t(s.f_bfree) * s.f_frsize;
    out.known = true;
    return out;
}

// The first call creates the notifier, which belongs to the calling thread, so that thread must
// run a Qt event loop for changes to arrive.
CVolumeTable& CVolumeTable::Instance() {
    static CVolumeTable* table = [] {
        auto* t = new CVolumeTable; // lives for the whole run
        t->Reload();
        t->Watch();
        return t;
    }();
    return *table;
}

CVolumeTable::CVolumeTable() = default;

CVolumeTable::~CVolumeTable() {
    if (m_watchFd >= 0)
        ::close(m_watchFd);
}

void CVolumeTable::Reload() {
    QByteArray text;
    // If the table cannot be read, the current volumes stay as they are.
    if (fs::ReadFile(QStringLiteral("/proc/self/mountinfo"), text, 16 << 20) != 0)
        return;
    std::vector<fs::DirEntry> labels;
    fs::ListDir(QStringLiteral("/dev/disk/by-label"), labels);
    Probes probes;
    probes.removable = SysfsRemovable;
    probes.label = [&labels](const MountEntry& m) { return LabelFromByLabel(m, labels); };
    SetVolumes(AssignSlots(SelectVolumes(ParseMountInfo(text), probes), m_volumes));
}

void CVolumeTable::LoadFromText(const QByteArray& mountInfo) {
    SetVolumes(AssignSlots(SelectVolumes(ParseMountInfo(mountInfo)), m_volumes));
}

// Replacing the table invalidates the pointers handed out by InSlot and VolumeOf, so callers must
// not keep them across a reload.
void CVolumeTable::SetVolumes(std::vector<Volume> volumes) {
    if (volumes == m_volumes)
        return;
    // A slot whose volume changed forgets its space.
    for (int s = 0; s < kMaxSlots; ++s) {
        // InSlot still sees the old table here, so this comparison has to run before the new one
        // is moved in.
        const Volume* before = InSlot(s);
        const auto after =
            std::find_if(volumes.begin(), volumes.end(), [s](const Volume& v) { return v.slot == s; });
        const bool same = before && after != volumes.end() && before->mountPoint == after->mountPoint &&
                          before->dev == after->dev;
        if (!same)
            m_space[size_t(s)] = Cached{};
    }
    m_volumes = std::move(volumes);
    emit volumesChanged();
}

void CVolumeTable::Watch() {
    if (m_watchFd >= 0)
        return;
    // This descriptor is only watched; Reload reads the file afresh by its path.
    m_watchFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_watchFd < 0)
        return;
    // The kernel flags the file with POLLPRI|POLLERR whenever the mount table changes.
    m_notifier = new QSocketNotifier(m_watchFd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Reload(); });
}

const Volume* CVolumeTable::InSlot(int slot) const {
    for (const Volume& v : m_volumes)
        if (v.slot == slot)
            return &v;
    return nullptr;
}

// The deepest mount wins: /media/usb/a.txt lies below both "/" and "/media/usb", and the longer
// one is returned. A relative path gives null.
const Volume* CVolumeTable::VolumeOf(const QString& path) const {
    if (!fs::IsAbsolute(path))
        return nullptr;
    const Volume* best = nullptr;
    for (const Volume& v : m_volumes) {
        if (fs::IsSameOrBelow(path, v.mountPoint) && (!best || v.mountPoint.size() > best->mountPoint.size()))
            best = &v;
    }
    return best;
}

QString CVolumeTable::RootOf(const QString& path) const {
    const Volume* v = VolumeOf(path);
    return v ? v->mountPoint : QStringLiteral("/");
}

// Returns at once for volumes that may hang: the caller gets the last known value, and
// spaceChanged follows when a new one arrives.
Space CVolumeTable::SpaceOf(int slot) {
    const Volume* v = InSlot(slot);
    if (!v)
        return {};
    Cached& c = m_space[size_t(slot)];
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A reading stays good for 2000 ms inclusive: one taken at 10000 is still used at 12000 and
    // renewed at 12001.
    const bool stale = c.readAtMs < 0 || now - c.readAtMs > 2000;
    if (!stale)
        return c.space;
    // A file system served by a program (FUSE: sshfs, gvfs, an archive mount) can stop answering
    // as a network one can: neither is asked on the window's thread.
    const bool mayHang = v->IsNetwork() || v->fsType == QLatin1String("fuse") ||
                         v->fsType == QLatin1String("fuseblk") ||
                         v->fsType.startsWith(QLatin1String("fuse."));
    if (!mayHang) {
        c.space = ReadSpace(v->mountPoint);
        c.readAtMs = now;
        return c.space;
    }
    // One pending request per slot keeps repeated calls from piling up threads of work on a server
    // that does not answer.
    if (!c.pending) {
        c.pending = true;
        // Copies are taken because v points into the table, which may be replaced while the
        // request runs.
        const QString mp = v->mountPoint;
        const std::uint64_t dev = v->dev;
        QPointer<CVolumeTable> self(this);
        detached::Run([self, mp, dev, slot] {
            const Space space = ReadSpace(mp);
            detached::PostToUi([self, mp, dev, slot, space] {
                if (!self)
                    return;
                Cached& cached = self->m_space[size_t(slot)];
                // Cleared before the slot is checked, so that a discarded answer does not block
                // later requests.
                cached.pending = false;
                const Volume* now = self->InSlot(slot);
                if (!now || now->mountPoint != mp || now->dev != dev)
                    return; // the slot changed meanwhile: the answer is for another volume
                cached.space = space;
                // Stamped on arrival, not at the request, so a slow answer is not stale at once.
                // It is set before the signal, so a handler that calls SpaceOf gets this value
                // instead of starting another request.
                cached.readAtMs = QDateTime::currentMSecsSinceEpoch();
                emit self->spaceChanged(slot);
            });
        });
    }
    return c.space;
}

} // namespace vol
