// Loading settings files of 1,000 to 50,000 keys (a long filter or link list) and looking every key
// up again: both must grow in step with the number of keys.
//   bench_ini [--benchmark_filter=...]   (files made under $BENCH_DATA or /tmp)
#include "settings/CIniFile.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

QString Base() {
    return qEnvironmentVariableIsEmpty("BENCH_DATA") ? QStringLiteral("/tmp")
                                                     : qEnvironmentVariable("BENCH_DATA");
}

// keys keys in sections of 1,000.
QString FileWith(int keys) {
    const QString path = QStringLiteral("%1/bench_ini_%2.ini").arg(Base()).arg(keys);
    if (QFile::exists(path))
        return path;
    CIniFile ini(path);
    for (int i = 0; i < keys; ++i)
        ini.SetString(QStringLiteral("Section%1").arg(i / 1000), QStringLiteral("Key Number %1").arg(i),
                      QStringLiteral("C:\\Some\\Folder\\%1;*.txt;*.doc").arg(i));
    ini.Save();
    return path;
}

void BM_Load(benchmark::State& state) {
    const QString path = FileWith(int(state.range(0)));
    for (auto _ : state) {
        CIniFile ini(path);
        benchmark::DoNotOptimize(ini.Load());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_LoadOneSection(benchmark::State& state) {
    // Every key in one section, the worst case for a per-section key search.
    const int keys = int(state.range(0));
    const QString path = QStringLiteral("%1/bench_ini_one_%2.ini").arg(Base()).arg(keys);
    if (!QFile::exists(path)) {
        CIniFile ini(path);
        for (int i = 0; i < keys; ++i)
            ini.SetInt(QStringLiteral("Filters"), QStringLiteral("Filter %1").arg(i), i);
        ini.Save();
    }
    for (auto _ : state) {
        CIniFile ini(path);
        benchmark::DoNotOptimize(ini.Load());
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_LoadOneSection)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_LookUpEveryKey(benchmark::State& state) {
    const int keys = int(state.range(0));
    CIniFile ini(FileWith(keys));
    ini.Load();
    for (auto _ : state) {
        for (int i = 0; i < keys; ++i)
            benchmark::DoNotOptimize(ini.GetString(QStringLiteral("section%1").arg(i / 1000),
                                                   QStringLiteral("KEY NUMBER %1").arg(i)));
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_LookUpEveryKey)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
