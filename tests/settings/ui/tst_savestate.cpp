// The dialog state store: what a dialog leaves in the profile and how it comes back, on offscreen
// widgets and the real profile file (in the test's own ORVANE_HOME).
#include "platform/Profile.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <memory>

// Saves dialog state through CSaveStateInDialog under names such as "Test", then checks it in the
// profile's Settings section or on freshly built widgets. Most tests run in two steps: a first
// dialog registers its controls, saves and goes out of scope, then a second one registers its own
// controls in the same order and restores. Registration order matters because the stored keys are
// numbered, such as Edit0 and CheckBox1. The profile is the one thing the tests share, so init
// clears it between them.
class TestSaveState : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot before every test function. Several tests save under the same name
    // "Test", so without the removal one test's Position or CheckBox keys would be restored by the
    // next.
    void init() {
        Profile::Instance().Remove(QStringLiteral("Settings"));
        Profile::Instance().Sync();
    }
    void positionRoundTrips();
    void positionOffEveryScreenIsSkipped();
    void controlsRoundTrip();
    void comboKeepsTwentyEntries();
    void laterCheckBoxesKeepTheirState();
    void destroyedControlsAreSkipped();
    void nestedDialogNames();
};

void TestSaveState::positionRoundTrips() {
    {
        QDialog dlg;
        CSaveStateInDialog state(&dlg);
        dlg.move(100, 50);
        dlg.resize(400, 300);
        state.Save(QStringLiteral("Test"));
    }
    // The stored text is x, y, width, height: move(100, 50) and resize(400, 300) give
    // "100,50,400,300".
    QCOMPARE(Profile::Instance().GetString(QStringLiteral("Settings\\Test"), QStringLiteral("Position")),
             QStringLiteral("100,50,400,300"));
    for (int round = 0; round < 2; ++round) { // reopened twice: it does not grow or wander
        QDialog dlg;
        CSaveStateInDialog state(&dlg);
        state.Restore(QStringLiteral("Test"));
        QCOMPARE(dlg.pos(), QPoint(100, 50));
        QCOMPARE(dlg.size(), QSize(400, 300));
        // Saving again feeds the next round, so a restore that added a frame offset would show up
        // in round two or in the final string.
        state.Save(QStringLiteral("Test"));
    }
    QCOMPARE(Profile::Instance().GetString(QStringLiteral("Settings\\Test"), QStringLiteral("Position")),
             QStringLiteral("100,50,400,300"));
}

void TestSaveState::positionOffEveryScreenIsSkipped() {
    // Position and size are judged separately: the corner at -30000 is on no screen and is
    // dropped, so the dialog stays at 10,20, while the size 420 by 310 is still applied.
    Profile::Instance().SetString(QStringLiteral("Settings\\Test"), QStringLiteral("Position"),
                                  QStringLiteral("-30000,-30000,420,310"));
    QDialog dlg;
    dlg.move(10, 20);
    CSaveStateInDialog state(&dlg);
    state.Restore(QStringLiteral("Test"));
    QCOMPARE(dlg.pos(), QPoint(10, 20));
    QCOMPARE(dlg.size(), QSize(420, 310));
    // A size beyond every screen is held to the largest one.
    Profile::Instance().SetString(QStringLiteral("Settings\\Test"), QStringLiteral("Position"),
                                  QStringLiteral("0,0,90000,90000"));
    QDialog huge;
    CSaveStateInDialog big(&huge);
    big.Restore(QStringLiteral("Test"));
    // The test compares with an upper bound because the screen size depends on the platform it
    // runs on.
    QVERIFY(huge.width() <= QGuiApplication::primaryScreen()->availableGeometry().width());
    QVERIFY(huge.height() <= QGuiApplication::primaryScreen()->availableGeometry().height());
    // Numbers whose sum leaves the int range (a damaged profile) are not used.
    Profile::Instance().SetString(QStringLiteral("Settings\\Test"), QStringLiteral("Position"),
                                  QStringLiteral("2147483647,2147483647,2147483647,2147483647"));
    // Here x + width is 2147483647 + 2147483647, which does not fit in an int. Unlike the
    // off-screen case, the size is refused along with the position.
    QDialog damaged;
    damaged.move(10, 20);
    damaged.resize(123, 45);
    CSaveStateInDialog broken(&damaged);
    broken.Restore(QStringLiteral("Test"));
    QCOMPARE(damaged.pos(), QPoint(10, 20));
    QCOMPARE(damaged.size(), QSize(123, 45));
    // Rubbish is ignored.
    Profile::Instance().SetString(QStringLiteral("Settings\\Test"), QStringLiteral("Position"),
                                  QStringLiteral("1,2,-1,4"));
    // A width of -1 rejects the size as a whole: the height 4 is not taken by itself, and 123 by
    // 45 stays.
    QDialog other;
    other.resize(123, 45);
    CSaveStateInDialog again(&other);
    again.Restore(QStringLiteral("Test"));
    QCOMPARE(other.size(), QSize(123, 45));
}

