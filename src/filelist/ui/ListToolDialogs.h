#pragma once

class CExplorerListView;

// The file list's doors to the batch tools: the batch rename dialog, the attribute and date
// changer and batch new items. Each gathers what it needs from the list, runs its dialog modally
// and returns whether anything was done. UI thread.
namespace listtools {

// The rename command when it is not the in-place rename of one row: the file-system rows of the
// selection (all rows when none is selected), files and folders, or folders only (Shift held). With more
// than one the batch rename dialog opens; with one, that row's name editing starts.
bool BatchRename(CExplorerListView* view, bool foldersOnly);
bool CanBatchRename(const CExplorerListView* view);
// The selected file-system items, or all of the folder's when none is selected.
bool ChangeAttributes(CExplorerListView* view);
bool CanChangeAttributes(const CExplorerListView* view);
// In an ordinary file-system folder.
bool NewItems(CExplorerListView* view);
// "CRC Checksum 생성": the selected files (folders left out), with the default output name.
bool CreateChecksums(CExplorerListView* view);
bool CanCreateChecksums(const CExplorerListView* view);
// "CRC Checksum 검사": the selected files ending in "sfv" or "md5" (in any case), checked
// against the folder shown.
bool VerifyChecksums(CExplorerListView* view);
bool CanVerifyChecksums(const CExplorerListView* view);

// The text tools and the shortcut dialog.
// The selected file-system rows' paths (all rows when none is selected) into a text file.
bool ExportList(CExplorerListView* view);
bool CanExportList(const CExplorerListView* view);
// The selected files (folders left out) joined into one text file.
bool JoinTextFiles(CExplorerListView* view);
bool CanJoinTextFiles(const CExplorerListView* view);
// The processes holding the file at the selection mark open.
bool WhoUses(CExplorerListView* view);
bool CanWhoUses(const CExplorerListView* view);
// A new shortcut in the current (ordinary) folder.
bool NewShortcut(CExplorerListView* view);

} // namespace listtools
