/*
 * Builds the page from controls bound to CSetting fields, so it needs no load or store code of its
 * own. The controls are created and bound first and then placed in two titled boxes. The choice
 * among the three panel modes decides through UpdateEnabled whether the two options indented below
 * the standard mode can be used.
 */
#include "CContentsPage.h"

#include "CColorButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int StandardPanel = 1;
}

CContentsPage::CContentsPage(QWidget* parent) : COptionPage(1, parent) {
    // The number beside each label is the button's id in the group; the layout code below fetches
    // the buttons by these ids, so both places must change together.
    m_contents = BindRadios({{QStringLiteral("컨텐츠 사용 안함"), 0},
                             {QStringLiteral("표준 컨텐츠로 설정"), StandardPanel},
                             {QStringLiteral("기본 컨텐츠 설정"), 2}},
                            "Contents", &CSetting::contents);
    m_link = BindCheck(QStringLiteral("컨텐츠에서 연결 항목 사용"), "Link", &CSetting::contentsLink);
    m_popup = BindCheck(QStringLiteral("팝업 설명 표시"), "Popup", &CSetting::contentsPopup);
    CColorButton* linkColor =
        BindColor(QStringLiteral("컨텐츠 연결 항목 색"), "Link Color", &CSetting::linkColor);
    QCheckBox* expand =
        BindCheck(QStringLiteral("이동시 폴더 확장하기"), "Link Expand Folder", &CSetting::linkExpandFolder);
    QCheckBox* realPath =
        BindCheck(QStringLiteral("실제 경로로만 설정하기"), "Link Real Path", &CSetting::linkRealPath);

    QBoxLayout* page = PageLayout();
    auto* panel = new QVBoxLayout(AddGroup(page, QStringLiteral("컨텐츠")));
    panel->addWidget(m_contents->button(0));
    panel->addWidget(m_contents->button(StandardPanel));
    panel->addLayout(Indented(m_link));
    panel->addLayout(Indented(m_popup));
    panel->addWidget(m_contents->button(2));

    auto* links = new QVBoxLayout(AddGroup(page, QStringLiteral("연결 항목")));
    auto* colorRow = new QHBoxLayout;
    auto* colorLabel = new QLabel(QStringLiteral("컨텐츠 연결 항목 색"));
    colorLabel->setBuddy(linkColor);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(linkColor);
    colorRow->addStretch();
    links->addLayout(colorRow);
    links->addWidget(expand);
    links->addWidget(realPath);
    page->addStretch();

    WatchControls();
}

void CContentsPage::UpdateEnabled() {
    // checkedId() is -1 while no button is checked, which disables both boxes too. Disabling
    // leaves their check marks as they are.
    const bool standard = m_contents->checkedId() == StandardPanel;
    m_link->setEnabled(standard);
    m_popup->setEnabled(standard);
}
