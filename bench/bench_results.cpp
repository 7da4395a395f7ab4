// The search results with 100,000 rows: inserting the worker's batches, sorting by each column in
// both directions, and the refresh that drops rows of vanished items (a real folder of 100,000
// files, made under $BENCH_DATA or /tmp).
//   bench_results [--benchmark_filter=...]
#include "platform/Fs.h"
#include "search/CSearchResultModel.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Times a CSearchResultModel being filled, sorted and refreshed. Fill() feeds the model in all
// three cases, inside the timed loop for inserting and before it for the others. Inserting and
// sorting use the invented hits from Hits(), whose paths need not exist, while refreshing needs
// rows that name real files and so builds its own from Folder().
constexpr int kRows = 100000;
constexpr int kBatch = 256;

const char* const kWords[] = {"보고서", "사진", "회의록", "여행", "가족", "음악", "Report", "photo"};
const char* const kExts[] = {"txt", "jpg", "png", "pdf", "docx", "mp3", "zip", ""};

// 100,000 hits in 1,000 folders, names and sizes at random, one in twenty a folder.
std::vector<SearchHit> Hits() {
    // Built once from a fixed seed, so each run gets the same rows. Callers receive a copy, which
    // BM_InsertBatches takes before its timed loop.
    static const std::vector<SearchHit> hits = [] {
        std::vector<SearchHit> out;
        out.reserve(kRows);
        QRandomGenerator rng(7);
        for (int i = 0; i < kRows; ++i) {
            SearchHit h;
            // The folder follows from i alone: i = 1234 gives number 1 and word 1234 % 8 = 2. With
            // 100 numbers and 8 words that makes 800 distinct folders.
            h.folder =
                QStringLiteral("/data/archive/%1/%2").arg(i / 1000).arg(QString::fromUtf8(kWords[i % 8]));
            // The empty entry of kExts drops the dot as well, so about one name in eight has no
            // extension.
            const char* ext = kExts[rng.bounded(8)];
            h.name = QStringLiteral("%1 %2%3%4")
                         .arg(QString::fromUtf8(kWords[rng.bounded(8)]))
                         .arg(rng.bounded(100000))
                         .arg(*ext ? QStringLiteral(".") : QString())
                         .arg(QLatin1String(ext));
            h.st.kind = rng.bounded(20) == 0 ? fs::Kind::Dir : fs::Kind::File;
            h.st.size = rng.bounded(50000000);
            h.st.mtime = FileTime{1600000000 + rng.bounded(100000000), 0};
            out.push_back(h);
        }
        return out;
    }();
    return hits;
}

void Fill(CSearchResultModel& model, const std::vector<SearchHit>& hits) {
    // 100,000 hits make 391 batches: 390 full ones and a last one of 160, which min() cuts off at
    // the end of the vector.
    for (size_t i = 0; i < hits.size(); i += kBatch)
        model.AddHits(
            std::vector<SearchHit>(hits.begin() + i, hits.begin() + std::min(hits.size(), i + kBatch)));
}

void BM_InsertBatches(benchmark::State& state) {
    const std::vector<SearchHit> hits = Hits();
    for (auto _ : state) {
        CSearchResultModel model;
        model.SetFollowChanges(false);
        Fill(model, hits);
        benchmark::DoNotOptimize(model.Count());
    }
}
BENCHMARK(BM_InsertBatches)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
    CSearchResultModel model;
    model.SetFollowChanges(false);
    Fill(model, Hits());
    const int column = int(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        // The same model is sorted on each pass, so from the second pass on the rows come in
        // already ordered the opposite way.
        model.Sort(column, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_Sort)->DenseRange(0, resultcol::Count - 1)->Unit(benchmark::kMillisecond);

QString Folder() {
    static const QString folder = [] {
        const QString base = qEnvironmentVariableIsEmpty("BENCH_DATA") ? QStringLiteral("/tmp")
                                                                       : qEnvironmentVariable("BENCH_DATA");
        const QString dir = base + QStringLiteral("/bench_results_100k");
        if (fs::Exists(dir + QStringLiteral("/.complete")))
            return dir;
        fs::MakeDirs(dir);
        for (int i = 0; i < kRows; ++i)
            fs::CreateFileExclusive(dir + QStringLiteral("/hit%1.txt").arg(i));
        // Created last, so that its presence means the loop above ran to its end.
        fs::CreateFileExclusive(dir + QStringLiteral("/.complete"));
        return dir;
    }();
    return folder;
}

void BM_Refresh(benchmark::State& state) {
    const QString dir = Folder();
    std::vector<SearchHit> hits;
    for (int i = 0; i < kRows; ++i) {
        SearchHit h;
        h.folder = dir;
        // Must match the names Folder() creates, or the rows would stand for files that do not
        // exist.
        h.name = QStringLiteral("hit%1.txt").arg(i);
        h.st.kind = fs::Kind::File;
        hits.push_back(h);
    }
    CSearchResultModel model;
    model.SetFollowChanges(false);
    Fill(model, hits);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.Refresh());
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
