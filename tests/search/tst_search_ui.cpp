// The search pane and the results list as the user meets them, offscreen: searching a tree by name
// and by text, Esc stopping a search, typed locations, renaming a hit in place (never over a
// sibling, never to a path), opening hits (programs are not run by a plain open; parameters go as
// an argument list), select by name, the clipboard, deleting through the engine, the header sort,
// and names that are not UTF-8.
#include "fileops/CFileOpUndo.h"
#include "fileops/FileCommands.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "search/CSearchResultModel.h"
#include "search/ui/CSearchDlg.h"
#include "search/ui/CSearchResultCtrl.h"
#include "settings/COption.h"

#include "util/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CSetting& Options() {
    return COption::Current().Setting();
}

QStringList RowNames(const CSearchResultModel& model) {
    QStringList out;
    for (const SearchResultItem& r : model.Rows())
        out << r.name;
    out.sort();
    return out;
}

// The results of one search, as the pane fills them.
struct Searched {
    CSearchResultCtrl results;
    CSearchDlg pane{results.Model()};
};

} // namespace

class TestSearchUi : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    CScriptedPrompt m_prompt;
    launcher::CRecordingLauncher m_launcher;

    QString Tree(const QString& name) {
        const QString root = fs::Join(fs::Clean(m_tmp.path()), name);
        fs::MakeDirs(root);
        return root;
    }

    // Runs the pane's search over folder and waits for its end.
    bool Run(CSearchDlg& pane, const QString& folder, const QString& names, const QString& text = {}) {
        pane.SelectFolder(folder);
        pane.NamesEdit()->setText(names);
        pane.TextEdit()->setText(text);
        QSignalSpy done(&pane, &CSearchDlg::searchFinished);
        if (!pane.StartSearch())
            return false;
        return done.wait(10000);
    }

    void Select(CSearchResultCtrl& results, const QStringList& names) {
        CSearchResultModel* m = results.Model();
        results.Selection()->clearSelection();
        for (int row = 0; row < m->Count(); ++row)
            if (names.contains(m->Row(row).name)) {
                results.Selection()->select(m->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
                results.Selection()->setCurrentIndex(m->index(row, 0), QItemSelectionModel::NoUpdate);
            }
    }

private slots:
    void initTestCase() {
        COption::Current().LoadAll();
        IPrompt::Install(&m_prompt);
        launcher::ILauncher::Install(&m_launcher);
    }
    void cleanupTestCase() {
        IPrompt::Install(nullptr);
        launcher::ILauncher::Install(nullptr);
    }
    void init() {
        Options() = CSetting();
        m_prompt.answers.clear();
        m_prompt.asked.clear();
        m_launcher.calls.clear();
        CFileOpUndo::Instance().ResetForTesting();
    }

    // A name search and a text search of a tree; the count and time lines and the closing message.
    void searchByNameAndByText() {
        const QString root = Tree("find");
        QVERIFY(testutil::Write(fs::Join(root, "a/report.txt"), "quarterly NEEDLE here"));
        QVERIFY(testutil::Write(fs::Join(root, "a/b/Report-old.txt"), "nothing"));
        QVERIFY(testutil::Write(fs::Join(root, "notes.md"), "a needle too"));
        fs::MakeDirs(fs::Join(root, "reports"));
        Searched s;
        QVERIFY(Run(s.pane, root, "report"));
        QCOMPARE(RowNames(*s.results.Model()), (QStringList{"Report-old.txt", "report.txt", "reports"}));
        QCOMPARE(s.pane.CountLabel()->text(), QStringLiteral("총 3개 검색되었습니다."));
        QVERIFY(s.pane.TimeLabel()->text().endsWith(QStringLiteral("초 걸렸습니다.")));
        QCOMPARE(m_prompt.asked.value(0), QStringLiteral("총 3개 검색되었습니다."));
        QVERIFY(s.pane.StartButton()->isEnabled());
        QVERIFY(!s.pane.StopButton()->isEnabled());

        // Contained text with no name: files only, ASCII case ignored.
        QVERIFY(Run(s.pane, root, "", "needle"));
        QCOMPARE(RowNames(*s.results.Model()), (QStringList{"notes.md", "report.txt"}));

        // Without sub-folders, files only, exact names.
        s.pane.SubfoldersBox()->setChecked(false);
        QVERIFY(Run(s.pane, root, "notes.md"));
        QCOMPARE(RowNames(*s.results.Model()), QStringList{"notes.md"});
        s.pane.ExactBox()->setChecked(true);
        QVERIFY(Run(s.pane, root, "notes"));
        QCOMPARE(s.results.Model()->Count(), 0);
    }

    // Enter in a field starts, Esc in a field stops; the pane itself never closes.
    void keysStartAndStop() {
        const QString root = Tree("keys");
        for (int d = 0; d < 20; ++d)
            for (int f = 0; f < 250; ++f)
                QVERIFY(testutil::Write(fs::Join(root, QStringLiteral("d%1/f%2").arg(d).arg(f)), {}));
        Searched s;
        s.pane.SetTellWhenDone(false);
        s.pane.SelectFolder(root);
        s.pane.NamesEdit()->setText("f");
        QSignalSpy done(&s.pane, &CSearchDlg::searchFinished);
        QTest::keyClick(s.pane.NamesEdit(), Qt::Key_Return);
        QVERIFY(s.pane.IsRunning());
        QVERIFY(!s.pane.StartButton()->isEnabled());
        QTest::keyClick(s.pane.NamesEdit(), Qt::Key_Return); // nothing while one runs
        QTest::keyClick(s.pane.NamesEdit(), Qt::Key_Escape);
        QVERIFY(done.wait(10000));
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(1).toBool(), true);
        const qint64 found = done.first().at(0).toLongLong();
        QVERIFY(found < 5000);
        QCOMPARE(s.pane.CountLabel()->text(), QStringLiteral("총 %1개 검색되었습니다.").arg(found));
    }

    // A typed location must be a folder; a folder typed is added to the list and chosen. Esc in
    // the field puts back the entry chosen last; "찾아보기..." asks for a folder.
    void typedLocations() {
        const QString root = Tree("typed");
        QVERIFY(testutil::Write(fs::Join(root, "x.txt"), "x"));
        Searched s;
        s.pane.NamesEdit()->setText("x");
        s.pane.LocationCombo()->setEditText("relative/path");
        QVERIFY(!s.pane.StartSearch());
        QCOMPARE(
            m_prompt.asked.value(0),
            QStringLiteral("'relative/path' 폴더가 존재하지 않습니다.\n정확한 위치를 입력하여 주십시오."));

        QSignalSpy done(&s.pane, &CSearchDlg::searchFinished);
        s.pane.LocationCombo()->setEditText(root + "/");
        QVERIFY(s.pane.StartSearch());
        QVERIFY(done.wait(10000));
        QCOMPARE(s.pane.SelectedEntry() >= 0, true);
        QCOMPARE(s.pane.Entries()[size_t(s.pane.SelectedEntry())].path, root);
        QCOMPARE(s.results.Model()->Count(), 1);

        s.pane.LocationCombo()->setEditText("/some/where/else");
        QTest::keyClick(s.pane.LocationCombo()->lineEdit(), Qt::Key_Escape);
        QCOMPARE(s.pane.LocationCombo()->currentText(),
                 s.pane.Entries()[size_t(s.pane.SelectedEntry())].text);

        const int browse = int(s.pane.Entries().size()) - 1;
        s.pane.SetFolderChooser([&] { return fs::Join(root, "."); });
        s.pane.LocationCombo()->setCurrentIndex(browse);
        emit s.pane.LocationCombo()->activated(browse);
        QCOMPARE(s.pane.Entries()[size_t(s.pane.SelectedEntry())].path, root); // found, not added twice

        // The home folder typed (the desktop and the documents have no folders of their own and
        // are searched there): the field keeps naming the home folder after the search.
        QVERIFY(!QDir(QDir::homePath()).exists(QStringLiteral("Desktop")));
        for (const QString& typed : {QDir::homePath(), QStringLiteral("~")}) {
            done.clear();
            s.pane.LocationCombo()->setEditText(typed);
            QVERIFY(s.pane.StartSearch());
            QVERIFY(done.wait(10000));
            QCOMPARE(s.pane.LocationCombo()->currentText(), QDir::homePath());
            QCOMPARE(s.pane.Entries()[size_t(s.pane.SelectedEntry())].path, QDir::homePath());
        }
    }

    // Renaming a hit: never over an existing sibling, never to a path; a good name renames the
    // file and the row.
    void renameInPlace() {
        const QString root = Tree("rename");
        QVERIFY(testutil::Write(fs::Join(root, "a.txt"), "A"));
        QVERIFY(testutil::Write(fs::Join(root, "b.txt"), "B"));
        Searched s;
        QVERIFY(Run(s.pane, root, "*.txt"));
        CSearchResultModel* m = s.results.Model();
        const int a = m->RowOfPath(fs::Join(root, "a.txt"));
        QVERIFY(a >= 0);
        QString why;
        QCOMPARE(s.results.CommitRename(a, "b.txt", &why), EEXIST);
        QCOMPARE(why, QStringLiteral("같은 이름의 항목이 이미 있습니다."));
        QCOMPARE(testutil::Read(fs::Join(root, "a.txt")), QByteArray("A"));
        QCOMPARE(testutil::Read(fs::Join(root, "b.txt")), QByteArray("B"));
        QCOMPARE(m->Row(a).name, QStringLiteral("a.txt"));

        const struct {
            const char* name;
            const char* why;
        } refused[] = {{"", "이름을 입력하세요."},
                       {"sub/c.txt", "이름에 '/'를 쓸 수 없습니다."},
                       {"..", "'..'은(는) 이름으로 쓸 수 없습니다."},
                       {".", "'.'은(는) 이름으로 쓸 수 없습니다."}};
        for (const auto& r : refused) {
            QCOMPARE(s.results.CommitRename(a, QString::fromUtf8(r.name), &why), EINVAL);
            QCOMPARE(why, QString::fromUtf8(r.why));
        }
        QCOMPARE(testutil::Names(root), (QStringList{"a.txt", "b.txt"}));

        QCOMPARE(s.results.CommitRename(a, "c.txt", &why), 0);
        QCOMPARE(testutil::Names(root), (QStringList{"b.txt", "c.txt"}));
        QCOMPARE(m->PathOf(a), fs::Join(root, "c.txt"));
        QVERIFY(CFileOpUndo::Instance().CanUndo());

        // Through the edit box: the refusal is told and the name stays.
        s.results.resize(600, 300);
        s.results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.results));
        const int b = m->RowOfPath(fs::Join(root, "b.txt"));
        s.results.EditRow(b);
        QLineEdit* edit = nullptr;
        QTRY_VERIFY((edit = s.results.findChild<QLineEdit*>()) && edit->isVisible());
        m_prompt.asked.clear();
        edit->setText("c.txt");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(m_prompt.asked.value(0), QStringLiteral("같은 이름의 항목이 이미 있습니다."));
        QCOMPARE(testutil::Read(fs::Join(root, "c.txt")), QByteArray("A"));
        QCOMPARE(m->Row(b).name, QStringLiteral("b.txt"));

        // Return that ends the edit renames, and does not go on to open the file by its old name.
        m_launcher.calls.clear();
        s.results.Selection()->select(m->index(b, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        s.results.EditRow(b);
        QTRY_VERIFY((edit = s.results.findChild<QLineEdit*>()) && edit->isVisible());
        edit->setText("d.txt");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(m->Row(b).name, QStringLiteral("d.txt"));
        QCOMPARE(testutil::Names(root), (QStringList{"c.txt", "d.txt"}));
        QCOMPARE(m_launcher.calls.size(), 0);
    }

    // A plain open never runs a program found by a search; with parameters it runs with an
    // argument list in its folder. Folders and "상위 폴더 열기" browse the active pane.
    void openingHits() {
        const QString root = Tree("open");
        QVERIFY(testutil::Write(fs::Join(root, "tool.sh"), "#!/bin/sh\necho hi\n", 0755));
        QVERIFY(testutil::Write(fs::Join(root, "doc.txt"), "text"));
        fs::MakeDirs(fs::Join(root, "folder"));
        Searched s;
        QVERIFY(Run(s.pane, root, "*"));
        CSearchResultModel* m = s.results.Model();
        QStringList browsed;
        s.results.SetHost({[&](const QString& folder, const QString& select) {
            browsed << folder + u'|' + select;
            return true;
        }});
        QStringList openedWith;
        s.results.SetOpenWithHandler([&](const QString& path) {
            openedWith << path;
            return true;
        });
        const QString tool = fs::Join(root, "tool.sh");
        s.results.OpenRow(m->RowOfPath(tool));
        for (const launcher::CRecordingLauncher::Call& c : m_launcher.calls)
            QVERIFY2(c.target != tool, qPrintable(c.kind)); // opened as a document, never started
        QVERIFY(!m_launcher.calls.isEmpty() || openedWith == QStringList{tool});

        m_launcher.calls.clear();
        s.results.SetParameterAsker([](const QString&) {
            return std::optional(QStringList{"-v", "two words"});
        });
        Select(s.results, {"tool.sh"});
        QVERIFY(s.results.Execute(ListCommand::RunWithParameters));
        QCOMPARE(m_launcher.calls.size(), 1);
        QCOMPARE(m_launcher.calls[0].kind, QStringLiteral("run"));
        QCOMPARE(m_launcher.calls[0].target, tool);
        QCOMPARE(m_launcher.calls[0].args, (QStringList{"-v", "two words"}));
        QCOMPARE(m_launcher.calls[0].workingFolder, root);
        // Cancelled: nothing starts.
        m_launcher.calls.clear();
        s.results.SetParameterAsker([](const QString&) { return std::optional<QStringList>(); });
        s.results.Execute(ListCommand::RunWithParameters);
        QVERIFY(m_launcher.calls.isEmpty());

        s.results.OpenRow(m->RowOfPath(fs::Join(root, "doc.txt")));
        QCOMPARE(m_launcher.calls.size(), 1);
        QCOMPARE(m_launcher.calls[0].kind, QStringLiteral("open"));
        QCOMPARE(m_launcher.calls[0].target, fs::Join(root, "doc.txt"));

        QVERIFY(s.results.OpenRow(m->RowOfPath(fs::Join(root, "folder"))));
        Select(s.results, {"doc.txt"});
        QVERIFY(s.results.OpenContainingFolder());
        QCOMPARE(browsed,
                 (QStringList{fs::Join(root, "folder") + "|", root + "|" + fs::Join(root, "doc.txt")}));

        // Enter opens the selected rows in order, up to the first folder.
        browsed.clear();
        m_launcher.calls.clear();
        Select(s.results, {"doc.txt", "folder"});
        s.results.OpenSelection();
        const bool folderFirst =
            m->RowOfPath(fs::Join(root, "folder")) < m->RowOfPath(fs::Join(root, "doc.txt"));
        QCOMPARE(browsed.size(), 1);
        QCOMPARE(m_launcher.calls.size(), folderFirst ? 0 : 1);
    }

    // Select by name in the results: "*" leaves names starting with "." alone; ";" separates.
    void selectByName() {
        const QString root = Tree("select");
        for (const char* n : {".hidden", "a.txt", "B.TXT", "c.doc"})
            QVERIFY(testutil::Write(fs::Join(root, n), "x"));
        Searched s;
        QVERIFY(Run(s.pane, root, ".*;*"));
        QCOMPARE(s.results.Model()->Count(), 4);
        auto selected = [&] {
            QStringList names;
            for (int row : s.results.SelectedRows())
                names << s.results.Model()->Row(row).name;
            names.sort();
            return names;
        };
        QCOMPARE(s.results.SelectByName("*", true, false), 3);
        QCOMPARE(selected(), (QStringList{"B.TXT", "a.txt", "c.doc"}));
        QCOMPARE(s.results.SelectByName(" *.txt ; .h* ", false, false), 3);
        QCOMPARE(selected(), QStringList{"c.doc"});
        QCOMPARE(s.results.SelectByName("*.TXT", true, true), 2);
        QCOMPARE(selected(), (QStringList{"B.TXT", "a.txt"}));
        s.results.SetNameAsker([](bool) {
            return std::optional(CSearchResultCtrl::NameChoice{".*", false});
        });
        QVERIFY(s.results.Execute(ListCommand::SelectByName));
        QCOMPARE(selected(), (QStringList{".hidden", "B.TXT", "a.txt"}));
    }

    // Copy and cut put the hits' paths on the clipboard as the list does; names and paths as text.
    void clipboard() {
        const QString root = Tree("clip");
        QVERIFY(testutil::Write(fs::Join(root, "one.txt"), "1"));
        QVERIFY(testutil::Write(fs::Join(root, "sub/two.txt"), "2"));
        Searched s;
        QVERIFY(Run(s.pane, root, "*.txt"));
        Select(s.results, {"one.txt", "two.txt"});
        QVERIFY(s.results.Execute(ListCommand::Copy));
        filecmd::FileData data = filecmd::ClipboardFiles();
        data.paths.sort();
        QCOMPARE(data.paths, (QStringList{fs::Join(root, "one.txt"), fs::Join(root, "sub/two.txt")}));
        QCOMPARE(data.effect, filecmd::Effect::Copy);
        QVERIFY(s.results.Execute(ListCommand::Cut));
        QCOMPARE(filecmd::ClipboardFiles().effect, filecmd::Effect::Move);
        Options().divClipboardText = "\\t";
        QVERIFY(s.results.Execute(ListCommand::CopyName));
        QStringList names = QGuiApplication::clipboard()->text().split(u'\t');
        names.sort();
        QCOMPARE(names, (QStringList{"one.txt", "two.txt"}));
        // Paste and new items are not for search hits.
        QVERIFY(!s.results.CanExecute(ListCommand::Paste));
        QVERIFY(!s.results.CanExecute(ListCommand::NewFolder));
        s.results.Selection()->clearSelection();
        QVERIFY(!s.results.CanExecute(ListCommand::Copy));
        QVERIFY(!s.results.CanExecute(ListCommand::Delete));
    }

    // Delete goes through the file-operation engine (to the trash); the row goes when it is done.
    void deleteThroughTheEngine() {
        const QString root = Tree("delete");
        QVERIFY(testutil::Write(fs::Join(root, "old.log"), "x"));
        QVERIFY(testutil::Write(fs::Join(root, "keep.log"), "y"));
        Searched s;
        QVERIFY(Run(s.pane, root, "*.log"));
        Select(s.results, {"old.log"});
        QVERIFY(s.results.Execute(ListCommand::Delete));
        QTRY_VERIFY(!fs::Exists(fs::Join(root, "old.log")));
        QTRY_COMPARE(RowNames(*s.results.Model()), QStringList{"keep.log"});
        QVERIFY(fs::Exists(fs::Join(root, "keep.log")));

        // Copy and move to a folder: the folder picker, then the engine; a moved hit leaves.
        const QString target = Tree("delete-target");
        QStringList titles;
        s.results.SetFolderChooser([&](const QString& title) {
            titles << title;
            return target;
        });
        Select(s.results, {"keep.log"});
        QVERIFY(s.results.Execute(ListCommand::CopyToFolder));
        QTRY_VERIFY(fs::Exists(fs::Join(target, "keep.log")));
        QCOMPARE(s.results.Model()->Count(), 1);
        QCOMPARE(fs::Unlink(fs::Join(target, "keep.log")), 0);
        QVERIFY(s.results.Execute(ListCommand::MoveToFolder));
        QTRY_VERIFY(fs::Exists(fs::Join(target, "keep.log")));
        QTRY_COMPARE(s.results.Model()->Count(), 0);
        QCOMPARE(titles,
                 (QStringList{"선택한 항목을 다음의 폴더에 복사: ", "선택한 항목을 다음의 폴더에 이동: "}));
    }

    // A click on "크기" sorts largest first, the next one smallest first.
    void headerSorts() {
        const QString root = Tree("sort");
        QVERIFY(testutil::Write(fs::Join(root, "small"), QByteArray(10, 'x')));
        QVERIFY(testutil::Write(fs::Join(root, "big"), QByteArray(9000, 'x')));
        QVERIFY(testutil::Write(fs::Join(root, "mid"), QByteArray(3000, 'x')));
        Searched s;
        QVERIFY(Run(s.pane, root, "*"));
        s.results.resize(700, 300);
        s.results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.results));
        QHeaderView* header = s.results.DetailView()->horizontalHeader();
        const QPoint size(header->sectionViewportPosition(resultcol::Size) + 20, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, size);
        QStringList order;
        for (const SearchResultItem& r : s.results.Model()->Rows())
            order << r.name;
        QCOMPARE(order, (QStringList{"big", "mid", "small"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, size);
        QCOMPARE(s.results.Model()->Row(0).name, QStringLiteral("small"));
        // "No Sort": clicks change nothing.
        Options().noSort = 1;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, size);
        QCOMPARE(s.results.Model()->Row(0).name, QStringLiteral("small"));
    }

    // Names are bytes: found, shown with their escapes, renamed and opened by their real bytes.
    void namesThatAreNotUtf8() {
        const QString root = Tree("bytes");
        const QString latin = PathCodec::Decode(QByteArray("caf\xE9.txt"));
        for (const QString& n : {latin, QStringLiteral("back\\slash.txt"), QStringLiteral("new\nline.txt"),
                                 QStringLiteral("e\u0301.txt"), QStringLiteral("\u00e9.txt")})
            QVERIFY(testutil::Write(fs::Join(root, n), "x"));
        Searched s;
        QVERIFY(Run(s.pane, root, "*.txt"));
        CSearchResultModel* m = s.results.Model();
        QCOMPARE(m->Count(), 5); // the NFC and NFD twins are two files
        const int row = m->RowOfPath(fs::Join(root, latin));
        QVERIFY(row >= 0);
        QVERIFY(fs::Exists(m->PathOf(row)));
        QVERIFY(m->data(m->index(row, 0)).toString() != latin); // shown with its escape
        QCOMPARE(m->data(m->index(row, 0), Qt::EditRole).toString(), latin);
        QCOMPARE(s.results.CommitRename(row, "plain.txt"), 0);
        QVERIFY(fs::Exists(fs::Join(root, "plain.txt")));
        const int nl = m->RowOfPath(fs::Join(root, "new\nline.txt"));
        s.results.OpenRow(nl);
        QCOMPARE(m_launcher.calls.value(0).target, fs::Join(root, "new\nline.txt"));
    }
};

QTEST_MAIN(TestSearchUi)
#include "tst_search_ui.moc"
