/*
 * Offers the switches for navigation and menus and the text put between copied names. The check
 * boxes are bound to their CSetting fields on creation and need no code afterwards. The separator
 * field is handled by LoadExtra() and StoreExtra() instead, since an empty text has to be replaced
 * on the way into the record. It is shown and stored in escaped form, without conversion on this
 * page.
 */
#include "CFeaturePage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Counts characters as typed, so an escape such as \t uses two of the 30.
constexpr int MaxSeparatorLength = 30;
}

CFeaturePage::CFeaturePage(QWidget* parent) : COptionPage(3, parent) {
    QCheckBox* driveSavePath = BindCheck(QStringLiteral("드라이브 이동시 기억된 폴더로 이동하기"),
                                         "Drive Save Path", &CSetting::driveSavePath);
    QCheckBox* folderHilight = BindCheck(QStringLiteral("폴더창에서 선택한 항목 강조하기"), "Folder Hilight",
                                         &CSetting::folderHilight);
    QCheckBox* clearSearch = BindCheck(QStringLiteral("작업창 닫을 시 검색 결과 모두 지우기"),
                                       "Clear Search Result", &CSetting::clearSearchResult);
    QCheckBox* animation = BindCheck(QStringLiteral("메뉴 에니메이션 효과 사용하기"), "Animation Menu",
                                     &CSetting::animationMenu);
    QCheckBox* standardMenu =
        BindCheck(QStringLiteral("표준 메뉴 스타일 사용하기"), "Standard Menu", &CSetting::standardMenu);
    QCheckBox* favoriteNoIcon = BindCheck(QStringLiteral("즐겨 찾기 메뉴에서 아이콘 사용 안함(성능 향상)"),
                                          "Favorite Menu No Icon", &CSetting::favoriteMenuNoIcon);
    // Kept for the file, but there is nothing for it to act on here.
    favoriteNoIcon->setEnabled(false);
    favoriteNoIcon->setToolTip(QStringLiteral("이 시스템에는 즐겨 찾기 메뉴가 없어 이 설정은 쓰이지 않습니다."));
    // Bound by hand: an emptied field is stored as the default separator.
    m_separator = new QLineEdit(this);
    m_separator->setObjectName(QStringLiteral("Div Clipboard Text"));
    m_separator->setMaxLength(MaxSeparatorLength);

    QBoxLayout* page = PageLayout();
    // AddGroup() here returns a titled box, which becomes the parent of the new layout and of the
    // controls put into it.
    auto* moves = new QVBoxLayout(AddGroup(page, QStringLiteral("탐색")));
    moves->addWidget(driveSavePath);
    moves->addWidget(folderHilight);
    moves->addWidget(clearSearch);

    auto* menus = new QVBoxLayout(AddGroup(page, QStringLiteral("메뉴")));
    menus->addWidget(animation);
    menus->addWidget(standardMenu);
    menus->addWidget(favoriteNoIcon);

    auto* copy = new QVBoxLayout(AddGroup(page, QStringLiteral("이름 복사")));
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("이름 복사시 구분자 설정"));
    label->setBuddy(m_separator);
    row->addWidget(label);
    row->addWidget(m_separator, 1);
    copy->addLayout(row);
    auto* hint = new QLabel(
        QStringLiteral("\\r\\n은 줄 바꿈, \\t는 탭입니다. 비워 두면 줄 바꿈(\\r\\n)으로 설정됩니다."));
    hint->setWordWrap(true);
    // Disabled so that the hint is drawn in the greyed text colour; a plain label loses no
    // function by it.
    hint->setEnabled(false);
    copy->addWidget(hint);
    page->addStretch();

    WatchControls();
}

void CFeaturePage::LoadExtra(const CSetting& setting) {
    m_separator->setText(setting.divClipboardText);
}

void CFeaturePage::StoreExtra(CSetting& setting) {
    const QString text = m_separator->text();
    // Only a completely empty field counts as empty: a single space is stored as it is, while an
    // empty one becomes the four characters \r\n, a backslash before each letter.
    setting.divClipboardText = text.isEmpty() ? DefaultSeparator() : text;
    // Puts the default into the field as well, so the page shows what the record now holds.
    if (text.isEmpty())
        m_separator->setText(setting.divClipboardText);
}
