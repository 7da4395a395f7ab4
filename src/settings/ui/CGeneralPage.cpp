/*
 * Builds a settings page for how items open, what titles and lists show, and how files are renamed
 * and created. Bind calls tie the controls to setting members, and nearly all of the constructor
 * after that is layout. The controls are kept as members because RestorePageDefaults sets each of
 * them to a fixed value. UpdateEnabled makes two of them depend on a check box: the file name tip
 * on the tool tip switch, and the height on the item height switch.
 */
#include "CGeneralPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CGeneralPage::CGeneralPage(QWidget* parent) : COptionPage(0, parent) {
    // Each text is paired with its number, so double click is 1 although it is listed first.
    // RestorePageDefaults relies on that number.
    m_mouse =
        BindRadios({{QStringLiteral("두 번 클릭해서 열기"), 1}, {QStringLiteral("한 번 클릭해서 열기"), 0}},
                   "Mouse", &CSetting::mouse);
    m_hiddenShown = BindCheck(QStringLiteral("숨김 파일 및 폴더 표시"), "Hidden", &CSetting::hidden, true);
    m_titleFullPath = BindCheck(QStringLiteral("제목 표시줄에 전체 경로 표시"), "Title Full Path",
                                &CSetting::titleFullPath);
    m_addressFullPath = BindCheck(QStringLiteral("주소 표시줄에 전체 경로 표시"), "Address Full Path",
                                  &CSetting::addressFullPath);
    m_extension = BindCheck(QStringLiteral("파일의 확장자 표시"), "Extension", &CSetting::extension);
    m_toolTip = BindCheck(QStringLiteral("파일 및 폴더 팝업 설명 표시"), "ToolTip", &CSetting::toolTip);
    m_toolTipFileName =
        BindCheck(QStringLiteral("파일명 및 폴더명 표시"), "ToolTip File Name", &CSetting::toolTipFileName);
    m_gridLines = BindCheck(QStringLiteral("그리드 라인"), "GridLines", &CSetting::gridLines);
    m_fullRowSelect = BindCheck(QStringLiteral("전체 행 선택"), "FullRowSelect", &CSetting::fullRowSelect);
    m_itemHeight = BindCheck(QStringLiteral("폴더 창의 항목 높이"), "Item Height", &CSetting::itemHeight);
    // The limits 10 and 50 are repeated in the unit label beside the box, so both places must
    // change together.
    m_itemHeightSize = BindSpin(10, 50, "Item Height Size", &CSetting::itemHeightSize);
    m_renameKeepExt = BindCheck(QStringLiteral("단일 파일 이름 변경시 확장자 유지"), "Rename Keep Ext",
                                &CSetting::renameKeepExt);
    m_newItemDlg = BindCheck(QStringLiteral("대화 상자를 이용해 새 항목(폴더 등...) 만들기"), "New Item Dlg",
                             &CSetting::newItemDlg);

    QBoxLayout* page = PageLayout();

    auto* open = new QHBoxLayout(AddGroup(page, QStringLiteral("항목 열기")));
    open->setSpacing(18);
    // The buttons are taken from the group, so their order on the page follows the list given to
    // BindRadios.
    for (QAbstractButton* radio : m_mouse->buttons())
        open->addWidget(radio);
    open->addStretch();

    auto* show = new QVBoxLayout(AddGroup(page, QStringLiteral("표시")));
    show->addWidget(m_hiddenShown);
    show->addWidget(m_extension);
    show->addWidget(m_titleFullPath);
    show->addWidget(m_addressFullPath);
    show->addWidget(m_toolTip);
    show->addLayout(Indented(m_toolTipFileName));

    auto* list = new QVBoxLayout(AddGroup(page, QStringLiteral("목록")));
    list->addWidget(m_gridLines);
    list->addWidget(m_fullRowSelect);
    auto* height = new QHBoxLayout;
    height->addWidget(m_itemHeight);
    height->addWidget(m_itemHeightSize);
    auto* heightUnit = new QLabel(QStringLiteral("픽셀 (10~50)"));
    heightUnit->setBuddy(m_itemHeightSize);
    height->addWidget(heightUnit);
    height->addStretch();
    list->addLayout(height);

    auto* files = new QVBoxLayout(AddGroup(page, QStringLiteral("파일 작업")));
    files->addWidget(m_renameKeepExt);
    files->addWidget(m_newItemDlg);

    // The stretch comes before the button row, which keeps the restore button at the bottom right
    // however tall the page is.
    page->addStretch();
    auto* restore = new QPushButton(QStringLiteral("기본값 복원(&R)"), this);
    restore->setObjectName(QStringLiteral("restorePageDefaults"));
    connect(restore, &QPushButton::clicked, this, &CGeneralPage::RestorePageDefaults);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restore);
    page->addLayout(buttons);

    WatchControls();
}

// Works on the controls alone and writes to no setting record itself. A control added to this page
// needs a line here too, or the button will leave it as it is.
void CGeneralPage::RestorePageDefaults() {
    // The argument is a button id and not a position: 1 is double click. An id unknown to the
    // group would yield a null pointer here.
    m_mouse->button(1)->setChecked(true);
    m_hiddenShown->setChecked(true);
    m_titleFullPath->setChecked(false);
    m_addressFullPath->setChecked(false);
    m_toolTip->setChecked(true);
    m_toolTipFileName->setChecked(false);
    m_fullRowSelect->setChecked(false);
    m_gridLines->setChecked(false);
    m_extension->setChecked(true);
    m_renameKeepExt->setChecked(false);
    m_newItemDlg->setChecked(false);
    m_itemHeight->setChecked(false);
    // The height is set even though the line before turns its check box off, so 17 is waiting when
    // the user turns it on. A value outside the box's range would be clamped.
    m_itemHeightSize->setValue(17);
}

void CGeneralPage::UpdateEnabled() {
    // Turning tool tips off greys the dependent box but keeps its tick, so turning them on again
    // brings back the earlier choice.
    m_toolTipFileName->setEnabled(m_toolTip->isChecked());
    SetControlEnabled(m_itemHeightSize, m_itemHeight->isChecked());
}
