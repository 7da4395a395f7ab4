#include "SearchPatterns.h"

std::vector<SearchPattern> PrepareSearchPatterns(const QString& text, bool exactNames) {
    QStringList pieces = text.split(u';');
    // A ";" at the end (or one followed only by blanks) closes the list instead of opening an
    // empty pattern that would match everything; a lone ";" still gives one empty pattern.
    if (pieces.size() > 1 && pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    std::vector<SearchPattern> out;
    out.reserve(size_t(pieces.size()));
    for (const QString& raw : pieces) {
        const QString piece = raw.trimmed();
        if (piece.size() >= 2 && piece.startsWith(u'"') && piece.endsWith(u'"')) {
            out.push_back({piece.mid(1, piece.size() - 2), false});
            continue;
        }
        if (!exactNames && !piece.contains(u'*') && !piece.contains(u'?'))
            out.push_back({u'*' + piece + u'*', !piece.isEmpty()});
        else
            out.push_back({piece, false});
    }
    return out;
}

QStringList SearchPatternTexts(const std::vector<SearchPattern>& patterns) {
    QStringList out;
    out.reserve(qsizetype(patterns.size()));
    for (const SearchPattern& p : patterns)
        out.append(p.text);
    return out;
}
