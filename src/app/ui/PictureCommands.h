#pragma once

class CCommandTable;
class CMainFrame;
class QMenu;

// The picture viewer's commands as rows of the main window's command table: "그림 보기(&P)"
// (open or close the viewer; it is opened again at start when it was open at the last exit) and
// its options, shown in the View menu and in the viewer's own context menu. The viewer is owned
// by the frame while it is open. UI thread.
namespace picturecommands {

void Add(CMainFrame* frame, CCommandTable& table);
// "그림 보기(&P)" and the "그림 보기 옵션(&O)" submenu.
void AddToMenu(CMainFrame* frame, QMenu* view);
// The options of the viewer's context menu, ending with "닫기(&C)".
void FillOptions(CMainFrame* frame, QMenu* menu, bool withClose);

} // namespace picturecommands
