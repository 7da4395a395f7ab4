#pragma once

#include "ColumnSet.h"

#include <span>

// The sort and column entries of a file list, one table for every menu that shows them: the
// main window's View menu and the list's own "아이콘 정렬" menu sort with the first table, the
// View menu and the header's menu show and hide columns with the second. Each entry names the
// column identifier of the ordinary set it stands for.
namespace sortmenu {

struct Entry {
    const char* label;  // with its mnemonic
    const char* prompt; // the status-bar text
    int column;         // column identifier (0 name, 1 size, 2 type, 3 modified, 4 attributes)
};

// "이름순(&N)", "종류별(&T)", "크기순(&Z)", "날짜순(&D)", "속성순(&B)": columns 0, 2, 1, 3, 4.
std::span<const Entry> SortEntries();
// "오름 차순(&A)", "내림 차순(&S)" (column unused: the first is ascending).
std::span<const Entry> DirectionEntries();
// "이름(&N)", "크기(&S)", "종류(&T)", "수정한 날짜(&D)", "속성(&A)": columns 0-4.
std::span<const Entry> ColumnEntries();

// A sort entry applies where the folder's columns carry that content: the name everywhere, the
// others in ordinary folders only (elsewhere the same identifiers mean other columns).
bool CanSortBy(columns::Set set, int column);
// A column can be shown or hidden in ordinary folders, and never the name.
bool CanToggleColumn(columns::Set set, int column);

} // namespace sortmenu
