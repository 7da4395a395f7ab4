#pragma once

#include "ChecksumTypes.h"

#include <QString>

#include <memory>
#include <stop_token>

namespace checksum {

// Computes the CRC-32 or MD5 of one file. Files are read in large blocks with the kernel told
// that access is sequential; only regular files are read (a FIFO or a device would block or never
// end). The stop token is checked before every block, so even a huge file stops at once.
// One hasher owns one read buffer and is used by one thread at a time.
class CFileHasher {
public:
    // 1 MiB: large enough that the per-call cost of read(2) vanishes, small enough to stay in L2/L3
    // while the checksum consumes it.
    static constexpr std::size_t kBlockSize = std::size_t(1) << 20;

    CFileHasher();
    ~CFileHasher();
    CFileHasher(const CFileHasher&) = delete;
    CFileHasher& operator=(const CFileHasher&) = delete;

    FileDigest Hash(const QString& path, ChecksumType type, const std::stop_token& stop = {});

    static QByteArray CrcHex(std::uint32_t crc, bool upper = false); // "%08x" / "%08X"

private:
    std::unique_ptr<unsigned char[]> m_buffer;
};

} // namespace checksum
