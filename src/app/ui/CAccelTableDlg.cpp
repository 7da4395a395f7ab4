/*
 * Edits a private copy of the shortcut table, so cancelling leaves the caller's table as it was.
 * The constructor builds the categories once from the menu bar; after that the edits change
 * m_entries alone. Choosing a category refills the command list, choosing a command shows its
 * keys, and typing in the key field shows which command holds that combination. Assign, Remove and
 * ResetAll change m_entries first and then redraw through ShowKeys and ShowAssigned.
 */
#include "CAccelTableDlg.h"

#include "app/CommandIds.h"
#include "platform/IPrompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

// ---- the key field -------------------------------------------------------------------------

CKeyEdit::CKeyEdit(QWidget* parent) : QLineEdit(parent) {
    // With the input method off, keys arrive in keyPressEvent directly instead of being composed
    // into text first.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

// The entry is reset before the signal goes out, because ShowAssigned reads Entry() while handling
// it. The lower-case clear() is QLineEdit's and empties just the visible text.
void CKeyEdit::Clear() {
    m_entry.reset();
    clear();
    emit keyChanged();
}

void CKeyEdit::keyPressEvent(QKeyEvent* event) {
    // A lone modifier waits for its key; a key the table cannot name is left out.
    const std::optional<AccelEntry> e = accel::EntryOfEvent(*event);
    // A key that is left out is accepted too, so that it does not travel on to the dialog, where
    // Escape would close it. The base class is not called, so no character is inserted, and the
    // previous combination stays until a usable one is typed.
    event->accept();
    if (!e)
        return;
    m_entry = *e;
    setText(accel::DialogText(*e));
    emit keyChanged();
}

// ---- the dialog ----------------------------------------------------------------------------

QString CAccelTableDlg::CutLabel(const QString& label) {
    // The tab goes first, since the shortcut text behind it could hold a "(" of its own.
    // "복사(&C)...\tCtrl+C" gives "복사": the dots after the bracket go with it. A label without "("
    // keeps everything before the tab.
    QString s = label;
    if (const int tab = s.indexOf(u'\t'); tab >= 0)
        s.truncate(tab);
    if (const int paren = s.lastIndexOf(u'('); paren >= 0)
        s.truncate(paren);
    return s;
}

CAccelTableDlg::CAccelTableDlg(const std::vector<AccelEntry>& table, const QMenuBar* menus, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("단축키 설정"));
    // The copy is capped at the limit that Assign keeps; entries beyond it are dropped from the
    // copy.
    m_entries.assign(table.begin(),
                     table.begin() + std::min<size_t>(table.size(), size_t(accel::kMaxEntries)));

    // The categories: the menus of the bar, each with every command inside it, submenus walked.
    if (menus)
        for (QAction* top : menus->actions()) {
            QMenu* menu = top->menu();
            if (!menu)
                continue;
            Category c;
            c.name = CutLabel(top->text());
            // A std::function, because the lambda has to call itself for submenus. It fills c by
            // reference, so the walk must be over before c is moved into m_categories.
            std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& within) {
                for (QAction* a : m->actions()) {
                    if (a->isSeparator())
                        continue;
                    if (a->menu()) {
                        const QString sub = CutLabel(a->text());
                        walk(a->menu(), within.isEmpty() ? sub : within + QStringLiteral(" >> ") + sub);
                        continue;
                    }
                    bool ok = false;
                    // toInt fails for an action without a numeric id. 0 is refused because
                    // CurrentCommand() returns it for "no command", and ids above 0xFFFF because
                    // Assign stores the id in 16 bits.
                    const int id = a->data().toInt(&ok);
                    // The recent-file entries come and go with the list; they take no keys.
                    if (!ok || id <= 0 || id > 0xFFFF || id == cmd::RecentFileFirst)
                        continue;
                    const QString label = CutLabel(a->text());
                    const QString text = within.isEmpty() ? label : within + QStringLiteral(" >> ") + label;
                    // A command "이름(&N)" in the submenu "정렬(&S)" of the menu "보기(&V)" gets the
                    // text "정렬 >> 이름" and the path "보기 >> 정렬 >> 이름".
                    c.commands.push_back({id, text, c.name + QStringLiteral(" >> ") + text, a->statusTip()});
                }
            };
            walk(menu, {});
            // Menus without a usable command are left out, so a chosen category has at least one
            // command to select.
            if (!c.commands.empty())
                m_categories.push_back(std::move(c));
        }

    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("category"));
    // Added in the order of m_categories, because FillCommands and SelectCommand use the combo
    // index as an index into that vector.
    for (const Category& c : m_categories)
        m_category->addItem(c.name);
    m_commands = new QListWidget;
    m_commands->setObjectName(QStringLiteral("commands"));
    m_keys = new QListWidget;
    m_keys->setObjectName(QStringLiteral("keys"));
    m_description = new QLabel;
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() * 2);
    m_remove = new QPushButton(QStringLiteral("제거"));
    m_remove->setObjectName(QStringLiteral("remove"));
    m_keyEdit = new CKeyEdit;
    m_keyEdit->setObjectName(QStringLiteral("keyEdit"));
    m_assign = new QPushButton(QStringLiteral("지정"));
    m_assign->setObjectName(QStringLiteral("assign"));
    m_assigned = new QLabel;
    m_assigned->setObjectName(QStringLiteral("assignedTo"));
    m_full =
        new QLabel(QStringLiteral("단축키는 %1개까지 지정할 수 있습니다. 먼저 다른 단축키를 제거하십시오.")
                       .arg(accel::kMaxEntries));
    m_full->setObjectName(QStringLiteral("tableFull"));
    m_full->setWordWrap(true);
    auto* reset = new QPushButton(QStringLiteral("모두 원래대로"));
    reset->setObjectName(QStringLiteral("resetAll"));

    // The "&" letter in a label moves the focus to a field only when that field is set as the
    // label's buddy.
    auto buddy = [](const char* text, QWidget* w) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setBuddy(w);
        return l;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(buddy("범주(&C):", m_category));
    left->addWidget(m_category);
    left->addWidget(buddy("명령(&O):", m_commands));
    left->addWidget(m_commands, 1);

    auto* right = new QGridLayout;
    right->addWidget(buddy("현재 지정된 키(&U):", m_keys), 0, 0, 1, 2);
    right->addWidget(m_keys, 1, 0);
    auto* removeColumn = new QVBoxLayout;
    removeColumn->addWidget(m_remove);
    removeColumn->addStretch();
    right->addLayout(removeColumn, 1, 1);
    right->addWidget(buddy("지정할 키(&K):", m_keyEdit), 2, 0, 1, 2);
    right->addWidget(m_keyEdit, 3, 0);
    right->addWidget(m_assign, 3, 1);
    right->addWidget(m_full, 4, 0, 1, 2);
    right->addWidget(buddy("지정된 명령(&D):", m_assigned), 5, 0, 1, 2);
    right->addWidget(m_assigned, 6, 0, 1, 2);
    auto* about = new QGroupBox(QStringLiteral("설명:"));
    auto* aboutLayout = new QVBoxLayout(about);
    aboutLayout->addWidget(m_description);
    right->addWidget(about, 7, 0, 1, 2);
    right->setRowStretch(1, 1);
    right->setColumnStretch(0, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(8);
    columns->addLayout(right, 1);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    // ResetRole triggers neither accepted nor rejected, so the dialog stays open and the button
    // needs its own connection below.
    buttons->addButton(reset, QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    // Connected after the combo is filled and the widgets exist, so no slot runs on a half-built
    // dialog. The calls to FillCommands and ShowAssigned below make the first display.
    connect(m_category, &QComboBox::currentIndexChanged, this, [this] { FillCommands(); });
    connect(m_commands, &QListWidget::currentRowChanged, this, [this] { ShowKeys(); });
    connect(m_keys, &QListWidget::currentRowChanged, this,
            [this](int row) { m_remove->setEnabled(row >= 0); });
    connect(m_keyEdit, &CKeyEdit::keyChanged, this, [this] { ShowAssigned(); });
    connect(m_assign, &QPushButton::clicked, this, [this] { Assign(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { Remove(); });
    connect(reset, &QPushButton::clicked, this, [this] { ResetAll(); });

    FillCommands();
    ShowAssigned();
    resize(sizeHint().expandedTo(QSize(620, 440)));
}

int CAccelTableDlg::CurrentCommand() const {
    const QListWidgetItem* item = m_commands->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// A command found in several menus is returned from the first one. The pointer stays valid as long
// as the dialog, since m_categories is not changed after construction.
const CAccelTableDlg::Command* CAccelTableDlg::FindCommand(int id) const {
    for (const Category& c : m_categories)
        for (const Command& command : c.commands)
            if (command.id == id)
                return &command;
    return nullptr;
}

bool CAccelTableDlg::SelectCommand(int id) {
    for (int c = 0; c < int(m_categories.size()); ++c)
        for (int i = 0; i < int(m_categories[size_t(c)].commands.size()); ++i)
            if (m_categories[size_t(c)].commands[size_t(i)].id == id) {
                // The category must come first: its signal runs FillCommands at once, and only
                // then does row i exist. Rows and commands share the same order.
                m_category->setCurrentIndex(c);
                m_commands->setCurrentRow(i);
                return true;
            }
    return false;
}

void CAccelTableDlg::FillCommands() {
    m_commands->clear();
    const int c = m_category->currentIndex();
    if (c >= 0 && c < int(m_categories.size()))
        for (const Command& command : m_categories[size_t(c)].commands) {
            auto* item = new QListWidgetItem(command.text, m_commands);
            item->setData(Qt::UserRole, command.id);
        }
    if (m_commands->count() > 0)
        m_commands->setCurrentRow(0);
    // Selecting row 0 has already led here through the signal; this call covers a list that stayed
    // empty, so that old keys and the old description go away.
    ShowKeys();
}

void CAccelTableDlg::ShowKeys() {
    m_keys->clear();
    const int id = CurrentCommand();
    for (const AccelEntry& e : m_entries) {
        if (id == 0 || e.command != id)
            continue;
        auto* item = new QListWidgetItem(accel::DialogText(e), m_keys);
        // The item carries the entry's flags and key, because Remove looks the entry up by these
        // values and not by the displayed text.
        item->setData(Qt::UserRole, int(e.flags));
        item->setData(Qt::UserRole + 1, int(e.key));
    }
    // No key is preselected. The button is switched off by hand as well, since no signal comes
    // when the row was -1 already.
    m_keys->setCurrentRow(-1);
    m_remove->setEnabled(false);
    const Command* command = FindCommand(id);
    m_description->setText(command ? command->prompt : QString());
}

void CAccelTableDlg::ShowAssigned() {
    const std::optional<AccelEntry> typed = m_keyEdit->Entry();
    const bool full = m_entries.size() >= size_t(accel::kMaxEntries);
    m_full->setVisible(full);
    // A new entry needs a typed combination, a free place in the table and a selected command;
    // Assign tests the same three again.
    m_assign->setEnabled(typed.has_value() && !full && CurrentCommand() != 0);
    if (!typed) {
        m_assigned->clear();
        return;
    }
    QString text = QStringLiteral("[없음]");
    // Only the key and the modifiers are compared, so a difference in NoInvert does not matter,
    // while entries without VirtKey are passed over. The search stops at the first match.
    for (const AccelEntry& e : m_entries)
        if ((e.flags & accel::VirtKey) && e.key == typed->key &&
            (e.flags & accel::Modifiers) == (typed->flags & accel::Modifiers)) {
            const Command* command = FindCommand(e.command);
            // An entry may belong to a command that no menu lists; its number is shown then.
            text = command ? command->path : QString::number(e.command);
            break;
        }
    m_assigned->setText(text);
}

void CAccelTableDlg::Assign() {
    const std::optional<AccelEntry> typed = m_keyEdit->Entry();
    const int id = CurrentCommand();
    if (!typed || id == 0 || m_entries.size() >= size_t(accel::kMaxEntries))
        return;
    if (accel::IsReservedForLinks(*typed)) {
        IPrompt::Current().Ask(QStringLiteral("Ctrl+0 ~ Ctrl+9는 연결 항목 전용 단축키입니다."), IPrompt::Ok,
                               IPrompt::Error);
        return;
    }
    // An earlier entry for the same keys stays: the first in table order keeps working.
    AccelEntry e = *typed;
    // Only the modifiers are taken from the typed entry; VirtKey and NoInvert are set whatever it
    // held, and VirtKey is what lets ShowAssigned find the entry again.
    e.flags = std::uint8_t(accel::VirtKey | accel::NoInvert | (typed->flags & accel::Modifiers));
    e.command = std::uint16_t(id);
    m_entries.push_back(e);
    ShowKeys();
    ShowAssigned();
}

void CAccelTableDlg::Remove() {
    const QListWidgetItem* item = m_keys->currentItem();
    const int id = CurrentCommand();
    if (!item || id == 0)
        return;
    const int flags = item->data(Qt::UserRole).toInt();
    const int key = item->data(Qt::UserRole + 1).toInt();
    // Command, flags and key must all agree, so the same keys on another command stay. The loop
    // ends right after the erase, which makes the iterator invalid.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->command == id && it->flags == flags && it->key == key) {
            m_entries.erase(it);
            break;
        }
    ShowKeys();
    // Removing an entry can free a place in a full table and change who holds the typed keys, so
    // the key field's side is refreshed too.
    ShowAssigned();
}

void CAccelTableDlg::ResetAll() {
    const QString question = QStringLiteral("정말로 단축키의 설정을 초기화 하시겠습니까?\n") +
                             QStringLiteral("설정된 단축키가 모두 제거되고, 처음 상태로 되돌려 줍니다.");
    if (IPrompt::Current().Ask(question, IPrompt::YesNo, IPrompt::Warning) != IPrompt::AnswerYes)
        return;
    const std::vector<AccelEntry>& defaults = accel::Defaults();
    // Replaced before the key field is cleared, because Clear() signals ShowAssigned, which reads
    // m_entries. Only the dialog's copy changes, so Cancel still undoes a reset.
    m_entries.assign(defaults.begin(),
                     defaults.begin() + std::min<size_t>(defaults.size(), size_t(accel::kMaxEntries)));
    m_keyEdit->Clear();
    ShowKeys();
    ShowAssigned();
}
