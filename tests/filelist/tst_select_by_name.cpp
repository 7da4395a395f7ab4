// Select and deselect by name: the patterns of a typed text, the pass over rows (only-these,
// deselect, special rows, the leading-period rule) as a table, the pass over a real file list, and
// the dialog with its history of 20 per mode and "Only Sel".
#include "filelist/CExplorerCtrl.h"
#include "filelist/SelectByName.h"
#include "filelist/ui/CSelNameDlg.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Profile.h"
#include "settings/COption.h"

#include "util/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Profile section in which the dialog keeps its history and the "Only Sel" state. init() removes
// it, so every test starts without entries left by another one.
const QString kSection = QStringLiteral("Settings\\SelName");

// Turns a row string into the selection mask that selname::Apply takes: "101" becomes {1, 0, 1}.
// Any character other than '1' counts as not selected.
std::vector<char> Mask(const QString& flags) {
    std::vector<char> out;
    for (QChar c : flags)
        out.push_back(c == u'1');
    return out;
}

// The reverse of Mask(): any non-zero entry becomes '1'. Comparing strings rather than vectors
// lets a failing QCOMPARE print the whole selection.
QString Flags(const std::vector<char>& mask) {
    QString out;
    for (char c : mask)
        out += c ? u'1' : u'0';
    return out;
}

} // namespace

// Qt Test pairs each table slot with the slot it feeds by the _data suffix, so split_data() and
// split(), or apply_data() and apply(), must be renamed together.
class TestSelectByName : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Stands in for the real prompt and records each message in asked, so a refused dialog can be
    // tested without a user. It is installed by address and has to be uninstalled before this
    // object goes.
    CScriptedPrompt m_prompt;

