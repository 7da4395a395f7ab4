#pragma once

class CCommandTable;
class CMainFrame;

// The rows of the main window's command table: one row per command id (label with its mnemonic,
// status-bar prompt, icon, default keys) with its run, enabled and checked functions routed to
// whoever owns it: the active pane's list or the folder tree with the focus, the active pane, the
// frame (both panes, the layout) or the application. A command whose feature comes later has its
// row and stays disabled. Used once, when the frame is made; the rows call into the frame, which
// outlives them. UI thread.
class CFrameCommandRows {
public:
    explicit CFrameCommandRows(CMainFrame& frame) : m_frame(frame) {}

    void Build(CCommandTable& table);

private:
    // The View menu's sort and column rows, acting on the active pane's list.
    void AddSortRows(CCommandTable& table);
    // The help entries open the manual's pages.
    void AddHelpRows(CCommandTable& table);

    CMainFrame& m_frame;
};
