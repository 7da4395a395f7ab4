/*
 * Computes MD5 incrementally: input of any size is cut into 64-byte blocks, each block is mixed
 * into four 32-bit state words, and the words are written out as the digest. Whole blocks are
 * hashed straight from the caller's memory, and only the bytes that do not fill a block wait in
 * the object's buffer. Finishing feeds the padding through the same update path, so it changes the
 * state.
 */
#include "CMd5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Reads a little-endian word on any machine: bytes 01 00 00 00 give 1. The copy through memcpy
// allows input at any alignment.
inline std::uint32_t Load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

// The four round functions, in the forms with the fewest operations and the shortest dependency on
// the running value b.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// G in its additive form: (b & d) and (c & ~d) have no bit in common, so they can be added
// separately, and the part without b is added before b is known (one step less on the chain).
#define MD5_STEP_G(a, b, c, d, w, t, s)                                                                      \
    do {                                                                                                     \
        (a) += ((w) + (t)) + ((c) & ~(d));                                                                   \
        (a) += (b) & (d);                                                                                    \
        (a) = std::rotl((a), (s)) + (b);                                                                     \
    } while (0)

// One step: a = b + rotl(a + f(b, c, d) + w + t, s), with all sums wrapping modulo 2^32. Only a is
// written, so the callers rotate the order of the four names from step to step instead of moving
// the values.
#define MD5_STEP(f, a, b, c, d, w, t, s)                                                                     \
    do {                                                                                                     \
        (a) += f((b), (c), (d)) + ((w) + (t));                                                               \
        (a) = std::rotl((a), (s)) + (b);                                                                     \
    } while (0)

} // namespace

