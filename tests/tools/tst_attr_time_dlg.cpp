// The attribute and date changer's dialog on offscreen widgets and real files: how its boxes start,
// what it hands to the worker, a run with its question and result, and the state it keeps.
#include "util/ChildProcess.h"
#include "util/TestFiles.h"

#include "platform/IPrompt.h"
#include "platform/Profile.h"
#include "tools/ui/CAttrTimeDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

using testutil::TempDir;
using C = CAttrTimeChanger;

class TestAttrTimeDlg : public QObject {
    Q_OBJECT
private slots:
    void init() {
        IPrompt::Install(&m_prompt);
        m_prompt.answers.clear();
        m_prompt.asked.clear();
        Profile::Instance().Remove(QStringLiteral("Settings"));
    }
    void cleanup() { IPrompt::Install(nullptr); }
    void boxesStartFromTheItems();
    void fieldsGiveTheParams();
    void runChangesAndCloses();
    void answeringNoChangesNothing();
    void stateKeptBetweenOpenings();

private:
    CScriptedPrompt m_prompt;
};

// One item hidden, none read-only: hidden starts at "leave", read-only at "clear"; archive and
// system are shown at "leave" and cannot be changed; the creation time cannot be chosen.
void TestAttrTimeDlg::boxesStartFromTheItems() {
    TempDir t;
    QVERIFY(testutil::Write(t(".hidden-one"), "x"));
    QVERIFY(testutil::Write(t("plain"), "x"));
    CAttrTimeDlg dlg({t(".hidden-one"), t("plain")}, t.path());
    QCOMPARE(dlg.HiddenBox()->checkState(), Qt::PartiallyChecked);
    QCOMPARE(dlg.ReadOnlyBox()->checkState(), Qt::Unchecked);
    QCOMPARE(dlg.ArchiveBox()->checkState(), Qt::PartiallyChecked);
    QVERIFY(!dlg.ArchiveBox()->isEnabled());
    QVERIFY(!dlg.SystemBox()->isEnabled());
    QVERIFY(!dlg.CreatedBox()->isEnabled());
    QVERIFY(!dlg.CreatedBox()->toolTip().isEmpty());
    QVERIFY(dlg.AttributesBox()->isChecked());
    QVERIFY(dlg.ModifiedBox()->isChecked());
    QCOMPARE(dlg.KindField()->currentIndex(), 0);
    QCOMPARE(dlg.List()->topLevelItemCount(), 2);
    QCOMPARE(dlg.List()->topLevelItem(0)->text(0), QStringLiteral("1"));
    QCOMPARE(dlg.List()->topLevelItem(0)->text(2), QStringLiteral("__H_"));
    QCOMPARE(dlg.List()->topLevelItem(1)->text(2), QStringLiteral("____"));
    QCOMPARE(dlg.CountText(), QStringLiteral("총 2개 파일이 있습니다."));
    // Unchecking "속성" disables its boxes; a time box enables its pickers.
    dlg.AttributesBox()->setChecked(false);
    QVERIFY(!dlg.HiddenBox()->isEnabled());
    QVERIFY(!dlg.AccessedDate()->isEnabled());
    dlg.AccessedBox()->setChecked(true);
    QVERIFY(dlg.AccessedDate()->isEnabled());
    dlg.TimesBox()->setChecked(false);
    QVERIFY(!dlg.AccessedDate()->isEnabled());
    QVERIFY(!dlg.ModifiedBox()->isEnabled());
}

