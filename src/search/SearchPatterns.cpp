#include "SearchPatterns.h"

QStringList PrepareSearchPatterns(const QString& text, bool exactNames) {
    QStringList pieces = text.split(u';');
    // A ";" at the end (or one followed only by blanks) closes the list instead of opening an
    // empty pattern that would match everything; a lone ";" still gives one empty pattern.
    if (pieces.size() > 1 && pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    QStringList out;
    out.reserve(pieces.size());
    for (const QString& raw : pieces) {
        QString piece = raw.trimmed();
        if (piece.size() >= 2 && piece.startsWith(u'"') && piece.endsWith(u'"')) {
            out.append(piece.mid(1, piece.size() - 2));
            continue;
        }
        if (!exactNames && !piece.contains(u'*') && !piece.contains(u'?'))
            piece = u'*' + piece + u'*';
        out.append(piece);
    }
    return out;
}
