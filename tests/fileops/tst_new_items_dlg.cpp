// The new-item dialogs on offscreen widgets and real folders: the code menu, the four messages,
// creation through OK, and the one-name dialog's limits.
#include "util/ChildProcess.h"
#include "util/TestFiles.h"

#include "fileops/ui/CNewItemDlg.h"
#include "fileops/ui/CNewItemsDlg.h"
#include "platform/IPrompt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using testutil::TempDir;

// Drives the two new-item dialogs as a user would, by filling fields, switching modes and calling
// accept(), then looks at the result code, the messages and the folder. A scripted prompt stands
// in for message boxes and records each text in m_prompt.asked, so a refusal can be checked
// without anyone answering it. CNewItemsDlg is followed through to the items it creates on disk,
// while CNewItemDlg is only asked for the name it accepted.
class TestNewItemsDlg : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function, so the recorded messages start from none and
    // the counts in one test do not depend on another.
    void init() {
        IPrompt::Install(&m_prompt);
        m_prompt.answers.clear();
        m_prompt.asked.clear();
    }
    // Takes the prompt out after each test, so the installed pointer does not outlive m_prompt.
    void cleanup() { IPrompt::Install(nullptr); }
    void startsInRangeModeWithFolders();
    void codeMenuAppendsAndSelectsTheDigit();
    void messagesKeepTheDialogOpen();
    void createsNumberedFolders();
    void oneNameDialog();

private:
    CScriptedPrompt m_prompt;
};

void TestNewItemsDlg::startsInRangeModeWithFolders() {
    CNewItemsDlg dlg(QStringLiteral("/tmp/"));
    QVERIFY(dlg.FoldersBox()->isChecked());
    QVERIFY(dlg.RangeMode()->isChecked());
    QCOMPARE(dlg.IncrementField()->text(), QStringLiteral("1"));
    QVERIFY(dlg.StartField()->text().isEmpty());
    QVERIFY(dlg.EndField()->isEnabled());
    QVERIFY(!dlg.CountField()->isEnabled());
    dlg.CountMode()->setChecked(true);
    // The end field is only greyed out in count mode; its text stays and still takes part in the
    // check made on accept().
    QVERIFY(!dlg.EndField()->isEnabled());
    QVERIFY(dlg.CountField()->isEnabled());
    QVERIFY(dlg.Description().startsWith(QStringLiteral("일괄적 이름 바꾸기 포멧의 조합으로")));
    QCOMPARE(dlg.NameField()->maxLength(), 256);
}

