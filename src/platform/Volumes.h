#pragma once

#include <algorithm>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

// Drives are volumes: the mounted file systems a user cares about, read from
// /proc/self/mountinfo. Linux has no drive letters, so each volume gets a slot 0-25 that stands
// wherever a letter was encoded (row kinds 100+slot, command ids, the drive box); "/" takes
// slot 0, the others follow by mount path, and a volume keeps its slot while it stays mounted.
namespace vol {

// Windows drive type numbers, kept because the file list and the drive bar rely on them.
enum DriveType : int { Unknown = 0, Removable = 2, Fixed = 3, Network = 4, CdRom = 5, RamDisk = 6 };
constexpr int kMaxSlots = 26;

// One line of /proc/self/mountinfo.
struct MountEntry {
    int mountId = 0;
    int parentId = 0;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    QString root;       // the folder of the file system mounted here ("/" unless a bind mount)
    QString mountPoint; // octal escapes (\040 ...) undone, decoded losslessly
    QString options;
    QString fsType;
    QString source;
    bool operator==(const MountEntry&) const = default;
};

// Parses the text of /proc/self/mountinfo. Malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(const QByteArray& text);

struct Volume {
    int slot = -1;
    QString mountPoint;
    QString fsType;
    QString source; // the device or the remote location
    QString label;  // file system label, "" when it has none
    DriveType type = Fixed;
    std::uint64_t dev = 0; // makedev(major, minor): "same drive" means the same device
    bool readOnly = false;

    // The last component of the mount point ("/" for the root).
    QString ShortText() const;
    // "label (mount point)", the label being the file system label or else the short text.
    QString LongText() const;
    bool IsNetwork() const { return type == Network; }
    bool operator==(const Volume&) const = default;
};

// The drive type of a mount: network (nfs*, cifs, smb3, smbfs, fuse.sshfs, 9p), CD (iso9660, udf,
// /dev/sr*), RAM disk (tmpfs, ramfs), removable (when the probe says so), otherwise fixed.
DriveType TypeOf(const QString& fsType, const QString& source, bool removable);
bool IsNetworkFsType(const QString& fsType);

// Chooses the volumes among the mounts (pure): "/" always; real block file systems, network
// file systems and every mount under /media, /run/media and /mnt; never pseudo file systems,
// /boot, snaps, or bind mounts of a device already shown. Slots are not assigned here.
// removable(entry) and label(entry) are probes (sysfs and /dev/disk/by-label on the real system).
struct Probes {
    std::function<bool(const MountEntry&)> removable;
    std::function<QString(const MountEntry&)> label;
};
std::vector<Volume> SelectVolumes(const std::vector<MountEntry>& mounts, const Probes& probes = {});

// Gives each volume a slot: volumes found in 'previous' (by mount point and device) keep theirs;
// the others take the lowest free slots, "/" first and then by mount path. Volumes beyond 26 are
// dropped. Returns the volumes ordered by slot.
std::vector<Volume> AssignSlots(std::vector<Volume> volumes, const std::vector<Volume>& previous);

struct Space {
    std::uint64_t total = 0;
    std::uint64_t free = 0; // available to us (f_bavail)
    bool known = false;
    std::uint64_t unused = 0; // not in use at all (f_bfree): also what is kept for the superuser
    // In use by files: total less what is not in use (never less than what is available to us).
    std::uint64_t Used() const { return total - std::min(total, std::max(unused, free)); }
};

// The table of the volumes of this run, with free/total space cached per volume. UI thread;
// the space of a network volume is read on a pool thread and reported by spaceChanged, so a hung
// server never blocks the window. Changes of the mount table are noticed by polling
// /proc/self/mountinfo for POLLPRI (Watch()).
class CVolumeTable : public QObject {
    Q_OBJECT
public:
    static CVolumeTable& Instance();
    CVolumeTable();
    ~CVolumeTable() override;

    // Reads the mount table again; emits volumesChanged when the volumes changed.
    void Reload();
    // Replaces the mount table with one given as text (tests; the probes see nothing).
    void LoadFromText(const QByteArray& mountInfo);
    // Starts watching the mount table (once).
    void Watch();

    const std::vector<Volume>& Volumes() const { return m_volumes; }
    const Volume* InSlot(int slot) const;
    // The volume holding path: the longest mount point that contains it. nullptr for an empty or
    // relative path.
    const Volume* VolumeOf(const QString& path) const;
    // The mount point containing path ("the root" of a folder); "/" when nothing else matches.
    QString RootOf(const QString& path) const;

    // Free and total space of a slot. Local volumes are read when the cached answer is older
    // than two seconds; network volumes only ever return the cache and refresh it in the
    // background (spaceChanged follows).
    Space SpaceOf(int slot);

signals:
    void volumesChanged();
    void spaceChanged(int slot);

private:
    void SetVolumes(std::vector<Volume> volumes);
    struct Cached {
        Space space;
        qint64 readAtMs = -1;
        bool pending = false;
    };
    std::vector<Volume> m_volumes;
    std::array<Cached, kMaxSlots> m_space{};
    int m_watchFd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

// statvfs of a mount point (any thread).
Space ReadSpace(const QString& mountPoint);

} // namespace vol
