/*
 * Rewrites the new names of a table of rows, one rule at a time. A rule starts from each row's old
 * name, or from its current new name when fromResult is set, which is how rules build on one
 * another. The replace, insert and delete rules split off the extension if asked, edit the base
 * and join the two again. What is stored has gone through CheckRenameName, so newName may hold an
 * error text instead of a name. ApplyBatchFormat parses recorded tags and feeds them to ApplyRule,
 * which picks the method by the record's type.
 */
#include "CRenameEngine.h"

#include <algorithm>

namespace {

constexpr int kMaxReplacements = 260; // "repeat 0 or less" replaces up to this many occurrences

inline char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}
inline char16_t LowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Changes a to z only, unit for unit, so the copy is as long as the input and an offset found in
// it also fits the original. ApplyReplaceRule depends on that; full Unicode upper-casing can
// lengthen a text (ß becomes SS) and would shift the offsets.
QString ToUpperAscii(QString s) {
    for (QChar& c : s)
        c = QChar(UpperAscii(c.unicode()));
    return s;
}

QString ApplyCase(QString s, int caseKind) {
    if (caseKind < 0 || caseKind > 3)
        return s; // no such case change (a hand-written batch tag)
    // Kinds 2 and 3 are lowered whole here first and then only raise single letters: "hELLO wORLD"
    // becomes "Hello world" with 2 and "Hello World" with 3.
    for (QChar& c : s)
        c = QChar(caseKind == 1 ? UpperAscii(c.unicode()) : LowerAscii(c.unicode()));
    if (caseKind == 2 && !s.isEmpty()) {
        s[0] = QChar(UpperAscii(s[0].unicode()));
    } else if (caseKind == 3) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            // Only a space or a tab starts a new word, so "a-b c" becomes "A-b C".
            if (i == 0 || s[i - 1] == u' ' || s[i - 1] == u'\t')
                s[i] = QChar(UpperAscii(s[i].unicode()));
        }
    }
    return s;
}

// Splits a name for the keep-extension mode: base before the last ".", extension from it on.
struct Split {
    QString base;
    QString ext;
};
// base + ext gives the name back in every case. "a.tar.gz" splits into "a.tar" and ".gz";
// ".profile" splits into an empty base and ".profile".
Split SplitName(const QString& name, bool keepExtension) {
    if (!keepExtension)
        return {name, {}};
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot)};
}

} // namespace

CRenameEngine::CRenameEngine() : m_clock([] { return QDateTime::currentDateTime(); }) {}

void CRenameEngine::AddRow(const QString& fullPath, bool folder) {
    // Without a "/" lastIndexOf gives -1, so mid(0) takes the whole string as the name.
    const QString name = fullPath.mid(fullPath.lastIndexOf(u'/') + 1);
    m_rows.push_back(RenameRow{name, name, fullPath, folder});
}

QStringList CRenameEngine::NewNames() const {
    QStringList out;
    out.reserve(qsizetype(m_rows.size()));
    for (const RenameRow& r : m_rows)
        out.append(r.newName);
    return out;
}

// Built from oldName because the item still has that name on the disk while the rules run. An
// empty result makes the format codes that need a path fail.
QString CRenameEngine::RowPath(const RenameRow& row) const {
    if (!row.fullPath.isEmpty())
        return row.fullPath;
    if (m_folderPath.isEmpty())
        return {};
    return m_folderPath.endsWith(u'/') ? m_folderPath + row.oldName : m_folderPath + u'/' + row.oldName;
}

void CRenameEngine::ApplyFormatRule(int start, int increment, const QString& format, bool keepExtension,
                                    bool fromResult) {
    QString fmt = format;
    // Keeping the extension is done inside the format itself: "/n_/03" becomes "/n_/03/e".
    // SetFoldersOnly and the row's folder flag have no say here.
    if (keepExtension && !fmt.endsWith(QLatin1String("/e")))
        fmt += QLatin1String("/e");
    // Read once, so every row of this call gets the same date and time.
    const QDateTime now = m_clock();
    qint64 counter = start;
    for (RenameRow& row : m_rows) {
        const QString& source = fromResult ? row.newName : row.oldName;
        if (!(fromResult && IsRenameErrorText(source)))
            row.newName = ExpandRenameFormat(source, fmt, counter, now, RowPath(row), m_env).text;
        // Advances for a skipped error row too, which ties numbers to row positions: with start 1
        // and increment 1 the third row gets 3 even if the second was skipped.
        counter += increment;
    }
}

