// The rename dialog and the direct-input editor on offscreen widgets and real files: the preview
// against the engine, the pages, recording, undo and redo of the batch format, row moves, the keys,
// the worker (swaps, cycles, items in the way, the invalid message, one undo entry), and the state
// kept between two openings.
#include "../fileops/FileOpTestUtil.h"
#include "RenameCases.h"

#include "fileops/CFileOpUndo.h"
#include "platform/IPrompt.h"
#include "platform/Profile.h"
#include "rename/CRenameEngine.h"
#include "rename/ui/CInputDlg.h"
#include "rename/ui/CRenameDlg.h"
#include "rename/ui/CRenameEditDlg.h"
#include "rename/ui/CRenamePages.h"
#include "rename/ui/CRenameRowModel.h"
#include "rename/ui/CRenameTipDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>

using testutil::TempDir;

namespace {

QStringList PathsIn(const QString& folder, const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        out.append(fs::Join(folder, n));
    return out;
}

// Runs f on the next modal dialog that opens (an input box, the direct-input editor).
template <typename Dialog, typename F> void OnNextDialog(F f) {
    QTimer::singleShot(0, [f] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            QTimer::singleShot(10, [f] { OnNextDialog<Dialog>(f); });
            return;
        }
        f(dlg);
    });
}

void Fill(const TempDir& t, const QStringList& names) {
    for (const QString& n : names)
        QVERIFY(testutil::Write(t(n), n.toUtf8()));
}

} // namespace

class TestRenameDlg : public QObject {
    Q_OBJECT
private slots:
    void init() {
        IPrompt::Install(&m_prompt);
        m_prompt.answers.clear();
        m_prompt.asked.clear();
        Profile::Instance().Remove(QStringLiteral("Settings"));
        CFileOpUndo::Instance().ResetForTesting();
    }
    void cleanup() { IPrompt::Install(nullptr); }

    void previewEqualsEngine_data() { AddRenameRuleCases(); }
    void previewEqualsEngine();
    void pagesApplyTheirRules();
    void pageTextsAreChecked();
    void recordingUndoRedoFirstList();
    void keys();
    void rowMovesChangeTheCounterOrder();
    void singleEditKeepsTheExtension();
    void previewMarksRows();
    void swapAndCycleRenamed_data();
    void swapAndCycleRenamed();
    void itemInTheWayIsKept();
    void invalidNamesRenameNothing();
    void emptyBackupTextIsRefused();
    void failedRenameKeepsTheDialogOpen();
    void stateKeptBetweenOpenings();
    void severalFolders();
    void filesAndFoldersTogether();
    void stopLeavesWhatWasDone();
    void directInput();
    void directInputScrollsTogether();
    void rowsAreTallEnoughForTheirNames();
    void codeHelpShowsTodaysDate();

private:
    CScriptedPrompt m_prompt;
};

// The preview shows what the engine gives for the same rules, for the whole table of the engine's
// own cases.
void TestRenameDlg::previewEqualsEngine() {
    QFETCH(QStringList, names);
    QFETCH(QString, batch);
    QFETCH(bool, foldersOnly);
    QFETCH(QStringList, expected);
    CRenameDlg dlg(0, foldersOnly, PathsIn(QStringLiteral("/data"), names));
    dlg.BatchField()->setText(batch);
    QVERIFY(dlg.ApplyBatch());
    QCOMPARE(dlg.NewNames(), expected);
    CRenameEngine engine;
    for (const QString& n : names)
        engine.AddRow(QStringLiteral("/data/") + n);
    engine.SetFoldersOnly(foldersOnly);
    QVERIFY(engine.ApplyBatchFormat(batch));
    QCOMPARE(dlg.NewNames(), engine.NewNames());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(dlg.Model()->index(i, 1).data(Qt::EditRole).toString(), expected.at(i));
}

