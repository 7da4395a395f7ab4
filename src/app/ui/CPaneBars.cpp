#include "CPaneBars.h"

#include "CCrossPaneCommands.h"
#include "CMainFrame.h"

#include "navigation/ui/CDriveToolBar.h"
#include "navigation/ui/CPathBar.h"
#include "settings/COption.h"

CPaneBars::CPaneBars(int pane, QWidget* view) : QObject(view), m_pane(pane) {
    m_path = new CPathBar(view);
    m_drive = new CDriveToolBar(QStringLiteral("드라이브"), view);
    m_drive->setObjectName(QStringLiteral("PaneDriveBar"));
    m_drive->setMovable(false);
    m_drive->setFloatable(false);
    const CSetting& o = COption::Settings();
    m_pathVisible = (pane == 0 ? o.pathBar1 : o.pathBar2) != 0;
    connect(m_path, &CPathBar::locationChosen, this, &CPaneBars::locationChosen);
    connect(m_drive, &CDriveToolBar::driveChosen, this, &CPaneBars::driveChosen);
    // A pane's own drive button switches that pane.
    connect(m_drive, &CDriveToolBar::driveChosen, this, [this](int slot) {
        if (CMainFrame* frame = CMainFrame::Instance()) {
            frame->ActivatePane(m_pane, false);
            frame->CrossPane()->SwitchDrive(slot);
        }
    });
    m_drive->rememberedFolder = [](const QString& mp) {
        CMainFrame* frame = CMainFrame::Instance();
        return frame ? frame->CrossPane()->RememberedFolder(mp) : QString();
    };
    ApplyOptions();
}

void CPaneBars::SetLocation(const ns::ItemIdList& folder) {
    m_path->SetLocation(folder);
}

void CPaneBars::SetPathBarVisible(bool visible) {
    m_pathVisible = visible;
    CSetting& s = COption::Current().Setting();
    (m_pane == 0 ? s.pathBar1 : s.pathBar2) = visible ? 1 : 0;
}

bool CPaneBars::DriveBarVisible() const {
    const CSetting& o = COption::Settings();
    return o.driveBar && o.driveBarViewSplit;
}

void CPaneBars::ApplyOptions() {
    const CSetting& o = COption::Settings();
    m_drive->SetShortText(o.driveBarShortText != 0);
    m_path->ApplyFont();
    if ((o.pathBarRealPath != 0) != m_path->RealPath())
        m_path->SetRealPath(o.pathBarRealPath != 0);
}

int CPaneBars::Layout(int y, int width) {
    const bool drive = DriveBarVisible();
    m_path->setVisible(m_pathVisible);
    m_drive->setVisible(drive);
    if (!m_pathVisible && !drive)
        return y;
    const int h =
        std::max(m_pathVisible ? m_path->sizeHint().height() : 0, drive ? m_drive->sizeHint().height() : 0);
    int driveWidth = 0;
    if (drive)
        driveWidth = m_pathVisible ? std::min(m_drive->sizeHint().width(), width / 2) : width;
    const bool left = COption::Settings().driveBarViewSplitLeft != 0;
    if (drive)
        m_drive->setGeometry(left ? 0 : width - driveWidth, y, driveWidth, h);
    if (m_pathVisible)
        m_path->setGeometry(left ? driveWidth : 0, y, width - driveWidth, h);
    return y + h;
}
