// Linked into every test that has the file list: Navigate waits until a folder is read whole,
// so that a test can look at the rows as soon as Navigate returns. Tests of reading in batches
// and of folders that do not answer set the window's own wait back.
#include "filelist/CExplorerCtrl.h"

namespace {
const bool g_wholeListings = [] {
    CExplorerCtrl::SetListingWait({std::chrono::milliseconds(0), true});
    return true;
}();
} // namespace