// Mixes count consecutive blocks into the state; p must have count * 64 readable bytes. The state
// is loaded once and stored once, whatever the count, and a count of 0 leaves it unchanged.
void CMd5::Blocks(std::uint32_t state[4], const unsigned char* p, std::size_t count) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    while (count--) {
        const std::uint32_t w0 = Load32(p), w1 = Load32(p + 4), w2 = Load32(p + 8), w3 = Load32(p + 12);
        const std::uint32_t w4 = Load32(p + 16), w5 = Load32(p + 20), w6 = Load32(p + 24),
                            w7 = Load32(p + 28);
        const std::uint32_t w8 = Load32(p + 32), w9 = Load32(p + 36), w10 = Load32(p + 40),
                            w11 = Load32(p + 44);
        const std::uint32_t w12 = Load32(p + 48), w13 = Load32(p + 52), w14 = Load32(p + 56),
                            w15 = Load32(p + 60);
        // The state before this block, added back after the 64 steps.
        const std::uint32_t aa = a, bb = b, cc = c, dd = d;

        // Round 1 takes the message words in order. The four shift amounts of a round repeat every
        // four steps, which is also how long the register names take to come back to a, b, c, d.
        MD5_STEP(MD5_F, a, b, c, d, w0, 0xd76aa478u, 7);
        MD5_STEP(MD5_F, d, a, b, c, w1, 0xe8c7b756u, 12);
        MD5_STEP(MD5_F, c, d, a, b, w2, 0x242070dbu, 17);
        MD5_STEP(MD5_F, b, c, d, a, w3, 0xc1bdceeeu, 22);
        MD5_STEP(MD5_F, a, b, c, d, w4, 0xf57c0fafu, 7);
        MD5_STEP(MD5_F, d, a, b, c, w5, 0x4787c62au, 12);
        MD5_STEP(MD5_F, c, d, a, b, w6, 0xa8304613u, 17);
        MD5_STEP(MD5_F, b, c, d, a, w7, 0xfd469501u, 22);
        MD5_STEP(MD5_F, a, b, c, d, w8, 0x698098d8u, 7);
        MD5_STEP(MD5_F, d, a, b, c, w9, 0x8b44f7afu, 12);
        MD5_STEP(MD5_F, c, d, a, b, w10, 0xffff5bb1u, 17);
        MD5_STEP(MD5_F, b, c, d, a, w11, 0x895cd7beu, 22);
        MD5_STEP(MD5_F, a, b, c, d, w12, 0x6b901122u, 7);
        MD5_STEP(MD5_F, d, a, b, c, w13, 0xfd987193u, 12);
        MD5_STEP(MD5_F, c, d, a, b, w14, 0xa679438eu, 17);
        MD5_STEP(MD5_F, b, c, d, a, w15, 0x49b40821u, 22);

        // Round 2 starts at word 1 and advances by 5 modulo 16: 1, 6, 11, 0, and so on. Each word
        // is still used exactly once per round.
        MD5_STEP_G(a, b, c, d, w1, 0xf61e2562u, 5);
        MD5_STEP_G(d, a, b, c, w6, 0xc040b340u, 9);
        MD5_STEP_G(c, d, a, b, w11, 0x265e5a51u, 14);
        MD5_STEP_G(b, c, d, a, w0, 0xe9b6c7aau, 20);
        MD5_STEP_G(a, b, c, d, w5, 0xd62f105du, 5);
        MD5_STEP_G(d, a, b, c, w10, 0x02441453u, 9);
        MD5_STEP_G(c, d, a, b, w15, 0xd8a1e681u, 14);
        MD5_STEP_G(b, c, d, a, w4, 0xe7d3fbc8u, 20);
        MD5_STEP_G(a, b, c, d, w9, 0x21e1cde6u, 5);
        MD5_STEP_G(d, a, b, c, w14, 0xc33707d6u, 9);
        MD5_STEP_G(c, d, a, b, w3, 0xf4d50d87u, 14);
        MD5_STEP_G(b, c, d, a, w8, 0x455a14edu, 20);
        MD5_STEP_G(a, b, c, d, w13, 0xa9e3e905u, 5);
        MD5_STEP_G(d, a, b, c, w2, 0xfcefa3f8u, 9);
        MD5_STEP_G(c, d, a, b, w7, 0x676f02d9u, 14);
        MD5_STEP_G(b, c, d, a, w12, 0x8d2a4c8au, 20);

        // Round 3 starts at word 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
        MD5_STEP(MD5_H, a, b, c, d, w5, 0xfffa3942u, 4);
        MD5_STEP(MD5_H, d, a, b, c, w8, 0x8771f681u, 11);
        MD5_STEP(MD5_H, c, d, a, b, w11, 0x6d9d6122u, 16);
        MD5_STEP(MD5_H, b, c, d, a, w14, 0xfde5380cu, 23);
        MD5_STEP(MD5_H, a, b, c, d, w1, 0xa4beea44u, 4);
        MD5_STEP(MD5_H, d, a, b, c, w4, 0x4bdecfa9u, 11);
        MD5_STEP(MD5_H, c, d, a, b, w7, 0xf6bb4b60u, 16);
        MD5_STEP(MD5_H, b, c, d, a, w10, 0xbebfbc70u, 23);
        MD5_STEP(MD5_H, a, b, c, d, w13, 0x289b7ec6u, 4);
        MD5_STEP(MD5_H, d, a, b, c, w0, 0xeaa127fau, 11);
        MD5_STEP(MD5_H, c, d, a, b, w3, 0xd4ef3085u, 16);
        MD5_STEP(MD5_H, b, c, d, a, w6, 0x04881d05u, 23);
        MD5_STEP(MD5_H, a, b, c, d, w9, 0xd9d4d039u, 4);
        MD5_STEP(MD5_H, d, a, b, c, w12, 0xe6db99e5u, 11);
        MD5_STEP(MD5_H, c, d, a, b, w15, 0x1fa27cf8u, 16);
        MD5_STEP(MD5_H, b, c, d, a, w2, 0xc4ac5665u, 23);

        // Round 4 starts at word 0 and advances by 7 modulo 16: 0, 7, 14, 5, 12.
        MD5_STEP(MD5_I, a, b, c, d, w0, 0xf4292244u, 6);
        MD5_STEP(MD5_I, d, a, b, c, w7, 0x432aff97u, 10);
        MD5_STEP(MD5_I, c, d, a, b, w14, 0xab9423a7u, 15);
        MD5_STEP(MD5_I, b, c, d, a, w5, 0xfc93a039u, 21);
        MD5_STEP(MD5_I, a, b, c, d, w12, 0x655b59c3u, 6);
        MD5_STEP(MD5_I, d, a, b, c, w3, 0x8f0ccc92u, 10);
        MD5_STEP(MD5_I, c, d, a, b, w10, 0xffeff47du, 15);
        MD5_STEP(MD5_I, b, c, d, a, w1, 0x85845dd1u, 21);
        MD5_STEP(MD5_I, a, b, c, d, w8, 0x6fa87e4fu, 6);
        MD5_STEP(MD5_I, d, a, b, c, w15, 0xfe2ce6e0u, 10);
        MD5_STEP(MD5_I, c, d, a, b, w6, 0xa3014314u, 15);
        MD5_STEP(MD5_I, b, c, d, a, w13, 0x4e0811a1u, 21);
        MD5_STEP(MD5_I, a, b, c, d, w4, 0xf7537e82u, 6);
        MD5_STEP(MD5_I, d, a, b, c, w11, 0xbd3af235u, 10);
        MD5_STEP(MD5_I, c, d, a, b, w2, 0x2ad7d2bbu, 15);
        MD5_STEP(MD5_I, b, c, d, a, w9, 0xeb86d391u, 21);

        // Adding the earlier state makes the block function hard to run backwards, and the sums
        // are the starting state of the next block.
        a += aa;
        b += bb;
        c += cc;
        d += dd;
        p += 64;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

// Works in three stages: top up a partly filled buffer, hash whole blocks in place, keep the rest.
// Feeding 70 bytes hashes one block and keeps 6; feeding 60 more takes 58 to complete the second
// block and keeps 2. Between calls the buffer holds at most 63 bytes, and how the input is split
// does not affect the digest.
void CMd5::Update(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    m_length += size;
    if (m_buffered) {
        const std::size_t take = std::min(size, 64 - m_buffered);
        std::memcpy(m_buffer + m_buffered, p, take);
        m_buffered += take;
        p += take;
        size -= take;
        // The input ran out before the block was full, so nothing is left for the later stages.
        if (m_buffered < 64)
            return;
        Blocks(m_state, m_buffer, 1);
        m_buffered = 0;
    }
    if (size >= 64) {
        Blocks(m_state, p, size / 64);
        p += size & ~std::size_t(63);
        size &= 63;
    }
    // The buffer is empty at this point, so the tail of 1 to 63 bytes goes to its start.
    if (size) {
        std::memcpy(m_buffer, p, size);
        m_buffered = size;
    }
}

// The bit count is taken first because the updates below add the padding to the length as well. It
// wraps modulo 2^64, as MD5 defines it.
CMd5::Digest CMd5::Final() {
    // Padding: one 1 bit, zeros up to 56 bytes into the block, then the length in bits (little-endian).
    const std::uint64_t bits = m_length * 8;
    unsigned char pad[128] = {0x80};
    // Brings the buffered count to 56 modulo 64 with 1 to 64 bytes, so the 0x80 byte always fits.
    // With 3 bytes buffered it is 53; with 55 it is 1; with 56 there is no room left for the
    // length, so 64 bytes run on into another block.
    const std::size_t padLen = (m_buffered < 56 ? 56 : 120) - m_buffered;
    unsigned char lenBytes[8];
    for (int i = 0; i < 8; ++i)
        lenBytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    Update(pad, padLen);
    // These 8 bytes complete the last block, so the update hashes it and the state is final before
    // it is read below.
    Update(lenBytes, 8);
    Digest out{};
    // Each state word is written low byte first: 0x67452301 would give the bytes 01 23 45 67.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[std::size_t(4 * i + j)] = static_cast<std::uint8_t>(m_state[i] >> (8 * j));
    return out;
}

void CMd5::Reset() {
    *this = CMd5();
}

CMd5::Digest CMd5::Compute(const void* data, std::size_t size) {
    CMd5 md5;
    md5.Update(data, size);
    return md5.Final();
}

// The high half of each byte comes first, so byte 0x0F becomes "0f" and the text follows the
// digest's byte order.
QByteArray CMd5::Hex(const Digest& digest, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    QByteArray out(32, Qt::Uninitialized);
    for (std::size_t i = 0; i < 16; ++i) {
        out[qsizetype(2 * i)] = digits[digest[i] >> 4];
        out[qsizetype(2 * i + 1)] = digits[digest[i] & 15];
    }
    return out;
}
