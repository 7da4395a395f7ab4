/*
 * Edits one link item in a form and hands back the result without touching the caller's item. The
 * constructor fills the fields from a copy, and Item builds the answer from the fields on top of
 * that copy, so values without a field survive. The icon preview uses Item too, which means that
 * it can run at any moment while the user is typing. The hot key field turns key presses into a
 * digit or a refusal mark, and accept keeps the dialog open while that mark is set.
 */
#include "CLinkItemDlg.h"

#include "CLinkCommands.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

// Read-only for the base class: the text changes only through SetDigit and keyPressEvent, so it
// stays in step with m_digit.
CHotKeyEdit::CHotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setPlaceholderText(QStringLiteral("없음"));
}

// m_digit holds 0 to 9 for a key, -1 for none and -2 for a refused combination. This method sets
// only the first two: 12 becomes -1 with an empty text, which lets the placeholder show.
void CHotKeyEdit::SetDigit(int digit) {
    m_digit = digit >= 0 && digit <= 9 ? digit : -1;
    setText(m_digit >= 0 ? QStringLiteral("Ctrl+%1").arg(m_digit) : QString());
}

void CHotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad flag is removed so that Ctrl with a digit of the number pad equals the same digit
    // in the top row.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // These keys belong to the dialog (moving the focus, OK, Cancel) and are passed on, not
    // recorded as a combination.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Return ||
        key == Qt::Key_Enter) {
        event->ignore();
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Ctrl arrives as a key press of its own before the digit. Without this return, merely holding
    // it down would replace the present key with a refused one.
    if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return;
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && mods == Qt::NoModifier) {
        SetDigit(-1);
        return;
    }
    // The digit keys have consecutive codes, so Ctrl+7 gives 7. The modifiers must be exactly
    // Ctrl; Ctrl+Shift+7 goes on to the refusal below.
    if (mods == Qt::ControlModifier && key >= Qt::Key_0 && key <= Qt::Key_9) {
        SetDigit(key - Qt::Key_0);
        return;
    }
    // Any other combination is shown as pressed and refused on OK.
    m_digit = -2;
    setText(QKeySequence(event->keyCombination()).toString(QKeySequence::NativeText));
}

CLinkItemDlg::CLinkItemDlg(const LinkItem& item, QWidget* parent) : QDialog(parent), m_item(item) {
    setWindowTitle(QStringLiteral("연결 항목 설정"));
    setObjectName(QStringLiteral("LinkItemDlg"));
    auto* form = new QFormLayout;
    m_name = new QLineEdit(item.name);
    form->addRow(QStringLiteral("이름(&N):"), m_name);
    m_path = new QLineEdit(item.path);
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setFixedWidth(32);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(browse);
    auto* pathLabel = new QLabel(QStringLiteral("경로(&P):"));
    pathLabel->setBuddy(m_path);
    form->addRow(pathLabel, pathRow);
    connect(browse, &QPushButton::clicked, this, &CLinkItemDlg::ChooseTarget);

    auto* options = new QGroupBox(QStringLiteral("옵션(&O)"));
    auto* of = new QFormLayout(options);
    m_customIcon = new QCheckBox(QStringLiteral("사용자 정의 아이콘(&T)"));
    m_customIcon->setChecked(!item.iconFile.isEmpty());
    of->addRow(m_customIcon);
    m_icon = new QLineEdit(item.iconFile);
    auto* iconBrowse = new QPushButton(QStringLiteral("..."));
    iconBrowse->setFixedWidth(32);
    m_preview = new QLabel;
    m_preview->setFixedSize(20, 20);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(m_preview);
    iconRow->addWidget(m_icon);
    iconRow->addWidget(iconBrowse);
    auto* iconLabel = new QLabel(QStringLiteral("아이콘(&C):"));
    iconLabel->setBuddy(m_icon);
    of->addRow(iconLabel, iconRow);
    m_iconIndex = new QSpinBox;
    // -1 stands for no index, the value Item also gives when there is no custom icon.
    m_iconIndex->setRange(-1, 9999);
    m_iconIndex->setValue(item.iconIndex);
    of->addRow(QStringLiteral("아이콘 인덱스(&I):"), m_iconIndex);
    m_iconWidgets[0] = m_icon;
    m_iconWidgets[1] = iconBrowse;
    m_iconWidgets[2] = m_iconIndex;
    connect(iconBrowse, &QPushButton::clicked, this, &CLinkItemDlg::ChooseIcon);
    // The icon signals are connected after their fields got their first values. UpdatePreview
    // reads the whole form through Item, including fields made further down, so it must not run
    // before those exist.
    connect(m_customIcon, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : m_iconWidgets)
            w->setEnabled(on);
        UpdatePreview();
    });
    connect(m_icon, &QLineEdit::textChanged, this, &CLinkItemDlg::UpdatePreview);
    connect(m_iconIndex, qOverload<int>(&QSpinBox::valueChanged), this, &CLinkItemDlg::UpdatePreview);
    // The box was ticked before its signal was connected, so the first enabled state is set by
    // hand.
    for (QWidget* w : m_iconWidgets)
        w->setEnabled(m_customIcon->isChecked());

    m_parameter = new QLineEdit(item.parameter);
    of->addRow(QStringLiteral("매개변수(&M):"), m_parameter);
    m_startup = new QLineEdit(item.startup);
    auto* startBrowse = new QPushButton(QStringLiteral("..."));
    startBrowse->setFixedWidth(32);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(m_startup);
    startRow->addWidget(startBrowse);
    auto* startLabel = new QLabel(QStringLiteral("시작경로(&S):"));
    startLabel->setBuddy(m_startup);
    of->addRow(startLabel, startRow);
    connect(startBrowse, &QPushButton::clicked, this, &CLinkItemDlg::ChooseStartup);
    m_showCmd = new QComboBox;
    m_showCmd->addItems({QStringLiteral("기본 창"), QStringLiteral("최소화"), QStringLiteral("최대화")});
    // The order of the entries is the stored number, 0 to 2; any other stored value shows the
    // first entry.
    m_showCmd->setCurrentIndex(item.showCmd >= 0 && item.showCmd <= 2 ? item.showCmd : 0);
    of->addRow(QStringLiteral("프로그램(&R):"), m_showCmd);
    m_hotKey = new CHotKeyEdit;
    m_hotKey->SetDigit(item.hotKey);
    of->addRow(QStringLiteral("단축키(&H):"), m_hotKey);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CLinkItemDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLinkItemDlg::reject);
    // The form's widgets were made without a parent; adding their layouts here puts them under the
    // dialog, which then owns them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(options);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
    UpdatePreview();
}

