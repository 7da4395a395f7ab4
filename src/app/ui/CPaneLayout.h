#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class CFolderCtrl;
class CMainFrame;
class QDockWidget;
class QSplitter;

// The main frame's layout: the splitter that holds the panes (single, side by side or stacked),
// where its divider stands (by ratio or by the first pane's size, "Ratio Split View"), and the
// docking bars (folder panes #1 and #2 with their trees, the search pane, the work pane),
// including stacked panes kept in line with folder panes docked one above the other
// ("Split View Sync Horz"). The frame creates and destroys the panes; this class places them.
// Owned by the frame. UI thread.
class CPaneLayout : public QObject {
    Q_OBJECT
public:
    explicit CPaneLayout(CMainFrame& frame);
    // Cuts the callbacks into the frame (the frame is going).
    ~CPaneLayout() override;

    QSplitter* Splitter() const { return m_splitter; }
    QDockWidget* FolderBar(int bar) const { return bar == 1 ? m_folderBar[1] : m_folderBar[0]; }
    QDockWidget* SearchBar() const { return m_searchBar; }
    QDockWidget* WorkBar() const { return m_workBar; }
    // The tree of a folder bar (null while it has none: "Commander Style" drops hidden ones).
    CFolderCtrl* Tree(int bar) const;
    void EnsureTree(int bar);
    void DestroyTree(int bar);
    // Shows or hides the active pane's folder bar (showing it builds its tree and selects the
    // pane's folder).
    void ToggleFolderBar();

    // The split mode as set (-1 before the first); the frame sets it when it lays out the panes.
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    bool IsSplit() const { return m_mode == 1 || m_mode == 2; }
    // The divider is placed by the stored sizes at the first layout of a run.
    void ExpectInitialSizes() { m_initialSizesPending = IsSplit(); }

    // The stored divider of the split mode applied to the splitter.
    void ApplyRatio();
    // The splitter's divider was dragged: each given ratio (>= 0) is stored, a ratio not strictly
    // between 0 and 1 as 0.5; each given size (>= 0) is stored.
    void SetSplitRatio(double widthRatio, double heightRatio, int width, int height);
    // "10/90" .. "90/10" (tenths 1-9) and "같은 비율로 분할하기" (5).
    void SplitByTenths(int tenths);
    // Stacked panes with the folder panes docked one above the other in one column: folder pane
    // #1 takes pane #1's height plus 4 pixels so that each folder pane lines up with its pane.
    void ApplySyncHorz();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CPaneSplitter;
    void CreateBars();
    void OnSplitterResized(const QList<int>& before);

    CMainFrame& m_frame;
    QSplitter* m_splitter = nullptr; // a CPaneSplitter
    QDockWidget* m_folderBar[2] = {nullptr, nullptr};
    QPointer<CFolderCtrl> m_trees[2];
    QDockWidget* m_searchBar = nullptr;
    QDockWidget* m_workBar = nullptr;
    int m_mode = -1;
    bool m_initialSizesPending = false;
    bool m_syncing = false;
};
