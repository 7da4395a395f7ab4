/*
 * Supplies the fixed column layout of the file list for each kind of folder. A column's place in
 * its vector is its identifier, and saved column states refer to it by that number, so moving an
 * entry would attach stored widths to another column. Each vector starts with the name, which
 * ColumnState::Repair relies on, and has at most the five entries a state can store.
 */
#include "ColumnSet.h"

namespace columns {

const std::vector<Column>& ColumnsOf(Set set) {
    static const std::vector<Column> ordinary = {
        {QStringLiteral("이름"), false, 150, Content::Name},
        {QStringLiteral("크기"), true, 100, Content::Size}, // room for "1,536,000 KB"
        {QStringLiteral("종류"), false, 150, Content::Type},
        {QStringLiteral("수정한 날짜"), false, 140, Content::Modified},
        {QStringLiteral("속성"), false, 80, Content::Attributes},
    };
    static const std::vector<Column> computer = {
        {QStringLiteral("이름"), false, 150, Content::Name},
        {QStringLiteral("종류"), false, 150, Content::DriveType},
        {QStringLiteral("전체 크기"), true, 100, Content::TotalSize},
        {QStringLiteral("사용 가능한 공간"), true, 100, Content::FreeSpace},
    };
    static const std::vector<Column> other = {
        {QStringLiteral("이름"), false, 150, Content::Name},
        {QStringLiteral("설명"), false, 300, Content::Description},
    };
    // Size is column 3 here but column 1 in the ordinary set, so an identifier means nothing
    // without its set.
    static const std::vector<Column> trash = {
        {QStringLiteral("이름"), false, 150, Content::Name},
        {QStringLiteral("원래 위치"), false, 200, Content::OriginalLocation},
        {QStringLiteral("삭제한 날짜"), false, 140, Content::DeletionDate},
        {QStringLiteral("크기"), true, 100, Content::Size}, // room for "1,536,000 KB"
        {QStringLiteral("종류"), false, 150, Content::Type},
    };
    switch (set) {
    case Set::Ordinary:
        return ordinary;
    case Set::Computer:
        return computer;
    case Set::Virtual:
        return other;
    case Set::Trash:
        return trash;
    }
    return ordinary;
}

} // namespace columns
