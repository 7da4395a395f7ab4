/*
 * Keeps the menu texts and column identifiers in constant tables and hands them out as spans,
 * which stay valid for the whole run because the tables have static storage. Two predicates then
 * tell which identifiers a folder's column set admits.
 */
#include "SortMenuEntries.h"

namespace sortmenu {

namespace {

// A size sort takes Z, as its own letter S belongs to the descending entry beside it.
constexpr Entry kSort[] = {
    {"이름순(&N)", "항목을 이름순으로 정렬합니다.", 0}, {"종류별(&T)", "항목을 종류별로 정렬합니다.", 2},
    {"크기순(&Z)", "항목을 크기순으로 정렬합니다.", 1}, {"날짜순(&D)", "항목을 날짜순으로 정렬합니다.", 3},
    {"속성순(&B)", "항목을 속성순으로 정렬합니다.", 4},
};

constexpr Entry kDirection[] = {
    {"오름 차순(&A)", "항목을 오름 차순으로 정렬합니다.", 0},
    {"내림 차순(&S)", "항목을 내림 차순으로 정렬합니다.", 0},
};

constexpr Entry kColumns[] = {
    {"이름(&N)", "이름 열은 항상 보입니다.", 0},
    {"크기(&S)", "크기 열을 보이거나 숨깁니다.", 1},
    {"종류(&T)", "종류 열을 보이거나 숨깁니다.", 2},
    {"수정한 날짜(&D)", "수정한 날짜 열을 보이거나 숨깁니다.", 3},
    {"속성(&A)", "속성 열을 보이거나 숨깁니다.", 4},
};

} // namespace

std::span<const Entry> SortEntries() {
    return kSort;
}

std::span<const Entry> DirectionEntries() {
    return kDirection;
}

std::span<const Entry> ColumnEntries() {
    return kColumns;
}

// Identifier 0 passes for every set; 1 to 4 need the ordinary one, and -1 or 5 is refused even
// there.
bool CanSortBy(columns::Set set, int column) {
    return column == 0 || (set == columns::Set::Ordinary && column > 0 && column < 5);
}

bool CanToggleColumn(columns::Set set, int column) {
    return set == columns::Set::Ordinary && column > 0 && column < 5;
}

} // namespace sortmenu