void CRenameEngine::ApplyReplaceRule(int repeat, bool ignoreCase, const QString& find,
                                     const QString& replaceWith, bool keepExtension, bool fromResult) {
    if (find.isEmpty())
        return; // nothing to look for: no name changes
    const QString needle = ignoreCase ? ToUpperAscii(find) : find;
    const int limit = repeat <= 0 ? kMaxReplacements : repeat;
    const bool keep = keepExtension && !m_foldersOnly;
    for (RenameRow& row : m_rows) {
        const QString& source = fromResult ? row.newName : row.oldName;
        if (fromResult && IsRenameErrorText(source))
            continue;
        const Split s = SplitName(source, keep && !row.folder);
        // The search runs on this copy while the text is taken from s.base, so the parts that stay
        // keep their own case.
        const QString work = ignoreCase ? ToUpperAscii(s.base) : s.base;
        QString result;
        qsizetype pos = 0;
        for (int done = 0; done < limit; ++done) {
            const qsizetype at = work.indexOf(needle, pos);
            if (at < 0)
                break;
            result += QStringView(s.base).mid(pos, at - pos);
            result += replaceWith;
            // The search goes on behind the match in the source and does not look at inserted
            // text, so replacing "a" with "aa" in "aaa" ends after three matches with "aaaaaa".
            pos = at + needle.size();
        }
        // Adds the rest after the last match; with no match pos is still 0 and this is the whole
        // base.
        result += QStringView(s.base).mid(pos);
        row.newName = CheckRenameName(result + s.ext);
    }
}

void CRenameEngine::ApplyInsertRule(int where, int position, const QString& text, bool keepExtension,
                                    bool fromResult) {
    const bool keep = keepExtension && !m_foldersOnly;
    for (RenameRow& row : m_rows) {
        const QString& source = fromResult ? row.newName : row.oldName;
        if (fromResult && IsRenameErrorText(source))
            continue;
        Split s = SplitName(source, keep && !row.folder);
        // Positions count characters; At turns one into the place in the text.
        const std::vector<qsizetype> starts = RenameCharStarts(s.base);
        const qsizetype len = qsizetype(starts.size());
        const auto At = [&](qsizetype index) { return RenameCharOffset(starts, s.base.size(), index); };
        switch (where) {
        case 0:
            s.base.prepend(text);
            break;
        case 1:
            s.base.append(text);
            break;
        case 2:
            // A position at or past the end leaves the name as it is: "abc" changes for positions
            // up to 2 but not for 3. A negative position counts as 0.
            if (position < len)
                s.base.insert(At(std::max(0, position)), text);
            break;
        case 3:
            // The distance from the end is clamped to the name. For "abc", 0 appends, 1 inserts
            // before "c", and 5 inserts at the start.
            s.base.insert(At(std::clamp<qsizetype>(len - position, 0, len)), text);
            break;
        default:
            break;
        }
        row.newName = CheckRenameName(s.base + s.ext);
    }
}

