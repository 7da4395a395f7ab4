// The navigation hot paths: reading a mount table of 200 mounts into drives, the status bar's drive
// text for a folder (statvfs included), resolving a typed 10-level path (one stat per level when
// typed as it is; a folder of 100,000 entries listed only when a name differs in case), and
// loading a full link file.
//   bench_navigation [--benchmark_filter=...]   (data made under $BENCH_DATA or /tmp)
#include "navigation/AddressInput.h"
#include "navigation/DriveTexts.h"
#include "navigation/LinkItems.h"
#include "platform/Fs.h"
#include "platform/Volumes.h"

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

QString Base() {
    return qEnvironmentVariableIsEmpty("BENCH_DATA") ? QStringLiteral("/tmp")
                                                     : qEnvironmentVariable("BENCH_DATA");
}

QByteArray MountTable(int mounts) {
    QByteArray text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    for (int i = 0; i < mounts; ++i)
        text += QByteArray::number(100 + i) + " 22 0:" + QByteArray::number(40 + i) + " / /media/user/disk" +
                QByteArray::number(i) + " rw,nosuid shared:" + QByteArray::number(i + 2) + " - " +
                (i % 3 == 0 ? "tmpfs tmpfs" : "ext4 /dev/sdb" + QByteArray::number(i)) + " rw\n";
    return text;
}

void BM_MountTableToDrives(benchmark::State& state) {
    const QByteArray text = MountTable(int(state.range(0)));
    for (auto _ : state) {
        auto volumes = vol::AssignSlots(vol::SelectVolumes(vol::ParseMountInfo(text)), {});
        benchmark::DoNotOptimize(volumes);
    }
}
BENCHMARK(BM_MountTableToDrives)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_StatusText(benchmark::State& state) {
    vol::Volume v;
    v.slot = 0;
    v.mountPoint = QStringLiteral("/");
    for (auto _ : state) {
        const vol::Space space = vol::ReadSpace(v.mountPoint);
        benchmark::DoNotOptimize(drivetext::StatusFor(&v, space));
    }
}
BENCHMARK(BM_StatusText)->Unit(benchmark::kMicrosecond);

// base/l1/.../l9 with 100,000 empty files beside l9 in l8.
QString DeepTree() {
    QString path = Base() + QStringLiteral("/bench_nav_deep");
    const QString marker = path + QStringLiteral("/.done");
    QString deep = path;
    for (int i = 1; i <= 9; ++i)
        deep += QStringLiteral("/l%1").arg(i);
    if (fs::Exists(marker))
        return deep;
    fs::MakeDirs(deep);
    const QString crowded = fs::Parent(deep);
    for (int i = 0; i < 100000; ++i)
        fs::CreateFileExclusive(crowded + QStringLiteral("/file%1").arg(i));
    fs::CreateFileExclusive(marker);
    return deep;
}

void BM_ResolveTyped(benchmark::State& state) {
    const QString deep = DeepTree();
    // As typed, or with the last name in other case (the 100,000-entry folder is then listed).
    const QString typed = state.range(0) ? deep.left(deep.size() - 2) + QStringLiteral("L9") : deep;
    address::Context c;
    c.current = ns::ItemIdList::FromPath(QStringLiteral("/"));
    for (auto _ : state)
        benchmark::DoNotOptimize(address::Resolve(typed, c));
}
BENCHMARK(BM_ResolveTyped)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadLinks(benchmark::State& state) {
    const QString path = Base() + QStringLiteral("/bench_nav_links.qvl");
    QList<LinkItem> items;
    for (int i = 0; i < links::kMaxItems; ++i) {
        LinkItem item;
        item.name = QStringLiteral("연결 항목 %1").arg(i);
        item.path = QStringLiteral("/home/user/폴더/%1").arg(i);
        item.hotKey = i % 10;
        items.append(item);
    }
    links::Save(path, items);
    for (auto _ : state) {
        QList<LinkItem> read;
        benchmark::DoNotOptimize(links::Load(path, read));
    }
}
BENCHMARK(BM_LoadLinks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