void TestRenameDlg::pagesApplyTheirRules() {
    const QStringList names{"Alpha.txt", "beta gamma.TXT", "c"};
    CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), names));
    auto expect = [&](const RenameRule& rule) {
        CRenameEngine engine;
        for (const QString& n : names)
            engine.AddRow(QStringLiteral("/data/") + n);
        engine.ApplyRule(rule, dlg.KeepExtension(), false);
        return engine.NewNames();
    };
    dlg.SetFromResult(false);
    auto* p1 = static_cast<CRename1Dlg*>(dlg.Page(1));
    p1->FormatField()->setEditText(QStringLiteral("n_/02"));
    p1->StartField()->setValue(5);
    p1->IncrementField()->setValue(0); // taken as 1, and shown so
    p1->ApplyButton()->click();
    QCOMPARE(p1->IncrementField()->value(), 1);
    QCOMPARE(dlg.NewNames(), expect(FormatRule{5, 1, "n_/02"}));
    QCOMPARE(dlg.NewNames(), (QStringList{"n_05.txt", "n_06.TXT", "n_07"}));
    QCOMPARE(p1->FormatField()->itemText(0), QStringLiteral("n_/02")); // put on top of its list

    auto* p2 = static_cast<CRename2Dlg*>(dlg.Page(2));
    p2->FindField()->setEditText(QStringLiteral("A"));
    p2->ReplaceField()->setEditText(QStringLiteral("4"));
    p2->IgnoreCaseBox()->setChecked(true);
    p2->ApplyButton()->click();
    QCOMPARE(dlg.NewNames(), expect(ReplaceRule{0, 1, "A", "4"}));

    auto* p3 = static_cast<CRename3Dlg*>(dlg.Page(3));
    QVERIFY(!p3->PositionField()->isEnabled());
    p3->WhereField()->setCurrentIndex(3);
    QVERIFY(p3->PositionField()->isEnabled());
    p3->PositionField()->setValue(1);
    p3->TextField()->setText(QStringLiteral("_"));
    p3->ApplyButton()->click();
    QCOMPARE(dlg.NewNames(), expect(InsertRule{3, 1, "_"}));

    auto* p4 = static_cast<CRename4Dlg*>(dlg.Page(4));
    p4->WhereField()->setCurrentIndex(1);
    p4->LengthField()->setValue(2);
    p4->ApplyButton()->click();
    QCOMPARE(dlg.NewNames(), expect(DeleteRule{1, 0, 2}));

    auto* p5 = static_cast<CRename5Dlg*>(dlg.Page(5));
    p5->TargetField()->setCurrentIndex(2);
    p5->CaseField()->setCurrentIndex(3);
    p5->ApplyButton()->click();
    QCOMPARE(dlg.NewNames(), (QStringList{"Alpha.txt", "Beta Gamma.txt", "C"}));

    // Every rule went into the batch format; replaying it gives the last preview again.
    QCOMPARE(dlg.BatchField()->text(),
             QStringLiteral("<n><o><1:5:1:n_/02><2:0:1:A:4><3:3:1:_><4:1:0:2><5:2:3>"));
    const QStringList shown = dlg.NewNames();
    QVERIFY(dlg.ApplyBatch());
    QCOMPARE(dlg.NewNames(), shown);
}

// A find or insert text with a character names may not hold is refused with the message, and the
// focus goes to it; nothing is applied.
void TestRenameDlg::pageTextsAreChecked() {
    CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), {"a", "b"}));
    auto* p2 = static_cast<CRename2Dlg*>(dlg.Page(2));
    p2->FindField()->setEditText(QStringLiteral("a"));
    p2->ReplaceField()->setEditText(QStringLiteral("x:y"));
    p2->ApplyButton()->click();
    auto* p3 = static_cast<CRename3Dlg*>(dlg.Page(3));
    p3->TextField()->setText(QString());
    p3->ApplyButton()->click();
    QCOMPARE(m_prompt.asked, (QStringList{RenameInvalidTextMessage(), RenameInvalidTextMessage()}));
    QCOMPARE(dlg.NewNames(), (QStringList{"a", "b"}));
    QCOMPARE(dlg.UndoDepth(), 0);
}

