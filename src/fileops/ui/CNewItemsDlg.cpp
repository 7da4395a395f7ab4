/*
 * Collects a name format and number settings, then creates a batch of empty items in one folder.
 * OK reads the fields into parameters, plans all names with the dialog's clock and creates items
 * only if the plan has no error. A planning error moves the focus to the field concerned, and a
 * creation failure also keeps the dialog open. The number fields share one small line edit class
 * that steps its value by keys or arrow buttons.
 */
#include "CNewItemsDlg.h"

#include "fileops/CFileOpThread.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A number field that may be empty (read as 0): digits only, with arrows and the Up and Down keys
// to step it, 0 to 999,999,999.
class CNumberField : public QLineEdit {
public:
    explicit CNumberField(QWidget* parent = nullptr) : QLineEdit(parent) {
        // Nine digits at most, which is exactly the largest number allowed, 999999999. Zero digits
        // are accepted too, so the field can be cleared.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
        setAlignment(Qt::AlignRight);
    }
    void Step(int delta) {
        // Signed arithmetic, so that stepping down from 0 gives -1, which is clamped back to 0,
        // instead of wrapping to a huge unsigned value. An empty field counts as 0, so one step up
        // shows 1.
        const qint64 v = qint64(newitems::ParseNumber(text())) + delta;
        setText(QString::number(std::clamp<qint64>(v, 0, qint64(newitems::kMaxNumber))));
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
            Step(e->key() == Qt::Key_Up ? 1 : -1);
            // The key is used up here and does not reach the base class.
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

// The field with its two arrows beside it.
QWidget* WithArrows(CNumberField* field) {
    // Created without a parent; it gets one when the caller's layout is attached to the dialog.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(field, 1);
    // The order matters for the look: the up arrow is added first and stands to the left of the
    // down arrow.
    for (int delta : {1, -1}) {
        auto* arrow = new QToolButton;
        arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        // Holding the button down repeats clicked, and so keeps stepping the number.
        arrow->setAutoRepeat(true);
        arrow->setFixedWidth(18);
        // The field is the context object, so the connection ends with it and the captured pointer
        // is not used afterwards.
        QObject::connect(arrow, &QToolButton::clicked, field, [field, delta] { field->Step(delta); });
        row->addWidget(arrow);
    }
    return box;
}

// Falls back to the style's new-folder icon when the application has set no window icon.
QIcon AppIcon() {
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_FileDialogNewFolder) : icon;
}

} // namespace

