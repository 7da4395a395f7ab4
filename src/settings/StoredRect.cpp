/*
 * Turns comma-separated text into four bounded integers, stopping at the first bad one.
 */
#include "StoredRect.h"

#include <QStringList>

namespace storedrect {

bool ParseFour(const QString& text, int out[4], bool allowMore) {
    const QStringList parts = text.split(u',');
    if (parts.size() < 4 || (!allowMore && parts.size() != 4))
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int v = parts[i].trimmed().toInt(&ok);
        if (!ok || v < -kMaxCoordinate || v > kMaxCoordinate)
            return false;
        // For "10,20,x,40" out already holds 10 and 20 when false is returned.
        out[i] = v;
    }
    return true;
}

} // namespace storedrect
