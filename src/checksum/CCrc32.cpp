#include "CCrc32.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVANE_CRC32_X86 1
#endif

namespace {

constexpr std::uint32_t kPolyReflected = 0xEDB88320u; // x^32 + x^26 + ... + 1, bit-reversed
constexpr std::uint32_t kPolyNormal = 0x04C11DB7u;    // the same polynomial, most significant first

// Slicing-by-16 tables: kTables[0] is the classic byte table; kTables[k][b] is the register change
// of byte b followed by k zero bytes, so sixteen bytes are folded with sixteen independent loads.
using Tables = std::array<std::array<std::uint32_t, 256>, 16>;
constexpr Tables MakeTables() {
    Tables t{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t r = b;
        for (int i = 0; i < 8; ++i)
            r = (r >> 1) ^ ((r & 1u) ? kPolyReflected : 0u);
        t[0][b] = r;
    }
    for (std::size_t k = 1; k < 16; ++k)
        for (std::uint32_t b = 0; b < 256; ++b)
            t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFFu];
    return t;
}
constexpr Tables kTables = MakeTables();

std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

} // namespace

std::uint32_t CCrc32::UpdateTable(std::uint32_t reg, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    const auto& t = kTables;
    while (size >= 16) {
        const std::uint64_t a = Load64(p) ^ reg;
        const std::uint64_t b = Load64(p + 8);
        reg = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][(a >> 24) & 0xFF] ^
              t[11][(a >> 32) & 0xFF] ^ t[10][(a >> 40) & 0xFF] ^ t[9][(a >> 48) & 0xFF] ^ t[8][a >> 56] ^
              t[7][b & 0xFF] ^ t[6][(b >> 8) & 0xFF] ^ t[5][(b >> 16) & 0xFF] ^ t[4][(b >> 24) & 0xFF] ^
              t[3][(b >> 32) & 0xFF] ^ t[2][(b >> 40) & 0xFF] ^ t[1][(b >> 48) & 0xFF] ^ t[0][b >> 56];
        p += 16;
        size -= 16;
    }
    while (size--)
        reg = (reg >> 8) ^ t[0][(reg ^ *p++) & 0xFF];
    return reg;
}

#ifdef ORVANE_CRC32_X86

namespace {

// Folding constants, derived from the polynomial rather than copied: x^n mod P, bit-reversed over
// 32 bits and shifted left once, which is the form a reflected carry-less product needs. A
// 128-bit lane is carried forward over d bits with the pair (x^(d+32), x^(d-32)).
constexpr std::uint64_t XPowMod(unsigned n) {
    std::uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i)
        r = (r << 1) ^ ((r & 0x80000000u) ? kPolyNormal : 0u);
    std::uint32_t rev = 0;
    for (int i = 0; i < 32; ++i)
        rev |= ((r >> i) & 1u) << (31 - i);
    return std::uint64_t(rev) << 1;
}

constexpr std::uint64_t Reverse33(std::uint64_t v) {
    std::uint64_t out = 0;
    for (int i = 0; i < 33; ++i)
        out |= ((v >> i) & 1u) << (32 - i);
    return out;
}

// Barrett reduction: mu = floor(x^64 / P), and P itself, both bit-reversed over 33 bits.
constexpr std::uint64_t BarrettMu() {
    unsigned __int128 rem = static_cast<unsigned __int128>(1) << 64;
    const unsigned __int128 poly = (static_cast<unsigned __int128>(1) << 32) | kPolyNormal;
    std::uint64_t q = 0;
    for (int shift = 32; shift >= 0; --shift) {
        if ((rem >> (32 + shift)) & 1u) {
            rem ^= poly << shift;
            q |= std::uint64_t(1) << shift;
        }
    }
    return Reverse33(q);
}

