// The main window's command table on the offscreen platform: menus built from its rows, every
// key of the shortcut table reaching its row, the shortcut column of the menus, and the rules of
// "단축키 설정".
#include "app/AccelTable.h"
#include "app/CommandIds.h"
#include "app/ui/CAccelTableDlg.h"
#include "app/ui/CExplorerView.h"
#include "app/ui/CMainFrame.h"
#include "controls/ui/CContextMenuKey.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/ui/CExplorerListView.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/ui/CAddressBar.h"
#include "platform/IPrompt.h"
#include "platform/Volumes.h"
#include "settings/COption.h"
#include "tools/ui/CAttrTimeDlg.h"
#include "util/ShownWindows.h"
#include "util/TestReset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

// Every command action of a menu, submenus walked.
void Walk(QMenu* menu, const std::function<void(QAction*)>& visit) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // An entry that opens a submenu is not passed to visit itself; its children are, so visit
        // sees leaf commands and never a separator.
        if (a->menu())
            Walk(a->menu(), visit);
        else
            visit(a);
    }
}

// Null when no entry carries the id. The walk does not stop at a match, so if an id appeared twice
// the last entry would be returned.
QAction* ActionOf(QMenuBar* bar, int id) {
    QAction* found = nullptr;
    for (QAction* top : bar->actions())
        Walk(top->menu(), [&](QAction* a) {
            if (a->data().toInt() == id)
                found = a;
        });
    return found;
}

// Opens every menu the way the user does, so that each writes its state and shortcuts.
void ShowMenus(QMenuBar* bar) {
    // Emitting the signal runs the handlers without popping a menu up, so nothing blocks waiting
    // for the user. Submenus get no signal of their own here.
    for (QAction* top : bar->actions())
        emit top->menu()->aboutToShow();
}

QStringList Texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The key press of an entry, as the window system delivers it.
void PressEntry(QWidget* w, const AccelEntry& e) {
    // Without VirtKey the entry holds a character, not a virtual key code, and is pressed without
    // modifiers. Whatever is neither backslash nor period is sent as slash, so a table entry for
    // another character needs its own branch here.
    if (!(e.flags & accel::VirtKey)) {
        const char c = char(e.key);
        const int key = c == '\\' ? Qt::Key_Backslash : c == '.' ? Qt::Key_Period : Qt::Key_Slash;
        QTest::keyClick(w, Qt::Key(key), Qt::NoModifier);
        return;
    }
    Qt::KeyboardModifiers mods;
    if (e.flags & accel::Control)
        mods |= Qt::ControlModifier;
    if (e.flags & accel::Shift)
        mods |= Qt::ShiftModifier;
    if (e.flags & accel::Alt)
        mods |= Qt::AltModifier;
    // Stays 0 until a branch finds the Qt key; the check at the end reports a code that none of
    // them knows. Letters pass unchanged because virtual key codes and Qt both use the ASCII
    // capital, and function keys keep their distance from F1, so F1 + 7 becomes Qt::Key_F8.
    int key = 0;
    if (e.key >= 'A' && e.key <= 'Z')
        key = e.key;
    else if (e.key >= accel::vk::F1 && e.key < accel::vk::F1 + 12)
        key = Qt::Key_F1 + (e.key - accel::vk::F1);
    else {
        const std::pair<int, int> keys[] = {
            {accel::vk::Insert, Qt::Key_Insert}, {accel::vk::Delete, Qt::Key_Delete},
            {accel::vk::Return, Qt::Key_Return}, {accel::vk::Left, Qt::Key_Left},
            {accel::vk::Right, Qt::Key_Right},   {accel::vk::Up, Qt::Key_Up},
            {accel::vk::Down, Qt::Key_Down},     {accel::vk::Home, Qt::Key_Home},
            {accel::vk::Back, Qt::Key_Backspace}};
        for (const auto& [vk, qt] : keys)
            if (vk == e.key)
                key = qt;
        // Qt gives the keypad signs the same key codes as the main ones and tells them apart by
        // KeypadModifier alone, so these three must carry it to match their entries.
        const std::pair<int, int> keypad[] = {{accel::vk::Subtract, Qt::Key_Minus},
                                              {accel::vk::Add, Qt::Key_Plus},
                                              {accel::vk::Multiply, Qt::Key_Asterisk}};
        for (const auto& [vk, qt] : keypad)
            if (vk == e.key) {
                key = qt;
                mods |= Qt::KeypadModifier;
            }
    }
    // A failure here leaves just this helper, with no key sent; the caller's comparison of the
    // reached commands then fails as well. The code is printed in hexadecimal.
    QVERIFY2(key, qPrintable(QString::number(e.key, 16)));
    QTest::keyClick(w, Qt::Key(key), mods);
}

} // namespace

