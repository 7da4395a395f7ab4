// The Alt-letters of everything the program shows: the menu bar and its menus, the context menus
// of the list, the tree, the search results and the bars, the main window with its panes, and every
// dialog class the program has. Each "&" must make a working key and be the only one of its letter
// in its menu or window.
#include "app/CommandIds.h"
#include "app/ui/CAboutDlg.h"
#include "app/ui/CAccelTableDlg.h"
#include "app/ui/CExplorerView.h"
#include "app/ui/CFrameBars.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/CNetworkDriveDlg.h"
#include "app/ui/CTipDlg.h"
#include "app/ui/CToolBarCustomizeDlg.h"
#include "app/ui/PictureCommands.h"
#include "checksum/ui/CCRCCheckDlg.h"
#include "checksum/ui/CCRCDlg.h"
#include "collection/ui/CCollectionService.h"
#include "collection/ui/CFileCltDlg.h"
#include "collection/ui/CFileCltDropDlg.h"
#include "collection/ui/CFileCltGroupDlg.h"
#include "controls/ui/QtTranslations.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/CListCommands.h"
#include "filelist/ui/CExplorerListView.h"
#include "filelist/ui/CExtFltDlg.h"
#include "filelist/ui/CFlatHeaderView.h"
#include "filelist/ui/COpenWithDlg.h"
#include "filelist/ui/CSelNameDlg.h"
#include "fileops/CFileOpThread.h"
#include "fileops/ui/CFileOpProgressDlg.h"
#include "fileops/ui/CFileOpQuestionDlg.h"
#include "fileops/ui/CNewItemDlg.h"
#include "fileops/ui/CNewItemsDlg.h"
#include "fileops/ui/CPropertiesDlg.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/ui/CDriveDlg.h"
#include "navigation/ui/CDriveInfoDlg.h"
#include "navigation/ui/CDriveToolBar.h"
#include "navigation/ui/CGoPathDlg.h"
#include "navigation/ui/CLinkItemDlg.h"
#include "navigation/ui/CLinkListDlg.h"
#include "navigation/ui/CLinkToolBar.h"
#include "pictures/ui/CPicConClrDlg.h"
#include "pictures/ui/CPicConDlg.h"
#include "pictures/ui/CPicConOptDlg.h"
#include "platform/IPrompt.h"
#include "platform/Profile.h"
#include "rename/ui/CInputDlg.h"
#include "rename/ui/CRenameDlg.h"
#include "rename/ui/CRenameEditDlg.h"
#include "rename/ui/CRenameTipDlg.h"
#include "search/CSearchResultModel.h"
#include "search/ui/CSearchBars.h"
#include "search/ui/CSearchDlg.h"
#include "search/ui/CSearchResultCtrl.h"
#include "settings/COption.h"
#include "settings/ui/CConfigurationDlg.h"
#include "tools/ui/CAttrTimeDlg.h"
#include "tools/ui/CDosCmdDlg.h"
#include "tools/ui/CParamExecDlg.h"
#include "tools/ui/CPrintPreviewDlg.h"
#include "tools/ui/CShortcutDlg.h"
#include "tools/ui/CTextJoinDlg.h"
#include "tools/ui/CTextOutDlg.h"
#include "tools/ui/CWhoUsesDlg.h"
#include "util/MnemonicCheck.h"
#include "util/ShownWindows.h"
#include "util/TestFiles.h"
#include "util/TestReset.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

