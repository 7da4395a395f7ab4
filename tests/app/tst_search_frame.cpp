// The search docks and the go-to-path command in the main window, offscreen: F3 and Ctrl+E show
// the search pane with the active pane's folder and hide it again from its own fields, a search
// shows the work pane and Ctrl+K hides it (clearing it with "Clear Search Result"), the list
// commands go to the results while they have the focus, a hit's folder opens in the active pane,
// and "경로 이동" opens a folder or a file's folder with the file selected.
#include "app/CommandIds.h"
#include "app/ui/CExplorerView.h"
#include "app/ui/CMainFrame.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/CListCommands.h"
#include "filelist/ui/CExplorerListView.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/ui/CGoPathDlg.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Profile.h"
#include "search/CSearchResultModel.h"
#include "search/ui/CSearchBars.h"
#include "search/ui/CSearchDlg.h"
#include "search/ui/CSearchResultCtrl.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include "util/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestSearchFrame : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    CScriptedPrompt m_prompt;
    std::unique_ptr<CMainFrame> m_frame;
    QString m_root;

    CMainFrame* MakeFrame() {
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1100, 750);
        m_frame->InitialUpdate();
        m_frame->show();
        QApplication::setActiveWindow(m_frame.get());
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(m_frame.get());
        return m_frame.get();
    }

    QWidget* ListWidget() const { return m_frame->GetPane(-1)->ListView()->CurrentView(); }

    bool Search(const QString& names) {
        CSearchDlg* pane = m_frame->Search()->Pane();
        pane->SetTellWhenDone(false);
        pane->NamesEdit()->setText(names);
        QSignalSpy done(pane, &CSearchDlg::searchFinished);
        return pane->StartSearch() && done.wait(10000);
    }