constexpr std::uint64_t kK1 = XPowMod(4 * 128 + 32); // four lanes ahead (64 bytes)
constexpr std::uint64_t kK2 = XPowMod(4 * 128 - 32);
constexpr std::uint64_t kK3 = XPowMod(128 + 32); // one lane ahead (16 bytes)
constexpr std::uint64_t kK4 = XPowMod(128 - 32);
constexpr std::uint64_t kK5 = XPowMod(64); // 64 bits down to 32
constexpr std::uint64_t kMu = BarrettMu();
constexpr std::uint64_t kPoly33 = Reverse33((std::uint64_t(1) << 32) | kPolyNormal);
static_assert(kK1 == 0x154442BD4 && kK2 == 0x1C6E41596 && kK3 == 0x1751997D0 && kK4 == 0x0CCAA009E);
static_assert(kK5 == 0x163CD6124 && kMu == 0x1F7011641 && kPoly33 == 0x1DB710641);

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(lo, hi);
}

// Folds a multiple of 16 bytes, at least 64. Four lanes run side by side so that the multiplier's
// latency is hidden; they are merged into one, reduced to 64 and then 32 bits.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldBlocks(std::uint32_t reg, const unsigned char* p,
                                                                  std::size_t size) {
    auto load = [](const unsigned char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    size -= 64;

    const __m128i k12 = _mm_set_epi64x(static_cast<long long>(kK2), static_cast<long long>(kK1));
    while (size >= 64) {
        x1 = _mm_xor_si128(Fold(x1, k12), load(p));
        x2 = _mm_xor_si128(Fold(x2, k12), load(p + 16));
        x3 = _mm_xor_si128(Fold(x3, k12), load(p + 32));
        x4 = _mm_xor_si128(Fold(x4, k12), load(p + 48));
        p += 64;
        size -= 64;
    }

    const __m128i k34 = _mm_set_epi64x(static_cast<long long>(kK4), static_cast<long long>(kK3));
    x1 = _mm_xor_si128(Fold(x1, k34), x2);
    x1 = _mm_xor_si128(Fold(x1, k34), x3);
    x1 = _mm_xor_si128(Fold(x1, k34), x4);
    while (size >= 16) {
        x1 = _mm_xor_si128(Fold(x1, k34), load(p));
        p += 16;
        size -= 16;
    }

    // 128 bits to 64.
    __m128i t = _mm_clmulepi64_si128(x1, k34, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
    // 64 bits to 32.
    const __m128i mask32 = _mm_setr_epi32(-1, 0, -1, 0);
    t = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask32);
    x1 = _mm_clmulepi64_si128(x1, _mm_cvtsi64_si128(static_cast<long long>(kK5)), 0x00);
    x1 = _mm_xor_si128(x1, t);
    // Barrett reduction to the 32-bit register.
    const __m128i poly = _mm_set_epi64x(static_cast<long long>(kMu), static_cast<long long>(kPoly33));
    t = _mm_and_si128(x1, mask32);
    t = _mm_clmulepi64_si128(t, poly, 0x10);
    t = _mm_and_si128(t, mask32);
    t = _mm_clmulepi64_si128(t, poly, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

} // namespace

bool CCrc32::HasClmul() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

std::uint32_t CCrc32::UpdateClmul(std::uint32_t reg, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    if (size < 64)
        return UpdateTable(reg, p, size);
    const std::size_t folded = size & ~std::size_t(15);
    reg = FoldBlocks(reg, p, folded);
    return UpdateTable(reg, p + folded, size - folded);
}

std::uint32_t CCrc32::UpdateRegister(std::uint32_t reg, const void* data, std::size_t size) {
    return HasClmul() ? UpdateClmul(reg, data, size) : UpdateTable(reg, data, size);
}

#else

bool CCrc32::HasClmul() {
    return false;
}

std::uint32_t CCrc32::UpdateClmul(std::uint32_t reg, const void* data, std::size_t size) {
    return UpdateTable(reg, data, size);
}

std::uint32_t CCrc32::UpdateRegister(std::uint32_t reg, const void* data, std::size_t size) {
    return UpdateTable(reg, data, size);
}

#endif
