#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CExplorerCtrl;
class QAbstractItemModel;
class QItemSelectionModel;

// Selecting and deselecting rows by name patterns ("이름으로 선택" / "이름으로 해제"), for the file
// list and the search results alike. Names are matched with WildcardMatch and flags 20: ASCII
// letters in either case, and a "." that starts a name only by a "." that starts the pattern.
namespace selname {

// The patterns of a typed text: pieces between ";" trimmed at both ends, an empty piece after the
// last ";" left out; a text without ";" is one pattern, as typed. Pure.
QStringList SplitPatterns(const QString& text);
// Whether a name matches one of the patterns (the first match decides). Pure.
bool Matches(const QStringList& patterns, const QString& name);

// The rows selected after the pass, given the rows' names (nullptr for a special row, which
// never matches) and the selection before it (one flag a row). select: matching rows are
// selected, else deselected; onlyThese: every other row is deselected (special rows are always
// deselected in deselect mode too). firstMatch is the first matching row (-1 when none), matched
// the number of matching rows.
struct Outcome {
    std::vector<char> selected;
    int firstMatch = -1;
    int matched = 0;
};
Outcome Apply(int rowCount, const std::function<const QString*(int row)>& nameOf,
              const std::vector<char>& before, const QStringList& patterns, bool select, bool onlyThese);

// The flags of a selection model's rows.
std::vector<char> SelectedRows(const QItemSelectionModel* selection, int rowCount);
// Makes exactly the flagged rows selected, as one selection of merged ranges (one signal for
// 100,000 rows).
void SetSelectedRows(QItemSelectionModel* selection, const QAbstractItemModel* model,
                     const std::vector<char>& rows);

// The pass over a file list: the name of a file-system row is the last component of its path, of
// another row its shown name; the drive and parent rows never match. In select mode the first
// match becomes the focused row and is scrolled to. Returns the number of rows that matched.
int ApplyToList(CExplorerCtrl& list, const QString& text, bool select, bool onlyThese);

} // namespace selname