void TestRenameDlg::recordingUndoRedoFirstList() {
    Profile::Instance().SetString(QStringLiteral("Settings\\Rename"), QStringLiteral("Edit1"),
                                  QStringLiteral("<3:0:0:old>"));
    CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), {"a.txt", "b.txt"}));
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<3:0:0:old>")); // restored, shown, not applied
    QCOMPARE(dlg.NewNames(), (QStringList{"a.txt", "b.txt"}));
    // The first rule starts the format afresh with the modes.
    dlg.ApplyRule(InsertRule{1, 0, "_1"});
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<n><r><3:1:0:_1>"));
    dlg.ApplyRule(InsertRule{0, 0, "x"});
    QCOMPARE(dlg.NewNames(), (QStringList{"xa_1.txt", "xb_1.txt"}));
    dlg.SetKeepExtension(false); // recorded too
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<n><r><3:1:0:_1><3:0:0:x><e>"));
    dlg.Undo();
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<n><r><3:1:0:_1>"));
    QCOMPARE(dlg.NewNames(), (QStringList{"a_1.txt", "b_1.txt"}));
    dlg.Undo();
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<n><r>"));
    QCOMPARE(dlg.NewNames(), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(dlg.UndoDepth(), 0);
    dlg.Undo(); // nothing left: nothing happens
    QCOMPARE(dlg.RedoDepth(), 2);
    dlg.Redo();
    QCOMPARE(dlg.NewNames(), (QStringList{"a_1.txt", "b_1.txt"}));
    // Recording off: rules apply and nothing is written.
    dlg.SetRecordTags(false);
    dlg.ApplyRule(CaseRule{2, 1});
    QCOMPARE(dlg.NewNames(), (QStringList{"A_1.TXT", "B_1.TXT"}));
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<n><r><3:1:0:_1>"));
    dlg.SetRecordTags(true);
    dlg.FirstList();
    QCOMPARE(dlg.NewNames(), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<e><r>"));
    dlg.ApplyRule(InsertRule{0, 0, "y"}); // appended after the first list, not started afresh
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<e><r><3:0:0:y>"));
    // A batch format that does not parse: the message, and the names stay.
    dlg.BatchField()->setText(QStringLiteral("<3:0:0:z> junk"));
    QVERIFY(!dlg.ApplyBatch());
    QCOMPARE(m_prompt.asked.last(), RenameBatchSyntaxMessage());
    QCOMPARE(dlg.NewNames(), (QStringList{"ya.txt", "yb.txt"}));
}

void TestRenameDlg::keys() {
    CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), {"a", "b"}));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // Enter in the batch format applies it.
    dlg.BatchField()->setFocus();
    dlg.BatchField()->setText(QStringLiteral("<3:1:0:!>"));
    QTest::keyClick(dlg.BatchField(), Qt::Key_Return);
    QCOMPARE(dlg.NewNames(), (QStringList{"a!", "b!"}));
    // Enter in a page's field applies that page.
    auto* p1 = static_cast<CRename1Dlg*>(dlg.Page(1));
    dlg.Tabs()->setCurrentIndex(0);
    p1->FormatField()->setFocus();
    p1->FormatField()->setEditText(QStringLiteral("z/1"));
    QTest::keyClick(p1->FormatField()->lineEdit(), Qt::Key_Return);
    QCOMPARE(dlg.NewNames(), (QStringList{"z1", "z2"}));
    QVERIFY(dlg.isVisible()); // Enter never closes the dialog
    // Alt+3 chooses the third page.
    QTest::keyClick(&dlg, Qt::Key_3, Qt::AltModifier);
    QCOMPARE(dlg.Tabs()->currentIndex(), 2);
    // Ctrl+E, Ctrl+R, Ctrl+W toggle the modes.
    QVERIFY(dlg.KeepExtension());
    QTest::keyClick(&dlg, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!dlg.KeepExtension());
    QTest::keyClick(&dlg, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!dlg.FromResult());
    QTest::keyClick(&dlg, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!dlg.RecordTags());
    // They work from a text field too, whose own Ctrl+E (end of line on X11) gives way.
    p1->FormatField()->setFocus();
    QTest::keyClick(p1->FormatField()->lineEdit(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(dlg.KeepExtension());
    QTest::keyClick(p1->FormatField()->lineEdit(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!dlg.KeepExtension());
    // Alt+Left undoes the last recorded rule.
    const int depth = dlg.UndoDepth();
    QTest::keyClick(&dlg, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(dlg.UndoDepth(), depth - 1);
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<n><r>"));
    QCOMPARE(dlg.NewNames(), (QStringList{"a", "b"}));
    // Ctrl+Down moves the current row, but only while the list has the focus.
    dlg.List()->setFocus();
    dlg.List()->setCurrentIndex(dlg.Model()->index(0, 0));
    QTest::keyClick(dlg.List(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(dlg.OldNames(), (QStringList{"b", "a"}));
    dlg.BatchField()->setFocus();
    QTest::keyClick(dlg.BatchField(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(dlg.OldNames(), (QStringList{"b", "a"}));
    // Esc closes it when idle.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
}

// The order of the rows is the order of the counter.
void TestRenameDlg::rowMovesChangeTheCounterOrder() {
    CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), {"a", "b", "c", "d"}));
    QVERIFY(dlg.MoveRow(3, 0));
    QVERIFY(!dlg.MoveRow(0, 0));
    QVERIFY(!dlg.MoveRow(0, 4));
    QCOMPARE(dlg.OldNames(), (QStringList{"d", "a", "b", "c"}));
    QCOMPARE(dlg.SourcePaths().first(), QStringLiteral("/data/d"));
    dlg.ApplyRule(FormatRule{1, 1, "/1"});
    QCOMPARE(dlg.NewNames(), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(dlg.List()->currentIndex().row(), 0);
    // "해당 위치로 이동": the place asked for, 1-based.
    OnNextDialog<CInputDlg>([](CInputDlg* in) {
        QCOMPARE(in->Text(), QStringLiteral("1"));
        in->Field()->setText(QStringLiteral("3"));
        in->accept();
    });
    dlg.MoveCurrentTo();
    QCOMPARE(dlg.OldNames(), (QStringList{"a", "b", "d", "c"}));
    QCOMPARE(dlg.NewNames(), (QStringList{"2", "3", "1", "4"}));
}

void TestRenameDlg::singleEditKeepsTheExtension() {
    CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), {"photo.jpg", "b.png"}));
    dlg.List()->setCurrentIndex(dlg.Model()->index(0, 0));
    OnNextDialog<CInputDlg>([](CInputDlg* in) {
        QCOMPARE(in->Text(), QStringLiteral("photo"));
        in->Field()->setText(QStringLiteral("holiday"));
        in->accept();
    });
    dlg.EditCurrent();
    QCOMPARE(dlg.NewNames(), (QStringList{"holiday.jpg", "b.png"}));
    // A typed "/" is no name: the row shows the error and is marked.
    dlg.SetKeepExtension(false);
    OnNextDialog<CInputDlg>([](CInputDlg* in) {
        QCOMPARE(in->Text(), QStringLiteral("holiday.jpg"));
        in->Field()->setText(QStringLiteral("../escape"));
        in->accept();
    });
    dlg.EditCurrent();
    QCOMPARE(dlg.NewNames().first(), RenameInvalidCharErrorText());
    QCOMPARE(dlg.Model()->Marks()[0].problem, RenameProblem::ErrorText);
}

// Before anything is renamed the preview marks the names that cannot be used, the rows that would
// get the same name, and the rows whose new name another item has (kept under the backup name).
void TestRenameDlg::previewMarksRows() {
    TempDir t;
    Fill(t, {"a", "b", "c", "d", "taken"});
    CRenameDlg dlg(0, false, PathsIn(t.path(), {"a", "b", "c", "d"}));
    dlg.SetNewName(0, "same");
    dlg.SetNewName(1, "same");
    dlg.SetNewName(2, "taken");
    dlg.SetNewName(3, QString(256, u'x'));
    dlg.Refresh();
    const auto& marks = dlg.Model()->Marks();
    QCOMPARE(marks[0].problem, RenameProblem::Duplicate);
    QCOMPARE(marks[1].problem, RenameProblem::Duplicate);
    QCOMPARE(marks[2].problem, RenameProblem::None);
    QVERIFY(marks[2].keptAside);
    QCOMPARE(marks[3].problem, RenameProblem::ErrorText); // the length error stands in its place
    QVERIFY(!dlg.Model()->index(0, 1).data(Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(dlg.Model()->index(2, 1).data(Qt::ToolTipRole).toString().contains(QStringLiteral("[원본] ")));
    QVERIFY(dlg.CountText().contains(QStringLiteral("3개")));
}

void TestRenameDlg::swapAndCycleRenamed_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("newNames");
    QTest::newRow("swap") << QStringList{"a.txt", "b.txt"} << QStringList{"b.txt", "a.txt"};
    QTest::newRow("three-way cycle") << QStringList{"a", "b", "c"} << QStringList{"b", "c", "a"};
}

void TestRenameDlg::swapAndCycleRenamed() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, newNames);
    TempDir t;
    Fill(t, names);
    CRenameDlg dlg(0, false, PathsIn(t.path(), names));
    for (int i = 0; i < names.size(); ++i)
        dlg.SetNewName(i, newNames.at(i));
    dlg.StartOrStop();
    QVERIFY(dlg.IsBusy());
    QCOMPARE(dlg.OkButton()->text(), QStringLiteral("중지"));
    QVERIFY(!dlg.CancelButton()->isEnabled());
    dlg.reject(); // refused while the worker runs
    QTRY_VERIFY(!dlg.IsBusy());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.CountText(), QStringLiteral("모두 완료 되었습니다."));
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(testutil::Read(t(newNames.at(i))), names.at(i).toUtf8());
    QCOMPARE(testutil::Names(t.path()).size(), names.size());
    // One undo entry gives every name back.
    CFileOpUndo& journal = CFileOpUndo::Instance();
    QCOMPARE(journal.TopNumber(), 0);
    QCOMPARE(journal.MenuLabel(), QStringLiteral("이름 바꾸기 취소(&U)"));
    const auto undo = journal.TakeUndoRequest();
    QVERIFY(undo);
    fotest::Run run;
    QVERIFY(!run(*undo).AnyFailed());
    for (const QString& n : names)
        QCOMPARE(testutil::Read(t(n)), n.toUtf8());
}