void TestNewItemsDlg::codeMenuAppendsAndSelectsTheDigit() {
    CNewItemsDlg dlg(QStringLiteral("/tmp"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.NameField()->setText(QStringLiteral("폴더 "));
    auto* menu = dlg.findChild<QMenu*>();
    QVERIFY(menu);
    QStringList labels;
    for (QAction* a : menu->actions())
        labels << a->text();
    QCOMPARE(labels.first(), QStringLiteral("자동 숫자 증가 (/?)"));
    // Entries are picked by position, so inserting or moving a menu entry means adjusting the
    // indexes 1 and 3 here.
    menu->actions().at(1)->trigger(); // "자동 숫자 증가2  (/0?)"
    QCOMPARE(dlg.NameField()->text(), QStringLiteral("폴더 /0?"));
    // Only the "?" is selected, not the whole code, so that typing a digit completes "/0?" to
    // "/03" and leaves the text before it alone.
    QCOMPARE(dlg.NameField()->selectedText(), QStringLiteral("?"));
    QTest::keyClick(dlg.NameField(), Qt::Key_3); // the digit replaces the "?"
    QCOMPARE(dlg.NameField()->text(), QStringLiteral("폴더 /03"));
    menu->actions().at(3)->trigger(); // "오늘 날짜 (/D)"
    QCOMPARE(dlg.NameField()->text(), QStringLiteral("폴더 /03/D"));
}

void TestNewItemsDlg::messagesKeepTheDialogOpen() {
    TempDir t;
    // One dialog is used for all three refusals, so each step starts from the fields the last one
    // left and changes just enough to reach the next message.
    CNewItemsDlg dlg(t.path());
    dlg.NameField()->setText(QStringLiteral("x/1"));
    dlg.StartField()->setText(QStringLiteral("0"));
    dlg.EndField()->setText(QStringLiteral("1000"));
    dlg.accept(); // 1001 items
    dlg.CountMode()->setChecked(true);
    dlg.StartField()->setText(QStringLiteral("5"));
    dlg.EndField()->setText(QStringLiteral("3"));
    dlg.CountField()->setText(QStringLiteral("2"));
    dlg.accept(); // the disabled end number is compared too
    // An end of 9 is above the start of 5 again, so this time the check of the numbers passes and
    // the name is what gets refused.
    dlg.EndField()->setText(QStringLiteral("9"));
    dlg.NameField()->setText(QStringLiteral("../out/1"));
    dlg.accept();
    QCOMPARE(m_prompt.asked,
             (QStringList{QStringLiteral("성능상 새폴더의 개수를 1 ~ 1000로 지정해야 합니다."),
                          QStringLiteral("끝 번호는 시작 번호보다 커야 합니다."),
                          QStringLiteral("포멧 형식이 잘못되어 있습니다.")}));
    // 0 is also the result of a dialog that has not finished, so this shows that none of the three
    // accept() calls closed it.
    QCOMPARE(dlg.result(), 0);
    QVERIFY(testutil::Names(t.path()).isEmpty());
}

void TestNewItemsDlg::createsNumberedFolders() {
    TempDir t;
    QCOMPARE(fs::MakeDir(t("item 03")), 0);
    // The path is given with a trailing slash here and without one for the second dialog; both
    // have to lead into the same folder.
    CNewItemsDlg dlg(t.path() + u'/');
    dlg.NameField()->setText(QStringLiteral("item /02"));
    dlg.StartField()->setText(QStringLiteral("1"));
    dlg.EndField()->setText(QStringLiteral("5"));
    dlg.IncrementField()->setText(QStringLiteral("2"));
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(m_prompt.asked.isEmpty());
    // 1 to 5 is five items, and step 2 numbers them 01, 03, 05, 07 and 09. "item 03" was there
    // before, hence four created and one skipped.
    QCOMPARE(testutil::Names(t.path()), (QStringList{"item 01", "item 03", "item 05", "item 07", "item 09"}));
    QCOMPARE(dlg.Created().created, 4);
    QCOMPARE(dlg.Created().skipped, 1);
    // Files this time, and a format without a number: one file, the repeats skipped.
    CNewItemsDlg files(t.path());
    files.FoldersBox()->setChecked(false);
    files.NameField()->setText(QStringLiteral("notes.txt"));
    // Start and end are left empty, and that must be accepted: the two read as equal, so the end
    // is not before the start.
    files.CountMode()->setChecked(true);
    files.CountField()->setText(QStringLiteral("5"));
    files.accept();
    QCOMPARE(files.result(), int(QDialog::Accepted));
    QCOMPARE(fs::LStat(t("notes.txt"))->kind, fs::Kind::File);
    QCOMPARE(files.Created().skipped, 4);
}

void TestNewItemsDlg::oneNameDialog() {
    CNewItemDlg dlg(QStringLiteral("새로 만들 폴더명을 적으십시오."), QIcon());
    QCOMPARE(dlg.Description(), QStringLiteral("새로 만들 폴더명을 적으십시오."));
    QCOMPARE(dlg.BandHeight(), 40);
    dlg.Field()->setText(QString(300, u'a')); // the field takes 256, the name keeps 255
    QCOMPARE(dlg.Field()->text().size(), 256);
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The 256th letter is dropped without a message. The cut goes by characters, so it does not
    // help the 86 syllables below, which are few characters but too many bytes.
    QCOMPARE(dlg.Name(), QString(255, u'a'));
    // 86 Hangul syllables are 258 bytes: refused with a message, the dialog stays.
    CNewItemDlg hangul(QStringLiteral("새로 만들 폴더명을 적으십시오."), QIcon());
    hangul.Field()->setText(QString(86, QChar(0xD55C)));
    hangul.accept();
    QCOMPARE(hangul.result(), 0);
    QCOMPARE(m_prompt.asked.size(), 1);
    // With the text file's ".txt" 251 letters are the most.
    CNewItemDlg text(QStringLiteral("새로 만들 텍스트 파일명을 적으십시오."), QIcon(),
                     QStringLiteral(".txt"));
    // 252 letters and the four of ".txt" make 256 bytes, which is refused and not shortened, so
    // the suffix counts towards the limit.
    text.Field()->setText(QString(252, u'b'));
    text.accept();
    QCOMPARE(text.result(), 0);
    text.Field()->setText(QString(251, u'b'));
    text.accept();
    QCOMPARE(text.result(), int(QDialog::Accepted));
    CNewItemDlg slash(QStringLiteral("x"), QIcon());
    slash.Field()->setText(QStringLiteral("a/b"));
    slash.accept();
    QCOMPARE(slash.result(), 0);
    // Three refusals in all: the 86 syllables, the 252 letters with ".txt", and the name with a
    // slash. The accepted names add no message.
    QCOMPARE(m_prompt.asked.size(), 3);
}

QTEST_MAIN(TestNewItemsDlg)
#include "tst_new_items_dlg.moc"
