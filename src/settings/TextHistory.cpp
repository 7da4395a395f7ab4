/*
 * Keeps a newest-first text list in numbered profile values: Load reads it, Push builds the
 * updated list, and Save writes it under the same KeyOf keys.
 */
#include "TextHistory.h"

#include "platform/Profile.h"

namespace texthistory {

QStringList Push(const QStringList& list, const QString& typed, int chosenIndex, int max) {
    QStringList out = list;
    // An index outside the list, such as -1, selects the typed text.
    const bool chosen = chosenIndex >= 0 && chosenIndex < list.size();
    out.prepend(chosen ? list[chosenIndex] : typed);
    // With max 20, a full list grows to 21 and loses its oldest entry; a negative max skips the
    // cut.
    if (max >= 0 && out.size() > max)
        out.erase(out.begin() + max, out.end());
    return out;
}

QString KeyOf(const QString& keyPrefix, int index) {
    return keyPrefix + QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

QStringList Load(const QString& section, const QString& keyPrefix, int max) {
    QStringList out;
    const Profile& profile = Profile::Instance();
    for (int i = 0; i < max; ++i) {
        const QString value = profile.GetString(section, KeyOf(keyPrefix, i));
        // Gaps close up: values 00 and 02 load as entries 0 and 1.
        if (!value.isEmpty())
            out.append(value);
    }
    return out;
}

void Save(const QString& section, const QString& keyPrefix, const QStringList& list, int max) {
    Profile& profile = Profile::Instance();
    const int n = std::min<int>(int(list.size()), max);
    for (int i = 0; i < n; ++i)
        profile.SetString(section, KeyOf(keyPrefix, i), list[i]);
    profile.Sync();
}

} // namespace texthistory