// a.txt -> b.txt while a b.txt that is not in the list exists: that b.txt is kept as
// "[원본] b.txt", nothing is replaced.
void TestRenameDlg::itemInTheWayIsKept() {
    TempDir t;
    Fill(t, {"a.txt", "b.txt", "c.txt"});
    CRenameDlg dlg(0, false, PathsIn(t.path(), {"a.txt", "c.txt"}));
    dlg.SetNewName(0, "b.txt");
    dlg.SetNewName(1, "d.txt");
    dlg.StartOrStop();
    QTRY_VERIFY(!dlg.IsBusy());
    QCOMPARE(testutil::Read(t("b.txt")), QByteArray("a.txt"));
    QCOMPARE(testutil::Read(t("[원본] b.txt")), QByteArray("b.txt"));
    QCOMPARE(testutil::Read(t("d.txt")), QByteArray("c.txt"));
    QCOMPARE(testutil::Names(t.path()).size(), 3);
    // The undo entry holds the kept item too: everything goes back.
    const auto undo = CFileOpUndo::Instance().TakeUndoRequest();
    QVERIFY(undo);
    fotest::Run run;
    QVERIFY(!run(*undo).AnyFailed());
    QCOMPARE(testutil::Names(t.path()), (QStringList{"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(testutil::Read(t("b.txt")), QByteArray("b.txt"));
}

// Two rows with one name (case matters on Linux, so "X" and "x" are two names): the invalid
// message, nothing renamed, the dialog stays.
void TestRenameDlg::invalidNamesRenameNothing() {
    TempDir t;
    Fill(t, {"a", "b", "c"});
    CRenameDlg dlg(0, false, PathsIn(t.path(), {"a", "b", "c"}));
    dlg.SetNewName(0, "x");
    dlg.SetNewName(1, "x");
    dlg.SetNewName(2, "X");
    dlg.StartOrStop();
    QTRY_VERIFY(!dlg.IsBusy());
    QCOMPARE(m_prompt.asked,
             QStringList{QStringLiteral("새로운 이름이 비어 있거나 새로운 이름을 중복되게 구성할 수 "
                                        "없습니다.\n새로운 이름을 다시 구성해 주십시오.")});
    QCOMPARE(dlg.CountText(), QStringLiteral("새로운 이름을 다시 구성해 주십시오."));
    QCOMPARE(testutil::Names(t.path()), (QStringList{"a", "b", "c"}));
    QVERIFY(!CFileOpUndo::Instance().CanUndo());
    QCOMPARE(dlg.OkButton()->text(), QStringLiteral("확인"));
}

void TestRenameDlg::emptyBackupTextIsRefused() {
    TempDir t;
    Fill(t, {"a", "b"});
    CRenameDlg dlg(0, false, PathsIn(t.path(), {"a", "b"}));
    dlg.SetNewName(0, "x");
    dlg.BackupField()->clear();
    dlg.StartOrStop();
    QVERIFY(!dlg.IsBusy());
    QCOMPARE(m_prompt.asked,
             QStringList{QStringLiteral("새로운 이름이 이미 존재하였을 때 백업 받을 이름을 입력하십시오.")});
    dlg.BackupField()->setText(QStringLiteral("x/"));
    dlg.StartOrStop();
    QVERIFY(!dlg.IsBusy());
    QCOMPARE(m_prompt.asked.size(), 2);
    QCOMPARE(testutil::Names(t.path()), (QStringList{"a", "b"}));
}

// A rename the file system refuses is said, the row shows why, the rest is done and the dialog
// stays open with what was done shown as done.
void TestRenameDlg::failedRenameKeepsTheDialogOpen() {
    TempDir t;
    const QString longName = QString(250, u'L');
    Fill(t, {"a", "c", longName});
    CRenameDlg dlg(0, false, PathsIn(t.path(), {"a", "c"}));
    dlg.SetNewName(0, longName); // the item in the way cannot be kept: its backup name is too long
    dlg.SetNewName(1, "d");
    dlg.StartOrStop();
    QTRY_VERIFY(!dlg.IsBusy());
    QCOMPARE(dlg.result(), 0);
    QCOMPARE(dlg.CountText(), QStringLiteral("모두 완료 되었습니다. (성공 1, 실패 1)"));
    QCOMPARE(m_prompt.asked.size(), 1);
    QVERIFY(
        m_prompt.asked[0].startsWith(QStringLiteral("이름을 바꾸지 못한 항목이 있습니다. (성공 1, 실패 1)")));
    QCOMPARE(dlg.Model()->Marks()[0].error, ENAMETOOLONG);
    QCOMPARE(dlg.OldNames(), (QStringList{"a", "d"}));
    QCOMPARE(dlg.SourcePaths()[1], t("d"));
    QCOMPARE(testutil::Read(t(longName)), longName.toUtf8());
}

// What the user left is there again at the next opening: backup text, modes, tab, the pages'
// fields and lists, the column widths.
void TestRenameDlg::stateKeptBetweenOpenings() {
    {
        CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), {"a", "b"}));
        dlg.BackupField()->setText(QStringLiteral("old_"));
        dlg.SetKeepExtension(false);
        dlg.SetFromResult(false);
        dlg.Tabs()->setCurrentIndex(2);
        auto* p1 = static_cast<CRename1Dlg*>(dlg.Page(1));
        p1->FormatField()->setEditText(QStringLiteral("kept_/03"));
        p1->StartField()->setValue(7);
        p1->ApplyButton()->click();
        auto* p2 = static_cast<CRename2Dlg*>(dlg.Page(2));
        p2->IgnoreCaseBox()->setChecked(true);
        p2->RepeatField()->setValue(3);
        dlg.List()->setColumnWidth(0, 180);
        dlg.reject();
    }
    CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), {"a", "b"}));
    QCOMPARE(dlg.BackupField()->text(), QStringLiteral("old_"));
    QVERIFY(!dlg.KeepExtension());
    QVERIFY(!dlg.FromResult());
    QVERIFY(dlg.RecordTags());
    QCOMPARE(dlg.Tabs()->currentIndex(), 2);
    QCOMPARE(dlg.BatchField()->text(), QStringLiteral("<e><o><1:7:1:kept_/03>"));
    auto* p1 = static_cast<CRename1Dlg*>(dlg.Page(1));
    QCOMPARE(p1->FormatField()->itemText(0), QStringLiteral("kept_/03"));
    QCOMPARE(p1->StartField()->value(), 7);
    auto* p2 = static_cast<CRename2Dlg*>(dlg.Page(2));
    QVERIFY(p2->IgnoreCaseBox()->isChecked());
    QCOMPARE(p2->RepeatField()->value(), 3);
    QCOMPARE(dlg.List()->columnWidth(0), 180);
    // An active tab out of range picks the first one.
    Profile::Instance().SetInt(QStringLiteral("Settings\\Rename"), QStringLiteral("Active Tab"), 9);
    CRenameDlg third(0, false, PathsIn(QStringLiteral("/data"), {"a"}));
    QCOMPARE(third.Tabs()->currentIndex(), 0);
}

