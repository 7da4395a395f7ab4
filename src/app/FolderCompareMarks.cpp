#include "FolderCompareMarks.h"

#include "compare/CSyncDirs.h"

namespace foldercompare {

Marks MarksOf(const CSyncDirs& sync, int compareResult) {
    Marks m;
    if (sync.WasStopped()) {
        m.outcome = Outcome::Stopped;
        return m;
    }
    if (compareResult == 0 || sync.CountDifferences() == 0) {
        m.outcome = Outcome::Identical;
        return m;
    }
    m.outcome = Outcome::Different;
    for (int side = 0; side < 2; ++side)
        m.select[side] = sync.SelectedPaths(side);
    return m;
}

} // namespace foldercompare
