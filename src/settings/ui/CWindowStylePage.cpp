/*
 * Builds the window style page, whose choices are copied by LoadExtra and StoreExtra instead of
 * bindings. The record has no field for the style itself: loading derives it from two flags, and
 * storing clears those flags under the plain style. UpdateEnabled makes the three check boxes
 * available under the advanced style.
 */
#include "CWindowStylePage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CWindowStylePage::CWindowStylePage(QWidget* parent) : COptionPage(3, parent) {
    m_plain = new QRadioButton(QStringLiteral("일반 스타일"), this);
    m_plain->setObjectName(QStringLiteral("Style=0"));
    m_advanced = new QRadioButton(QStringLiteral("고급 스타일"), this);
    m_advanced->setObjectName(QStringLiteral("Style=1"));
    // Makes the two radio buttons exclusive; the ids are not what gets stored.
    auto* styles = new QButtonGroup(this);
    styles->addButton(m_plain, 0);
    styles->addButton(m_advanced, 1);
    // The three choices are stored by hand: the ordinary style clears two of them.
    m_commander = new QCheckBox(QStringLiteral("커맨드 스타일"), this);
    m_commander->setObjectName(QStringLiteral("Commander Style"));
    m_oneFolderBar = new QCheckBox(QStringLiteral("폴더창 하나만 띄우기"), this);
    m_oneFolderBar->setObjectName(QStringLiteral("One FolderBar"));
    m_linkage = new QCheckBox(QStringLiteral("폴더창과 탐색창 간에 연동"), this);
    m_linkage->setObjectName(QStringLiteral("One FolderBar Linkage"));

    QBoxLayout* page = PageLayout();
    auto* box = new QVBoxLayout(AddGroup(page, QStringLiteral("창 스타일")));
    box->addWidget(m_plain);
    box->addWidget(m_advanced);
    box->addLayout(Indented(m_commander));
    box->addLayout(Indented(m_oneFolderBar));
    box->addLayout(Indented(m_linkage));
    auto* note = new QLabel(QStringLiteral("커맨드 스타일에서는 숨긴 폴더창의 폴더 트리를 없애고, "
                                           "폴더창을 다시 보일 때 새로 만듭니다."));
    note->setWordWrap(true);
    // Disabled just to draw the note in grey.
    note->setEnabled(false);
    page->addWidget(note);
    page->addStretch();

    WatchControls();
}

// Commander style or a single folder bar means the advanced style. With flags 1 and 0 the advanced
// button is checked; with 0 and 0 the plain one is, even if linkage is set.
void CWindowStylePage::LoadExtra(const CSetting& setting) {
    m_commander->setChecked(setting.commanderStyle != 0);
    m_oneFolderBar->setChecked(setting.oneFolderBar != 0);
    m_linkage->setChecked(setting.oneFolderBarLinkage != 0);
    (setting.commanderStyle || setting.oneFolderBar ? m_advanced : m_plain)->setChecked(true);
}

void CWindowStylePage::StoreExtra(CSetting& setting) {
    const bool advanced = m_advanced->isChecked();
    // A box may still be ticked while greyed under the plain style, so the tick counts only
    // together with the advanced style.
    setting.commanderStyle = advanced && m_commander->isChecked() ? 1 : 0;
    setting.oneFolderBar = advanced && m_oneFolderBar->isChecked() ? 1 : 0;
    // Linkage is stored as ticked under either style, so choosing the plain style does not lose
    // it.
    setting.oneFolderBarLinkage = m_linkage->isChecked() ? 1 : 0;
}

// Disabling leaves the ticks alone, so switching to plain and back before storing brings the
// earlier choices back.
void CWindowStylePage::UpdateEnabled() {
    const bool advanced = m_advanced->isChecked();
    m_commander->setEnabled(advanced);
    m_oneFolderBar->setEnabled(advanced);
    m_linkage->setEnabled(advanced);
}
