/*
 * Builds a settings page for starting drags, handling drops and timing folder expansion and
 * scrolling. Each control is created by a Bind call that ties it to a setting member, then placed
 * by a shared row helper into one of two grids. The Range constants feed both the spin box limits
 * and the text beside them, so the two cannot drift apart. After construction the only logic left
 * is UpdateEnabled, which lets the distance box follow the drag type.
 */
#include "CDragDropPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Each bounded value: range and default, shown beside its box.
struct Range {
    // The fallback is used only for the label text; the spin boxes are given just the minimum and
    // maximum.
    int minimum, maximum, fallback;
};
constexpr Range DistanceRange{8, 100, 8};
constexpr Range ExpandRange{500, 10000, 1000};
constexpr Range ScrollRange{100, 5000, 200};

QLabel* RangeLabel(const Range& range) {
    // DistanceRange, for example, gives "(범위: 8~100, 8)", the last number being the fallback.
    return new QLabel(
        QStringLiteral("(범위: %1~%2, %3)").arg(range.minimum).arg(range.maximum).arg(range.fallback));
}
} // namespace

CDragDropPage::CDragDropPage(QWidget* parent) : COptionPage(3, parent) {
    // The order of the entries matters: UpdateEnabled compares the current index with
    // DistanceMode, which is 3, so the distance entry must stay fourth.
    m_dragType = BindCombo({QStringLiteral("사용 안함"), QStringLiteral("기본 드래그 시작"),
                            QStringLiteral("Ctrl키 누르면서 드래그 시작"),
                            QStringLiteral("이동 거리에 따른 드래그 시작")},
                           "Drag Type", &CSetting::dragType);
    m_distance =
        BindSpin(DistanceRange.minimum, DistanceRange.maximum, "Drag Distance", &CSetting::dragDistance);
    QCheckBox* noContents = BindCheck(QStringLiteral("드래그시 내용 보여주지 않기"), "Drag No Contents",
                                      &CSetting::dragNoContents);
    QComboBox* dropType = BindCombo({QStringLiteral("사용 안함"), QStringLiteral("기본 드롭")}, "Drop Type",
                                    &CSetting::dropType);
    QComboBox* operation = BindCombo({QStringLiteral("기본값"), QStringLiteral("이동"),
                                      QStringLiteral("복사"), QStringLiteral("바로가기")},
                                     "Drag Default Operation", &CSetting::dragDefaultOperation);
    QSpinBox* expand =
        BindSpin(ExpandRange.minimum, ExpandRange.maximum, "Drag Expand Folder", &CSetting::dragExpandFolder);
    QSpinBox* scroll =
        BindSpin(ScrollRange.minimum, ScrollRange.maximum, "Drag Scroll Time", &CSetting::dragScrollTime);
    // The steps affect only the arrows, keys and wheel; a value in between, such as 1050, can
    // still be typed.
    expand->setSingleStep(100);
    scroll->setSingleStep(50);

    // Fills one grid row: label in column 0, control in 1, optional unit in 2 and optional range
    // text in 3. The label and the unit get the control as buddy, but a range label is placed as
    // it comes.
    const auto addRow = [](QGridLayout* grid, int row, const QString& text, QWidget* control,
                           const QString& unit = {}, QLabel* range = nullptr) {
        auto* label = new QLabel(text);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        // Number boxes keep their own width instead of taking the combo boxes' width.
        grid->addWidget(control, row, 1, qobject_cast<QSpinBox*>(control) ? Qt::AlignLeft : Qt::Alignment());
        if (!unit.isEmpty()) {
            auto* unitLabel = new QLabel(unit);
            unitLabel->setBuddy(control);
            grid->addWidget(unitLabel, row, 2);
        }
        if (range)
            grid->addWidget(range, row, 3);
    };

    QBoxLayout* page = PageLayout();
    auto* drag = new QVBoxLayout(AddGroup(page, QStringLiteral("드래그")));
    auto* dragGrid = new QGridLayout;
    addRow(dragGrid, 0, QStringLiteral("드래그 시작 옵션"), m_dragType);
    QLabel* distanceRange = RangeLabel(DistanceRange);
    // Set here because addRow gives no buddy to the range label it receives.
    distanceRange->setBuddy(m_distance);
    addRow(dragGrid, 1, QStringLiteral("이동 거리"), m_distance, QStringLiteral("픽셀"), distanceRange);
    // Column 4 holds nothing and takes all spare width, which keeps the four used columns together
    // on the left.
    dragGrid->setColumnStretch(4, 1);
    drag->addLayout(dragGrid);
    drag->addWidget(noContents);

    auto* drop = new QGridLayout(AddGroup(page, QStringLiteral("드롭")));
    addRow(drop, 0, QStringLiteral("드롭 옵션"), dropType);
    addRow(drop, 1, QStringLiteral("기본 동작"), operation);
    addRow(drop, 2, QStringLiteral("폴더 펼치는 시간"), expand, QStringLiteral("밀리초"),
           RangeLabel(ExpandRange));
    addRow(drop, 3, QStringLiteral("스크롤 시간"), scroll, QStringLiteral("밀리초"), RangeLabel(ScrollRange));
    drop->setColumnStretch(4, 1);
    page->addStretch();

    WatchControls();
}

void CDragDropPage::UpdateEnabled() {
    // Any other index, including -1 for no selection, disables the distance box; its value is not
    // changed here.
    SetControlEnabled(m_distance, m_dragType->currentIndex() == DistanceMode);
}
