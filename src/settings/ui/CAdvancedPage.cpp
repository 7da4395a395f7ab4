/*
 * Shows the program-wide options as items of one options panel and moves their ticks to and from
 * the CSetting record. The constructor creates every item once; LoadExtra() fills them,
 * StoreExtra() reads them back, and RestorePageDefaults() only changes the ticks. The tray radio
 * item decides whether the close-to-tray check nested under it can be used. A new option has to be
 * added in the constructor, in LoadExtra(), in StoreExtra() and in RestorePageDefaults().
 */
#include "CAdvancedPage.h"

#include "COptionsPanel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int TrayChoice = 0; // radio-group number of the two tray buttons
}

CAdvancedPage::CAdvancedPage(QWidget* parent) : COptionPage(3, parent) {
    m_panel = new COptionsPanel(this);
    m_panel->setObjectName(QStringLiteral("optionsPanel"));
    QTreeWidgetItem* general = m_panel->AddGroup(QStringLiteral("고급 설정"));
    m_singleInstance = m_panel->AddCheck(general, QStringLiteral("Orvane 하나만 띄우기"));
    m_confirmExit = m_panel->AddCheck(general, QStringLiteral("종료시 확인 후 종료하기"));
    m_mouseButtons = m_panel->AddCheck(general, QStringLiteral("마우스의 이동 버튼이 되지 않을 때 활성화"));
    m_recentFile = m_panel->AddCheck(general, QStringLiteral("최근 실행된 파일 목록 사용하기"));
    m_shellVerb = m_panel->AddCheck(general, QStringLiteral("파일 관리자에 \"Orvane으로 열기\" 등록"));
    m_runScripts =
        m_panel->AddCheck(general, QStringLiteral("실행 가능한 스크립트를 묻지 않고 바로 실행하기"));
    QTreeWidgetItem* tray = m_panel->AddGroup(QStringLiteral("시스템 트레이"));
    m_noTray = m_panel->AddRadio(tray, QStringLiteral("시스템 트레이에 표시하지 안함"), TrayChoice);
    m_tray = m_panel->AddRadio(tray, QStringLiteral("시스템 트레이에 표시"), TrayChoice);
    // Added under the tray radio item rather than under the group, so it appears as a detail of
    // that choice.
    m_closeToTray = m_panel->AddCheck(m_tray, QStringLiteral("닫기 했을 때, 종료하지 않고 숨기기"));
    // A toggle during loading does not recompute the enabled state, because LoadExtra() sets the
    // items one after another and the tray choice may not be in place yet.
    connect(m_panel, &COptionsPanel::optionToggled, this, [this] {
        MarkDirty();
        if (!IsLoading())
            UpdateEnabled();
    });

    auto* clearRecent = new QPushButton(QStringLiteral("최근 실행된 목록 지우기(&E)"), this);
    clearRecent->setObjectName(QStringLiteral("clearRecentFiles"));
    // The button only passes the request on; the page holds no recent-file list itself.
    connect(clearRecent, &QPushButton::clicked, this, &CAdvancedPage::clearRecentFilesRequested);
    auto* restore = new QPushButton(QStringLiteral("기본값 복원(&R)"), this);
    restore->setObjectName(QStringLiteral("restorePageDefaults"));
    connect(restore, &QPushButton::clicked, this, &CAdvancedPage::RestorePageDefaults);

    QBoxLayout* page = PageLayout();
    page->addWidget(m_panel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearRecent);
    buttons->addStretch();
    buttons->addWidget(restore);
    page->addLayout(buttons);

    WatchControls();
}

void CAdvancedPage::LoadExtra(const CSetting& s) {
    m_panel->SetChecked(m_singleInstance, s.singleInstance != 0);
    m_panel->SetChecked(m_confirmExit, s.confirmExit != 0);
    m_panel->SetChecked(m_mouseButtons, s.otherMouseGoButton != 0);
    m_panel->SetChecked(m_recentFile, s.recentFile != 0);
    m_panel->SetChecked(m_shellVerb, s.regShellContextMenu != 0);
    m_panel->SetChecked(m_runScripts, s.runScriptsWithoutAsking != 0);
    // Just one of the two radio items is ticked: tray 0 ticks m_noTray, any other value ticks
    // m_tray.
    m_panel->SetChecked(s.tray ? m_tray : m_noTray, true);
    m_panel->SetChecked(m_closeToTray, s.closeToTray != 0);
}

void CAdvancedPage::StoreExtra(CSetting& s) {
    s.singleInstance = COptionsPanel::IsChecked(m_singleInstance);
    s.confirmExit = COptionsPanel::IsChecked(m_confirmExit);
    s.otherMouseGoButton = COptionsPanel::IsChecked(m_mouseButtons);
    s.recentFile = COptionsPanel::IsChecked(m_recentFile);
    s.regShellContextMenu = COptionsPanel::IsChecked(m_shellVerb);
    s.runScriptsWithoutAsking = COptionsPanel::IsChecked(m_runScripts);
    // m_noTray is not read, as the state of m_tray alone decides between 0 and 1.
    s.tray = COptionsPanel::IsChecked(m_tray) ? 1 : 0;
    // Stored independently of the tray choice, so the record can hold tray 0 together with
    // closeToTray 1.
    s.closeToTray = COptionsPanel::IsChecked(m_closeToTray) ? 1 : 0;
}

void CAdvancedPage::UpdateEnabled() {
    m_panel->SetItemEnabled(m_closeToTray, COptionsPanel::IsChecked(m_tray));
}

// Works on the items, not on a CSetting: the record keeps its old values until StoreExtra() runs.
void CAdvancedPage::RestorePageDefaults() {
    for (QTreeWidgetItem* item :
         {m_singleInstance, m_confirmExit, m_mouseButtons, m_shellVerb, m_runScripts, m_closeToTray})
        m_panel->SetChecked(item, false);
    m_panel->SetChecked(m_recentFile, true);
    m_panel->SetChecked(m_noTray, true);
}
