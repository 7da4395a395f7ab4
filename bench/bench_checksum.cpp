// Throughput of the checksum code over a buffer already in memory (no file reading): CRC-32 by
// carry-less folding and by the slicing table, and MD5. Sizes from a 4 KiB file to a 1 MiB block.
#include "checksum/CCrc32.h"
#include "checksum/CMd5.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const std::vector<unsigned char>& Buffer() {
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(std::size_t(1) << 20);
        std::mt19937 gen(42);
        for (auto& b : d)
            b = static_cast<unsigned char>(gen());
        return d;
    }();
    return data;
}

void BM_Crc32Clmul(benchmark::State& state) {
    if (!CCrc32::HasClmul()) {
        state.SkipWithError("no carry-less multiplication on this processor");
        return;
    }
    const auto& data = Buffer();
    const std::size_t n = std::size_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CCrc32::UpdateClmul(0xFFFFFFFFu, data.data(), n));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

void BM_Crc32Table(benchmark::State& state) {
    const auto& data = Buffer();
    const std::size_t n = std::size_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CCrc32::UpdateTable(0xFFFFFFFFu, data.data(), n));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

void BM_Md5(benchmark::State& state) {
    const auto& data = Buffer();
    const std::size_t n = std::size_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CMd5::Compute(data.data(), n));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

} // namespace

BENCHMARK(BM_Crc32Clmul)->Arg(4096)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_Crc32Table)->Arg(4096)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_Md5)->Arg(4096)->Arg(64 << 10)->Arg(1 << 20);

BENCHMARK_MAIN();
