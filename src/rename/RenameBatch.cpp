/*
 * Converts rename steps to their text tags and back. RenameTag writes one mode switch or rule as a
 * tag, and ParseRenameBatch reads a run of such tags into a list in the same order. The tag
 * numbers 1 to 5 and the order of the fields are shared by both directions, so a change to one
 * must be made in the other. Parsing is all or nothing: the first malformed tag gives nullopt, and
 * the steps read so far are dropped.
 */
#include "RenameBatch.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

// atoi: leading blanks, an optional sign, digits; anything after them is ignored; clamped to int.
int ToInt(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    long long v = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        // Growth stops once the value exceeds INT_MAX, so it cannot overflow 64 bits however many
        // digits follow; they are still consumed. The clamp below then turns "99999999999" into
        // INT_MAX.
        if (v <= INT_MAX)
            v = v * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    if (negative)
        v = -v;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

QString RenameTag(const RenameBatchItem& item) {
    return std::visit(
        [](const auto& r) -> QString {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, ModeSwitch>) {
                if (r.mode == ModeSwitch::KeepExtension)
                    return r.on ? QStringLiteral("<n>") : QStringLiteral("<e>");
                return r.on ? QStringLiteral("<r>") : QStringLiteral("<o>");
            } else if constexpr (std::is_same_v<T, FormatRule>) {
                // The text goes in last, so a "%1" or "%2" typed in the format is not taken for a
                // placeholder of the numbers.
                return QStringLiteral("<1:%1:%2:%3>").arg(r.start).arg(r.increment).arg(r.format);
            } else if constexpr (std::is_same_v<T, ReplaceRule>) {
                // Both texts go in through a single arg call, which fills them together. With
                // separate calls, a "%4" inside the search text would be replaced by the
                // replacement text.
                return QStringLiteral("<2:%1:%2:%3:%4>")
                    .arg(r.repeat)
                    .arg(r.ignoreCase)
                    .arg(r.find, r.replaceWith);
            } else if constexpr (std::is_same_v<T, InsertRule>) {
                return QStringLiteral("<3:%1:%2:%3>").arg(r.where).arg(r.position).arg(r.text);
            } else if constexpr (std::is_same_v<T, DeleteRule>) {
                return QStringLiteral("<4:%1:%2:%3>").arg(r.where).arg(r.position).arg(r.length);
            } else {
                return QStringLiteral("<5:%1:%2>").arg(r.target).arg(r.caseKind);
            }
        },
        item);
}

// Rewraps the rule as a batch item so that both overloads share one set of tag formats.
QString RenameTag(const RenameRule& rule) {
    return std::visit([](const auto& r) { return RenameTag(RenameBatchItem(r)); }, rule);
}

// Blank or empty text is valid and gives an empty list, which differs from the nullopt of a syntax
// error.
std::optional<std::vector<RenameBatchItem>> ParseRenameBatch(QStringView text) {
    std::vector<RenameBatchItem> items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Blanks and line breaks are skipped only between tags; inside a text field they belong to
        // the text.
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        // The shortest tag has three characters, so this bound also makes the reads at i + 1 and i
        // + 2 below valid.
        if (text[i] != u'<' || i + 2 >= n)
            return std::nullopt;
        const char16_t letter = text[i + 1].unicode();
        if (text[i + 2] == u'>') {
            switch (letter) {
            case u'n':
            case u'N':
                items.emplace_back(ModeSwitch{ModeSwitch::KeepExtension, true});
                break;
            case u'e':
            case u'E':
                items.emplace_back(ModeSwitch{ModeSwitch::KeepExtension, false});
                break;
            case u'r':
            case u'R':
                items.emplace_back(ModeSwitch{ModeSwitch::FromResult, true});
                break;
            case u'o':
            case u'O':
                items.emplace_back(ModeSwitch{ModeSwitch::FromResult, false});
                break;
            default:
                return std::nullopt;
            }
            i += 3;
            continue;
        }
        // Limits the digit to 1 to 5 before it is used as an index into kFieldCount.
        if (letter < u'1' || letter > u'5' || text[i + 2] != u':')
            return std::nullopt;
        // Fields end at the next ":" or ">"; the tag ends at the first ">".
        std::vector<QStringView> fields;
        qsizetype j = i + 3;
        // Runs at least once and keeps empty fields: a replace tag with the body "1:0:a:" gives
        // "1", "0", "a" and "", which means deleting the first "a".
        while (true) {
            qsizetype k = j;
            while (k < n && text[k] != u':' && text[k] != u'>')
                ++k;
            if (k >= n)
                return std::nullopt; // runs past the end
            fields.push_back(text.mid(j, k - j));
            j = k + 1;
            if (text[k] == u'>')
                break;
        }
        i = j;
        // Indexed by the tag number; entry 0 is only a filler. The count must match exactly, so a
        // ":" inside a text field makes one field too many and the whole batch is refused.
        static const int kFieldCount[] = {0, 3, 4, 3, 3, 2};
        const int kind = letter - u'0';
        if (int(fields.size()) != kFieldCount[kind])
            return std::nullopt;
        switch (kind) {
        case 1:
            // toString copies the text, so the items do not depend on the caller's buffer. Numbers
            // are not checked for range here; ToInt gives 0 for a field without digits.
            items.emplace_back(FormatRule{ToInt(fields[0]), ToInt(fields[1]), fields[2].toString()});
            break;
        case 2:
            items.emplace_back(
                ReplaceRule{ToInt(fields[0]), ToInt(fields[1]), fields[2].toString(), fields[3].toString()});
            break;
        case 3:
            items.emplace_back(InsertRule{ToInt(fields[0]), ToInt(fields[1]), fields[2].toString()});
            break;
        case 4:
            items.emplace_back(DeleteRule{ToInt(fields[0]), ToInt(fields[1]), ToInt(fields[2])});
            break;
        default:
            items.emplace_back(CaseRule{ToInt(fields[0]), ToInt(fields[1])});
            break;
        }
    }
    return items;
}
