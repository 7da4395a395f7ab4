// The list window's part of the row commands: name editing in place through the edit box (a
// refused name reopens it with the text typed), drops onto the list and onto a folder row, a drop
// onto the list's own selection doing nothing, and the commands' enabled states.
#include "filelist/CFileListModel.h"
#include "filelist/ui/CExplorerListView.h"
#include "fileops/CFileOpThread.h"
#include "fileops/FileCommands.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Volumes.h"
#include "rename/ui/CRenameDlg.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include "util/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using testutil::Names;

// Polls while the event loop runs, since the view may create or reopen its edit box only after the
// call that asked for it. The search covers nested children and takes the first QLineEdit found. A
// hidden box does not count, and on timeout the result is null, so callers check it before use.
QLineEdit* OpenEditor(QWidget* view) {
    QLineEdit* edit = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        edit = view->findChild<QLineEdit*>();
        return edit && edit->isVisible();
    });
    return shown ? edit : nullptr;
}

// Sends a drag-enter, a drag-move and a drop of data at a point of the viewport; returns the
// action the list accepted the move with (IgnoreAction when it refused).
Qt::DropAction Drop(QWidget* viewport, const QPoint& at, QMimeData* data, Qt::KeyboardModifiers keys,
                    Qt::MouseButtons buttons = Qt::LeftButton) {
    // All three actions are on offer in each event, so which one is taken depends on the keys and
    // buttons passed in. The data stays the caller's and must outlive this call.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, buttons, keys);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, buttons, keys);
    QApplication::sendEvent(viewport, &move);
    // Qt creates drag events as not accepted, so a move that no handler accepted counts as a
    // refusal. No drop follows it, just as in a real drag.
    if (!move.isAccepted())
        return Qt::IgnoreAction;
    // Read before the drop is sent: the result tells what the move promised, not what the drop
    // did. Callers check the drop itself by looking at the disk.
    const Qt::DropAction action = move.dropAction();
    // As the window system delivers a drop: its action is the default for the keys, and the
    // button is already up.
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::NoButton, keys);
    QApplication::sendEvent(viewport, &drop);
    return action;
}

} // namespace

// Each test builds its own view over its own folders, while the temporary directory is shared by
// the whole run. Folder names must therefore differ between tests, or one test would find the
// files another left behind.
class TestListViewCommands : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    // Makes the folder if needed and returns its full path. A name used twice gives the same
    // folder with its contents still in it, which happens for the data rows of the refused
    // renames.
    QString Folder(const QString& name) {
        const QString p = fs::Join(m_tmp.path(), name);
        fs::MakeDirs(p);
        return p;
    }