void TestSaveState::controlsRoundTrip() {
    // Three columns give the header sections 0 to 2 even with no rows. The model is declared
    // before the views that use it, so it outlives them.
    QStandardItemModel model(0, 3);
    // Both dialogs are set up by this one lambda, so each control gets the same number on save and
    // on restore.
    auto make = [&model](QDialog& dlg, QTreeView& list, QLineEdit& edit, QComboBox& pick, QCheckBox& on,
                         QCheckBox& tri, CSaveStateInDialog& state) {
        Q_UNUSED(dlg);
        list.setModel(&model);
        pick.addItems({"파일", "폴더", "파일+폴더"});
        tri.setTristate(true);
        state.AttachList(list.header());
        state.AddEdit(&edit);
        state.AddComboSelection(&pick);
        state.AddCheckBox(&on);
        state.AddCheckBox(&tri);
        state.AddValue(QStringLiteral("Active Tab"), 1);
    };
    {
        QDialog dlg;
        QTreeView list;
        QLineEdit edit;
        QComboBox pick;
        QCheckBox on, tri;
        CSaveStateInDialog state(&dlg);
        make(dlg, list, edit, pick, on, tri, state);
        list.header()->resizeSection(0, 77);
        list.header()->resizeSection(2, 33);
        // The trailing space is part of the value and must survive the trip through the profile,
        // as must the Korean text.
        edit.setText(QStringLiteral("[원본] "));
        pick.setCurrentIndex(2);
        on.setChecked(true);
        tri.setCheckState(Qt::PartiallyChecked);
        state.SetValue(QStringLiteral("Active Tab"), 4);
        state.Save(QStringLiteral("Test"));
    }
    // The stored numbers are the program's: 1 checked, 2 indeterminate.
    QCOMPARE(Profile::Instance().GetInt(QStringLiteral("Settings\\Test"), QStringLiteral("CheckBox0"), -1),
             1);
    // Qt numbers these states the other way round, PartiallyChecked as 1 and Checked as 2, so
    // storing the raw enum value would fail here. The default of -1 makes a missing key fail too.
    QCOMPARE(Profile::Instance().GetInt(QStringLiteral("Settings\\Test"), QStringLiteral("CheckBox1"), -1),
             2);
    QDialog dlg;
    QTreeView list;
    QLineEdit edit;
    QComboBox pick;
    QCheckBox on, tri;
    CSaveStateInDialog state(&dlg);
    make(dlg, list, edit, pick, on, tri, state);
    state.Restore(QStringLiteral("Test"));
    QCOMPARE(list.header()->sectionSize(0), 77);
    QCOMPARE(list.header()->sectionSize(2), 33);
    QCOMPARE(edit.text(), QStringLiteral("[원본] "));
    QCOMPARE(pick.currentIndex(), 2);
    QCOMPARE(on.checkState(), Qt::Checked);
    QCOMPARE(tri.checkState(), Qt::PartiallyChecked);
    // Starts at 0 and was registered with 1, so a 4 can only have come from the profile.
    int tab = 0;
    QVERIFY(state.GetValue(QStringLiteral("Active Tab"), &tab));
    QCOMPARE(tab, 4);
    QVERIFY(!state.GetValue(QStringLiteral("Not There"), &tab));
}

void TestSaveState::comboKeepsTwentyEntries() {
    {
        QDialog dlg;
        QComboBox combo;
        combo.setEditable(true);
        for (int i = 0; i < 25; ++i)
            combo.addItem(QStringLiteral("/n_/0%1").arg(i));
        // The typed text matches no entry. It must come back as the current text without being
        // counted among the entries.
        combo.setEditText(QStringLiteral("typed"));
        CSaveStateInDialog state(&dlg);
        state.AddComboList(&combo);
        state.Save(QStringLiteral("Test"));
    }
    QDialog dlg;
    QComboBox combo;
    combo.setEditable(true);
    CSaveStateInDialog state(&dlg);
    state.AddComboList(&combo);
    state.Restore(QStringLiteral("Test"));
    // Of the 25 entries numbered 0 to 24 the first 20 are kept, so the last one, at index 19, is
    // "/n_/019".
    QCOMPARE(combo.count(), 20);
    QCOMPARE(combo.itemText(19), QStringLiteral("/n_/019"));
    QCOMPARE(combo.currentText(), QStringLiteral("typed"));
}

