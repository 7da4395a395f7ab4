#pragma once

#include "platform/namespace/ItemIdList.h"

#include <QObject>

class CDriveToolBar;
class CPathBar;
class QWidget;

// A pane's own bars below its address bar: the path bar ("PathBar #n") and, with "DriveBar" and
// "DriveBar ViewSplit" on, the pane's drive bar on the left or right of it ("DriveBar ViewSplit
// Left"). The pane lays them out through Layout and tells them where it is. UI thread.
class CPaneBars : public QObject {
    Q_OBJECT
public:
    CPaneBars(int pane, QWidget* view);

    CPathBar* PathBar() const { return m_path; }
    CDriveToolBar* DriveBar() const { return m_drive; }
    void SetLocation(const ns::ItemIdList& folder);
    void SetPathBarVisible(bool visible);
    bool PathBarVisible() const { return m_pathVisible; }
    bool DriveBarVisible() const;
    // Re-reads the drive-bar and path-bar options.
    void ApplyOptions();
    // Places the row at y across width; returns the y below it.
    int Layout(int y, int width);

signals:
    void locationChosen(const ns::ItemIdList& folder);
    void driveChosen(int slot);

private:
    int m_pane;
    CPathBar* m_path = nullptr;
    CDriveToolBar* m_drive = nullptr;
    bool m_pathVisible = false;
};
