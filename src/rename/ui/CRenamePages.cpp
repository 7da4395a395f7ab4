/*
 * Builds the five rule pages and turns what is set on each into one RenameRule. The base page owns
 * the shared frame, the apply button and the saved state; a derived page adds its fields to Grid()
 * and fills in the hooks. A click runs Apply, which asks MakeRule for a rule and hands it to
 * m_onApply; without a rule nothing is passed on. RestoreState registers the fields, loads them
 * and lets the page copy its numbers into the spin boxes. SaveState registers nothing itself, so
 * it relies on RestoreState having run, and has the numbers copied back before it stores them.
 */
#include "CRenamePages.h"

#include "platform/IPrompt.h"
#include "rename/RenameFormat.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The places of the insert and delete rules, in their numbers' order.
const QStringList kPlaces{QStringLiteral("맨 앞에"), QStringLiteral("맨 뒤에"), QStringLiteral("앞에서부터"),
                          QStringLiteral("뒤에서부터")};

constexpr int kMaxPosition = 255; // a name has at most 255 bytes, so no more characters

QLabel* Caption(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QPushButton* SmallButton(const QString& text) {
    auto* b = new QPushButton(text);
    // Push buttons inside a dialog are auto-default unless told otherwise, and Enter in a field
    // could then press one of these.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- the page base --------------------------------------------------------------------------------

CRename0Dlg::CRename0Dlg(int number, QWidget* parent)
    : QWidget(parent), m_number(number), m_state(std::make_unique<CSaveStateInDialog>(nullptr)) {
    // The hooks of the derived pages cannot be used here, because a virtual call in a base
    // constructor does not reach the derived class. Only the empty grid is laid out: captions go
    // in column 0, and column 1 with the fields takes the spare width.
    auto* layout = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    m_grid->setColumnStretch(1, 1);
    layout->addLayout(m_grid);
    layout->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_apply = SmallButton(QStringLiteral("변경"));
    bottom->addWidget(m_apply);
    layout->addLayout(bottom);
    connect(m_apply, &QPushButton::clicked, this, &CRename0Dlg::Apply);
}

CRename0Dlg::~CRename0Dlg() = default;

void CRename0Dlg::Apply() {
    const std::optional<RenameRule> rule = MakeRule();
    if (rule && m_onApply)
        m_onApply(*rule);
}

// Restore is given only a key, so the fields must be registered before it. AfterRestore comes last
// because it reads the loaded numbers. Page 2, for example, is kept under "Rename\Rename2".
void CRename0Dlg::RestoreState() {
    Register(*m_state);
    m_state->Restore(QStringLiteral("Rename\\Rename%1").arg(m_number));
    AfterRestore(*m_state);
}

void CRename0Dlg::SaveState() {
    BeforeSave(*m_state);
    m_state->Save(QStringLiteral("Rename\\Rename%1").arg(m_number));
}

void CRename0Dlg::RefuseText(QWidget* field) {
    IPrompt::Current().Ask(RenameInvalidTextMessage(), IPrompt::Ok, IPrompt::Error);
    field->setFocus();
}

QComboBox* CRename0Dlg::TextList(int maxLength) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxCount(CSaveStateInDialog::kComboEntries);
    combo->lineEdit()->setMaxLength(maxLength);
    return combo;
}

// Moves a used text to the top of its history, or adds it, so that it stands there once. The
// comparison is exact: "IMG" and "img" are two entries. An empty text is left out.
void CRename0Dlg::PutOnTop(QComboBox* combo, const QString& text) {
    if (text.isEmpty())
        return;
    // Counts down so that a removal does not shift the items still to be looked at. Removing the
    // current item can also change the edit text, which is why the callers pass a copy and
    // setEditText puts it back at the end.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemText(i) == text)
            combo->removeItem(i);
    combo->insertItem(0, text);
    combo->setCurrentIndex(0);
    combo->setEditText(text);
}

QSpinBox* CRename0Dlg::NumberField(int min, int max, int value) {
    auto* spin = new QSpinBox;
    // The range has to come before the value: a new spin box runs from 0 to 99 and would cut the
    // value to that.
    spin->setRange(min, max);
    spin->setValue(value);
    spin->setAccelerated(true);
    return spin;
}

// ---- 1: the name format ---------------------------------------------------------------------------

CRename1Dlg::CRename1Dlg(QWidget* parent) : CRename0Dlg(1, parent) {
    QGridLayout* g = Grid();
    m_format = TextList(260);
    m_codes = new QToolButton;
    m_codes->setText(QStringLiteral("▶"));
    m_codes->setToolTip(QStringLiteral("형식 코드"));
    m_codes->setPopupMode(QToolButton::InstantPopup);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(m_format, 1);
    formatRow->addWidget(m_codes);
    g->addWidget(Caption(QStringLiteral("형식(&O):"), m_format), 0, 0);
    g->addLayout(formatRow, 0, 1);

    m_start = NumberField(-999999999, 999999999, 1);
    m_increment = NumberField(-999999999, 999999999, 1);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(m_start, 1);
    numbers->addWidget(Caption(QStringLiteral("증가(&I):"), m_increment));
    numbers->addWidget(m_increment, 1);
    g->addWidget(Caption(QStringLiteral("시작(&S):"), m_start), 1, 0);
    g->addLayout(numbers, 1, 1);

    auto* quick = new QHBoxLayout;
    const struct {
        const char* label;
        const char* code;
    } buttons[] = {{"이름", "/n"}, {"숫자", "/?"}, {"날짜", "/D"}, {"시간", "/T"}};
    for (const auto& b : buttons) {
        QPushButton* button = SmallButton(QString::fromUtf8(b.label));
        const QString code = QString::fromUtf8(b.code);
        connect(button, &QPushButton::clicked, this, [this, code] {
            // With Ctrl held the counter is the zero-filled one.
            const bool zero =
                code == QLatin1String("/?") && (QApplication::keyboardModifiers() & Qt::ControlModifier);
            AppendCode(zero ? QStringLiteral("/0?") : code, code == QLatin1String("/?"));
        });
        quick->addWidget(button);
    }
    quick->addStretch(1);
    QPushButton* tip = SmallButton(QStringLiteral("형식 보기(&V)"));
    connect(tip, &QPushButton::clicked, this, [this] {
        if (m_onTip)
            m_onTip();
    });
    quick->addWidget(tip);
    g->addLayout(quick, 2, 1);

    // The code menu: each entry appends the code in its label.
    auto* menu = new QMenu(m_codes);
    // digit is set for the codes holding a ?, which the user replaces with a number. Upper and
    // lower case must be kept apart in these codes: /D is today's date and /d only the day.
    auto add = [this](QMenu* m, const char* label, const char* code, bool digit = false) {
        const QString c = QString::fromUtf8(code);
        m->addAction(QString::fromUtf8(label), this, [this, c, digit] { AppendCode(c, digit); });
    };
    add(menu, "자동 숫자 증가 (/?)", "/?", true);
    add(menu, "자동 숫자 증가2  (/0?)", "/0?", true);
    menu->addSeparator();
    add(menu, "전체 이름 (/*)", "/*");
    add(menu, "파일명 (/n)", "/n");
    add(menu, "원본 파일명에서 가져오기 (/N(?-?))", "/N(?-?)", true);
    add(menu, "확장자 (/e)", "/e");
    menu->addSeparator();
    add(menu, "오늘 날짜 (/D)", "/D");
    add(menu, "현재 년도 (/y)", "/y");
    add(menu, "현재 월 (/m)", "/m");
    add(menu, "현재 일 (/d)", "/d");
    menu->addSeparator();
    add(menu, "현재 시간 (/T)", "/T");
    add(menu, "현재 시 (/h)", "/h");
    add(menu, "현재 분 (/i)", "/i");
    add(menu, "현재 초 (/s)", "/s");
    menu->addSeparator();
    QMenu* created = menu->addMenu(QStringLiteral("파일 생성 날짜/시간"));
    add(created, "파일 생성 날짜 (/A)", "/A");
    add(created, "파일 생성 년도 (/a)", "/a");
    add(created, "파일 생성 월 (/b)", "/b");
    add(created, "파일 생성 일 (/c)", "/c");
    add(created, "파일 생성 시간 (/F)", "/F");
    add(created, "파일 생성 오전/오후 (/f)", "/f");
    add(created, "파일 생성 12시 (/g)", "/g");
    add(created, "파일 생성 24시 (/k)", "/k");
    add(created, "파일 생성 분 (/l)", "/l");
    add(created, "파일 생성 초 (/r)", "/r");
    QMenu* modified = menu->addMenu(QStringLiteral("파일 수정 날짜/시간"));
    add(modified, "파일 수정 날짜 (/O)", "/O");
    add(modified, "파일 수정 년도 (/o)", "/o");
    add(modified, "파일 수정 월 (/p)", "/p");
    add(modified, "파일 수정 일 (/q)", "/q");
    add(modified, "파일 수정 시간 (/J)", "/J");
    add(modified, "파일 수정 오전/오후 (/j)", "/j");
    add(modified, "파일 수정 12시 (/u)", "/u");
    add(modified, "파일 수정 24시 (/w)", "/w");
    add(modified, "파일 수정 분 (/v)", "/v");
    add(modified, "파일 수정 초 (/z)", "/z");
    m_codes->setMenu(menu);
}

// Appends at the end, wherever the cursor stands. With selectDigit the first ? is left selected,
// so that the next key typed replaces it: "img_" plus "/0?" gives "img_/0?", with the selection at
// 4 + 2 = 6. In "/N(?-?)" the second ? is left for the user to find.
void CRename1Dlg::AppendCode(const QString& code, bool selectDigit) {
    QLineEdit* edit = m_format->lineEdit();
    const QString before = edit->text();
    edit->setText(before + code);
    edit->setFocus();
    if (selectDigit) {
        const int at = int(before.size() + code.indexOf(u'?'));
        edit->setSelection(at, 1);
    } else {
        edit->setCursorPosition(int(edit->text().size()));
    }
}

std::optional<RenameRule> CRename1Dlg::MakeRule() {
    const QString format = m_format->currentText();
    if (format.isEmpty())
        return std::nullopt; // an empty format does nothing
    // A step of 0 becomes 1 in the field as well, so the page shows what the rule carries.
    // Negative steps pass unchanged.
    if (m_increment->value() == 0)
        m_increment->setValue(1);
    PutOnTop(m_format, format);
    return FormatRule{m_start->value(), m_increment->value(), format};
}

// The spin boxes are stored as named numbers. The same names must be used in AfterRestore and
// BeforeSave, otherwise a value is saved under one name and looked for under another.
void CRename1Dlg::Register(CSaveStateInDialog& state) {
    state.AddComboList(m_format);
    state.AddValue(QStringLiteral("Start"), m_start->value());
    state.AddValue(QStringLiteral("Increment"), m_increment->value());
}

void CRename1Dlg::AfterRestore(const CSaveStateInDialog& state) {
    int v = 0;
    if (state.GetValue(QStringLiteral("Start"), &v))
        m_start->setValue(v);
    // BeforeSave can store a 0 when the field was left at 0 without applying; it is skipped here,
    // and a new page keeps the 1 from its constructor.
    if (state.GetValue(QStringLiteral("Increment"), &v) && v != 0)
        m_increment->setValue(v);
}

void CRename1Dlg::BeforeSave(CSaveStateInDialog& state) {
    state.SetValue(QStringLiteral("Start"), m_start->value());
    state.SetValue(QStringLiteral("Increment"), m_increment->value());
}

// ---- 2: find and replace --------------------------------------------------------------------------

CRename2Dlg::CRename2Dlg(QWidget* parent) : CRename0Dlg(2, parent) {
    QGridLayout* g = Grid();
    m_find = TextList(256);
    m_replace = TextList(256);
    // The special text stands in for the lowest value, so the range must start at 0 for 0 to read
    // as "모두" (all).
    m_repeat = NumberField(0, 260, 0);
    m_repeat->setSpecialValueText(QStringLiteral("모두"));
    m_ignoreCase = new QCheckBox(QStringLiteral("대/소문자 구분없이 찾기(&U)"));
    g->addWidget(Caption(QStringLiteral("찾을 문자(&S):"), m_find), 0, 0);
    g->addWidget(m_find, 0, 1);
    g->addWidget(Caption(QStringLiteral("바꿀 문자(&C):"), m_replace), 1, 0);
    g->addWidget(m_replace, 1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_repeat);
    row->addSpacing(12);
    row->addWidget(m_ignoreCase);
    row->addStretch(1);
    g->addWidget(Caption(QStringLiteral("반복(&A):"), m_repeat), 2, 0);
    g->addLayout(row, 2, 1);
}

std::optional<RenameRule> CRename2Dlg::MakeRule() {
    const QString find = m_find->currentText();
    const QString with = m_replace->currentText();
    // Both texts are checked before either history changes, so a refused replacement leaves both
    // lists as they were. The repeat count goes into the rule as it is, with 0 where the field
    // shows "모두".
    if (!IsValidRuleText(find, false)) {
        RefuseText(m_find);
        return std::nullopt;
    }
    if (!IsValidRuleText(with, true)) {
        RefuseText(m_replace);
        return std::nullopt;
    }
    PutOnTop(m_find, find);
    PutOnTop(m_replace, with);
    return ReplaceRule{m_repeat->value(), m_ignoreCase->isChecked() ? 1 : 0, find, with};
}

void CRename2Dlg::Register(CSaveStateInDialog& state) {
    state.AddComboList(m_find);
    state.AddComboList(m_replace);
    state.AddCheckBox(m_ignoreCase);
    state.AddValue(QStringLiteral("Repeat"), m_repeat->value());
}

void CRename2Dlg::AfterRestore(const CSaveStateInDialog& state) {
    int v = 0;
    // setValue cuts a stored number to the field's range, so 300 would come back as 260.
    if (state.GetValue(QStringLiteral("Repeat"), &v))
        m_repeat->setValue(v);
}

void CRename2Dlg::BeforeSave(CSaveStateInDialog& state) {
    state.SetValue(QStringLiteral("Repeat"), m_repeat->value());
}

// ---- 3: insert ------------------------------------------------------------------------------------

CRename3Dlg::CRename3Dlg(QWidget* parent) : CRename0Dlg(3, parent) {
    QGridLayout* g = Grid();
    m_where = new QComboBox;
    m_where->addItems(kPlaces);
    m_position = NumberField(0, kMaxPosition, 0);
    m_text = new QLineEdit;
    m_text->setMaxLength(256);
    g->addWidget(Caption(QStringLiteral("삽입할 형태(&T):"), m_where), 0, 0);
    g->addWidget(m_where, 0, 1);
    g->addWidget(Caption(QStringLiteral("삽입할 위치(&I):"), m_position), 1, 0);
    g->addWidget(m_position, 1, 1);
    g->addWidget(Caption(QStringLiteral("삽입할 문자(&C):"), m_text), 2, 0);
    g->addWidget(m_text, 2, 1);
    // Places 2 and 3 count from the front or the back and need a position; 0 and 1 are the very
    // front and the very end. A switched-off position keeps its number and still goes into the
    // rule.
    auto enable = [this](int where) { m_position->setEnabled(where >= 2); };
    connect(m_where, &QComboBox::currentIndexChanged, this, enable);
    // addItems has already picked entry 0 before the signal was connected, so the first state is
    // set by hand.
    enable(0);
}

std::optional<RenameRule> CRename3Dlg::MakeRule() {
    if (!IsValidRuleText(m_text->text(), false)) {
        RefuseText(m_text);
        return std::nullopt;
    }
    // The list index is the place number in the rule, so the order of kPlaces must not change on
    // its own. "앞에서부터" with position 3 and text "x" gives InsertRule{2, 3, "x"}.
    return InsertRule{m_where->currentIndex(), m_position->value(), m_text->text()};
}

void CRename3Dlg::Register(CSaveStateInDialog& state) {
    state.AddComboSelection(m_where);
    state.AddEdit(m_text);
    state.AddValue(QStringLiteral("Position"), m_position->value());
}

void CRename3Dlg::AfterRestore(const CSaveStateInDialog& state) {
    int v = 0;
    if (state.GetValue(QStringLiteral("Position"), &v))
        m_position->setValue(v);
}

void CRename3Dlg::BeforeSave(CSaveStateInDialog& state) {
    state.SetValue(QStringLiteral("Position"), m_position->value());
}

// ---- 4: delete ------------------------------------------------------------------------------------

CRename4Dlg::CRename4Dlg(QWidget* parent) : CRename0Dlg(4, parent) {
    QGridLayout* g = Grid();
    m_where = new QComboBox;
    m_where->addItems(kPlaces);
    m_position = NumberField(0, kMaxPosition, 0);
    m_length = NumberField(0, kMaxPosition, 1);
    g->addWidget(Caption(QStringLiteral("삭제할 형태(&T):"), m_where), 0, 0);
    g->addWidget(m_where, 0, 1);
    g->addWidget(Caption(QStringLiteral("삭제할 위치(&I):"), m_position), 1, 0);
    g->addWidget(m_position, 1, 1);
    g->addWidget(Caption(QStringLiteral("삭제할 길이(&L):"), m_length), 2, 0);
    g->addWidget(m_length, 2, 1);
    auto enable = [this](int where) { m_position->setEnabled(where >= 2); };
    connect(m_where, &QComboBox::currentIndexChanged, this, enable);
    enable(0);
}

// Without a text to check there is nothing to refuse, so a rule always comes back, even with
// length 0. Place 3, position 2 and length 4 give DeleteRule{3, 2, 4}.
std::optional<RenameRule> CRename4Dlg::MakeRule() {
    return DeleteRule{m_where->currentIndex(), m_position->value(), m_length->value()};
}

void CRename4Dlg::Register(CSaveStateInDialog& state) {
    state.AddComboSelection(m_where);
    state.AddValue(QStringLiteral("Position"), m_position->value());
    state.AddValue(QStringLiteral("Length"), m_length->value());
}

void CRename4Dlg::AfterRestore(const CSaveStateInDialog& state) {
    int v = 0;
    if (state.GetValue(QStringLiteral("Position"), &v))
        m_position->setValue(v);
    if (state.GetValue(QStringLiteral("Length"), &v))
        m_length->setValue(v);
}

void CRename4Dlg::BeforeSave(CSaveStateInDialog& state) {
    state.SetValue(QStringLiteral("Position"), m_position->value());
    state.SetValue(QStringLiteral("Length"), m_length->value());
}

// ---- 5: case --------------------------------------------------------------------------------------

CRename5Dlg::CRename5Dlg(QWidget* parent) : CRename0Dlg(5, parent) {
    QGridLayout* g = Grid();
    m_target = new QComboBox;
    m_target->addItems({QStringLiteral("이름만"), QStringLiteral("확장자만"), QStringLiteral("전체 이름")});
    m_case = new QComboBox;
    m_case->addItems({QStringLiteral("모두 소문자"), QStringLiteral("모두 대문자"),
                      QStringLiteral("첫 글자만 대문자로"), QStringLiteral("단어의 첫 글자만 대문자로")});
    g->addWidget(Caption(QStringLiteral("바꿀 형태(&T):"), m_target), 0, 0);
    g->addWidget(m_target, 0, 1);
    g->addWidget(Caption(QStringLiteral("대/소문자(&C):"), m_case), 1, 0);
    g->addWidget(m_case, 1, 1);
}

// The rule is just the two list indexes, so the order of the entries in the constructor is part of
// its meaning. "확장자만" with "모두 대문자" gives CaseRule{1, 1}.
std::optional<RenameRule> CRename5Dlg::MakeRule() {
    return CaseRule{m_target->currentIndex(), m_case->currentIndex()};
}

// Both fields are registered as list selections, so this page has no numbers to copy after loading
// or before saving.
void CRename5Dlg::Register(CSaveStateInDialog& state) {
    state.AddComboSelection(m_target);
    state.AddComboSelection(m_case);
}
