// Listing and sorting 100,000 rows in the file list's model: listing a generated folder through
// the list engine, building name keys, and sorting by name, size and date in both directions.
//   bench_listing [--benchmark_filter=...]   (folder made under $BENCH_DATA or /tmp)
#include "filelist/CExplorerCtrl.h"
#include "filelist/NameSortKey.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Points a CExplorerCtrl at one generated folder and times either the listing itself or later work
// on the rows in its model. Folder() builds the folder on first use, outside the timed loops, and
// later cases and runs reuse it; the name-key case works on strings in memory and needs no folder.
// main() sets the listing wait before any case runs, because the sort and cell cases use the model
// as soon as Navigate() returns.
constexpr int kRows = 100000;

QString Folder() {
    static const QString folder = [] {
        const QString base = qEnvironmentVariableIsEmpty("BENCH_DATA") ? QStringLiteral("/tmp")
                                                                       : qEnvironmentVariable("BENCH_DATA");
        const QString dir = base + QStringLiteral("/bench_listing_100k");
        // The marker is created after the last file, so a folder left by an interrupted run has
        // none and goes through the loop below again.
        if (fs::Exists(dir + QStringLiteral("/.complete")))
            return dir;
        fs::MakeDirs(dir);
        static const char* const words[] = {"보고서", "사진", "회의록", "여행",
                                            "가족",   "음악", "계약서", "견적서"};
        static const char* const exts[] = {"txt", "jpg", "png", "pdf", "docx", "mp3", "zip", "hwp"};
        QRandomGenerator rng(42);
        for (int i = 0; i < kRows; ++i) {
            // The zero-padded index keeps names unique whatever word and extension are drawn: i =
            // 7 gives 00007, and the largest, 99999, still fits five digits.
            const QString name = QStringLiteral("%1 %2.%3")
                                     .arg(QString::fromUtf8(words[rng.bounded(8)]))
                                     .arg(i, 5, 10, QLatin1Char('0'))
                                     .arg(QLatin1String(exts[rng.bounded(8)]));
            // With O_EXCL a name that already exists fails to open and is skipped, so only new
            // files get a size. ftruncate sets it, below 50,000,000 bytes, without writing data.
            const int fd = fs::Open(fs::Join(dir, name), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                (void)::ftruncate(fd, rng.bounded(50000000));
                ::close(fd);
            }
        }
        fs::CreateFileExclusive(dir + QStringLiteral("/.complete"));
        return dir;
    }();
    return folder;
}

void BM_ListFolder(benchmark::State& state) {
    const QString dir = Folder();
    for (auto _ : state) {
        CExplorerCtrl list;
        list.SetSortAfterFill(false);
        benchmark::DoNotOptimize(list.Navigate(ns::ItemIdList::FromPath(dir)));
        state.counters["rows"] = list.Model()->Count();
    }
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
    const int column = int(state.range(0));
    const bool ascending = state.range(1) != 0;
    const QString dir = Folder();
    for (auto _ : state) {
        // Each pass needs rows that were never sorted, so building, filling and destroying the
        // control happen while the clock is paused and only Sort() is timed.
        state.PauseTiming();
        auto list = std::make_unique<CExplorerCtrl>();
        list->SetSortAfterFill(false);
        list->Navigate(ns::ItemIdList::FromPath(dir)); // fresh rows: keys and ranks not built yet
        state.ResumeTiming();
        list->Model()->Sort(column, ascending);
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Sort)
    ->ArgsProduct({{0, 1, 3}, {1, 0}})
    ->ArgNames({"column", "ascending"})
    ->Unit(benchmark::kMillisecond);

void BM_SortAgain(benchmark::State& state) {
    // A second sort of the same rows (keys and name ranks already known).
    const QString dir = Folder();
    CExplorerCtrl list;
    list.SetSortAfterFill(false);
    list.Navigate(ns::ItemIdList::FromPath(dir));
    list.Model()->Sort(0, true);
    // The untimed sort above was ascending, so starting with descending makes the column 0 case
    // reverse the rows on each pass instead of sorting rows already in order.
    bool ascending = false;
    for (auto _ : state) {
        list.Model()->Sort(int(state.range(0)), ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortAgain)->Arg(0)->Arg(1)->Arg(3)->ArgName("column")->Unit(benchmark::kMillisecond);

void BM_NameKeys(benchmark::State& state) {
    std::vector<QString> names;
    for (int i = 0; i < kRows; ++i)
        names.push_back(QStringLiteral("보고서 사진 %1 File.txt").arg(i));
    // One key object serves all names, so constructing it is not part of the time. An iteration
    // covers all 100,000 names.
    namekey::Key key;
    for (auto _ : state)
        for (const QString& n : names) {
            namekey::MakeInto(n, key);
            benchmark::DoNotOptimize(key.data());
        }
}
BENCHMARK(BM_NameKeys)->Unit(benchmark::kMillisecond);

void BM_CellTexts(benchmark::State& state) {
    // data() for every cell of the detail view: what painting and export ask for.
    const QString dir = Folder();
    CExplorerCtrl list;
    list.Navigate(ns::ItemIdList::FromPath(dir));
    const CFileListModel* m = list.Model();
    for (auto _ : state)
        for (int r = 0; r < m->Count(); ++r)
            for (int c = 0; c < 5; ++c)
                benchmark::DoNotOptimize(m->data(m->index(r, c)));
    // Rows times five cells, 500,000 for 100,000 rows; the 5 must match the column loop above or
    // the reported rate is wrong.
    state.SetItemsProcessed(state.iterations() * m->Count() * 5);
}
BENCHMARK(BM_CellTexts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Each case measures a whole listing.
    CExplorerCtrl::SetListingWait({std::chrono::milliseconds(0), true});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
