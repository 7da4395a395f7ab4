/*
 * Builds a settings page for folder view memory, the default view and sorting, and two behaviours
 * of the panes. Bind calls tie each control to its setting member, so no loading or storing code
 * is needed here. Only the controls that UpdateEnabled works on are kept as members; the other
 * check boxes stay local to the constructor. The per-folder check box decides which of two sets of
 * controls can be used.
 */
#include "CExplorerPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

CExplorerPage::CExplorerPage(QWidget* parent) : COptionPage(2, parent) {
    m_eachFolder = BindCheck(QStringLiteral("각 폴더마다 보기 설정 기억"), "Each Folder View Setup",
                             &CSetting::eachFolderViewSetup);
    // The entries are passed as texts without values, so a choice is told apart only by its
    // position. Inserting or reordering entries here or in the two sort lists would change what an
    // already stored choice means.
    m_viewStyle =
        BindCombo({QStringLiteral("큰 아이콘"), QStringLiteral("작은 아이콘"), QStringLiteral("간단히"),
                   QStringLiteral("자세히 (기본값)"), QStringLiteral("썸네일 이미지")},
                  "Default View Style", &CSetting::defaultViewStyle);
    m_sort = BindCombo({QStringLiteral("이름 (기본값)"), QStringLiteral("크기"), QStringLiteral("종류"),
                        QStringLiteral("수정된 날짜"), QStringLiteral("속성")},
                       "Default Sort", &CSetting::defaultSort);
    m_sortOrder = BindCombo({QStringLiteral("내림차순"), QStringLiteral("오름차순 (기본값)")},
                            "Default Sort Order", &CSetting::defaultSortOrder);
    m_saveViewStyle =
        BindCheck(QStringLiteral("보기 스타일 저장"), "Save View Style", &CSetting::saveViewStyle);
    QCheckBox* goUp = BindCheck(QStringLiteral("상위로 이동시, 하위 폴더 선택하기"), "GoUpSelSubFolder",
                                &CSetting::goUpSelSubFolder);
    QCheckBox* makeText = BindCheck(QStringLiteral("텍스트 파일 만든 후, 바로 편집하기"),
                                    "Make Text And Edit", &CSetting::makeTextAndEdit);

    QBoxLayout* page = PageLayout();
    auto* view = new QVBoxLayout(AddGroup(page, QStringLiteral("보기 설정")));
    view->addWidget(m_eachFolder);
    auto* defaults = new QGridLayout;
    // The left margin sets the three default rows in under the per-folder check box that governs
    // them.
    defaults->setContentsMargins(22, 0, 0, 0);
    // The grid pointer is captured by value, and the row number is also the vertical position in
    // the grid.
    const auto addRow = [defaults](int row, const QString& text, QComboBox* combo) {
        auto* label = new QLabel(text);
        label->setBuddy(combo);
        defaults->addWidget(label, row, 0);
        defaults->addWidget(combo, row, 1);
    };
    addRow(0, QStringLiteral("기본 보기 스타일"), m_viewStyle);
    addRow(1, QStringLiteral("기본 정렬"), m_sort);
    addRow(2, QStringLiteral("정렬 순서"), m_sortOrder);
    // The empty third column absorbs spare width so the combo boxes do not stretch across the
    // page.
    defaults->setColumnStretch(2, 1);
    view->addLayout(defaults);
    view->addWidget(m_saveViewStyle);

    auto* moves = new QVBoxLayout(AddGroup(page, QStringLiteral("동작")));
    moves->addWidget(goUp);
    moves->addWidget(makeText);
    page->addStretch();

    WatchControls();
}

void CExplorerPage::UpdateEnabled() {
    // The two sides are exclusive: with per-folder memory on, the three defaults are enabled and
    // saving one view style is disabled; with it off, the reverse holds. Disabling does not clear
    // a control, so earlier choices reappear when the box is toggled back.
    const bool perFolder = m_eachFolder->isChecked();
    SetControlEnabled(m_viewStyle, perFolder);
    SetControlEnabled(m_sort, perFolder);
    SetControlEnabled(m_sortOrder, perFolder);
    m_saveViewStyle->setEnabled(!perFolder);
}