// Each test builds its own frame through MakeFrame after init has reset the options and removed
// the shortcut file. The temporary directory is shared by all tests of the run, so files made by
// one are still there for the next.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void init() {
        testutil::InstallPrompt(m_prompt);
        CSetting& s = testutil::ResetOptions();
        // Both panes start in the temporary directory. This has to be set before a test builds its
        // frame.
        s.initFolder1 = s.initFolder2 = 1;
        s.initFolderPath1 = s.initFolderPath2 = m_dir.path();
        QDir(m_dir.path()).mkpath(QStringLiteral("A"));
        // A shortcut file left behind would be loaded instead of the built-in table, which several
        // tests compare against.
        QFile::remove(accel::FilePath());
    }
    void cleanup() {
        // The frame goes while the scripted prompt is still installed, so nothing it might ask on
        // closing meets a missing prompt.
        m_frame.reset();
        IPrompt::Install(nullptr);
        QFile::remove(accel::FilePath());
    }

    // Every entry of the menu bar is a row of the command table, shown with the row's label and
    // prompt, and every key of the built-in table reaches its row (a row not carried out yet is
    // listed disabled and its key does nothing).
    void menuBarAndKeysComeFromTheTable() {
        CMainFrame* f = MakeFrame();
        const CCommandTable& table = f->Commands();
        ShowMenus(f->menuBar());
        int actions = 0;
        for (QAction* top : f->menuBar()->actions())
            Walk(top->menu(), [&](QAction* a) {
                ++actions;
                // toInt gives 0 both for a real 0 and for data that is no number; ok tells an
                // entry without an id apart.
                bool ok = false;
                const int id = a->data().toInt(&ok);
                const CommandRow* row = ok ? table.Find(id) : nullptr;
                // Inside the lambda a failed check returns from this visit alone. The failure is
                // recorded and the walk goes on to the next entry.
                QVERIFY2(row, qPrintable(a->text()));
                // The text up to the tab is the label: "복사(&C)\tCtrl+C" gives "복사(&C)". The two
                // exempted commands may show another text than their row, but their prompt and
                // state are still checked below.
                if (id != cmd::RecentFileFirst && id != cmd::Undo)
                    QCOMPARE(a->text().section(u'\t', 0, 0), row->label);
                QCOMPARE(a->statusTip(), row->prompt);
                QCOMPARE(a->isEnabled(), table.IsEnabled(id));
            });
        // Without a lower bound an empty menu bar would pass, as the checks above would never run.
        QVERIFY(actions > 100);

        QList<int> reached;
        // The hook gets the id that a key resolved to, so the test sees which row was reached. It
        // is cleared further down, where the key has to take its normal path.
        f->keyCommandHook = [&](int id) {
            reached << id;
            return true;
        };
        QWidget* list = f->GetPane(-1)->ListView()->CurrentView();
        for (const AccelEntry& e : accel::Defaults()) {
            QVERIFY2(table.Find(e.command), qPrintable(QString::number(e.command)));
            reached.clear();
            PressEntry(list, e);
            // Comparing the whole list also catches a key that fires twice or reaches a second
            // command.
            QCOMPARE(reached, QList<int>{e.command});
        }
        // Later commands: listed, disabled, their keys do nothing.
        f->keyCommandHook = nullptr;
        // The row exists but has no function to run, which is what keeps it disabled.
        QVERIFY(table.Find(cmd::ViewFavourites) && !table.Find(cmd::ViewFavourites)->run);
        QVERIFY(!f->IsCommandEnabled(cmd::ViewFavourites));
        QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(m_prompt.asked.isEmpty());
    }

    // Keys typed into a text field stay there; keypad "-" is not the main "-".
    void textFieldsKeepTheirKeys() {
        CMainFrame* f = MakeFrame();
        QList<int> reached;
        f->keyCommandHook = [&](int id) {
            reached << id;
            return true;
        };
        QLineEdit* edit = f->GetPane(-1)->AddressBar()->lineEdit();
        edit->setFocus();
        // A function key, two plain character shortcuts and, below, a Ctrl combination: one of
        // each kind of entry that a text field has to hold back from the table.
        for (int key : {int(Qt::Key_F5), int(Qt::Key_Backslash), int(Qt::Key_Period)})
            QTest::keyClick(edit, Qt::Key(key));
        QTest::keyClick(edit, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(reached.isEmpty());

        QWidget* list = f->GetPane(-1)->ListView()->CurrentView();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Minus);
        QVERIFY(reached.isEmpty());
        // Same Qt key as the press before; the modifier alone makes it the keypad key. The list
        // was still empty, so exactly one id is expected.
        QTest::keyClick(list, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(reached, QList<int>{cmd::DeselectByName});
    }

    // With the folder tree focused, the File menu's commands that the tree has act on its folder,
    // not on the rows selected in the list.
    void fileMenuActsOnTheFocusedTreesFolder() {
        const QString a = m_dir.filePath("A");
        // The temporary QFile closes at the end of the statement and leaves an empty file behind.
        QVERIFY(QFile(a + "/row.txt").open(QIODevice::WriteOnly));
        // Set before the frame is built, so that the first pane comes up with its folder tree.
        COption::Current().Setting().folderBar1 = 1;
        CMainFrame* f = MakeFrame();
        CExplorerView* pane = f->GetPane(0);
        pane->Navigate(ns::ItemIdList::FromPath(a));
        CExplorerCtrl* list = pane->List();
        QTRY_VERIFY(list->FindRowByPath(a + "/row.txt") >= 0);
        // Gives the list a selection of its own, so that a command acting on the wrong control
        // would show "row.txt" instead of "A".
        list->SelectRow(list->FindRowByPath(a + "/row.txt"));
        CFolderCtrl* tree = f->GetFolderPane(0);
        QVERIFY(tree);
        // The tree follows the pane's navigation with a delay; going on too early would leave it
        // on another folder.
        QTRY_COMPARE(tree->SelectedId(), ns::ItemIdList::FromPath(a));
        tree->setFocus();
        QTRY_VERIFY(tree->hasFocus());
        // Must come after the focus change, because the menus write their enabled state when they
        // are about to show.
        ShowMenus(f->menuBar());
        QAction* attributes = ActionOf(f->menuBar(), cmd::Attributes);
        QVERIFY(attributes && attributes->isEnabled());
        QStringList names;
        // trigger() below does not return while the modal dialog is open, so the code that reads
        // and closes the dialog is queued first and runs inside the dialog's own event loop.
        QTimer::singleShot(0, f, [&] {
            QTRY_VERIFY(qobject_cast<CAttrTimeDlg*>(QApplication::activeModalWidget()));
            auto* dlg = qobject_cast<CAttrTimeDlg*>(QApplication::activeModalWidget());
            for (int i = 0; i < dlg->List()->topLevelItemCount(); ++i)
                names << dlg->List()->topLevelItem(i)->text(1);
            // Ends the dialog's loop without accepting it, which lets trigger() return.
            dlg->reject();
        });
        attributes->trigger();
        QCOMPARE(names, QStringList{"A"});
    }

    // The menus show the first shortcut of each command, in "Ctrl+Shift+Alt+" order, rewritten from
    // the table in use each time they open.
    void menusShowTheFirstShortcut() {
        CMainFrame* f = MakeFrame();
        ShowMenus(f->menuBar());
        QCOMPARE(ActionOf(f->menuBar(), cmd::Copy)->text(), QStringLiteral("복사(&C)\tCtrl+C"));
        QCOMPARE(ActionOf(f->menuBar(), cmd::CopyName)->text(),
                 QStringLiteral("이름 복사(&N)\tCtrl+Shift+C"));
        QCOMPARE(ActionOf(f->menuBar(), cmd::CopyDeveloperPath)->text(),
                 QStringLiteral("개발자 경로명 복사(&G)\tShift+Alt+C"));
        QCOMPARE(ActionOf(f->menuBar(), cmd::Undo)->text(), QStringLiteral("실행 취소(&U)\tCtrl+Z"));
        // No shortcut in the built-in table, so the text has no tab and no empty column.
        QCOMPARE(ActionOf(f->menuBar(), cmd::SelectNone)->text(), QStringLiteral("모두 선택 해제(&L)"));
        QCOMPARE(ActionOf(f->menuBar(), cmd::GoRoot)->text(), QStringLiteral("루트로 이동(&R)\t\\"));

        // Two keys for one command: the menu shows the first, Ctrl+Alt+Q, and not F8 (F1 + 7). The
        // new table replaces the old one whole, so Copy loses its Ctrl+C.
        std::vector<AccelEntry> t = {
            {accel::VirtKey | accel::NoInvert | accel::Control | accel::Alt, 'Q', cmd::SelectNone},
            {accel::VirtKey | accel::NoInvert, accel::vk::F1 + 7, cmd::SelectNone}};
        QVERIFY(f->SetAccelTable(t));
        ShowMenus(f->menuBar());
        QCOMPARE(ActionOf(f->menuBar(), cmd::SelectNone)->text(),
                 QStringLiteral("모두 선택 해제(&L)\tCtrl+Alt+Q"));
        QCOMPARE(ActionOf(f->menuBar(), cmd::Copy)->text(), QStringLiteral("복사(&C)"));
        bool usedFile = false;
        // usedFile proves that the entries were read back from the file SetAccelTable wrote, not
        // taken from the built-in table.
        QVERIFY(accel::Load(accel::FilePath(), &usedFile) == t && usedFile);
        QVERIFY(!f->SetAccelTable({})); // an empty table is not taken
        QVERIFY(f->AccelTable() == t);
    }

    void editorRules() {
        CMainFrame* f = MakeFrame();
        // Two panes with the first active, so that "next pane" later has a visible result.
        f->SetSplitMode(1);
        f->ActivatePane(0);
        auto dlg = std::make_unique<CAccelTableDlg>(f->AccelTable(), f->menuBar());
        // The controls are found by object name; renaming one in the dialog makes the check below
        // fail.
        auto* keys = dlg->findChild<QListWidget*>("keys");
        auto* keyEdit = dlg->findChild<CKeyEdit*>("keyEdit");
        auto* assign = dlg->findChild<QPushButton*>("assign");
        auto* remove = dlg->findChild<QPushButton*>("remove");
        auto* assigned = dlg->findChild<QLabel*>("assignedTo");
        auto* description = dlg->findChild<QLabel*>("description");
        QVERIFY(keys && keyEdit && assign && remove && assigned && description);
        QCOMPARE(dlg->findChild<QComboBox*>("category")->itemText(0), QStringLiteral("파일"));

        QVERIFY(dlg->SelectCommand(cmd::ViewRefresh));
        QCOMPARE(Texts(keys), QStringList{"F5"});
        QCOMPARE(description->text(), f->Commands().Find(cmd::ViewRefresh)->prompt);
        // No entry of the key list is chosen yet, and no key has been typed, so neither button has
        // anything to work on.
        QVERIFY(!remove->isEnabled());
        QVERIFY(!assign->isEnabled());

        // Ctrl+5 belongs to the link items.
        QVERIFY(dlg->SelectCommand(cmd::NextPane));
        QTest::keyClick(keyEdit, Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(keyEdit->text(), QStringLiteral("Ctrl + 5"));
        QVERIFY(assign->isEnabled());
        assign->click();
        // The refusal comes when the button is clicked, not while the key is typed, and the
        // command keeps its single key F6.
        QCOMPARE(m_prompt.asked, QStringList{"Ctrl+0 ~ Ctrl+9는 연결 항목 전용 단축키입니다."});
        QCOMPARE(Texts(keys), QStringList{"F6"});

        // Ctrl+Shift+5, as the window system reports it (the "%" key), is taken by its base key.
        QTest::keyClick(keyEdit, Qt::Key_Percent, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(keyEdit->text(), QStringLiteral("Ctrl + Shift + 5"));
        QCOMPARE(assigned->text(), QStringLiteral("[없음]"));
        // The reserved range covers Ctrl with a digit alone; with Shift added the key is free and
        // is appended to the command's list.
        assign->click();
        QCOMPARE(Texts(keys), (QStringList{"F6", "Ctrl + Shift + 5"}));

        // F5 for a second command: both listed, the earlier entry keeps the key.
        QTest::keyClick(keyEdit, Qt::Key_F5);
        // The label names the present owner as a warning; assigning is still allowed.
        QCOMPARE(assigned->text(), QStringLiteral("보기 >> 새로 고침"));
        assign->click();
        QCOMPARE(Texts(keys), (QStringList{"F6", "Ctrl + Shift + 5", "F5"}));
        QVERIFY(dlg->SelectCommand(cmd::ViewRefresh));
        QCOMPARE(Texts(keys), QStringList{"F5"});

        // Up to here the edits lived in the dialog; the frame learns of them through this call.
        QVERIFY(f->SetAccelTable(dlg->Entries()));
        QList<int> reached;
        f->keyCommandHook = [&](int id) {
            reached << id;
            return true;
        };
        QWidget* list = f->GetPane(0)->ListView()->CurrentView();
        QTest::keyClick(list, Qt::Key_F5);
        QCOMPARE(reached, QList<int>{cmd::ViewRefresh});
        // With the hook gone the next key runs its command for real.
        f->keyCommandHook = nullptr;
        QTest::keyClick(list, Qt::Key_Percent, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f->ActivePane(), 1); // "다음 창" ran

        // Remove takes out exactly the chosen entry.
        QVERIFY(dlg->SelectCommand(cmd::NextPane));
        // Rows count from 0: F6, Ctrl+Shift+5, F5, so row 2 is the F5 added above.
        keys->setCurrentRow(2);
        QVERIFY(remove->isEnabled());
        remove->click();
        QCOMPARE(Texts(keys), (QStringList{"F6", "Ctrl + Shift + 5"}));
        QVERIFY(dlg->SelectCommand(cmd::ViewRefresh));
        // The same key under the other command is a separate entry and survives.
        QCOMPARE(Texts(keys), QStringList{"F5"});

        // "모두 원래대로" asks first.
        m_prompt.asked.clear();
        m_prompt.answers = {IPrompt::AnswerNo};
        dlg->findChild<QPushButton*>("resetAll")->click();
        QCOMPARE(m_prompt.asked.size(), 1);
        QCOMPARE(m_prompt.asked.first(),
                 QStringLiteral("정말로 단축키의 설정을 초기화 하시겠습니까?\n설정된 단축키가 "
                                "모두 제거되고, 처음 상태로 되돌려 줍니다."));
        // Two keys were added and one removed, which leaves one more than the built-in table;
        // answering No changed nothing.
        QCOMPARE(dlg->Entries().size(), accel::Defaults().size() + 1);
        m_prompt.answers = {IPrompt::AnswerYes};
        dlg->findChild<QPushButton*>("resetAll")->click();
        QVERIFY(dlg->Entries() == accel::Defaults());
        QVERIFY(keyEdit->text().isEmpty());
        QVERIFY(!assign->isEnabled());
        QVERIFY(assigned->text().isEmpty());
    }

    // At 200 entries "지정" is disabled and the dialog says why.
    void editorStopsAtTheCap() {
        CMainFrame* f = MakeFrame();
        // One entry short of the limit, 199 copies of the same one; the dialog takes duplicates as
        // they are.
        std::vector<AccelEntry> full(accel::kMaxEntries - 1,
                                     AccelEntry{accel::VirtKey, accel::vk::F1, cmd::HelpContents});
        CAccelTableDlg dlg(full, f->menuBar());
        auto* keyEdit = dlg.findChild<CKeyEdit*>("keyEdit");
        auto* assign = dlg.findChild<QPushButton*>("assign");
        auto* note = dlg.findChild<QLabel*>("tableFull");
        QVERIFY(dlg.SelectCommand(cmd::ViewRefresh));
        QTest::keyClick(keyEdit, Qt::Key_F9, Qt::ShiftModifier);
        QVERIFY(assign->isEnabled());
        // The dialog is never shown, so isVisible() would be false in any case; isVisibleTo tells
        // whether the note would appear along with the dialog.
        QVERIFY(!note->isVisibleTo(&dlg));
        assign->click();
        QCOMPARE(dlg.Entries().size(), size_t(accel::kMaxEntries));
        QVERIFY(!assign->isEnabled());
        QVERIFY(note->isVisibleTo(&dlg));
        QVERIFY(note->text().contains("200"));
        // Typing a new key normally enables the button, but must not do so while the table is
        // full.
        QTest::keyClick(keyEdit, Qt::Key_F10);
        QVERIFY(!assign->isEnabled());
    }

    // Shift+F10 opens the menu of the focused control, as the Menu key does: the list's item menu
    // for its selection, the tree's, a text field's; the shortcut editor's key field keeps the
    // key to assign it.
    void shiftF10OpensTheContextMenu() {
        CContextMenuKey::Install(*qApp);
        QFile f(m_dir.filePath("a.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        CMainFrame* frame = MakeFrame();
        CExplorerView* pane = frame->GetPane(-1);
        QTRY_VERIFY(pane->List()->FindRowByPath(m_dir.filePath("a.txt")) >= 0);
        pane->List()->SelectRow(pane->List()->FindRowByPath(m_dir.filePath("a.txt")));
        // Each menu that opens: its first entries; it is closed at once.
        QStringList opened;
        auto catcher = std::make_unique<testutil::CPopupCatcher>([&](QMenu* menu) {
            QStringList texts;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    texts << a->text();
            // The first two texts joined by "|" are enough to tell the menus apart.
            opened << texts.mid(0, 2).join(u'|');
        });
        const auto press = [&](QWidget* w) {
            // A widget has the focus only while its window is active, so the window is activated
            // first.
            QApplication::setActiveWindow(w->window());
            w->setFocus();
            QTRY_VERIFY(w->hasFocus());
            QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier);
        };
        press(pane->ListView()->CurrentView());
        // value() gives an empty string when no menu opened, so the test fails cleanly instead of
        // reading past the end.
        QCOMPARE(opened.value(0), QStringLiteral("열기(&O)|연결 프로그램(&H)..."));
        // The command toggles the folder pane, so it is run only when the pane is hidden;
        // otherwise it would hide the tree needed next.
        if (!pane->FolderCtrl()->isVisible())
            frame->ExecuteCommand(cmd::ViewFolderPane);
        QTRY_VERIFY(pane->FolderCtrl()->isVisible());
        press(pane->FolderCtrl());
        QVERIFY2(opened.value(1).startsWith(QStringLiteral("잘라내기(&T)")), qPrintable(opened.join(u'/')));
        press(pane->AddressBar()->lineEdit());
        QCOMPARE(opened.size(), 3);                                    // the text field's own menu
        QTest::keyClick(pane->ListView()->CurrentView(), Qt::Key_F10); // F10 alone opens nothing
        QCOMPARE(opened.size(), 3);
        catcher.reset();

        CAccelTableDlg dlg(frame->AccelTable(), frame->menuBar());
        dlg.show();
        auto* keyEdit = dlg.findChild<CKeyEdit*>("keyEdit");
        keyEdit->setFocus();
        QTRY_VERIFY(keyEdit->hasFocus());
        QTest::keyClick(keyEdit, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(keyEdit->text(), QStringLiteral("Shift + F10"));
    }

private:
    // m_frame owns the frame; the pointer returned is valid until cleanup resets it.
    CMainFrame* MakeFrame() { return testutil::ShowFrame(m_frame, QSize(1000, 700)); }

    // Members are destroyed in reverse order, so the prompt and the directory outlive the frame
    // that uses them.
    CScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    std::unique_ptr<CMainFrame> m_frame;
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
