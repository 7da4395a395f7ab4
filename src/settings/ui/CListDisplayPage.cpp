#include "CListDisplayPage.h"

#include "settings/CustomIconStrip.h"
#include "platform/IPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Passed to BindText as the limit for the icon path field.
constexpr int MaxPathLength = 4096;
}

QString CListDisplayPage::IconStripFilter() {
    // The pattern filters by file name only, so bitmaps of any depth are offered; the content is
    // checked afterwards in AcceptIconStrip.
    return QStringLiteral("16비트 Bitmap 파일 (*.bmp)");
}

CListDisplayPage::CListDisplayPage(QWidget* parent) : COptionPage(2, parent) {
    // This list and the two after it give texts without values, so the position of an entry is its
    // identity and the order should stay fixed.
    QComboBox* sizeUnit = BindCombo({QStringLiteral("기본값"), QStringLiteral("바이트"), QStringLiteral("KB"),
                                     QStringLiteral("MB"), QStringLiteral("GB"), QStringLiteral("자동")},
                                    "Size Unit", &CSetting::sizeUnit);
    QComboBox* listType =
        BindCombo({QStringLiteral("폴더 및 파일"), QStringLiteral("폴더만"), QStringLiteral("파일만")},
                  "List Type", &CSetting::listType);
    QComboBox* nameCase =
        BindCombo({QStringLiteral("원본 그대로"), QStringLiteral("대문자"), QStringLiteral("소문자")},
                  "Name Case Type", &CSetting::nameCaseType);
    QCheckBox* parentItem =
        BindCheck(QStringLiteral("상위 폴더 [..] 표시하기"), "Parent Folder", &CSetting::parentFolder);
    QCheckBox* arhs = BindCheck(QStringLiteral("속성 ARHS 스타일로 표시"), "Attributes ARHS Style",
                                &CSetting::attributesArhsStyle);
    QCheckBox* noSort = BindCheck(QStringLiteral("정렬 안함(원본 그대로)"), "No Sort", &CSetting::noSort);
    QCheckBox* hour24 =
        BindCheck(QStringLiteral("24시간제 시간 표시"), "24 Hour Time", &CSetting::hour24Time);
    QCheckBox* year2 = BindCheck(QStringLiteral("2자리 년도 사용"), "2 Year Date", &CSetting::year2Date);
    QCheckBox* autoWidth =
        BindCheck(QStringLiteral("컬럼폭 자동 조절"), "Auto Column Width", &CSetting::autoColumnWidth);
    QCheckBox* showDrive = BindCheck(QStringLiteral("드라이브 표시"), "Show Drive", &CSetting::showDrive);
    QCheckBox* driveItem =
        BindCheck(QStringLiteral("드라이브 항목"), "Show Drive Item", &CSetting::showDriveItem);
    QCheckBox* driveSize =
        BindCheck(QStringLiteral("드라이브 용량 표시"), "Show Drive Size", &CSetting::showDriveSize);
    m_customIcon =
        BindCheck(QStringLiteral("사용자 정의 아이콘 사용하기"), "Custom Icon", &CSetting::customIcon);
    m_iconPath = BindText("Custom Icon Path", &CSetting::customIconPath, MaxPathLength);
    m_iconBrowse = new QPushButton(QStringLiteral("..."), this);
    m_iconBrowse->setObjectName(QStringLiteral("browseIconStrip"));
    m_iconBrowse->setToolTip(QStringLiteral("아이콘 파일 찾아보기"));
    // The button shows three dots but is measured for four, plus 24 pixels for its frame. If four
    // dots are 16 pixels wide, the button becomes 40 pixels, and it scales with the font.
    m_iconBrowse->setFixedWidth(m_iconBrowse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 24);
    connect(m_iconBrowse, &QPushButton::clicked, this, &CListDisplayPage::BrowseIconStrip);

    QBoxLayout* page = PageLayout();
    auto* list = new QVBoxLayout(AddGroup(page, QStringLiteral("목록")));
    auto* grid = new QGridLayout;
    // Places a label and its combo box in columns 0 and 1 of the given row; column 2 stays empty
    // and takes the spare width.
    const auto addRow = [grid](int row, const QString& text, QComboBox* combo) {
        auto* label = new QLabel(text);
        label->setBuddy(combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
    };
    addRow(0, QStringLiteral("용량 표시 단위"), sizeUnit);
    addRow(1, QStringLiteral("항목 표시"), listType);
    addRow(2, QStringLiteral("대/소문자"), nameCase);
    grid->setColumnStretch(2, 1);
    list->addLayout(grid);
    // A separate grid lets the check boxes form two even columns without being tied to the column
    // widths of the combo boxes above.
    auto* checks = new QGridLayout;
    checks->addWidget(parentItem, 0, 0);
    checks->addWidget(noSort, 0, 1);
    checks->addWidget(arhs, 1, 0);
    checks->addWidget(autoWidth, 1, 1);
    checks->addWidget(hour24, 2, 0);
    checks->addWidget(year2, 2, 1);
    list->addLayout(checks);

    auto* drives = new QHBoxLayout(AddGroup(page, QStringLiteral("드라이브")));
    drives->setSpacing(18);
    drives->addWidget(showDrive);
    drives->addWidget(driveItem);
    drives->addWidget(driveSize);
    drives->addStretch();

    auto* icons = new QVBoxLayout(AddGroup(page, QStringLiteral("아이콘")));
    icons->addWidget(m_customIcon);
    auto* iconRow = new QHBoxLayout;
    // The margin sets the path row in below the check box that enables it.
    iconRow->setContentsMargins(22, 0, 0, 0);
    iconRow->addWidget(m_iconPath, 1);
    iconRow->addWidget(m_iconBrowse);
    icons->addLayout(iconRow);
    page->addStretch();

    WatchControls();
}

void CListDisplayPage::UpdateEnabled() {
    // The path field and browse button follow the check box together. The path text stays in place
    // while disabled, so switching custom icons off and on does not lose it.
    const bool custom = m_customIcon->isChecked();
    m_iconPath->setEnabled(custom);
    m_iconBrowse->setEnabled(custom);
}

bool CListDisplayPage::AcceptIconStrip(const QString& path) {
    // The check runs before the field is touched, so a rejected file leaves the previous path
    // standing. The check box state is not consulted, so a caller may set a path while custom
    // icons are off.
    if (!CustomIconStrip::IsValidFile(path)) {
        // The path goes on its own line at the end of the message, so the user can see which file
        // was refused.
        IPrompt::Current().Tell(
            QStringLiteral("다음의 파일은 비트맵 파일이 아니거나 16비트 비트맵 파일이 아닙니다.\n"
                           "좀 더 자세한 설명은 동움말을 참고하세요.\n\n'%1'")
                .arg(path),
            IPrompt::Error);
        return false;
    }
    m_iconPath->setText(path);
    return true;
}

void CListDisplayPage::BrowseIconStrip() {
    // The current path is the starting point, so the dialog opens where the present strip lies.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("사용자 정의 아이콘"),
                                                      m_iconPath->text(), IconStripFilter());
    // A cancelled dialog returns an empty string. Without this test the empty path would go on to
    // validation as if it were a chosen file. The result of AcceptIconStrip is not needed, since
    // it reports a refusal to the user itself.
    if (!file.isEmpty())
        AcceptIconStrip(file);
}
