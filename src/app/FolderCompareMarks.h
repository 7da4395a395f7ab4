#pragma once

#include <QString>
#include <QStringList>

class CSyncDirs;

// What "폴더 비교하기" does with a finished comparison of pane #1's folder (side 0) and pane
// #2's (side 1). Pure; the frame's comparison runner applies it to the panes.
//   - A stopped comparison marks nothing and says nothing (its lists may be cut short).
//   - No difference, or nothing that could be listed: "원본과 대상이 동일합니다." and the panes
//     keep their selections.
//   - Otherwise each pane's selection is replaced by the files only in its folder and the files
//     newer there than their counterpart, in the comparison's order (by name); the first of them
//     gets the focus. Files that differ with equal times, and older ones, are not selected, so a
//     pane may end with nothing selected.
namespace foldercompare {

enum class Outcome { Stopped, Identical, Different };

struct Marks {
    Outcome outcome = Outcome::Stopped;
    QStringList select[2]; // paths to select in pane #1 and pane #2 (Different only)
};

// compareResult: what CSyncDirs::Compare returned.
Marks MarksOf(const CSyncDirs& sync, int compareResult);

inline const QString& IdenticalText() {
    static const QString text = QStringLiteral("원본과 대상이 동일합니다.");
    return text;
}

} // namespace foldercompare
