/*
 * Shows a form over a private copy of one extension group and writes the form back into that copy
 * on acceptance. The constructor fills the widgets from the entry and wires the buttons. A typed
 * colour goes through ApplyTypedColour into the colour button, and accept takes the colour from
 * that button, not from the text. accept checks the name, then the extensions, and copies nothing
 * until both pass. The caller reads the result with Entry(); after a cancel it is still the entry
 * that was given.
 */
#include "CExtFltDlg.h"

#include "filelist/CCustomIcons.h"
#include "platform/IPrompt.h"
#include "settings/ui/CColorButton.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Icons before this number are overlays, drives, the folder and the file: groups start here.
constexpr int kFirstGroupIcon = 6;
} // namespace

CExtFltDlg::CExtFltDlg(const FilterEntry& entry, const QList<FilterEntry>& others, int place, QWidget* parent)
    : QDialog(parent), m_entry(entry), m_others(others), m_place(place) {
    setWindowTitle(QStringLiteral("필터링 설정"));
    m_name = new QLineEdit(entry.name);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMaxLength(CFilterTable::kMaxName);
    m_extensions = new QLineEdit(entry.extensions);
    m_extensions->setObjectName(QStringLiteral("extensions"));
    m_extensions->setMaxLength(CFilterTable::kMaxExtensions);
    // The catch-all patterns are locked. accept tests this same enabled state, so a locked field
    // is neither checked nor copied back and the entry keeps its pattern.
    m_extensions->setEnabled(entry.extensions != QLatin1String("*") &&
                             entry.extensions != QLatin1String("*.*"));
    m_colour = new CColorButton(QStringLiteral("색"));
    m_colour->setObjectName(QStringLiteral("colour"));
    m_colour->SetColor(entry.color.isValid() ? entry.color : palette().color(QPalette::WindowText));
    m_typed = new QLineEdit;
    m_typed->setObjectName(QStringLiteral("typedColour"));
    m_typed->setPlaceholderText(QStringLiteral("255,128,0 또는 #FF8000"));
    auto* apply = new QPushButton(QStringLiteral("적용(&A)"));
    apply->setObjectName(QStringLiteral("applyColour"));
    connect(apply, &QPushButton::clicked, this, [this] { ApplyTypedColour(); });

    m_icons = new QListWidget;
    m_icons->setObjectName(QStringLiteral("icons"));
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setIconSize(QSize(32, 32));
    m_icons->setGridSize(QSize(44, 44));
    m_icons->setMovement(QListView::Static);
    m_icons->setFlow(QListView::LeftToRight);
    m_icons->setWrapping(true);
    m_icons->setMinimumHeight(100);
    const QList<QImage>& large = CCustomIcons::Current().Large();
    // UserRole keeps the index into the large icons, while list rows start at 0: icon 6 is row 0
    // and icon 9 is row 3. With six images or fewer the list stays empty.
    for (qsizetype i = kFirstGroupIcon; i < large.size(); ++i) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(large[i])), QString(), m_icons);
        item->setData(Qt::UserRole, int(i));
        item->setToolTip(QString::number(i));
    }
    // An index outside the listed icons, such as 0 for no icon, preselects nothing here instead of
    // a wrong row.
    if (entry.iconIndex >= kFirstGroupIcon && entry.iconIndex - kFirstGroupIcon < m_icons->count())
        m_icons->setCurrentRow(entry.iconIndex - kFirstGroupIcon);

    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(QStringLiteral("이름(&N):"));
    nameLabel->setBuddy(m_name);
    form->addRow(nameLabel, m_name);
    auto* extLabel = new QLabel(QStringLiteral("확장자(&E):"));
    extLabel->setBuddy(m_extensions);
    form->addRow(extLabel, m_extensions);
    auto* colourLabel = new QLabel(QStringLiteral("색(&C):"));
    colourLabel->setBuddy(m_colour);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_colour);
    colourRow->addStretch();
    form->addRow(colourLabel, colourRow);
    auto* typedLabel = new QLabel(QStringLiteral("직접 입력(&D):"));
    typedLabel->setBuddy(m_typed);
    auto* typedRow = new QHBoxLayout;
    typedRow->addWidget(m_typed, 1);
    typedRow->addWidget(apply);
    form->addRow(typedLabel, typedRow);
    auto* iconLabel = new QLabel(QStringLiteral("아이콘(&I):"));
    iconLabel->setBuddy(m_icons);
    form->addRow(iconLabel, m_icons);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExtFltDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CExtFltDlg::reject);
    // The widgets above were made without a parent; adding the form to the dialog's own layout
    // gives them to the dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(380, sizeHint().height());
}

// Text that gives no colour leaves the button as it was. Success changes the button alone; the
// entry follows in accept.
bool CExtFltDlg::ApplyTypedColour() {
    const std::optional<QColor> c = CFilterTable::ParseTypedColor(m_typed->text());
    if (!c) {
        IPrompt::Current().Tell(QStringLiteral("색은 '255,128,0'처럼 빨강, 초록, 파랑을 0~255로 쓰거나 "
                                               "'#FF8000'처럼 16진수 여섯 자리로 입력하세요."),
                                IPrompt::Error);
        return false;
    }
    m_colour->SetColor(*c);
    return true;
}

void CExtFltDlg::accept() {
    const QString name = m_name->text();
    const QString problem = CFilterTable::NameProblem(name, m_others, m_place);
    if (!problem.isEmpty()) {
        IPrompt::Current().Tell(problem, IPrompt::Error);
        // Returning without QDialog::accept keeps the dialog open, with the focus in the field to
        // correct and m_entry untouched.
        m_name->setFocus();
        return;
    }
    if (m_extensions->isEnabled()) {
        const QString extensionProblem = CFilterTable::ExtensionsProblem(m_extensions->text());
        if (!extensionProblem.isEmpty()) {
            IPrompt::Current().Tell(extensionProblem, IPrompt::Error);
            m_extensions->setFocus();
            return;
        }
    }
    m_entry.name = name;
    if (m_extensions->isEnabled())
        m_entry.extensions = m_extensions->text().trimmed();
    m_entry.color = m_colour->Color();
    // No icon chosen is no icon (the row then shows the folder or file icon).
    const QListWidgetItem* item = m_icons->currentItem();
    // An item can be deselected and still be the current one, so both are tested. Row 3 gives back
    // its stored 9, not the row number.
    m_entry.iconIndex = item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
    QDialog::accept();
}