void CRenameEngine::ApplyDeleteRule(int where, int position, int length, bool keepExtension,
                                    bool fromResult) {
    const bool keep = keepExtension && !m_foldersOnly;
    for (RenameRow& row : m_rows) {
        const QString& source = fromResult ? row.newName : row.oldName;
        if (fromResult && IsRenameErrorText(source))
            continue;
        Split s = SplitName(source, keep && !row.folder);
        // Positions and lengths count characters; Cut removes characters [from, from + count).
        const std::vector<qsizetype> starts = RenameCharStarts(s.base);
        const qsizetype L = qsizetype(starts.size());
        // starts describes s.base before any removal, so Cut may run only once per row; a second
        // call would use stale offsets.
        const auto Cut = [&](qsizetype from, qsizetype count) {
            const qsizetype a = RenameCharOffset(starts, s.base.size(), from);
            const qsizetype b = RenameCharOffset(starts, s.base.size(), from + count);
            s.base.remove(a, b - a);
        };
        if (length > 0) {
            switch (where) {
            case 0:
                // A name with fewer characters than length is left whole here and in case 1, not
                // emptied.
                if (L >= length)
                    Cut(0, length);
                break;
            case 1:
                if (L >= length)
                    Cut(L - length, length);
                break;
            case 2: {
                const qsizetype p = std::max(0, position);
                // The range is cut short at the end of the name: for "abcde" with position 3 and
                // length 4, 3 + 4 exceeds 5, so Cut(3, 2) leaves "abc".
                if (L >= p + length)
                    Cut(p, length);
                else if (L >= p)
                    Cut(p, L - p);
                break;
            }
            case 3: {
                // Counted from the end: deletes whatever part of the range lies inside the name.
                const qsizetype from = std::max<qsizetype>(0, L - position);
                // For "abcde" with position 2 and length 5, from is 3 and the count is min(5, 2),
                // which leaves "abc". Position 0 gives from == L and cuts nothing.
                if (from < L)
                    Cut(from, std::min<qsizetype>(length, L - from));
                break;
            }
            default:
                break;
            }
        }
        // A deletion can leave an empty name. CheckRenameName lets it through, and it is reported
        // as Empty when the job is validated.
        row.newName = CheckRenameName(s.base + s.ext);
    }
}

void CRenameEngine::ApplyCaseRule(int target, int caseKind, bool fromResult) {
    for (RenameRow& row : m_rows) {
        const QString& source = fromResult ? row.newName : row.oldName;
        if (fromResult && IsRenameErrorText(source))
            continue;
        // There is no keep-extension mode in this rule: target picks the part to change, and a
        // folder row is split at its last dot like a file.
        const qsizetype dot = source.lastIndexOf(u'.');
        QString result;
        if (target == 0 && dot >= 0)
            result = ApplyCase(source.left(dot), caseKind) + source.mid(dot);
        else if (target == 1 && dot >= 0)
            result = source.left(dot + 1) + ApplyCase(source.mid(dot + 1), caseKind);
        else
            result = ApplyCase(source, caseKind);
        row.newName = CheckRenameName(result);
    }
}

void CRenameEngine::ApplyRule(const RenameRule& rule, bool keepExtension, bool fromResult) {
    std::visit(
        [&](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            // The last branch takes CaseRule by elimination, so a type added to RenameRule needs
            // its own branch before it.
            if constexpr (std::is_same_v<T, FormatRule>)
                ApplyFormatRule(r.start, r.increment, r.format, keepExtension, fromResult);
            else if constexpr (std::is_same_v<T, ReplaceRule>)
                ApplyReplaceRule(r.repeat, r.ignoreCase != 0, r.find, r.replaceWith, keepExtension,
                                 fromResult);
            else if constexpr (std::is_same_v<T, InsertRule>)
                ApplyInsertRule(r.where, r.position, r.text, keepExtension, fromResult);
            else if constexpr (std::is_same_v<T, DeleteRule>)
                ApplyDeleteRule(r.where, r.position, r.length, keepExtension, fromResult);
            else
                ApplyCaseRule(r.target, r.caseKind, fromResult);
        },
        rule);
}

bool CRenameEngine::ApplyBatchFormat(const QString& text) {
    // Parsed whole before anything is applied, so a syntax error leaves every name as it was.
    const auto items = ParseRenameBatch(text);
    if (!items)
        return false;
    // The modes live for one replay and apply to the tags after them. With "<n><r><1:1:1:/n_/03>"
    // the first row's "a.txt" becomes "a_001.txt", the extension coming from the "/e" that
    // ApplyFormatRule adds.
    bool keepExtension = false;
    bool fromResult = false;
    for (const RenameBatchItem& item : *items) {
        std::visit(
            [&](const auto& r) {
                using T = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<T, ModeSwitch>) {
                    (r.mode == ModeSwitch::KeepExtension ? keepExtension : fromResult) = r.on;
                } else {
                    ApplyRule(RenameRule(r), keepExtension, fromResult);
                }
            },
            item);
    }
    return true;
}