LinkItem CLinkItemDlg::Item() const {
    LinkItem out = m_item;
    out.name = links::OneLine(m_name->text());
    out.path = m_path->text();
    // Unticking the box drops the icon from the result but leaves the typed text in the field.
    // With "/a/b.png" and index 3, the result is an empty file and -1, and ticking the box again
    // brings both back.
    out.iconFile = m_customIcon->isChecked() ? m_icon->text() : QString();
    out.iconIndex = out.iconFile.isEmpty() ? -1 : m_iconIndex->value();
    out.parameter = links::OneLine(m_parameter->text());
    out.startup = m_startup->text();
    out.showCmd = m_showCmd->currentIndex();
    if (out.showCmd < 0 || out.showCmd > 2)
        out.showCmd = 0;
    // A refused combination (-2) counts as no key here, since the preview may ask for the item
    // while one is still shown.
    out.hotKey = m_hotKey->Digit() >= 0 ? m_hotKey->Digit() : -1;
    return out;
}

void CLinkItemDlg::accept() {
    if (m_hotKey->Digit() == -2) {
        IPrompt::Current().Ask(QStringLiteral("바로 가기 키는 Ctrl+0 ~ Ctrl+9까지만 가능합니다."),
                               IPrompt::Ok, IPrompt::Error);
        m_hotKey->setFocus();
        return;
    }
    QDialog::accept();
}

void CLinkItemDlg::ChooseTarget() {
    // Only a real path can serve as the starting place; for a virtual place or a web address the
    // file dialog gets an empty one.
    const QString start = links::IsRealPath(m_path->text()) ? m_path->text() : QString();
    QFileDialog dlg(this, QStringLiteral("연결 항목의 대상을 선택하여 주십시오."), start);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("선택"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const ns::ItemIdList id = ns::ItemIdList::FromPath(dlg.selectedFiles().first());
    // The name follows the newly chosen target and replaces what was typed before.
    m_name->setText(links::DisplayNameOf(id));
    const links::PathChoice c = links::ChoosePath(id, COption::Settings().linkRealPath != 0);
    // The question is put only when the two forms call for a choice; otherwise the stored form is
    // used directly.
    const bool real =
        !c.ask || IPrompt::Current().Ask(links::AskRealPathText(c.stored, c.virtualForm), IPrompt::YesNo,
                                         IPrompt::Question) == IPrompt::AnswerYes;
    m_path->setText(real ? c.stored : c.virtualForm);
}

void CLinkItemDlg::ChooseStartup() {
    const QString dir = QFileDialog::getExistingDirectory(
        this, QStringLiteral("연결 항목의 시작 경로를 선택하여 주십시오."), m_startup->text());
    if (!dir.isEmpty())
        m_startup->setText(dir);
}

void CLinkItemDlg::ChooseIcon() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("아이콘 선택"), m_icon->text(),
                                     QStringLiteral("아이콘 (*.png *.svg *.xpm *.ico);;모든 파일 (*)"));
    // Setting the text fires textChanged, which refreshes the preview, so no call is needed here.
    if (!file.isEmpty())
        m_icon->setText(file);
}

// Runs on each change of the icon fields. A half-typed path or a theme name gives a null image,
// and the placeholder icon is shown until a file can be read.
void CLinkItemDlg::UpdatePreview() {
    const LinkItem item = Item();
    const QImage image = CLinkCommands::ReadIconImage(item.iconFile, item.iconIndex);
    const QIcon icon =
        image.isNull() ? CLinkCommands::PlaceholderIcon(item) : QIcon(QPixmap::fromImage(image));
    m_preview->setPixmap(icon.pixmap(16, 16));
}
