#pragma once

#include <QToolBar>

#include <functional>

// The drive buttons: one button per volume of the volume table, in slot order, with its short
// text (the last component of the mount point) or its long text ("label (mount point)"), its
// type's icon and a tooltip with the free space. Used as the frame's band and, with "DriveBar
// ViewSplit", as each pane's own bar. The drive of a button is the action's data (the slot),
// never read back from its text. Rebuilt whenever a volume comes or goes. UI thread.
class CDriveToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CDriveToolBar(const QString& title, QWidget* parent = nullptr);

    void SetShortText(bool shortText);
    bool ShortText() const { return m_short; }
    // Deletes every button and adds one per volume again.
    void RebuildDriveButtons();
    QAction* ActionOfSlot(int slot) const;
    // The folder remembered for a drive's mount point (the status tip names it); may be empty.
    std::function<QString(const QString& mountPoint)> rememberedFolder;
    // How often the buttons were built (tests see a rebuild on a mount).
    int Generation() const { return m_generation; }

    // "%s\n(사용 가능한 용량: %s)", or the name alone when the space is not known.
    static QString ToolTipFor(int slot);

signals:
    void driveChosen(int slot);
    // Right click: the frame's bars menu.
    void menuRequested(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool m_short = false;
    int m_generation = 0;
};
