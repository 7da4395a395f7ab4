#include "FolderCompareMarks.h"

#include "compare/CSyncDirs.h"

namespace foldercompare {

Marks MarksOf(const CSyncDirs& sync, int compareResult) {
    Marks m;
    if (sync.WasStopped()) {
        m.outcome = Outcome::Stopped;
        return m;
    }
    m.unreadable = compareResult == 0 ? 0 : sync.UnreadableCount();
    // An unreadable pair is one difference on each side; when they are all there is, nothing is
    // marked (they would not be selected anyway).
    if (compareResult == 0 || sync.CountDifferences() == 2 * m.unreadable) {
        m.outcome = Outcome::Identical;
        return m;
    }
    m.outcome = Outcome::Different;
    for (int side = 0; side < 2; ++side)
        m.select[side] = sync.SelectedPaths(side);
    return m;
}

} // namespace foldercompare
