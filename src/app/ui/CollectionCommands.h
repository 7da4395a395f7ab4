#pragma once

class CCommandTable;
class CMainFrame;

// The file collection's commands as rows of the main window's command table: delete, cut and
// copy to the clipboard, the manager, clearing, the two group commands and "수집함(&O)" (the drop
// window, reopened at start when it was open at the last exit). The row commands (collect, copy
// or move here) are list commands of CFrameCommandRows. Makes the frame's collection service,
// which writes its files when the program quits. UI thread.
namespace collectioncommands {

void Add(CMainFrame* frame, CCommandTable& table);

} // namespace collectioncommands
