#pragma once

#include <QString>
#include <QStringList>

class CSyncDirs;

// What "폴더 비교하기" does with a finished comparison of pane #1's folder (side 0) and pane
// #2's (side 1). Pure; the frame's comparison runner applies it to the panes.
//   - A stopped comparison marks nothing and says nothing (its lists may be cut short).
//   - No difference, or nothing that could be listed: "원본과 대상이 동일합니다." and the panes
//     keep their selections. When the only differences are files that could not be read, the
//     panes keep their selections too and the message says how many were left out instead.
//   - Otherwise each pane's selection is replaced by the files only in its folder and the files
//     newer there than their counterpart, in the comparison's order (by name); the first of them
//     gets the focus. Files that differ with equal times, and older ones, are not selected, so a
//     pane may end with nothing selected. Files that could not be read are then counted in a
//     message after the marks.
namespace foldercompare {

enum class Outcome { Stopped, Identical, Different };

struct Marks {
    Outcome outcome = Outcome::Stopped;
    QStringList select[2]; // paths to select in pane #1 and pane #2 (Different only)
    int unreadable = 0;    // pairs that could not be read (Identical or Different)
};

// compareResult: what CSyncDirs::Compare returned.
Marks MarksOf(const CSyncDirs& sync, int compareResult);

inline const QString& IdenticalText() {
    static const QString text = QStringLiteral("원본과 대상이 동일합니다.");
    return text;
}

// The message for pairs that could not be read: restIdentical when all else was the same.
inline QString UnreadableText(int count, bool restIdentical) {
    return restIdentical
               ? QStringLiteral("읽을 수 없는 파일 %1개를 빼면 원본과 대상이 동일합니다.").arg(count)
               : QStringLiteral("읽을 수 없어 비교하지 못한 파일이 %1개 있습니다.").arg(count);
}

} // namespace foldercompare
