#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <QByteArray>

// MD5 message digest (RFC 1321), written for throughput: the 64 steps of a block are unrolled and
// the state stays in registers across the blocks of one call. An object is one running digest and
// belongs to the thread that feeds it.
class CMd5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    void Update(const void* data, std::size_t size);
    Digest Final(); // the object must be Reset() before it is fed again
    void Reset();

    static Digest Compute(const void* data, std::size_t size);
    // 32 hexadecimal digits, lowercase unless upper is set.
    static QByteArray Hex(const Digest& digest, bool upper = false);

private:
    static void Blocks(std::uint32_t state[4], const unsigned char* data, std::size_t count);

    std::uint32_t m_state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    std::uint64_t m_length = 0; // bytes fed so far
    unsigned char m_buffer[64] = {};
    std::size_t m_buffered = 0;
};