// Items of several folders (the search results): each keeps its own folder, so the same new name
// in two folders is no clash; the file-time codes read each item's own file.
// Files and folders in one batch: the extension is held back for the files only (a folder's dot
// is part of its name), and both are renamed.
void TestRenameDlg::filesAndFoldersTogether() {
    TempDir t;
    Fill(t, {"a.txt", "b.txt"});
    QCOMPARE(fs::MakeDir(t("photos.2023")), 0);
    CRenameDlg dlg(0, false, PathsIn(t.path(), {"a.txt", "photos.2023", "b.txt"}));
    dlg.SetKeepExtension(true);
    dlg.ApplyRule(InsertRule{1, 0, "_x"});
    QCOMPARE(dlg.NewNames(), (QStringList{"a_x.txt", "photos.2023_x", "b_x.txt"}));
    dlg.StartOrStop();
    QTRY_VERIFY(!dlg.IsBusy());
    QCOMPARE(testutil::Names(t.path()), (QStringList{"a_x.txt", "b_x.txt", "photos.2023_x"}));
    QVERIFY(fs::IsDir(t("photos.2023_x")));
}

void TestRenameDlg::severalFolders() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"one/a.txt", "1"}, {"two/b.txt", "2"}});
    QCOMPARE(fs::SetTimes(t("one/a.txt"), std::nullopt, FileTime{946684800, 0}), 0);  // 2000-01-01 09:00 KST
    QCOMPARE(fs::SetTimes(t("two/b.txt"), std::nullopt, FileTime{1262304000, 0}), 0); // 2010
    CRenameDlg dlg(1, false, {t("one/a.txt"), t("two/b.txt")});
    QCOMPARE(dlg.PathField()->text(), QStringLiteral("다양한 폴더"));
    dlg.ApplyRule(FormatRule{1, 1, "same_/o"});
    QCOMPARE(dlg.NewNames(), (QStringList{"same_2000.txt", "same_2010.txt"}));
    dlg.ApplyRule(FormatRule{1, 1, "same"});
    QCOMPARE(dlg.NewNames(), (QStringList{"same.txt", "same.txt"}));
    dlg.StartOrStop();
    QTRY_VERIFY(!dlg.IsBusy());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(testutil::Read(t("one/same.txt")), QByteArray("1"));
    QCOMPARE(testutil::Read(t("two/same.txt")), QByteArray("2"));
}

