/*
 * Selects or deselects the list rows whose names match wildcard patterns typed as one text.
 * ApplyToList drives the pass: it splits the text, takes the current selection as a mask with one
 * entry per row, lets Apply compute the new mask, and writes that back to the selection model.
 * Apply itself knows nothing of the list and sees names only through a callback. The masks go by
 * row number, so the rows must not change during a pass.
 */
#include "SelectByName.h"

#include "CExplorerCtrl.h"
#include "CListStatus.h"
#include "platform/Fs.h"
#include "search/WildcardMatch.h"

#include <QItemSelection>
#include <QItemSelectionModel>

namespace selname {

namespace {

// What the matcher is given: at most this many characters of a pattern are used.
constexpr int kMaxPatternLength = 259;
constexpr unsigned kFlags = WILDCARD_CASEFOLD | WILDCARD_LEADING_PERIOD;

} // namespace

// Text without ";" is one pattern taken as typed, spaces included; otherwise the pieces are
// trimmed. "*.txt; *.md;" gives "*.txt" and "*.md". Only an empty last piece is dropped, an empty
// one in the middle stays.
QStringList SplitPatterns(const QString& text) {
    if (!text.contains(u';'))
        return {text.left(kMaxPatternLength)};
    QStringList pieces = text.split(u';');
    if (pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    QStringList out;
    out.reserve(pieces.size());
    for (const QString& p : pieces)
        out.append(p.trimmed().left(kMaxPatternLength));
    return out;
}

bool Matches(const QStringList& patterns, const QString& name) {
    for (const QString& p : patterns)
        if (WildcardMatch(p, name, kFlags) == 0)
            return true;
    return false;
}

// With rows 0 and 2 selected and row 1 matching, selecting gives all three rows, and with
// onlyThese just row 1. The count covers matching rows, including those already in the wanted
// state.
Outcome Apply(int rowCount, const std::function<const QString*(int row)>& nameOf,
              const std::vector<char>& before, const QStringList& patterns, bool select, bool onlyThese) {
    Outcome out;
    out.selected.assign(size_t(rowCount), 0);
    for (int row = 0; row < rowCount; ++row) {
        // A mask shorter than the list counts its missing rows as unselected.
        const bool was = size_t(row) < before.size() && before[size_t(row)];
        // The name is used only until the next call, which lets ApplyToList return the same string
        // object each time.
        const QString* name = nameOf(row);
        if (!name) {
            // Special rows never match; they lose their selection with only-these and whenever
            // a deselect pass runs.
            out.selected[size_t(row)] = (onlyThese || !select) ? 0 : was;
            continue;
        }
        if (Matches(patterns, *name)) {
            out.selected[size_t(row)] = select ? 1 : 0;
            ++out.matched;
            if (out.firstMatch < 0)
                out.firstMatch = row;
        } else {
            out.selected[size_t(row)] = onlyThese ? 0 : was;
        }
    }
    return out;
}

// A range touching any column marks its whole row.
std::vector<char> SelectedRows(const QItemSelectionModel* selection, int rowCount) {
    std::vector<char> mask(size_t(rowCount), 0);
    for (const QItemSelectionRange& r : selection->selection())
        for (int row = std::max(r.top(), 0); row <= r.bottom() && row < rowCount; ++row)
            mask[size_t(row)] = 1;
    return mask;
}

void SetSelectedRows(QItemSelectionModel* selection, const QAbstractItemModel* model,
                     const std::vector<char>& rows) {
    QItemSelection sel;
    const int last = std::max(model->columnCount() - 1, 0);
    const int n = int(rows.size());
    for (int i = 0; i < n;) {
        if (!rows[size_t(i)]) {
            ++i;
            continue;
        }
        // Neighbouring rows are joined into one range, which keeps the selection small: rows 1, 2
        // and 4 become two ranges.
        int j = i;
        while (j + 1 < n && rows[size_t(j + 1)])
            ++j;
        sel.select(model->index(i, 0), model->index(j, last));
        i = j + 1;
    }
    // Cleared first: Qt compares an old and a new selection range by range, which is slow for
    // two selections of many scattered rows.
    if (selection->hasSelection())
        selection->clearSelection();
    selection->select(sel, QItemSelectionModel::Select);
}

int ApplyToList(CExplorerCtrl& list, const QString& text, bool select, bool onlyThese) {
    const QStringList patterns = SplitPatterns(text);
    const int n = list.Model()->Count();
    QString name;
    const auto nameOf = [&](int row) -> const QString* {
        const FileItem* item = list.GetItem(row);
        if (!item)
            return nullptr;
        // File system items are matched by their real file name, which may differ from the label
        // shown.
        name = (item->item.attributes & ns::attr::FileSystem) ? fs::FileName(list.ParsingPathOf(row))
                                                              : item->SortName();
        return &name;
    };
    // onlyThese is dropped for a deselect pass; otherwise Apply would clear the rows that do not
    // match as well and nothing would stay selected.
    const Outcome out =
        Apply(n, nameOf, SelectedRows(list.SelectionModel(), n), patterns, select, select && onlyThese);
    SetSelectedRows(list.SelectionModel(), list.Model(), out.selected);
    if (select && out.firstMatch >= 0) {
        // NoUpdate moves the current row without touching the selection just set.
        list.SelectionModel()->setCurrentIndex(list.Model()->index(out.firstMatch, 0),
                                               QItemSelectionModel::NoUpdate);
        emit list.scrollToRow(out.firstMatch);
    }
    list.Status()->UpdateStatus();
    return out.matched;
}

} // namespace selname
