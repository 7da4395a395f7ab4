#pragma once

#include "navigation/DriveTexts.h"

#include <QObject>

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;

// Panes 2 to 4 of the main window's status bar: the drive of the active folder with its free
// space, the drive's usage bar, and the top-level location that holds the folder. The drive is
// kept as data (its slot and mount point), never read back from the text; a double click on the
// drive or the bar opens the drive's details. Free space comes from the volume table's cache: a
// network volume is never asked on the UI thread, and its pane fills in when the answer comes.
// UI thread.
class CStatusPanes : public QObject {
    Q_OBJECT
public:
    explicit CStatusPanes(QStatusBar* bar);

    // Shows the drive and location of a folder (the desktop and the virtual folders show the root
    // volume's drive).
    void Update(const ns::ItemIdList& folder);
    const drivetext::DriveStatus& Status() const { return m_status; }
    QLabel* DrivePane() const { return m_drive; }
    QProgressBar* UsageBar() const { return m_usage; }
    QLabel* LocationPane() const { return m_location; }
    QString LocationText() const;

signals:
    void driveDetailsRequested(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStatusBar* m_bar;
    QLabel* m_driveIcon = nullptr;
    QLabel* m_drive = nullptr;
    QWidget* m_driveBox = nullptr;
    QProgressBar* m_usage = nullptr;
    QLabel* m_locationIcon = nullptr;
    QLabel* m_location = nullptr;
    QWidget* m_locationBox = nullptr;
    ns::ItemIdList m_folder;
    drivetext::DriveStatus m_status;
    int m_driveIconKey = -2;
    int m_locationKey = -1;
};
