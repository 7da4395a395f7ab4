#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of SFV files: the reflected IEEE 802.3 polynomial (0xEDB88320), initial value 0xFFFFFFFF,
// final complement ("123456789" gives CBF43926).
//
// Two implementations give the same result: carry-less multiplication folding (PCLMULQDQ), picked
// at run time when the processor has it, and a slicing-by-16 table for the others and for the
// short tails. An object is one running checksum and belongs to the thread that feeds it; the
// static functions are thread-safe.
class CCrc32 {
public:
    void Update(const void* data, std::size_t size) { m_reg = UpdateRegister(m_reg, data, size); }
    std::uint32_t Value() const { return ~m_reg; }
    void Reset() { m_reg = 0xFFFFFFFFu; }

    static std::uint32_t Compute(const void* data, std::size_t size) {
        return ~UpdateRegister(0xFFFFFFFFu, data, size);
    }

    // The raw register (not complemented) advanced over a buffer, by the fastest path available.
    static std::uint32_t UpdateRegister(std::uint32_t reg, const void* data, std::size_t size);
    // The same through one path only; for tests and benchmarks. UpdateClmul must only be called
    // when HasClmul() is true.
    static std::uint32_t UpdateTable(std::uint32_t reg, const void* data, std::size_t size);
    static std::uint32_t UpdateClmul(std::uint32_t reg, const void* data, std::size_t size);
    static bool HasClmul();

private:
    std::uint32_t m_reg = 0xFFFFFFFFu;
};
