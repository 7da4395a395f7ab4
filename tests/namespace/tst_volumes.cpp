// Volumes: mountinfo parsing, which mounts are drives, their types and texts, slots that stay
// put, and the drive of a path.
#include "platform/Fs.h"
#include "platform/Volumes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace vol;

// Checks the mount-table code twice over: most tests feed it mountinfo text from a fixture file,
// and two ask the live system. The text tests follow one pipeline to different depths:
// ParseMountInfo makes entries, SelectVolumes keeps the drives among them, AssignSlots numbers
// those, and CVolumeTable answers questions by path or slot and signals changes. Qt Test runs the
// private slots in the order they are declared, so that order matters for the test that changes
// the mount namespace.
class TestVolumes : public QObject {
    Q_OBJECT
private slots:
    void watcherSeesMount(); // first: it needs a process without other threads
    void parseFixture();
    void selection_data();
    void selection();
    void slotsStayPut();
    void volumeOfPath();
    void texts();
    void realTableHasRoot();

private:
    static QByteArray Fixture();
};

// An unreadable file gives empty bytes, so a missing fixture shows up as a wrong count in
// parseFixture and not as an error here.
QByteArray TestVolumes::Fixture() {
    QFile f(QStringLiteral(ORVANE_TEST_DATA "/namespace/mountinfo.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestVolumes::watcherSeesMount() {
    // A private mount namespace, so nothing outside this process sees the mount.
    if (::geteuid() != 0)
        QSKIP("mounting needs root (CI runs as root)");
    // unshare moves only the calling thread into the new namespace, hence the need for a process
    // without other threads. Making "/" private recursively matters too: on a system whose root
    // mount is shared, the tmpfs below would otherwise propagate back to the host.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP("no private mount namespace here");
    CVolumeTable table;
    table.Reload();
    table.Watch();
    // The spy is attached after Reload, so it counts what the watcher reports and not the first
    // load.
    QSignalSpy changed(&table, &CVolumeTable::volumesChanged);
    // "/mnt/x" may well belong to another volume, such as "/". The check only rules out that
    // something is already mounted on /mnt itself.
    QVERIFY(!table.VolumeOf(QStringLiteral("/mnt/x")) ||
            table.VolumeOf(QStringLiteral("/mnt/x"))->mountPoint != QLatin1String("/mnt"));
    QCOMPARE(::mount("orvane-test", "/mnt", "tmpfs", 0, "size=1m"), 0);
    QTRY_VERIFY(changed.count() > 0);
    const Volume* ram = table.VolumeOf(QStringLiteral("/mnt/x"));
    QVERIFY(ram);
    QCOMPARE(ram->mountPoint, QStringLiteral("/mnt"));
    QCOMPARE(int(ram->type), int(RamDisk));
    // Slot 0 belongs to "/", so any other mount has to get a higher number.
    QVERIFY(ram->slot > 0);
    // Without this the signal from mounting would satisfy the wait for the unmount.
    changed.clear();
    QCOMPARE(::umount("/mnt"), 0);
    QTRY_VERIFY(changed.count() > 0);
    QVERIFY(!table.VolumeOf(QStringLiteral("/mnt/x")) ||
            table.VolumeOf(QStringLiteral("/mnt/x"))->mountPoint != QLatin1String("/mnt"));
}

void TestVolumes::parseFixture() {
    const auto mounts = ParseMountInfo(Fixture());
    QCOMPARE(int(mounts.size()), 16); // the garbage line is skipped
    // The entries are addressed by their position in mountinfo.txt, here and for index 4 below. A
    // line added to the fixture above them shifts both, and changes the count.
    const MountEntry& usb = mounts[10];
    QCOMPARE(usb.mountPoint, QStringLiteral("/media/user/USB Stick")); // \040 undone
    QCOMPARE(usb.fsType, QStringLiteral("vfat"));
    QCOMPARE(usb.source, QStringLiteral("/dev/sdb1"));
    QCOMPARE(usb.major, 8u);
    QCOMPARE(usb.minor, 17u);
    // Optional fields ("shared:1") before the separator do not shift the rest.
    QCOMPARE(mounts[4].fsType, QStringLiteral("ext4"));
    QCOMPARE(mounts[4].source, QStringLiteral("/dev/sda1"));
}

void TestVolumes::selection_data() {
    QTest::addColumn<QString>("mountPoint");
    QTest::addColumn<int>("type"); // -1: not a volume
    // A row with -1 asks only that the mount point is absent from the result, so its line has to
    // stay in the fixture for the row to test anything.
    QTest::newRow("root") << "/" << int(Fixed);
    QTest::newRow("home partition") << "/home" << int(Fixed);
    QTest::newRow("boot dropped") << "/boot" << -1;
    QTest::newRow("bind mount of a shown device dropped") << "/srv/data" << -1;
    QTest::newRow("snap dropped") << "/snap/core/123" << -1;
    QTest::newRow("proc dropped") << "/proc" << -1;
    QTest::newRow("shm dropped") << "/dev/shm" << -1;
    QTest::newRow("runtime tmpfs dropped") << "/run/user/1000" << -1;
    QTest::newRow("overlay dropped") << "/var/lib/docker/overlay2/x/merged" << -1;
    QTest::newRow("cifs is network") << "/mnt/nas" << int(Network);
    QTest::newRow("sshfs is network") << "/home/user/remote" << int(Network);
    QTest::newRow("usb under /media") << "/media/user/USB Stick" << int(Fixed); // no sysfs probe here
    QTest::newRow("cd") << "/media/user/CDROM" << int(CdRom);
    QTest::newRow("ram disk under /mnt") << "/mnt/ram" << int(RamDisk);
}

void TestVolumes::selection() {
    QFETCH(QString, mountPoint);
    QFETCH(int, type);
    const auto volumes = SelectVolumes(ParseMountInfo(Fixture()));
    const auto it = std::find_if(volumes.begin(), volumes.end(),
                                 [&](const Volume& v) { return v.mountPoint == mountPoint; });
    if (type < 0) {
        QVERIFY(it == volumes.end());
    } else {
        QVERIFY(it != volumes.end());
        QCOMPARE(int(it->type), type);
    }
    // The removable probe turns a block device into a removable drive.
    Probes probes;
    // Without a probe the stick at /dev/sdb1 counts as Fixed, as its row above says. With this
    // one, the same entry must come out as Removable.
    probes.removable = [](const MountEntry& m) { return m.source == QLatin1String("/dev/sdb1"); };
    const auto probed = SelectVolumes(ParseMountInfo(Fixture()), probes);
    const auto usb = std::find_if(probed.begin(), probed.end(),
                                  [](const Volume& v) { return v.source == QLatin1String("/dev/sdb1"); });
    QVERIFY(usb != probed.end());
    QCOMPARE(int(usb->type), int(Removable));
}

void TestVolumes::slotsStayPut() {
    // With no earlier assignment to honour, slots run from 0 without gaps.
    const auto all = AssignSlots(SelectVolumes(ParseMountInfo(Fixture())), {});
    QCOMPARE(all.front().mountPoint, QStringLiteral("/"));
    QCOMPARE(all.front().slot, 0);
    for (size_t i = 1; i < all.size(); ++i) {
        QCOMPARE(all[i].slot, int(i));
        if (i > 1)
            QVERIFY(all[i - 1].mountPoint < all[i].mountPoint); // by mount path after "/"
    }
    // Unmount one in the middle: the others keep their slots; a new mount takes the free slot.
    std::vector<Volume> fewer = SelectVolumes(ParseMountInfo(Fixture()));
    fewer.erase(std::remove_if(fewer.begin(), fewer.end(),
                               [](const Volume& v) { return v.mountPoint == QLatin1String("/home"); }),
                fewer.end());
    const auto after = AssignSlots(fewer, all);
    for (const Volume& v : after) {
        const auto before = std::find_if(all.begin(), all.end(),
                                         [&](const Volume& o) { return o.mountPoint == v.mountPoint; });
        QCOMPARE(v.slot, before->slot);
    }
    const int freed = std::find_if(all.begin(), all.end(), [](const Volume& v) {
                          return v.mountPoint == QLatin1String("/home");
                      })->slot;
    Volume added;
    added.mountPoint = QStringLiteral("/media/user/NEW");
    added.dev = 99;
    std::vector<Volume> more = fewer;
    more.push_back(added);
    // The earlier list passed here no longer holds /home, so its slot is a gap in the numbers. The
    // new volume must fill that gap and not go on the end.
    const auto withNew = AssignSlots(more, after);
    const auto newOne =
        std::find_if(withNew.begin(), withNew.end(), [](const Volume& v) { return v.dev == 99; });
    QCOMPARE(newOne->slot, freed);
}

void TestVolumes::volumeOfPath() {
    CVolumeTable table;
    QSignalSpy changed(&table, &CVolumeTable::volumesChanged);
    table.LoadFromText(Fixture());
    QCOMPARE(changed.count(), 1);
    table.LoadFromText(Fixture());
    QCOMPARE(changed.count(), 1); // nothing changed, no signal
    QCOMPARE(table.VolumeOf(QStringLiteral("/home/user/x.txt"))->mountPoint, QStringLiteral("/home"));
    // The path lies under "/", "/home" and "/home/user/remote"; the longest mount point wins.
    QCOMPARE(table.VolumeOf(QStringLiteral("/home/user/remote/a"))->mountPoint,
             QStringLiteral("/home/user/remote"));
    QCOMPARE(table.VolumeOf(QStringLiteral("/homer"))->mountPoint, QStringLiteral("/")); // component-wise
    QCOMPARE(table.RootOf(QStringLiteral("/media/user/USB Stick/photos")),
             QStringLiteral("/media/user/USB Stick"));
    QVERIFY(!table.VolumeOf(QStringLiteral("relative/path")));
    // A network volume never answers its space on the calling thread: the first ask is unknown.
    const Volume* nas = table.VolumeOf(QStringLiteral("/mnt/nas"));
    QVERIFY(nas && nas->IsNetwork());
    QVERIFY(!table.SpaceOf(nas->slot).known);
}

void TestVolumes::texts() {
    Volume v;
    v.mountPoint = QStringLiteral("/media/user/USB Stick");
    QCOMPARE(v.ShortText(), QStringLiteral("USB Stick"));
    QCOMPARE(v.LongText(), QStringLiteral("USB Stick (/media/user/USB Stick)"));
    v.label = QStringLiteral("사진");
    QCOMPARE(v.LongText(), QStringLiteral("사진 (/media/user/USB Stick)"));
    // The label is still set at this point, yet the short text is the path. The root has no last
    // component to show, so it stands for itself.
    v.mountPoint = QStringLiteral("/");
    QCOMPARE(v.ShortText(), QStringLiteral("/"));
}

void TestVolumes::realTableHasRoot() {
    CVolumeTable table;
    table.Reload();
    QVERIFY(!table.Volumes().empty());
    QCOMPARE(table.InSlot(0)->mountPoint, QStringLiteral("/"));
    // Root is asked once and must answer at once, unlike the network volume in volumeOfPath.
    const Space s = table.SpaceOf(0);
    QVERIFY(s.known && s.total > 0);
}

QTEST_GUILESS_MAIN(TestVolumes)
#include "tst_volumes.moc"
