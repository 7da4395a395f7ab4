/*
 * Workers claim item indices from a shared counter and put each digest into the slot of its index,
 * while the calling thread waits for the slots in order and passes them to the consumer. Slots are
 * touched only under the mutex. With one worker everything runs on the calling thread instead.
 */
#include "CHashPool.h"

#include "CFileHasher.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace checksum {

namespace {

FileDigest StoppedDigest() {
    FileDigest d;
    d.status = HashStatus::Stopped;
    return d;
}

} // namespace

void CHashPool::Run(std::size_t count, const Work& work, const Consume& consume, const std::stop_token& stop,
                    unsigned maxWorkers) {
    if (count == 0)
        return;
    std::stop_source own;
    // Joins the caller's token to a private source, so that a refusal by the consumer can stop the
    // workers too, without touching the caller's source.
    std::stop_callback link(stop, [&own] { own.request_stop(); });
    const std::stop_token token = own.get_token();

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // For example, 5 items, a limit of 2 and 8 cores give 2 workers; a limit or core count of 0 is
    // taken as 1.
    const std::size_t workers = std::min<std::size_t>({count, std::max(1u, maxWorkers), cores});
    if (workers <= 1) {
        CFileHasher hasher;
        for (std::size_t i = 0; i < count; ++i) {
            const FileDigest d = token.stop_requested() ? StoppedDigest() : work(i, hasher, token);
            if (!consume(i, d))
                return;
        }
        return;
    }

    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::optional<FileDigest>> results(count);
    std::atomic<std::size_t> next{0};

    auto loop = [&] {
        CFileHasher hasher;
        for (;;) {
            // Relaxed order is enough: the counter only gives out unique indices, and the digests
            // are published through the mutex.
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count)
                return;
            FileDigest d = token.stop_requested() ? StoppedDigest() : work(i, hasher, token);
            {
                std::lock_guard lock(mutex);
                results[i] = std::move(d);
            }
            ready.notify_all();
        }
    };
    // Declared after the mutex, the slots and the counter, so the threads are joined before
    // anything they use is destroyed.
    std::vector<std::jthread> threads;
    threads.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w)
        threads.emplace_back(loop);

    for (std::size_t i = 0; i < count; ++i) {
        FileDigest d;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return results[i].has_value(); });
            d = std::move(*results[i]);
            results[i].reset();
        }
        if (!consume(i, d)) {
            // Without this the join would wait until every remaining file had been hashed in full.
            own.request_stop();
            break;
        }
    }
    // The jthreads join here; with the stop requested they finish the remaining items at once.
}

} // namespace checksum