CNewItemsDlg::CNewItemsDlg(const QString& targetFolder, QWidget* parent)
    : CTitleDlg(parent), m_folder(targetFolder), m_clock([] { return QDateTime::currentDateTime(); }) {
    // Drops trailing slashes but keeps a lone one: "/home/a//" becomes "/home/a", while "/" stays
    // the root.
    while (m_folder.size() > 1 && m_folder.endsWith(u'/'))
        m_folder.chop(1);
    setWindowTitle(QStringLiteral("일괄적 새로 만들기"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    // The buddy makes the letter after "&" in the caption move the focus to its field.
    auto caption = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setBuddy(buddy);
        return l;
    };
    // Only the text shown may be in display form. Planning and creating use m_folder, so the shown
    // text must not be read back as a path.
    m_path =
        new QLineEdit(PathCodec::NeedsDisplayForm(m_folder) ? PathCodec::DisplayForm(m_folder) : m_folder);
    m_path->setReadOnly(true);
    grid->addWidget(caption("경로명(&P):", m_path), 0, 0);
    grid->addWidget(m_path, 0, 1, 1, 2);
    m_folders = new QCheckBox(QStringLiteral("폴더로 새로 만들기(&F)"));
    m_folders->setChecked(true);
    grid->addWidget(m_folders, 1, 1, 1, 2);
    m_name = new QLineEdit;
    m_name->setMaxLength(256);
    m_codes = new QToolButton;
    m_codes->setText(QStringLiteral("▼"));
    m_codes->setToolTip(QStringLiteral("형식 코드"));
    grid->addWidget(caption("이름(&N):", m_name), 2, 0);
    grid->addWidget(m_name, 2, 1);
    grid->addWidget(m_codes, 2, 2);

    // Kept in a local of the exact type because WithArrows needs Step(), which the QLineEdit
    // member does not offer.
    auto* increment = new CNumberField;
    increment->setText(QStringLiteral("1"));
    m_increment = increment;
    auto* start = new CNumberField;
    m_start = start;
    auto* end = new CNumberField;
    m_end = end;
    auto* count = new CNumberField;
    m_count = count;
    grid->addWidget(caption("숫자 증가값(&I):", m_increment), 3, 0);
    grid->addWidget(WithArrows(increment), 3, 1, 1, 2);
    grid->addWidget(caption("시작 번호(&S):", m_start), 4, 0);
    grid->addWidget(WithArrows(start), 4, 1, 1, 2);
    // The two radio buttons end up with the same parent, the dialog, and so exclude each other
    // without a button group.
    m_rangeMode = new QRadioButton(QStringLiteral("끝 번호(&E):"));
    m_countMode = new QRadioButton(QStringLiteral("번호 개수(&T):"));
    m_endBox = WithArrows(end);
    m_countBox = WithArrows(count);
    grid->addWidget(m_rangeMode, 5, 0);
    grid->addWidget(m_endBox, 5, 1, 1, 2);
    grid->addWidget(m_countMode, 6, 0);
    grid->addWidget(m_countBox, 6, 1, 1, 2);
    // Attaching the grid to the dialog's layout gives the widgets placed in it their parent, and
    // with it their owner.
    layout->addLayout(grid);
    layout->addStretch(1);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewItemsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The code menu under the button: each entry appends its code.
    auto* menu = new QMenu(this);
    auto add = [this, menu](const char* label, const char* code) {
        // Converted once and captured by value, since the action runs long after this call has
        // returned.
        const QString c = QString::fromUtf8(code);
        menu->addAction(QString::fromUtf8(label), this, [this, c] { AppendCode(c); });
    };
    add("자동 숫자 증가 (/?)", "/?");
    add("자동 숫자 증가2  (/0?)", "/0?");
    menu->addSeparator();
    add("오늘 날짜 (/D)", "/D");
    add("현재 년도 (/y)", "/y");
    add("현재 월 (/m)", "/m");
    add("현재 일 (/d)", "/d");
    menu->addSeparator();
    add("현재 시간 (/T)", "/T");
    add("현재 시 (/h)", "/h");
    add("현재 분 (/i)", "/i");
    add("현재 초 (/s)", "/s");
    // Opens the menu with its corner at the button's lower left. popup() returns at once; the
    // chosen action does the work.
    connect(m_codes, &QToolButton::clicked, this,
            [this, menu] { menu->popup(m_codes->mapToGlobal(QPoint(0, m_codes->height()))); });

    // One connection covers both modes, because choosing either button toggles this one.
    connect(m_rangeMode, &QRadioButton::toggled, this, &CNewItemsDlg::UpdateMode);
    m_rangeMode->setChecked(true);
    UpdateMode();

    SetBandHeight(66);
    SetDescription(QStringLiteral(
        "일괄적 이름 바꾸기 포멧의 조합으로 새로운 폴더 및 파일을 일괄적으로 만들 수 있습니다."));
    SetIcon(AppIcon(), true, false);
    resize(440, sizeHint().height());
    m_name->setFocus();
}

void CNewItemsDlg::UpdateMode() {
    const bool range = m_rangeMode->isChecked();
    // Disabling the box disables the field and both arrows together. The text stays, so switching
    // back finds the earlier number.
    m_endBox->setEnabled(range);
    m_countBox->setEnabled(!range);
}

void CNewItemsDlg::AppendCode(const QString& code) {
    const QString text = m_name->text().left(259) + code;
    m_name->setText(text);
    if (code.endsWith(u'?')) {
        // The next digit typed replaces the "?": "/3" the number, "/03" the number with 3 digits.
        m_name->setFocus();
        // Selects the last character: after "a/?" the text has 3 characters, so the selection
        // starts at 2 with length 1.
        m_name->setSelection(int(text.size()) - 1, 1);
    }
}

// Takes a snapshot of all fields, those of the disabled mode included. countMode tells the planner
// which one sets the number of items: with start 3 and end 7, range mode means 7 - 3 + 1 = 5,
// while count mode uses the count field.
newitems::Params CNewItemsDlg::Params() const {
    newitems::Params p;
    p.format = m_name->text().left(519);
    p.start = newitems::ParseNumber(m_start->text());
    p.end = newitems::ParseNumber(m_end->text());
    p.count = newitems::ParseNumber(m_count->text());
    p.increment = newitems::ParseNumber(m_increment->text());
    p.countMode = m_countMode->isChecked();
    p.folders = m_folders->isChecked();
    return p;
}

void CNewItemsDlg::accept() {
    const newitems::Params p = Params();
    // The clock is read once for the whole batch, so date and time codes come out the same in each
    // name even if creation takes a while.
    const newitems::Plan plan = newitems::PlanNewItems(m_folder, p, m_clock());
    if (plan.error != newitems::PlanError::None) {
        IPrompt::Current().Ask(newitems::PlanErrorText(plan.error), IPrompt::Ok,
                               plan.error == newitems::PlanError::CountRange ? IPrompt::Warning
                                                                             : IPrompt::Error);
        (plan.error == newitems::PlanError::EndBeforeStart ? m_end
         : plan.error == newitems::PlanError::CountRange   ? (p.countMode ? m_count : m_end)
                                                           : m_name)
            ->setFocus();
        return;
    }
    // Creation runs on this thread and blocks the window, hence the wait cursor. It is restored
    // before a message can open, or the message would show it too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Replaces the result of an earlier OK, so after a retry the counts cover the last attempt
    // only.
    m_created = newitems::CreateNewItems(m_folder, plan.names, p.folders);
    QApplication::restoreOverrideCursor();
    // Announced before failures are handled, so that lists of the folder also show a batch that
    // was only partly made.
    if (m_created.created > 0)
        CFileOpThread::Announce(m_folder);
    if (m_created.failed > 0) {
        // Items that could not be made are said, and the dialog stays; what was made is skipped as
        // existing when OK is pressed again.
        IPrompt::Current().Ask(newitems::CreateFailureText(m_created), IPrompt::Ok, IPrompt::Error);
        return;
    }
    // Skipped names do not hold the dialog open: if all items existed already, it closes with a
    // created count of 0.
    QDialog::accept();
}
