#pragma once

#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>

// A file's time stamp as the kernel keeps it: whole seconds since 1970-01-01 UTC and the
// nanoseconds within that second, held apart. Nanoseconds in 64 bits only reach from 1677 to
// April 2262, while file systems store dates well beyond (ext4 to 2446, tmpfs and btrfs much
// further), so times are compared and converted in this form. Conversions floor towards the past
// (a time before 1970 falls into the right millisecond and minute) and saturate instead of wrapping.
// A plain value, safe on any thread.
struct FileTime {
    std::int64_t sec = 0;
    std::int32_t nsec = 0; // always 0..999,999,999, before 1970 too (sec is then negative)

    static constexpr std::int64_t kNsPerSec = 1000000000;

    // Brings nsec into its range, carrying whole seconds into sec (saturating at the ends).
    static constexpr FileTime FromParts(std::int64_t sec, std::int64_t nsec) {
        std::int64_t carry = nsec / kNsPerSec;
        std::int64_t rest = nsec % kNsPerSec;
        if (rest < 0) {
            rest += kNsPerSec;
            --carry;
        }
        std::int64_t s = 0;
        if (__builtin_add_overflow(sec, carry, &s))
            return carry > 0 ? Max() : Min();
        return FileTime{s, std::int32_t(rest)};
    }
    static FileTime FromTimespec(const struct timespec& ts) { return FromParts(ts.tv_sec, ts.tv_nsec); }
    static constexpr FileTime FromNs(std::int64_t ns) { return FromParts(0, ns); }
    static constexpr FileTime FromMSecs(std::int64_t ms) {
        std::int64_t s = ms / 1000;
        std::int64_t rest = ms % 1000;
        if (rest < 0) {
            rest += 1000;
            --s;
        }
        return FileTime{s, std::int32_t(rest * 1000000)};
    }
    static constexpr FileTime Max() { return {std::numeric_limits<std::int64_t>::max(), 999999999}; }
    static constexpr FileTime Min() { return {std::numeric_limits<std::int64_t>::min(), 0}; }

    struct timespec ToTimespec() const {
        struct timespec ts {};
        ts.tv_sec = time_t(sec);
        ts.tv_nsec = long(nsec);
        return ts;
    }

    // Milliseconds since the epoch (what QDateTime takes), floored; saturates some 292 million
    // years away, where no calendar is of use anyway.
    constexpr std::int64_t MSecs() const {
        std::int64_t ms = 0;
        if (__builtin_mul_overflow(sec, std::int64_t(1000), &ms))
            return sec > 0 ? std::numeric_limits<std::int64_t>::max()
                           : std::numeric_limits<std::int64_t>::min();
        std::int64_t out = 0;
        if (__builtin_add_overflow(ms, std::int64_t(nsec / 1000000), &out))
            return std::numeric_limits<std::int64_t>::max();
        return out;
    }

    // Whole minutes since the epoch, floored.
    constexpr std::int64_t Minutes() const { return sec >= 0 ? sec / 60 : -((-(sec + 1)) / 60) - 1; }

    // Nanoseconds since the epoch when they fit 64 bits (1677-09-21 to 2262-04-11), else nothing.
    constexpr std::optional<std::int64_t> Ns() const {
        std::int64_t ns = 0;
        std::int64_t out = 0;
        if (__builtin_mul_overflow(sec, kNsPerSec, &ns) ||
            __builtin_add_overflow(ns, std::int64_t(nsec), &out))
            return std::nullopt;
        return out;
    }

    // Ordered by seconds, then nanoseconds. (Written out rather than with <=>: moc, which reads
    // the headers that include this one, cannot parse <compare>.)
    friend constexpr bool operator==(const FileTime& a, const FileTime& b) {
        return a.sec == b.sec && a.nsec == b.nsec;
    }
    friend constexpr bool operator!=(const FileTime& a, const FileTime& b) { return !(a == b); }
    friend constexpr bool operator<(const FileTime& a, const FileTime& b) {
        return a.sec != b.sec ? a.sec < b.sec : a.nsec < b.nsec;
    }
    friend constexpr bool operator>(const FileTime& a, const FileTime& b) { return b < a; }
    friend constexpr bool operator<=(const FileTime& a, const FileTime& b) { return !(b < a); }
    friend constexpr bool operator>=(const FileTime& a, const FileTime& b) { return !(a < b); }
};