namespace {

// Each problem on a line of its own (a failure message is cut at 1 KB), then the verdict.
bool NoProblems(const QStringList& problems) {
    // noquote() prints each text without the surrounding quotes and escapes, so a Korean menu
    // title reads as it is shown.
    for (const QString& p : problems)
        qWarning().noquote() << p;
    // An empty list gives true, so a test can hand the result straight to QVERIFY after all its
    // problems have been printed.
    return problems.isEmpty();
}

// Opens context menus from the keyboard (so that the selection decides) and collects the
// problems of each menu that opens.
class CMenuOpener {
public:
    // Grows over all menus opened through this object; the test passes it to NoProblems once, at
    // its end.
    QStringList problems;
    // Read by the catcher's callback at the moment a menu appears, so it must be set before the
    // menu is opened.
    QString label;
    // The callback captures this object by address, so an opener must stay where it was made.
    // Being declared last, the catcher is built after the two members its callback uses and is
    // destroyed before them.
    testutil::CPopupCatcher catcher{
        [this](QMenu* menu) { problems << testutil::MenuMnemonicProblems(menu, label, false); }};
    // Returns whether a menu appeared, which is separate from whether its letters are right: a
    // menu with a doubled letter still gives true and leaves its problem in the list. The point is
    // in the target's own coordinates and defaults to its top left corner.
    bool Open(const QString& what, QWidget* target, QPoint at = {}) {
        label = what;
        const int before = catcher.shown;
        QContextMenuEvent e(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
        // sendEvent() calls the handler directly, so a menu opened in it has been counted by the
        // time the two counts are compared.
        QApplication::sendEvent(target, &e);
        if (catcher.shown == before)
            qWarning().noquote() << what << "showed no menu";
        return catcher.shown > before;
    }
};

// The menus that buttons of a window drop down.
QStringList ButtonMenuProblems(QWidget* window, const QString& where) {
    // findChildren() searches the whole tree below the window, so buttons in nested panes and bars
    // are included. No button is a QToolButton and a QPushButton at once, so the two loops cannot
    // report the same one twice. A report names a tool button by its tool tip and a push button by
    // its text.
    QStringList problems;
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->menu() && !qobject_cast<QMenuBar*>(b->parentWidget())) // the bar's overflow button
            problems << testutil::MenuMnemonicProblems(b->menu(),
                                                       where + QStringLiteral(" ▸ ") + b->toolTip());
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->menu())
            problems << testutil::MenuMnemonicProblems(b->menu(), where + QStringLiteral(" ▸ ") + b->text());
    return problems;
}

} // namespace

// Each test function starts from reset options and a scripted prompt. The tests of menus and
// dialogs gather problems in a list and judge it at the end, so that one run reports every clash
// instead of stopping at the first.
class TestMnemonics : public QObject {
    Q_OBJECT
    CScriptedPrompt m_prompt;
    // One folder for the whole run: files written by one test are still there in the next. Both
    // panes start in it, which is how the list comes to show a.txt and A.
    QTemporaryDir m_dir;
    // Stays null in a test that never calls MakeFrame(); the reset in cleanup() then does nothing.
    std::unique_ptr<CMainFrame> m_frame;

    // Call it once init() has set the options and after writing the files the list is to show. The
    // pointer is good only until cleanup().
    CMainFrame* MakeFrame() { return testutil::ShowFrame(m_frame, QSize(1200, 800)); }

private slots:
    // The program runs with Qt's Korean texts: its standard buttons and choosers are checked as
    // the user sees them.
    void initTestCase() { QVERIFY(InstallQtTranslations(*qApp)); }