private slots:
    void init() {
        testutil::InstallPrompt(m_prompt);
        CSetting& s = testutil::ResetOptions();
        m_root = fs::Join(fs::Clean(m_dir.path()), "tree");
        QVERIFY(testutil::Write(fs::Join(m_root, "docs/needle.txt"), "x"));
        QVERIFY(testutil::Write(fs::Join(m_root, "docs/other.txt"), "y"));
        QVERIFY(testutil::Write(fs::Join(m_root, "needle-top.md"), "z"));
        s.initFolder1 = 1;
        s.initFolderPath1 = m_root;
    }
    void cleanup() {
        m_frame.reset();
        IPrompt::Install(nullptr);
    }

    void searchPaneToggle() {
        CMainFrame* f = MakeFrame();
        QVERIFY(f->IsCommandEnabled(cmd::ViewSearchPane));
        QVERIFY(!f->IsCommandChecked(cmd::ViewSearchPane));
        ListWidget()->setFocus();
        QTest::keyClick(ListWidget(), Qt::Key_F3);
        QVERIFY(f->SearchBar()->isVisible());
        QVERIFY(f->IsCommandChecked(cmd::ViewSearchPane));
        CSearchDlg* pane = f->Search()->Pane();
        QCOMPARE(pane->Entries()[size_t(pane->SelectedEntry())].path, m_root);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane->NamesEdit()));
        // The toggle works from the pane's own text field, and the focus goes back to the pane.
        QTest::keyClick(pane->NamesEdit(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!f->SearchBar()->isVisible());
        QTRY_VERIFY(f->GetPane(-1)->ListView()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(ListWidget(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(f->SearchBar()->isVisible());
        QTest::keyClick(pane->NamesEdit(), Qt::Key_F3);
        QVERIFY(!f->SearchBar()->isVisible());
    }

    void searchShowsTheWorkPane() {
        CMainFrame* f = MakeFrame();
        f->ExecuteCommand(cmd::ViewSearchPane);
        QVERIFY(!f->WorkBar()->isVisible());
        QVERIFY(Search("needle"));
        QVERIFY(f->WorkBar()->isVisible());
        CSearchResultCtrl* results = f->Search()->Results();
        QCOMPARE(results->Model()->Count(), 2);
        QCOMPARE(results->Tabs()->tabText(0), QStringLiteral("검색 결과"));

        ListWidget()->setFocus();
        QTest::keyClick(ListWidget(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(!f->WorkBar()->isVisible());
        QCOMPARE(results->Model()->Count(), 2); // kept without "Clear Search Result"
        f->ExecuteCommand(cmd::ViewWorkPane);
        QVERIFY(f->WorkBar()->isVisible());
        COption::Current().Setting().clearSearchResult = 1;
        f->ExecuteCommand(cmd::ViewWorkPane);
        QCOMPARE(results->Model()->Count(), 0);
    }

    // While the results have the focus, the list commands are theirs; the hit's folder opens in
    // the active pane with the hit selected.
    void resultsTakeTheListCommands() {
        CMainFrame* f = MakeFrame();
        f->ExecuteCommand(cmd::ViewSearchPane);
        QVERIFY(Search("needle"));
        CSearchResultCtrl* results = f->Search()->Results();
        CExplorerCtrl* list = f->GetPaneList(-1);
        list->Commands()->SelectAll();
        results->DetailView()->setFocus();
        QTRY_VERIFY(results->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!f->IsCommandEnabled(cmd::Copy));      // nothing selected in the results
        QVERIFY(!f->IsCommandEnabled(cmd::NewFolder)); // not for hits
        QVERIFY(f->IsCommandEnabled(cmd::SelectAll));
        int asked = 0;
        results->SetNameAsker([&](bool select) {
            ++asked;
            return std::optional(CSearchResultCtrl::NameChoice{select ? "*.txt" : "x", false});
        });
        QTest::keyClick(results->DetailView(), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(asked, 1);
        QCOMPARE(int(results->SelectedRows().size()), 1);
        QVERIFY(f->IsCommandEnabled(cmd::Copy));
        QVERIFY(f->IsCommandEnabled(cmd::RunWithParameters));

        // "상위 폴더 열기": the active pane goes to the hit's folder, the hit selected there.
        QVERIFY(results->OpenContainingFolder());
        QCOMPARE(f->GetPane(-1)->CurrentFsPath(), fs::Join(m_root, "docs"));
        const QStringList selected = list->GetSelectedPaths();
        QCOMPARE(selected, QStringList{fs::Join(m_root, "docs/needle.txt")});

        // A folder hit opens in the active pane.
        QVERIFY(Search("docs"));
        results->OpenRow(0);
        QCOMPARE(f->GetPane(-1)->CurrentFsPath(), fs::Join(m_root, "docs"));
    }

    // "경로 이동": a file opens its folder with the file selected; a missing path says so.
    void goPath() {
        CMainFrame* f = MakeFrame();
        QVERIFY(f->IsCommandEnabled(cmd::GoPath));
        auto answer = [](const QString& text) {
            QTimer::singleShot(0, [text] {
                auto* dlg = qobject_cast<CGoPathDlg*>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                dlg->Combo()->setEditText(text);
                dlg->accept();
            });
        };
        answer("docs/other.txt"); // relative to the active pane's folder
        ListWidget()->setFocus();
        QTest::keyClick(ListWidget(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(f->GetPane(-1)->CurrentFsPath(), fs::Join(m_root, "docs"));
        QCOMPARE(f->GetPaneList(-1)->GetSelectedPaths(), QStringList{fs::Join(m_root, "docs/other.txt")});
        answer(m_root);
        f->ExecuteCommand(cmd::GoPath);
        QCOMPARE(f->GetPane(-1)->CurrentFsPath(), m_root);
        answer(fs::Join(m_root, "missing"));
        f->ExecuteCommand(cmd::GoPath);
        QCOMPARE(f->GetPane(-1)->CurrentFsPath(), m_root);
        QVERIFY(m_prompt.asked.value(0).startsWith(QStringLiteral("{") + fs::Join(m_root, "missing") + "}"));
        // Only the paths that opened are remembered.
        const QString section = QStringLiteral("Settings\\GoPath");
        QCOMPARE(Profile::Instance().GetString(section, "Path00"), m_root);
        QCOMPARE(Profile::Instance().GetString(section, "Path01"), QStringLiteral("docs/other.txt"));
    }
};

QTEST_MAIN(TestSearchFrame)
#include "tst_search_frame.moc"
