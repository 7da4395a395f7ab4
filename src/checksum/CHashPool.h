#pragma once

#include "ChecksumTypes.h"

#include <cstddef>
#include <functional>
#include <stop_token>

namespace checksum {

class CFileHasher;

// Hashes a list of files on two worker threads (the machine's two cores; one when there is a
// single item or a single core) and hands the results back in input order.
//
// Run() blocks the calling thread: work(i, hasher, stop) runs on a worker, each worker with a
// hasher of its own; consume(i, digest) runs on the calling thread for i = 0, 1, 2, ... in order.
// When consume returns false, or the stop token fires, the workers stop reading (the files in
// flight come back as Stopped) and Run returns once they have ended. Items that were never
// started while stopping are delivered as Stopped as well, so consume sees an unbroken sequence
// until it says no.
class CHashPool {
public:
    using Work =
        std::function<FileDigest(std::size_t index, CFileHasher& hasher, const std::stop_token& stop)>;
    using Consume = std::function<bool(std::size_t index, const FileDigest& digest)>;

    static void Run(std::size_t count, const Work& work, const Consume& consume, const std::stop_token& stop,
                    unsigned maxWorkers = 2);
};

} // namespace checksum
