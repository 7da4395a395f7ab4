#include "WildcardMatch.h"

namespace {

inline char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Number of code units of the character at i: 2 for a complete surrogate pair, else 1.
inline qsizetype CharUnits(const char16_t* s, qsizetype i, qsizetype n) {
    return (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) ? 2
                                                                                                       : 1;
}

} // namespace

int WildcardMatch(QStringView pattern, QStringView name, unsigned flags) {
    const auto* p = reinterpret_cast<const char16_t*>(pattern.data());
    const auto* s = reinterpret_cast<const char16_t*>(name.data());
    const qsizetype pn = pattern.size();
    const qsizetype sn = name.size();
    const bool fold = (flags & WILDCARD_CASEFOLD) != 0;

    qsizetype pi = 0;
    qsizetype si = 0;
    // A leading "." of the name is matched only by a literal "." opening the pattern.
    if ((flags & WILDCARD_LEADING_PERIOD) && sn > 0 && s[0] == u'.') {
        if (pn == 0 || p[0] != u'.')
            return 1;
        pi = 1;
        si = 1;
    }

    // Classic two-pointer matcher: remember the last "*" and where in the name it started; on a
    // mismatch let that "*" swallow one more character and retry from just after it. Earlier
    // stars never need revisiting, because the last one can absorb anything they could.
    qsizetype starP = -1;
    qsizetype starS = 0;
    while (si < sn) {
        if (pi < pn && p[pi] == u'*') {
            while (pi < pn && p[pi] == u'*')
                ++pi;
            starP = pi;
            starS = si;
            continue;
        }
        if (pi < pn) {
            const qsizetype units = CharUnits(s, si, sn);
            if (p[pi] == u'?') {
                ++pi;
                si += units;
                continue;
            }
            if (units == 1) {
                const char16_t a = fold ? FoldAscii(p[pi]) : p[pi];
                const char16_t b = fold ? FoldAscii(s[si]) : s[si];
                if (a == b) {
                    ++pi;
                    ++si;
                    continue;
                }
            } else if (pi + 1 < pn && p[pi] == s[si] && p[pi + 1] == s[si + 1]) {
                pi += 2;
                si += 2;
                continue;
            }
        }
        if (starP < 0)
            return 1;
        starS += CharUnits(s, starS, sn);
        si = starS;
        pi = starP;
    }
    while (pi < pn && p[pi] == u'*')
        ++pi;
    return pi == pn ? 0 : 1;
}