private slots:
    void initTestCase() {
        COption::Current().LoadAll();
        IPrompt::Install(&m_prompt);
    }
    void cleanupTestCase() { IPrompt::Install(nullptr); }
    // Runs before each test function and again before each table row. Clearing asked is what lets
    // dialogAndHistory() take entry 0 as its own first message.
    void init() {
        m_prompt.asked.clear();
        Profile::Instance().Remove(kSection);
    }

    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("two") << "*.txt;*.doc" << QStringList{"*.txt", "*.doc"};
        QTest::newRow("blanks trimmed") << " *.txt ; *.doc " << QStringList{"*.txt", "*.doc"};
        QTest::newRow("a closing ; opens nothing") << "a;" << QStringList{"a"};
        QTest::newRow("a closing ; with blanks") << "a; " << QStringList{"a"};
        // Only the piece after a closing separator is dropped; an empty piece in the middle stays
        // as an empty pattern.
        QTest::newRow("an empty piece between") << "a;;b" << QStringList{"a", "", "b"};
        // Trimming applies only once a ; splits the text, so a lone pattern can still contain
        // outer blanks.
        QTest::newRow("one pattern is not trimmed") << " a " << QStringList{" a "};
        // The empty piece before the ; counts and the one after it does not, which leaves one
        // empty pattern rather than none.
        QTest::newRow("a lone ;") << ";" << QStringList{""};
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(QStringList, patterns);
        QCOMPARE(selname::SplitPatterns(text), patterns);
    }

    // before and after hold one character per entry of names, in the same order. first is the
    // index of the first matching row, or -1 when nothing matches, and is expected when
    // deselecting too.
    void apply_data() {
        QTest::addColumn<QStringList>("names"); // "-" is a special row (parent, drive)
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("select");
        QTest::addColumn<bool>("only");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("first");
        const QStringList dots{".profile", "a", "b"};
        QTest::newRow("* leaves dot-files") << dots << "000"
                                            << "*" << true << false << "011" << 1;
        QTest::newRow(".* takes dot-files only") << dots << "000"
                                                 << ".*" << true << false << "100" << 0;
        // A wildcard does not stand for a leading period, so ? fails on .profile just as * does in
        // the first row.
        QTest::newRow("?profile does not take .profile") << dots << "000"
                                                         << "?profile" << true << false << "000" << -1;
        const QStringList files{"a.txt", "b.doc", "C.TXT", "readme"};
        QTest::newRow("letters in either case") << files << "0000"
                                                << "README" << true << false << "0001" << 3;
        // Rows 0 and 2 match *.txt, the latter in capitals, and row 1 matches *.doc once its blank
        // is trimmed: "0000" becomes "1110".
        QTest::newRow("several patterns") << files << "0000"
                                          << "*.txt; *.doc" << true << false << "1110" << 0;
        QTest::newRow("others keep their selection") << files << "0101"
                                                     << "*.txt" << true << false << "1111" << 0;
        // The same input as the row above except for the flag: b.doc and readme now lose their
        // selection, so "0101" becomes "1010" instead of "1111".
        QTest::newRow("only these") << files << "0101"
                                    << "*.txt" << true << true << "1010" << 0;
        QTest::newRow("deselect the matches only") << files << "1111"
                                                   << "*.TXT" << false << false << "0101" << 0;
        // If [1] were read as a character class, the pattern would take f1.txt and miss f[1].txt,
        // giving "01".
        QTest::newRow("brackets are literal") << QStringList{"f[1].txt", "f1.txt"} << "00"
                                              << "f[1].txt" << true << false << "10" << 0;
        const QStringList special{"-", "a", "-"};
        // A plain select pass leaves special rows as they were, even with *: both stay selected
        // and the first match is row 1.
        QTest::newRow("special rows never match") << special << "101"
                                                  << "*" << true << false << "111" << 1;
        QTest::newRow("special rows go with only these") << special << "101"
                                                         << "*" << true << true << "010" << 1;
        // Deselecting clears special rows even though x matches nothing: "111" becomes "010" while
        // first stays -1.
        QTest::newRow("special rows go when deselecting") << special << "111"
                                                          << "x" << false << false << "010" << -1;
    }
    void apply() {
        QFETCH(QStringList, names);
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(bool, select);
        QFETCH(bool, only);
        QFETCH(QString, after);
        QFETCH(int, first);
        // The callback returns null for a special row, otherwise a pointer into names, which
        // outlives the call.
        const selname::Outcome out = selname::Apply(
            int(names.size()),
            [&](int row) { return names[row] == QLatin1String("-") ? nullptr : &names[row]; }, Mask(before),
            selname::SplitPatterns(text), select, only);
        QCOMPARE(Flags(out.selected), after);
        QCOMPARE(out.firstMatch, first);
    }

    // The pass over a file list of a real folder: names are the last part of the paths, the
    // parent row never matches, the first match gets the focus.
    void overAFileList() {
        const QString dir = fs::Join(m_tmp.path(), "list");
        for (const char* n : {".hidden", "a.txt", "B.TXT", "c.doc"})
            QVERIFY(testutil::Write(fs::Join(dir, n), "x"));
        CSetting& o = COption::Current().Setting();
        // Resets the live settings to their defaults before the two that matter here are set;
        // doing it afterwards would wipe them.
        o = CSetting();
        o.hidden = 0; // hidden items are listed
        o.parentFolder = 1;
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(dir)));
        QCOMPARE(list.Model()->Count(), 5); // with the parent row
        // Sorted so the checks don't depend on the list's row order. The sort is case-sensitive,
        // hence "B.TXT" before "a.txt". The selected parent row does not show up in these names.
        auto selected = [&] {
            QStringList names;
            for (const QString& p : list.GetSelectedPaths())
                names << fs::FileName(p);
            names.sort();
            return names;
        };
        list.SelectRow(0); // the parent row
        // Five rows give three matches: the parent row is special and .hidden falls under the
        // leading-period rule.
        QCOMPARE(selname::ApplyToList(list, "*", true, false), 3);
        QCOMPARE(selected(), (QStringList{"B.TXT", "a.txt", "c.doc"}));
        QVERIFY(list.SelectionModel()->isRowSelected(0, {})); // not matched, left as it was
        const int mark = list.SelectionModel()->currentIndex().row();
        QVERIFY(list.GetItem(mark));
        // With only-these set, c.doc and the parent row both lose the selection that the previous
        // pass left them.
        QCOMPARE(selname::ApplyToList(list, "*.txt", true, true), 2);
        QCOMPARE(selected(), (QStringList{"B.TXT", "a.txt"}));
        QVERIFY(!list.SelectionModel()->isRowSelected(0, {}));
        QCOMPARE(list.Status()->SelectedCount(), 2); // the status follows
        // The return value counts the matches, here a.txt alone, not the rows that remain
        // selected.
        QCOMPARE(selname::ApplyToList(list, "a*", false, false), 1);
        QCOMPARE(selected(), QStringList{"B.TXT"});
    }

    // The dialog: an empty text is refused and the dialog stays; a typed text goes on top of the
    // history, a chosen entry goes on top once more; at most 20 are kept; "Only Sel" is kept.
    void dialogAndHistory() {
        {
            CSelNameDlg dlg(true);
            QCOMPARE(dlg.windowTitle(), QStringLiteral("이름으로 선택"));
            // The dialog is never shown, so isVisible() would be false in either mode;
            // isVisibleTo() tells whether the box would appear along with the dialog.
            QVERIFY(dlg.OnlyBox()->isVisibleTo(&dlg));
            dlg.Combo()->setEditText(QString());
            dlg.accept();
            QCOMPARE(m_prompt.asked.value(0),
                     QStringLiteral("이름이 비어 있거나 256자 이상 입력할 수 없습니다."));
            // Rejected is also the initial result, so this shows that accept() did not go through,
            // and the same dialog can take a second try below.
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            dlg.Combo()->setEditText("*.txt");
            dlg.OnlyBox()->setChecked(true);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.Value().text, QStringLiteral("*.txt"));
            QVERIFY(dlg.Value().onlyThese);
        }
        QCOMPARE(Profile::Instance().GetString(kSection, "SelName00"), QStringLiteral("*.txt"));
        QCOMPARE(Profile::Instance().GetInt(kSection, "Only Sel", 0), 1);
        // Each round builds a new dialog, so text and check box have to travel through the
        // profile. With "*.txt" that makes 26 entries, of which p24 down to p5 remain.
        for (int i = 0; i < 25; ++i) {
            CSelNameDlg dlg(true);
            QVERIFY(dlg.OnlyBox()->isChecked());
            dlg.Combo()->setEditText(QStringLiteral("p%1").arg(i));
            dlg.accept();
        }
        {
            CSelNameDlg dlg(true);
            QCOMPARE(dlg.Combo()->count(), 20);
            QCOMPARE(dlg.Combo()->currentText(), QStringLiteral("p24"));
            dlg.Combo()->setCurrentIndex(2); // "p22", chosen from the list
            dlg.accept();
            // Choosing an entry adds it on top without removing its older copy, so p22 appears
            // twice.
            QCOMPARE(dlg.History().mid(0, 4), (QStringList{"p22", "p24", "p23", "p22"}));
        }
        // The extra p22 pushed p5 out: slot 00 is p22, and slots 01 to 19 hold p24 down to p6.
        QCOMPARE(Profile::Instance().GetString(kSection, "SelName19"), QStringLiteral("p6"));
        QVERIFY(!Profile::Instance().Contains(kSection, "SelName20"));

        // The deselect mode keeps a history of its own and has no check box.
        CSelNameDlg de(false);
        QCOMPARE(de.windowTitle(), QStringLiteral("이름으로 선택 해제"));
        QVERIFY(!de.OnlyBox()->isVisibleTo(&de));
        QCOMPARE(de.Combo()->count(), 0);
        de.Combo()->setEditText("*.bak");
        de.accept();
        // The stored "Only Sel" is still 1 from the select dialogs, yet it must not leak into
        // deselect mode, where the user has no box to clear it.
        QVERIFY(!de.Value().onlyThese);
        QCOMPARE(Profile::Instance().GetString(kSection, "DeSelName00"), QStringLiteral("*.bak"));
        // Accepting in deselect mode leaves the newest select entry in place.
        QCOMPARE(Profile::Instance().GetString(kSection, "SelName00"), QStringLiteral("p22"));
    }
};

// Supplies main() with a QApplication, which the dialog and the list need. The .moc include
// follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSelectByName)
#include "tst_select_by_name.moc"