    // Qt's own dialogs speak Korean: the standard buttons, the folder chooser of "폴더에 복사".
    void qtDialogsSpeakKorean() {
        // The button texts come from the translators installed at this moment, so this relies on
        // initTestCase() having run first.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("취소"));
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("확인"));
        QFileDialog chooser(nullptr, QStringLiteral("폴더 선택"), m_dir.path());
        // A native chooser has no Qt child widgets, and the searches for labels and buttons below
        // would find nothing and pass. Qt's own dialog has to be asked for.
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.setFileMode(QFileDialog::Directory);
        chooser.setOption(QFileDialog::ShowDirsOnly);
        // The range is the Unicode block of whole Hangul syllables. One such character is enough:
        // "취소" passes, and so would a text that mixes Korean with Latin letters, while "Cancel"
        // does not.
        const auto hangul = [](const QString& t) {
            return std::any_of(t.begin(), t.end(),
                               [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
        };
        // Takes any text that is not empty and has no Hangul, so a label of digits or signs alone
        // would be reported too.
        QStringList english;
        for (QLabel* l : chooser.findChildren<QLabel*>())
            if (!l->text().isEmpty() && !hangul(l->text()))
                english << l->text();
        for (QPushButton* b : chooser.findChildren<QPushButton*>())
            if (!b->text().isEmpty() && !hangul(b->text()))
                english << b->text();
        // The offending texts are joined with "|" into the failure message, which shows what was
        // left untranslated.
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u'|')));
    }

    // Runs before every test function. The options must be in place before a frame is built, since
    // the frame is made later, inside the test.
    void init() {
        testutil::InstallPrompt(m_prompt);
        CSetting& s = testutil::ResetOptions();
        s.initFolder1 = s.initFolder2 = 1;
        s.initFolderPath1 = s.initFolderPath2 = m_dir.path();
        // mkpath() also succeeds when the folder exists, so repeating it before each test in the
        // shared directory does no harm.
        QDir(m_dir.path()).mkpath(QStringLiteral("A"));
    }
    // Runs after a failed test as well. The frame goes first, while the prompt is still installed,
    // so a question asked during its destruction still reaches the scripted prompt.
    void cleanup() {
        m_frame.reset();
        IPrompt::Install(nullptr);
    }

    // The menu bar's menus, and the main window with both panes, the search pane and the work pane
    // shown: the panes' labels share the window's keys with the menu bar's titles.
    void mainWindowAndItsMenus() {
        CMainFrame* f = MakeFrame();
        // The panes are opened before anything is checked, because their labels have to be there
        // when the window's letters are compared.
        f->ExecuteCommand(cmd::SplitVertical);
        f->ExecuteCommand(cmd::ViewSearchPane);
        f->ExecuteCommand(cmd::ViewWorkPane);
        QStringList problems;
        // Each menu is checked by itself, since a letter may be used again in another menu. The
        // title serves as the label in the report.
        for (QAction* top : f->menuBar()->actions())
            problems << testutil::MenuMnemonicProblems(top->menu(), top->text());
        problems << testutil::WindowMnemonicProblems(f, QStringLiteral("main window"));
        problems << ButtonMenuProblems(f, QStringLiteral("main window"));
        // This menu is filled and checked without being opened, so no catcher is needed here.
        QMenu viewer;
        picturecommands::FillOptions(f, &viewer, true);
        problems << testutil::MenuMnemonicProblems(&viewer, QStringLiteral("picture viewer"));
        QVERIFY(NoProblems(problems));
    }

    // The context menus of the list (on a file, on a folder, on nothing, on its header), the tree,
    // the search results (on a hit, on nothing) and the bars.
    void contextMenus() {
        QVERIFY(testutil::Write(m_dir.filePath(QStringLiteral("a.txt")), "x"));
        CMainFrame* f = MakeFrame();
        CExplorerView* pane = f->GetPane(-1);
        CExplorerCtrl* list = pane->List();
        // Waits with the event loop running until the row exists. Without it the lookups below
        // could give a negative row, and the menu would not be the one for a file.
        QTRY_VERIFY(list->FindRowByPath(m_dir.filePath(QStringLiteral("a.txt"))) >= 0);
        QWidget* viewport = pane->ListView()->CurrentView()->viewport();
        CMenuOpener menus;
        // The row is looked up by path each time instead of being kept, so the test does not
        // depend on the sort order of files and folders.
        list->SelectRow(list->FindRowByPath(m_dir.filePath(QStringLiteral("a.txt"))));
        QVERIFY(menus.Open(QStringLiteral("list, a file"), viewport));
        list->SelectRow(list->FindRowByPath(m_dir.filePath(QStringLiteral("A"))));
        QVERIFY(menus.Open(QStringLiteral("list, a folder"), viewport));
        // The same widget and the same kind of event as before: with the selection gone, the menu
        // for the empty list is the one to appear.
        list->Commands()->SelectNone();
        QVERIFY(menus.Open(QStringLiteral("list, nothing selected"), viewport));
        CFlatHeaderView* header = pane->ListView()->Header();
        // The header's menu hangs on a signal rather than on the event that Open() sends, so the
        // label and the before-and-after count are handled by hand here.
        menus.label = QStringLiteral("list header");
        const int before = menus.catcher.shown;
        emit header->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(menus.catcher.shown > before);
        QVERIFY(menus.Open(QStringLiteral("folder tree"), pane->FolderCtrl()->viewport()));
        QVERIFY(menus.Open(QStringLiteral("standard bar"), f->Bars()->StandardBand()));
        QVERIFY(menus.Open(QStringLiteral("drive bar"), f->Bars()->DriveBand()));
        QVERIFY(menus.Open(QStringLiteral("link bar"), f->Bars()->LinkBand()));

        // Comes before the request for the search pane, whose pointer is then checked for null
        // before use.
        f->ExecuteCommand(cmd::ViewSearchPane);
        CSearchDlg* search = f->Search()->Pane();
        QVERIFY(search);
        search->SetTellWhenDone(false);
        // The search is confined to the test's folder and to the one name written at the top, so
        // that a hit is certain to exist.
        search->SelectFolder(m_dir.path());
        search->NamesEdit()->setText(QStringLiteral("a.txt"));
        // The spy has to exist before the search starts, or an early end would go unseen.
        QSignalSpy done(search, &CSearchDlg::searchFinished);
        // If the search refuses to start, the && skips the ten-second wait. wait() counts only a
        // signal that arrives while it is waiting, so the end must come through the event loop
        // after StartSearch() has returned.
        QVERIFY(search->StartSearch() && done.wait(10000));
        CSearchResultCtrl* results = f->Search()->Results();
        // Asked with retries even after the search has ended, because index(0, 0) below is valid
        // only once the model holds a row.
        QTRY_VERIFY(results->Model()->Count() > 0);
        QWidget* hits = results->CurrentView()->viewport();
        results->Selection()->select(results->Model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The current index is set apart from the selection; NoUpdate leaves the row selected just
        // above as it is.
        results->Selection()->setCurrentIndex(results->Model()->index(0, 0), QItemSelectionModel::NoUpdate);
        QVERIFY(menus.Open(QStringLiteral("search results, a hit"), hits));
        // clearSelection() leaves the current index where it was, so this also covers a current
        // row that is not selected.
        results->Selection()->clearSelection();
        QVERIFY(menus.Open(QStringLiteral("search results, nothing selected"), hits));
        QVERIFY(NoProblems(menus.problems));
    }

    // Every dialog the program has, each built as its command builds it; every class of dialog in
    // the sources must be among them, so that a new one cannot be missed.
    void everyDialog() {
        const QString file = m_dir.filePath(QStringLiteral("a.txt"));
        const QString second = m_dir.filePath(QStringLiteral("b.txt"));
        const QString picture = m_dir.filePath(QStringLiteral("p.png"));
        QVERIFY(testutil::Write(file, "x") && testutil::Write(second, "y"));
        // The image dialogs get a real picture file. save() takes the format from the suffix,
        // hence PNG.
        QImage(4, 4, QImage::Format_RGB32).save(picture);
        CMainFrame* f = MakeFrame();
        QStringList problems;
        // Class names of the dialogs checked so far, compared at the end with the classes found in
        // the headers.
        QSet<QString> seen;
        // Takes over the dialog and deletes it, so callers pass a fresh one and keep no pointer.
        // The name comes from the meta object: a dialog class without Q_OBJECT would be entered
        // under its base's name and then be missed by the comparison at the end.
        const auto check = [&](QDialog* dlg, const QString& what) {
            seen.insert(QString::fromLatin1(dlg->metaObject()->className()));
            // show() rather than exec(), which would wait for a user to close the dialog.
            dlg->show();
            problems << testutil::WindowMnemonicProblems(dlg, what);
            problems << ButtonMenuProblems(dlg, what);
            dlg->hide();
            // Deleting it here also takes it out of the frame's children, so the frame does not
            // delete it again and dialogs do not pile up on it.
            delete dlg;
        };
        check(new CAboutDlg(f), QStringLiteral("about"));
        check(new CAccelTableDlg(f->AccelTable(), f->menuBar(), f), QStringLiteral("shortcuts"));
        // A dialog that differs by mode is built once for each mode, as a letter may clash in only
        // one of them. The set of seen names holds the class once all the same.
        check(new CNetworkDriveDlg(CNetworkDriveDlg::Connect, f), QStringLiteral("network connect"));
        check(new CNetworkDriveDlg(CNetworkDriveDlg::Disconnect, f), QStringLiteral("network disconnect"));
        Profile tips(m_dir.filePath(QStringLiteral("tips.conf")));
        check(new CTipDlg(tips, f), QStringLiteral("tip of the day"));
        check(new CToolBarCustomizeDlg(f->Commands(), {cmd::Copy, cmd::Paste}, {cmd::Copy}, {cmd::Copy}, f),
              QStringLiteral("tool bar"));
        check(new CExtFltDlg(FilterEntry{QStringLiteral("x"), QStringLiteral("txt"), Qt::red, 0}, {}, -1, f),
              QStringLiteral("extension group"));
        check(new COpenWithDlg(file, f), QStringLiteral("open with"));
        check(new CSelNameDlg(true, f), QStringLiteral("select by name"));
        check(new CSelNameDlg(false, f), QStringLiteral("deselect by name"));
        // The test does not start this operation; the progress dialog is only built around it to
        // have its texts checked.
        CFileOpThread op;
        check(new CFileOpProgressDlg(op, f), QStringLiteral("progress"));
        using Q = fileop::FileOpQuestion;
        // These dialogs share one class, so the number of the kind in the label is what tells them
        // apart in a report.
        for (Q::Kind kind : {Q::Replace, Q::Merge, Q::ConfirmDelete, Q::DeletePermanently, Q::Error}) {
            Q q;
            q.kind = kind;
            q.path = file;
            q.target = second;
            q.moreToCome = true;
            check(new CFileOpQuestionDlg(q, f), QStringLiteral("question %1").arg(int(kind)));
        }
        check(new CNewItemDlg(QStringLiteral("새 폴더"), QIcon(), QString(), f), QStringLiteral("new item"));
        check(new CNewItemsDlg(m_dir.path(), f), QStringLiteral("new items"));
        // Checked for a file, a folder and a pair of files, three cases in which the dialog may
        // show different contents.
        check(new CPropertiesDlg({file}, f), QStringLiteral("properties of a file"));
        check(new CPropertiesDlg({m_dir.filePath(QStringLiteral("A"))}, f),
              QStringLiteral("properties of a folder"));
        check(new CPropertiesDlg({file, second}, f), QStringLiteral("properties of two"));
        check(new CDriveDlg(f), QStringLiteral("drive box"));
        check(new CDriveInfoDlg(0, f), QStringLiteral("drive details"));
        check(new CGoPathDlg(f), QStringLiteral("go to path"));
        LinkItem link;
        link.name = QStringLiteral("A");
        link.path = m_dir.path();
        check(new CLinkItemDlg(link, f), QStringLiteral("link item"));
        check(new CLinkListDlg({link}, f), QStringLiteral("link list"));
        check(new CPicConDlg({picture}, f), QStringLiteral("image conversion"));
        check(new CPicConOptDlg(SaveParams{}, 0, 0, f), QStringLiteral("image options"));
        check(new CPicConClrDlg(picture, DepthChoice{}, f), QStringLiteral("colour depth"));
        check(new CInputDlg(f), QStringLiteral("input"));
        check(new CRenameDlg(0, false, {file, second}, f), QStringLiteral("batch rename"));
        check(new CRenameEditDlg({QStringLiteral("a")}, {QStringLiteral("b")}, f),
              QStringLiteral("direct input"));
        check(new CRenameTipDlg(f), QStringLiteral("rename codes"));
        check(new CConfigurationDlg(COption::Current(), f), QStringLiteral("options"));
        check(new CParamExecDlg(file, f), QStringLiteral("run with parameters"));
        check(new CAttrTimeDlg({file, second}, m_dir.path(), f), QStringLiteral("attributes and dates"));
        check(new CTextJoinDlg({file, second}, f), QStringLiteral("text join"));
        check(new CTextOutDlg({file, second}, m_dir.filePath(QStringLiteral("list.txt")), f),
              QStringLiteral("list export"));
        check(new CShortcutDlg(m_dir.path(), f), QStringLiteral("new shortcut"));
        check(new CWhoUsesDlg(file, f), QStringLiteral("who uses"));
        check(new CDosCmdDlg(m_dir.path(), f), QStringLiteral("terminal command"));
        // Outlives the preview, which gets its address. Both callbacks are empty, so no page is
        // drawn.
        QPrinter printer;
        check(new CPrintPreviewDlg(
                  &printer, [](QPrinter*) {}, [] {}, f),
              QStringLiteral("print preview"));
        check(new CCRCDlg(f), QStringLiteral("checksum creation"));
        check(new CCRCCheckDlg(m_dir.path(), f), QStringLiteral("checksum verification"));
        // Shared by the three dialogs below and by the drop window. It is declared before the drop
        // window and therefore destroyed after it.
        CCollectionService collection(f);
        check(new CFileCltDlg(collection, f), QStringLiteral("collection manager"));
        check(new CFileCltGroupDlg(collection, f), QStringLiteral("collection groups"));
        check(new CFileCltGroupEditDlg(collection.Groups(), -1, collection, f),
              QStringLiteral("collection group"));
        // The collection's drop window is no dialog, but its menu is the program's.
        CFileCltDropDlg drop(
            collection, [this] { return m_dir.path(); }, f);
        // The window is never shown; its menu is filled directly and checked like the picture
        // viewer's.
        QMenu dropMenu;
        drop.FillMenu(dropMenu);
        problems << testutil::MenuMnemonicProblems(&dropMenu, QStringLiteral("collection drop window"));
        // A clash of letters ends the test here, so the search for unchecked classes below runs
        // only once all letters are right.
        QVERIFY(NoProblems(problems));

        // Every dialog class of the program (a class that other dialogs only derive from aside).
        QMap<QString, QString> baseOf;
        // Captures the class and its first public base: "class CGoPathDlg : public QDialog" gives
        // CGoPathDlg and QDialog. The name must begin with C and be followed directly by the
        // colon; \s also matches a line break between them.
        const QRegularExpression declared(QStringLiteral(R"(class\s+(C\w+)\s*:\s*public\s+(\w+))"));
        // The directory is a macro set by the build and must be a string literal. Only headers are
        // read, so a dialog takes part in this check when it is declared in one.
        QDirIterator it(QStringLiteral(ORVANE_SOURCE_DIR), {QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile header(it.next());
            QVERIFY(header.open(QIODevice::ReadOnly));
            auto m = declared.globalMatch(QString::fromUtf8(header.readAll()));
            while (m.hasNext()) {
                const auto match = m.next();
                // Keyed by the class name alone; a second class of the same name would replace the
                // first.
                baseOf.insert(match.captured(1), match.captured(2));
            }
        }
        // Follows the bases until a name has no entry. With CX from CY and CY from QDialog, CX
        // leads to CY, then to QDialog, and counts as a dialog. A chain ending in any other name
        // does not. The argument is a copy because the loop overwrites it.
        const auto isDialog = [&](QString c) {
            while (baseOf.contains(c))
                c = baseOf.value(c);
            return c == QLatin1String("QDialog");
        };
        // Every name that something derives from. A dialog class in this set is excused below,
        // since it may never be built by itself.
        QSet<QString> bases;
        for (auto b = baseOf.begin(); b != baseOf.end(); ++b)
            bases.insert(b.value());
        int dialogs = 0;
        for (auto c = baseOf.begin(); c != baseOf.end(); ++c) {
            if (!isDialog(c.key()))
                continue;
            ++dialogs;
            // When a new dialog fails here, add a check() call that builds it the way its command
            // does; the message names the class.
            QVERIFY2(seen.contains(c.key()) || bases.contains(c.key()),
                     qPrintable(c.key() + " is not checked"));
        }
        // Guards the loop above against passing on nothing: with a wrong directory or a pattern
        // that no longer matches, no class would be found and none would be missed.
        QVERIFY(dialogs > 20);
    }
};

// Makes the QApplication that the widgets and initTestCase() need. The moc file is included
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMnemonics)
#include "tst_mnemonics.moc"