void TestAttrTimeDlg::fieldsGiveTheParams() {
    TempDir t;
    QVERIFY(testutil::Write(t("f"), "x"));
    CAttrTimeDlg dlg({t("f")}, t.path());
    dlg.ReadOnlyBox()->setCheckState(Qt::Checked);
    dlg.HiddenBox()->setCheckState(Qt::PartiallyChecked);
    dlg.ModifiedDate()->setDate(QDate(2020, 1, 1));
    dlg.ModifiedTime()->setTime(QTime(9, 0, 0, 250));
    dlg.SubFoldersBox()->setChecked(true);
    dlg.DepthField()->setValue(150); // typed beyond the range: used as 100
    dlg.KindField()->setCurrentIndex(2);
    const C::Params p = dlg.Params();
    QVERIFY(p.changeAttributes);
    QCOMPARE(p.readOnly, int(C::Set));
    QCOMPARE(p.hidden, int(C::Leave));
    QCOMPARE(p.archive, int(C::Leave));
    QCOMPARE(p.depth, 100);
    QCOMPARE(p.kind, int(C::Both));
    QVERIFY(!p.accessTime);
    QVERIFY(p.writeTime);
    // 09:00:00.250 in Seoul (the tests' time zone, UTC+9) is midnight UTC.
    QCOMPARE(p.writeTime->sec, std::int64_t(1577836800));
    QCOMPARE(p.writeTime->nsec, 250000000);
    dlg.SubFoldersBox()->setChecked(false);
    QCOMPARE(dlg.Params().depth, 0);
}

void TestAttrTimeDlg::runChangesAndCloses() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"top/in.txt", "i"}, {"top/sub/deep.txt", "d"}, {"a.txt", "a"}});
    CAttrTimeDlg dlg({t("top"), t("a.txt")}, t.path());
    dlg.ReadOnlyBox()->setCheckState(Qt::Checked);
    dlg.TimesBox()->setChecked(false);
    dlg.SubFoldersBox()->setChecked(true);
    dlg.DepthField()->setValue(1);
    m_prompt.answers = {IPrompt::AnswerYes};
    dlg.StartOrStop();
    QCOMPARE(m_prompt.asked, QStringList{QStringLiteral("속성과 날짜 설정을 마치고 모두 적용시키겠습니까?")});
    QVERIFY(dlg.IsBusy());
    QCOMPARE(dlg.OkButton()->text(), QStringLiteral("중지"));
    dlg.reject(); // refused while it runs
    QTRY_VERIFY(!dlg.IsBusy());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.CountText(), QStringLiteral("모두 완료되었습니다. (총: 2, 성공: 2, 실패: 0)"));
    QVERIFY(fs::LStat(t("top"))->mode & S_IWUSR); // a folder, and the kind is files
    QVERIFY(!(fs::LStat(t("top/in.txt"))->mode & 0222));
    QVERIFY(fs::LStat(t("top/sub/deep.txt"))->mode & S_IWUSR); // one level only
    QVERIFY(!(fs::LStat(t("a.txt"))->mode & 0222));
}

void TestAttrTimeDlg::answeringNoChangesNothing() {
    TempDir t;
    QVERIFY(testutil::Write(t("a"), "a"));
    CAttrTimeDlg dlg({t("a")}, t.path());
    dlg.ReadOnlyBox()->setCheckState(Qt::Checked);
    m_prompt.answers = {IPrompt::AnswerNo};
    dlg.StartOrStop();
    QVERIFY(!dlg.IsBusy());
    QVERIFY(fs::LStat(t("a"))->mode & S_IWUSR);
}

void TestAttrTimeDlg::stateKeptBetweenOpenings() {
    TempDir t;
    QVERIFY(testutil::Write(t("a"), "a"));
    {
        CAttrTimeDlg dlg({t("a")}, t.path());
        dlg.AttributesBox()->setChecked(false);
        dlg.SubFoldersBox()->setChecked(true);
        dlg.DepthField()->setValue(7);
        dlg.KindField()->setCurrentIndex(1);
        dlg.List()->setColumnWidth(1, 222);
        dlg.reject();
    }
    CAttrTimeDlg dlg({t("a")}, QString());
    QVERIFY(!dlg.AttributesBox()->isChecked());
    QVERIFY(dlg.TimesBox()->isChecked());
    QVERIFY(dlg.SubFoldersBox()->isChecked());
    QCOMPARE(dlg.DepthField()->value(), 7);
    QCOMPARE(dlg.KindField()->currentIndex(), 1);
    QCOMPARE(dlg.List()->columnWidth(1), 222);
    // A depth beyond the range in the profile is held to it.
    Profile::Instance().SetInt(QStringLiteral("Settings\\AttrTime"), QStringLiteral("Depth"), 5000);
    CAttrTimeDlg third({t("a")}, QString());
    QCOMPARE(third.DepthField()->value(), 100);
}

QTEST_MAIN(TestAttrTimeDlg)
#include "tst_attr_time_dlg.moc"