private slots:
    // Runs before every test function and every data row. Options are global, so this reset keeps
    // a value set by one test from reaching the next.
    void init() { testutil::ResetOptions().extension = 1; }

    void renameThroughTheEditBox() {
        const QString folder = Folder("edit");
        QCOMPARE(fs::CreateFileExclusive(folder + "/report.txt", "r"), 0);
        QCOMPARE(fs::CreateFileExclusive(folder + "/taken.txt", "t"), 0);
        // With the extension held back, typing "taken" means "taken.txt", which is what makes the
        // first attempt collide. The later "final" becomes "final.txt" by the same rule.
        COption::Current().Setting().renameKeepExt = 1;
        CExplorerListView view;
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(folder)));
        view.EditRow(view.Ctrl()->Model()->RowOfName("report.txt"));
        QLineEdit* edit = OpenEditor(view.DetailView());
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("report")); // the extension is held back
        // A name that is taken: refused, the box opens again with the text typed.
        edit->setText("taken");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(OpenEditor(view.DetailView()) && OpenEditor(view.DetailView())->text() == "taken");
        QCOMPARE(Names(folder), (QStringList{"report.txt", "taken.txt"}));
        // Looked up again because the box from the refused attempt may already have been closed
        // and replaced; the old pointer must not be used after Return.
        edit = OpenEditor(view.DetailView());
        edit->setText("final");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(Names(folder), (QStringList{"final.txt", "taken.txt"}));
        // Waits until the finished box is gone or hidden. Otherwise the next OpenEditor could
        // return this old box instead of the one for the folder.
        QTRY_VERIFY(!view.DetailView()->findChild<QLineEdit*>() ||
                    !view.DetailView()->findChild<QLineEdit*>()->isVisible());

        // Return in the edit box of a selected folder renames it; it does not open it.
        QCOMPARE(fs::MakeDir(folder + "/dir"), 0);
        // The folder was made behind the list's back, so the list is read again before the row is
        // looked up. Row numbers taken before a refresh may no longer fit.
        view.Ctrl()->Refresh();
        const int row = view.Ctrl()->Model()->RowOfName("dir");
        view.Ctrl()->SelectRow(row);
        view.EditRow(row);
        edit = OpenEditor(view.DetailView());
        QVERIFY(edit);
        edit->setText("renamed dir");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(Names(folder), (QStringList{"final.txt", "renamed dir", "taken.txt"}));
        // Had Return reached the list as well as the box, the selected folder would have been
        // opened and the current path would differ.
        QCOMPARE(view.Ctrl()->GetCurrentPath(), folder);
    }

    // Each row pairs the text typed with the exact message expected. The names are typed without
    // ".txt", because the test holds the extension back: "taken" collides with "taken.txt", and an
    // empty text must be refused rather than turned into ".txt".
    void refusedRenameSaysWhyAndKeepsTheText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("name taken") << "taken"
                                    << "같은 이름의 항목이 이미 있습니다.";
        QTest::newRow("slash") << "a/b"
                               << "이름에 '/'를 쓸 수 없습니다.";
        QTest::newRow("empty") << ""
                               << "이름을 입력하세요.";
        // The limit counts bytes, not characters: "가" takes 3 bytes in UTF-8, so 100 of them make
        // 300 bytes, over 255 even before the extension is added.
        QTest::newRow("more than 255 bytes")
            << QString(100, QChar(u'가')) << "이름이 너무 깁니다. 이름은 255바이트까지 쓸 수 있습니다.";
    }

    // A refused name is explained in a message, and the edit box opens again with the text typed.
    void refusedRenameSaysWhyAndKeepsTheText() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        const QString folder = Folder("refuse");
        // The results go unchecked on purpose: this runs once per data row in the same folder, so
        // from the second row on both files already exist and the exclusive create fails.
        fs::CreateFileExclusive(folder + "/report.txt", "r");
        fs::CreateFileExclusive(folder + "/taken.txt", "t");
        COption::Current().Setting().renameKeepExt = 1;
        CScriptedPrompt prompt;
        IPrompt::Install(&prompt);
        // The installed prompt lives on this function's stack. The guard takes it out again even
        // when a failed check returns early, and it runs after the view is destroyed but before
        // the prompt is.
        const auto restore = qScopeGuard([] { IPrompt::Install(nullptr); });
        CExplorerListView view;
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(folder)));
        view.EditRow(view.Ctrl()->Model()->RowOfName("report.txt"));
        QLineEdit* edit = OpenEditor(view.DetailView());
        QVERIFY(edit);
        edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // Comparing the whole list also proves that the message came once, not once per attempt to
        // close the box.
        QTRY_COMPARE(prompt.asked, QStringList{reason});
        QTRY_VERIFY(OpenEditor(view.DetailView()) && OpenEditor(view.DetailView())->text() == typed);
        QCOMPARE(Names(folder), (QStringList{"report.txt", "taken.txt"}));
    }

    void dropsCopyIntoTheListAndIntoFolderRows() {
        const QString src = Folder("drop-src");
        const QString dst = Folder("drop-dst");
        QCOMPARE(fs::CreateFileExclusive(src + "/one.txt", "1"), 0);
        QCOMPARE(fs::MakeDir(dst + "/inner"), 0);
        CExplorerListView view;
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(dst)));
        QTableView* table = view.DetailView();
        QWidget* viewport = table->viewport();

        // Onto empty space with Ctrl: copied into the folder shown.
        std::unique_ptr<QMimeData> data(filecmd::MakeMimeData({src + "/one.txt"}, filecmd::Effect::Copy));
        // Half way across and 5 pixels above the bottom edge. The few rows in a 300 pixel high
        // window end well above that, so the point hits no row.
        const QPoint empty(table->viewport()->width() / 2, table->viewport()->height() - 5);
        QCOMPARE(Drop(viewport, empty, data.get(), Qt::ControlModifier), Qt::CopyAction);
        QTRY_VERIFY(CFileOpThread::RunningCount() == 0);
        QTRY_COMPARE(Names(dst), (QStringList{"inner", "one.txt"}));

        // Onto the folder row with Shift: moved into that folder.
        view.Ctrl()->Refresh();
        // Looked up after the refresh, since the copied file has joined the list and may have
        // shifted the folder's row.
        const int row = view.Ctrl()->Model()->RowOfName("inner");
        const QPoint onRow = table->visualRect(view.Ctrl()->Model()->index(row, 0)).center();
        QString folderAt = view.DropFolderAt(onRow);
        QCOMPARE(folderAt, dst + "/inner");
        // The same data is dropped again: it was made with the Copy effect, yet Shift turns the
        // drop into a move. The source file is still there because the first drop only copied it.
        QCOMPARE(Drop(viewport, onRow, data.get(), Qt::ShiftModifier), Qt::MoveAction);
        QTRY_VERIFY(CFileOpThread::RunningCount() == 0);
        QTRY_COMPARE(Names(dst + "/inner"), QStringList{"one.txt"});
        QCOMPARE(Names(src), QStringList{});

        // With the right button a menu asks; "여기로 이동" moves.
        QCOMPARE(fs::CreateFileExclusive(src + "/two.txt", "2"), 0);
        std::unique_ptr<QMimeData> two(filecmd::MakeMimeData({src + "/two.txt"}, filecmd::Effect::Copy));
        bool asked = false;
        // Armed before the drop, because the menu holds up Drop until it is closed. A failed check
        // in here would leave only this lambda, so the flag tells the test whether the menu really
        // appeared.
        QTimer::singleShot(50, &view, [&asked] {
            QTRY_VERIFY(QApplication::activePopupWidget());
            asked = true;
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_M);
        });
        Drop(viewport, empty, two.get(), {}, Qt::RightButton);
        QVERIFY(asked);
        QTRY_VERIFY(CFileOpThread::RunningCount() == 0);
        QTRY_COMPARE(Names(dst), (QStringList{"inner", "one.txt", "two.txt"}));
        QCOMPARE(Names(src), QStringList{});

        // Something that is not a local file is refused.
        QMimeData web;
        // The format is the one local files use too, so the refusal has to come from the address
        // itself and not from an unknown type.
        web.setData("text/uri-list", "https://example.com/x\r\n");
        QCOMPARE(Drop(viewport, empty, &web, {}), Qt::IgnoreAction);
    }

    // A drive row stands for that drive's root: dropped on it, items go there, not into the
    // folder shown.
    void dropOntoADriveRowGoesToItsRoot() {
        const QString src = Folder("drive-src");
        const QString shown = Folder("drive-shown");
        const QString vol = Folder("drive-vol");
        QCOMPARE(fs::CreateFileExclusive(src + "/one.txt", "1"), 0);
        // Two lines in the format of /proc/self/mountinfo: mount 20 is the root, and mount 21,
        // with 20 as its parent, sits on the test folder. This makes an ordinary folder count as a
        // drive without mounting anything.
        QByteArray mounts = "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
        mounts += "21 20 8:17 / " + vol.toUtf8() + " rw - ext4 /dev/sdb1 rw\n";
        vol::CVolumeTable::Instance().LoadFromText(mounts);
        // The volume table is shared by the whole process, so the real mounts are read back even
        // if a check fails early.
        const auto restore = qScopeGuard([] { vol::CVolumeTable::Instance().Reload(); });
        const vol::Volume* v = vol::CVolumeTable::Instance().VolumeOf(vol);
        QVERIFY(v && v->mountPoint == vol);
        COption::Current().Setting().showDrive = 1;
        CExplorerListView view;
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(shown)));
        const CFileListModel* m = view.Ctrl()->Model();
        int row = -1;
        // The row is found by its drive slot rather than by name; -1 remains if the list shows no
        // such drive.
        for (int r = 0; r < m->Count(); ++r)
            if (m->Row(r).DriveSlot() == v->slot)
                row = r;
        QVERIFY(row >= 0);
        QTableView* table = view.DetailView();
        // A row outside the visible part has no usable point in the viewport, so it is scrolled
        // into view before its rectangle is taken.
        table->scrollTo(m->index(row, 0));
        const QPoint at = table->visualRect(m->index(row, 0)).center();
        QCOMPARE(view.DropFolderAt(at), vol);
        std::unique_ptr<QMimeData> data(filecmd::MakeMimeData({src + "/one.txt"}, filecmd::Effect::Copy));
        QCOMPARE(Drop(table->viewport(), at, data.get(), Qt::ControlModifier), Qt::CopyAction);
        QTRY_VERIFY(CFileOpThread::RunningCount() == 0);
        QTRY_COMPARE(Names(vol), QStringList{"one.txt"});
        QCOMPARE(Names(shown), QStringList{});
    }

    // F2 with files and folders selected hands all of them to the batch rename.
    void batchRenameTakesFoldersToo() {
        const QString folder = Folder("batch-mixed");
        QCOMPARE(fs::CreateFileExclusive(folder + "/one.txt", "1"), 0);
        QCOMPARE(fs::CreateFileExclusive(folder + "/two.txt", "2"), 0);
        QCOMPARE(fs::MakeDir(folder + "/dir"), 0);
        CExplorerListView view;
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(folder)));
        view.Ctrl()->Commands()->SelectAll();
        QStringList rows;
        // Queued before Execute, which does not return while the modal dialog is open. The lambda
        // reads the proposed names and rejects the dialog, so nothing is renamed. With no rename
        // rule set, the new names equal the old ones; if the dialog never came, the list would
        // stay empty and the comparison fail.
        QTimer::singleShot(0, &view, [&rows] {
            QTRY_VERIFY(qobject_cast<CRenameDlg*>(QApplication::activeModalWidget()));
            auto* dlg = qobject_cast<CRenameDlg*>(QApplication::activeModalWidget());
            rows = dlg->NewNames();
            dlg->reject();
        });
        view.Execute(ListCommand::Rename);
        rows.sort();
        QCOMPARE(rows, (QStringList{"dir", "one.txt", "two.txt"}));
    }

    // F5 keeps the focused row, the selection and where the list was scrolled to.
    void refreshKeepsFocusSelectionAndScroll() {
        const QString folder = Folder("refresh-keeps");
        // The number is padded to three digits, so 7 gives "f007.txt". That many rows cannot fit
        // in the window, which makes it scroll.
        for (int i = 0; i < 300; ++i)
            QCOMPARE(
                fs::CreateFileExclusive(folder + QStringLiteral("/f%1.txt").arg(i, 3, 10, QChar(u'0')), "x"),
                0);
        COption::Current().Setting().parentFolder = 1;
        CExplorerListView view;
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        CExplorerCtrl* ctrl = view.Ctrl();
        QVERIFY(ctrl->Navigate(ns::ItemIdList::FromPath(folder)));
        QTableView* table = view.DetailView();
        const int focus = ctrl->FindRowByPath(folder + "/f150.txt");
        const int other = ctrl->FindRowByPath(folder + "/f152.txt");
        ctrl->SelectRow(focus);
        // Adds the second row without clearing the first and without moving the current index. Row
        // f151 between them stays unselected, so a refresh that restored a range would be noticed.
        ctrl->SelectionModel()->select(ctrl->Model()->index(other, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->scrollTo(ctrl->Model()->index(focus, 0), QAbstractItemView::PositionAtCenter);
        const int scrolled = table->verticalScrollBar()->value();
        // Without this the last comparison would prove nothing, as a list thrown back to the top
        // would also stand at 0.
        QVERIFY(scrolled > 0);
        QSignalSpy refreshed(ctrl, &CExplorerCtrl::refreshed);
        QVERIFY(ctrl->Refresh());
        QTRY_COMPARE(refreshed.count(), 1);
        QCOMPARE(ctrl->SelectionModel()->currentIndex().row(), ctrl->FindRowByPath(folder + "/f150.txt"));
        QStringList selected = ctrl->GetSelectedPaths();
        selected.sort();
        QCOMPARE(selected, (QStringList{folder + "/f150.txt", folder + "/f152.txt"}));
        QCOMPARE(table->verticalScrollBar()->value(), scrolled);
    }

    // F12 with extensions shown: the new file's base name is selected, so what is typed keeps
    // ".txt"; a folder's whole name is selected.
    void newTextFileSelectsTheBaseName() {
        const QString folder = Folder("new-text");
        COption::Current().Setting().renameKeepExt = 0;
        COption::Current().Setting().newItemDlg = 0;
        COption::Current().Setting().makeTextAndEdit = 0;
        CExplorerListView view;
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(folder)));
        QVERIFY(view.Execute(ListCommand::NewTextFile));
        QLineEdit* edit = OpenEditor(view.DetailView());
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("새 텍스트 문서.txt"));
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("새 텍스트 문서"));
        // Typed as keys, not set as text: the keys replace just the selected part, so "memo" lands
        // in front of the ".txt" that was left unselected.
        QTest::keyClicks(edit, QStringLiteral("memo"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(Names(folder), QStringList{"memo.txt"});

        QTRY_VERIFY(!view.DetailView()->findChild<QLineEdit*>() ||
                    !view.DetailView()->findChild<QLineEdit*>()->isVisible());
        QCOMPARE(fs::MakeDir(folder + "/v1.2"), 0);
        view.Ctrl()->Refresh();
        // The dot in a folder's name starts no extension, so the selection must be "v1.2" and not
        // "v1".
        view.EditRow(view.Ctrl()->Model()->RowOfName("v1.2"));
        edit = OpenEditor(view.DetailView());
        QVERIFY(edit);
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("v1.2"));
    }

    // The item menu offers "연결 프로그램" for one selected file, never for a folder.
    void itemMenuOffersOpenWithForOneFile() {
        const QString folder = Folder("openwith");
        QCOMPARE(fs::CreateFileExclusive(folder + "/photo.png", "p"), 0);
        QCOMPARE(fs::MakeDir(folder + "/sub"), 0);
        CExplorerListView view;
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(folder)));
        // Selects the named row, opens the menu and returns its entries without separators. The
        // timer is set first because the menu blocks sendEvent; closing it lets the call return,
        // by which time the captured list is filled.
        auto entries = [&](const QString& name) {
            view.Ctrl()->SelectRow(view.Ctrl()->Model()->RowOfName(name));
            QStringList texts;
            QTimer::singleShot(50, &view, [&] {
                QTRY_VERIFY(QApplication::activePopupWidget());
                for (QAction* a : QApplication::activePopupWidget()->actions())
                    if (!a->isSeparator())
                        texts << a->text();
                QApplication::activePopupWidget()->close();
            });
            const QPoint at(5, 5);
            // Both calls use the same point, so the menu has to follow the selected row and not
            // the position.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at,
                                      view.DetailView()->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view.DetailView()->viewport(), &menuKey);
            return texts;
        };
        QVERIFY(entries("photo.png").contains(QStringLiteral("연결 프로그램(&H)...")));
        QVERIFY(!entries("sub").contains(QStringLiteral("연결 프로그램(&H)...")));
    }

    void commandStates() {
        const QString folder = Folder("states");
        QCOMPARE(fs::CreateFileExclusive(folder + "/a.txt", "a"), 0);
        CExplorerListView view;
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(folder)));
        QVERIFY(view.CanExecute(ListCommand::NewFolder));
        QVERIFY(!view.CanExecute(ListCommand::Delete));
        // With nothing selected the rename command takes every row (the batch rename dialog, or
        // for a single item its name editing).
        QVERIFY(view.CanExecute(ListCommand::Rename));
        // The clipboard may hold something from outside the test, which would leave Paste enabled.
        QApplication::clipboard()->clear();
        QVERIFY(!view.CanExecute(ListCommand::Paste));
        view.Ctrl()->SelectRow(view.Ctrl()->Model()->RowOfName("a.txt"));
        QVERIFY(view.CanExecute(ListCommand::Delete));
        QVERIFY(view.CanExecute(ListCommand::Rename));
        QVERIFY(view.Execute(ListCommand::Copy));
        QVERIFY(view.CanExecute(ListCommand::Paste));
        // The desktop root of "내 컴퓨터" is no place for new items.
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::Virtual(ns::Root::Computer)));
        QVERIFY(!view.CanExecute(ListCommand::NewFolder));
        // The copied file is still on the clipboard here, so Paste is off because of the place
        // shown and not for want of data.
        QVERIFY(!view.CanExecute(ListCommand::Paste));
    }
};

// Widgets, the clipboard and popup menus need a full QApplication, which this macro creates before
// running the tests.
QTEST_MAIN(TestListViewCommands)
#include "tst_list_view_commands.moc"