// Stop while the worker runs: whatever was renamed stays renamed, and the rows say which.
void TestRenameDlg::stopLeavesWhatWasDone() {
    TempDir t;
    QStringList names;
    for (int i = 0; i < 3000; ++i)
        names.append(QStringLiteral("f%1").arg(i));
    for (const QString& n : names)
        QVERIFY(testutil::Write(t(n), QByteArray()));
    CRenameDlg dlg(0, false, PathsIn(t.path(), names));
    dlg.ApplyRule(FormatRule{1, 1, "g/1"});
    dlg.StartOrStop();
    dlg.StartOrStop(); // "중지"
    QTRY_VERIFY(!dlg.IsBusy());
    const QStringList onDisk = testutil::Names(t.path());
    int renamed = 0;
    for (const QString& n : onDisk)
        renamed += n.startsWith(u'g');
    int rowsDone = 0;
    for (int i = 0; i < names.size(); ++i)
        rowsDone += dlg.OldNames().at(i) == dlg.NewNames().at(i);
    QCOMPARE(rowsDone, renamed);
    QCOMPARE(onDisk.size(), names.size());
    if (dlg.result() != int(QDialog::Accepted)) {
        QVERIFY2(dlg.CountText().endsWith(QStringLiteral(" / 3000 중지됨!!!")), qPrintable(dlg.CountText()));
        QCOMPARE(dlg.OkButton()->text(), QStringLiteral("확인"));
        // OK again goes on with the rest.
        dlg.StartOrStop();
        QTRY_VERIFY(!dlg.IsBusy());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(fs::Exists(t(QStringLiteral("g%1").arg(i + 1))));
}

void TestRenameDlg::directInput() {
    // A blank line in the middle is dropped and the names below move up; the old names cannot be
    // edited; CR LF pasted works; extra lines are ignored.
    CRenameEditDlg edit({"a", "b", "c"}, {"a", "b", "c"});
    QVERIFY(edit.OldField()->isReadOnly());
    edit.NewField()->setPlainText(QStringLiteral("x\r\n\r\ny\r\nz\r\nextra"));
    edit.accept();
    QCOMPARE(edit.result(), int(QDialog::Accepted));
    QCOMPARE(edit.Names(), (QStringList{"x", "y", "z", "extra"}));
    QVERIFY(m_prompt.asked.isEmpty());

    // One line too few: the message, and the dialog stays open.
    CRenameEditDlg few({"a", "b", "c"}, {"a", "b", "c"});
    few.show();
    few.NewField()->setPlainText(QStringLiteral("x\n\ny"));
    few.accept();
    QCOMPARE(m_prompt.asked,
             QStringList{QStringLiteral("이전 이름과 새로운 이름의 개수가 일치하지 않습니다.\n다시 "
                                        "구성해 주십시오.")});
    QVERIFY(few.isVisible());
    QVERIFY(few.Names().isEmpty());

    // Through the rename dialog: the rows take the lines in order.
    CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), {"a", "b", "c"}));
    OnNextDialog<CRenameEditDlg>([](CRenameEditDlg* in) {
        QCOMPARE(in->OldField()->toPlainText(), QStringLiteral("a\nb\nc"));
        in->NewField()->setPlainText(QStringLiteral("one\ntwo\n\nthree\nfour"));
        in->accept();
    });
    dlg.EditAll();
    QCOMPARE(dlg.NewNames(), (QStringList{"one", "two", "three"}));
}

