// WildcardMatch throughput: typical select-by-name patterns, a list of names like a large folder,
// and the patterns that make naive recursive matchers explode.
#include "search/WildcardMatch.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Extensions repeat every six names, so index 1 gives file_1_report.jpg and index 2 gives
// file_2_report.JPG.
QStringList FolderNames() {
    QStringList names;
    const char* const exts[] = {"txt", "jpg", "JPG", "cpp", "h", "tar.gz"};
    for (int i = 0; i < 10000; ++i)
        names.append(QStringLiteral("file_%1_report.%2").arg(i).arg(QLatin1String(exts[i % 6])));
    return names;
}

// WildcardMatch returns 0 for a match, hence the comparison when counting hits. The names are
// built before the loop and stay out of the timing.
void BM_FolderPattern(benchmark::State& state, const char* pattern) {
    const QStringList names = FolderNames();
    const QString p = QString::fromLatin1(pattern);
    for (auto _ : state) {
        int hits = 0;
        for (const QString& n : names)
            hits += WildcardMatch(p, n, WILDCARD_CASEFOLD | WILDCARD_LEADING_PERIOD) == 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK_CAPTURE(BM_FolderPattern, star_ext, "*.jpg");
BENCHMARK_CAPTURE(BM_FolderPattern, contains, "*report*");
// A single character between the underscores fits only indexes 0 to 9, so most names are rejected
// early.
BENCHMARK_CAPTURE(BM_FolderPattern, question, "file_?_*");
BENCHMARK_CAPTURE(BM_FolderPattern, exact, "file_9999_report.txt");

// The name holds only the letter a, so the final b can never match, and a backtracking matcher
// would try every placement of the five a's before giving up.
void BM_Pathological(benchmark::State& state) {
    const QString name(int(state.range(0)), u'a');
    const QString pattern = QStringLiteral("*a*a*a*a*a*b");
    for (auto _ : state)
        benchmark::DoNotOptimize(WildcardMatch(pattern, name, WILDCARD_CASEFOLD));
    // Complexity() fits the growth curve against this length.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Pathological)->RangeMultiplier(4)->Range(64, 16384)->Complexity();

} // namespace

BENCHMARK_MAIN();