// Boxes saved by an older version: those it knew come back; a box it did not know keeps its own
// state, and so does every box registered after that one, whatever the profile holds for it.
void TestSaveState::laterCheckBoxesKeepTheirState() {
    {
        QDialog dlg;
        QCheckBox a, b;
        a.setChecked(true);
        CSaveStateInDialog state(&dlg);
        state.AddCheckBox(&a);
        state.AddCheckBox(&b);
        state.Save(QStringLiteral("Test"));
    }
    // Leaves a gap: CheckBox0 and CheckBox1 come from the save, CheckBox2 is absent and CheckBox3
    // is 0.
    Profile::Instance().SetInt(QStringLiteral("Settings\\Test"), QStringLiteral("CheckBox3"), 0);
    QDialog dlg;
    QCheckBox a, b, c, d;
    // The opposite of the saved state, so the unchecked result below proves that b was restored.
    b.setChecked(true);
    c.setChecked(true);
    d.setChecked(true);
    CSaveStateInDialog state(&dlg);
    for (QCheckBox* box : {&a, &b, &c, &d})
        state.AddCheckBox(box);
    state.Restore(QStringLiteral("Test"));
    QVERIFY(a.isChecked());
    QVERIFY(!b.isChecked());
    QVERIFY(c.isChecked());
    // CheckBox3 holds 0, yet d stays checked, because restoring stops at the missing CheckBox2.
    QVERIFY(d.isChecked());
}

void TestSaveState::destroyedControlsAreSkipped() {
    {
        QDialog dlg;
        QLineEdit e0, e2;
        auto e1 = std::make_unique<QLineEdit>();
        e0.setText("zero");
        e1->setText("one");
        e2.setText("two");
        CSaveStateInDialog state(&dlg);
        state.AddEdit(&e0);
        state.AddEdit(e1.get());
        state.AddEdit(&e2);
        // The edit dies while still registered, so Save must notice that instead of using the old
        // pointer.
        e1.reset();
        state.Save(QStringLiteral("Test"));
    }
    // A destroyed control writes no key but keeps its number: e2 is still stored as Edit2 and does
    // not move up to Edit1.
    QVERIFY(!Profile::Instance().Contains(QStringLiteral("Settings\\Test"), QStringLiteral("Edit1")));
    QCOMPARE(Profile::Instance().GetString(QStringLiteral("Settings\\Test"), QStringLiteral("Edit2")),
             QStringLiteral("two"));
    QDialog dlg;
    QLineEdit e0, e2;
    auto e1 = std::make_unique<QLineEdit>();
    CSaveStateInDialog state(&dlg);
    state.AddEdit(&e0);
    state.AddEdit(e1.get());
    state.AddEdit(&e2);
    // The same on the restoring side: the missing Edit1 does not end the run as a missing check
    // box does, and e2 still gets "two".
    e1.reset();
    state.Restore(QStringLiteral("Test"));
    QCOMPARE(e0.text(), QStringLiteral("zero"));
    QCOMPARE(e2.text(), QStringLiteral("two"));
}

// "Rename\Rename3" is a group inside "Rename": the two dialogs' values never mix.
void TestSaveState::nestedDialogNames() {
    QDialog dlg;
    QLineEdit outer, inner;
    outer.setText("outer");
    inner.setText("inner");
    // Both stores sit on the same dialog, so only the names passed to Save keep their Edit0 keys
    // apart.
    CSaveStateInDialog a(&dlg), b(&dlg);
    a.AddEdit(&outer);
    b.AddEdit(&inner);
    a.Save(QStringLiteral("Rename"));
    b.Save(QStringLiteral("Rename\\Rename3"));
    // Reads the file through a separate QSettings, where the backslash in a dialog name has to
    // appear as a group separator.
    QSettings file(Profile::Instance().FilePath(), QSettings::IniFormat);
    QCOMPARE(file.value("Settings/Rename/Edit0").toString(), QStringLiteral("outer"));
    QCOMPARE(file.value("Settings/Rename/Rename3/Edit0").toString(), QStringLiteral("inner"));
    file.beginGroup("Settings/Rename");
    QVERIFY(file.childGroups().contains("Rename3"));
}

// Widgets need an application object, which this macro's main creates before running the tests.
// The moc include is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSaveState)
#include "tst_savestate.moc"