void TestRenameDlg::directInputScrollsTogether() {
    QStringList names;
    for (int i = 0; i < 500; ++i)
        names.append(QStringLiteral("name%1").arg(i));
    CRenameEditDlg edit(names, names);
    edit.resize(400, 300);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY(edit.SyncBox()->isChecked());
    edit.NewField()->verticalScrollBar()->setValue(123);
    QCOMPARE(edit.OldField()->verticalScrollBar()->value(), 123);
    edit.OldField()->verticalScrollBar()->setValue(40);
    QCOMPARE(edit.NewField()->verticalScrollBar()->value(), 40);
    edit.SyncBox()->setChecked(false);
    edit.NewField()->verticalScrollBar()->setValue(200);
    QCOMPARE(edit.OldField()->verticalScrollBar()->value(), 40);
    edit.SyncBox()->setChecked(true); // switched on: the old names follow the new
    QCOMPARE(edit.OldField()->verticalScrollBar()->value(), 200);
    // The check box is kept for the next opening.
    edit.SyncBox()->setChecked(false);
    edit.reject();
    CRenameEditDlg again(names, names);
    QVERIFY(!again.SyncBox()->isChecked());
}

// The list's rows hold their names whole: descenders, accents above capitals and Hangul, in the
// font the list draws with, never cut by the next row or by the header.
void TestRenameDlg::rowsAreTallEnoughForTheirNames() {
    const QStringList names{"gjpqy.txt", QStringLiteral("ÀÉÎ.txt"), QStringLiteral("한글파일.txt"),
                            QStringLiteral("뷁.txt")};
    CRenameDlg dlg(0, false, PathsIn(QStringLiteral("/data"), names));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTreeView* list = dlg.List();
    for (int row = 0; row < names.size(); ++row) {
        const QModelIndex i = dlg.Model()->index(row, 0);
        const QRect r = list->visualRect(i);
        // The height of the name's line as drawn, fallback fonts (Hangul) included.
        QTextLayout layout(i.data().toString(), list->font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const int needed = int(std::ceil(line.height())) + 2; // a pixel free above and below
        QVERIFY2(
            r.height() >= needed,
            qPrintable(
                QStringLiteral("%1: row %2 px, its line %3 px").arg(names[row]).arg(r.height()).arg(needed)));
        QVERIFY(r.top() >= 0);
    }
}

// "형식 보기" gives today's date and the time now as the examples of /D and /T, as those codes
// give them.
void TestRenameDlg::codeHelpShowsTodaysDate() {
    const QDateTime at(QDate(2031, 11, 5), QTime(14, 7, 9));
    const QString text = CRenameTipDlg::CodesText(at);
    QVERIFY2(text.contains(QStringLiteral("/D\t오늘 날짜 (2031년 11월 5일)")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("/T\t현재 시간 (2시 7분 9초)")));
    const QDate today = QDate::currentDate();
    QVERIFY(CRenameTipDlg::CodesText().contains(
        QStringLiteral("(%1년 %2월 %3일)").arg(today.year()).arg(today.month()).arg(today.day())));
}

QTEST_MAIN(TestRenameDlg)
#include "tst_rename_dlg.moc"
