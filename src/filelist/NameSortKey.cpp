#include "NameSortKey.h"

namespace namekey {

namespace {
// Marks a digit run in the key; '0' keeps the runs where digits sort among other characters.
constexpr char16_t kDigitRun = u'0';
} // namespace

void MakeInto(const QString& name, Key& out) {
    out.clear();
    out.reserve(size_t(name.size()) + 4);
    const char16_t* p = reinterpret_cast<const char16_t*>(name.utf16());
    const char16_t* end = p + name.size();
    while (p < end) {
        const char16_t c = *p;
        if (c >= u'0' && c <= u'9') {
            const char16_t* start = p;
            while (p < end && *p >= u'0' && *p <= u'9')
                ++p;
            const char16_t* significant = start;
            while (significant < p && *significant == u'0')
                ++significant;
            // Marker, the count of significant digits (so longer numbers sort later), the digits.
            out.push_back(kDigitRun);
            out.push_back(char16_t(p - significant));
            out.append(significant, p);
            continue;
        }
        if (c < 0x80) {
            out.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        } else if (QChar::isSurrogate(c)) {
            out.push_back(c); // escaped bytes of non-UTF-8 names and astral characters as they are
        } else {
            out.push_back(QChar::toCaseFolded(c));
        }
        ++p;
    }
}

Key Make(const QString& name) {
    Key k;
    MakeInto(name, k);
    return k;
}

int Compare(const QString& a, const QString& b) {
    const int c = Make(a).compare(Make(b));
    if (c != 0)
        return c < 0 ? -1 : 1;
    const int exact = QString::compare(a, b, Qt::CaseSensitive);
    return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

} // namespace namekey
