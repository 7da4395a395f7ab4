/*
 * Puts two search result rows in order for a chosen column and joins a row's folder and name into
 * its path. CompareResults settles folder against file first, except by location, then compares
 * the column's own value and hands most remaining ties to NameThenLocation. The helpers keep no
 * state, so the answer depends on the two rows and the column alone.
 */
#include "SearchResultItem.h"

#include "CDirWalker.h"

QString SearchResultItem::Path() const {
    return CDirWalker::JoinPath(folder, name);
}

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

int CompareText(const QString& a, const QString& b) {
    return Sign(QString::compare(a, b, Qt::CaseInsensitive));
}

int NameThenLocation(const SearchResultItem& a, const SearchResultItem& b) {
    if (const int c = CompareText(a.name, b.name))
        return c;
    return CompareText(a.folder, b.folder);
}

// The extension with its dot ("" without one).
QStringView ExtensionOf(const QString& name) {
    // "a.tar.gz" gives ".gz", ".profile" the whole name and "a." just ".", which is not empty. The
    // result is a view into name and must not outlive it.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : QStringView(name).mid(dot);
}

} // namespace

int CompareResults(const SearchResultItem& a, const SearchResultItem& b, int column) {
    const int foldersFirst = a.isFolder == b.isFolder ? 0 : (a.isFolder ? -1 : 1);
    switch (column) {
    case resultcol::Location:
        if (const int c = CompareText(a.folder, b.folder))
            return c;
        if (foldersFirst)
            return foldersFirst;
        return CompareText(a.name, b.name);
    case resultcol::Size:
        if (foldersFirst)
            return foldersFirst;
        // Compared, not subtracted: the sizes are unsigned, so 100 - 300 would wrap round.
        if (a.size != b.size)
            return a.size > b.size ? -1 : 1;
        return NameThenLocation(a, b);
    case resultcol::Type: {
        if (foldersFirst)
            return foldersFirst;
        if (a.isFolder)
            return NameThenLocation(a, b);
        const QStringView ea = ExtensionOf(a.name), eb = ExtensionOf(b.name);
        if (ea.isEmpty() || eb.isEmpty())
            return ea.isEmpty() == eb.isEmpty() ? 0 : (ea.isEmpty() ? -1 : 1);
        if (const int c = Sign(ea.compare(eb, Qt::CaseInsensitive)))
            return c;
        return NameThenLocation(a, b);
    }
    case resultcol::Modified:
        if (foldersFirst)
            return foldersFirst;
        if (a.modified != b.modified)
            return a.modified < b.modified ? -1 : 1;
        return NameThenLocation(a, b);
    case resultcol::Name:
    default:
        if (foldersFirst)
            return foldersFirst;
        return NameThenLocation(a, b);
    }
}
