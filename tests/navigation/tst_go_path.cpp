// "경로 이동": the history rule as a table, the dialog over a real profile (empty values skipped,
// 20 written, higher values left alone), and where a typed text leads (a folder, a file in its
// folder, "~", a path relative to the pane's folder, a virtual folder, nothing).
#include "navigation/ui/CGoPathDlg.h"
#include "platform/Fs.h"
#include "platform/Profile.h"
#include "settings/TextHistory.h"

#include "util/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Holds the values Path00, Path01 and so on that the dialog reads and writes; init() removes the
// section.
const QString kSection = QStringLiteral("Settings\\GoPath");

// Counts from 1 while the list counts from 0: Numbered(3) is /p1, /p2, /p3, so index 2 holds
// "/p3".
QStringList Numbered(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("/p%1").arg(i);
    return out;
}

} // namespace

// Goes from the bare list rule (push) through the dialog's reading and writing of the profile to
// the confirming of typed text and its resolving. The history lives in one profile section shared
// by all of these, so the tests depend on init() to start empty.
class TestGoPath : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    // Qt Test calls this before each test function and each data row, so no history is carried
    // over.
    void init() { Profile::Instance().Remove(kSection); }

    void push_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("typed");
        // -1 means the text was typed; otherwise this is the index of the entry picked from the
        // list.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("typed goes on top")
            << QStringList{"/a", "/b"} << "/c" << -1 << QStringList{"/c", "/a", "/b"};
        // Push does not look for duplicates: "/b" goes on top and the old "/b" keeps its place at
        // the end.
        QTest::newRow("a typed duplicate stays twice")
            << QStringList{"/a", "/b"} << "/b" << -1 << QStringList{"/b", "/a", "/b"};
        // "/p3" is at index 2. Its copy goes on top, the original moves to index 3, and "/p20"
        // drops out to keep the length at 20.
        QTest::newRow("the third entry chosen is copied on top")
            << Numbered(20) << "/p3" << 2 << (QStringList{"/p3"} + Numbered(19));
        QTest::newRow("the twentieth falls off")
            << Numbered(20) << "/new" << -1 << (QStringList{"/new"} + Numbered(19));
        // Push itself keeps an empty text; it is the dialog that passes over empty values when it
        // reads the profile.
        QTest::newRow("an empty text is kept") << QStringList{"/a"} << "" << -1 << QStringList{"", "/a"};
        QTest::newRow("into an empty history") << QStringList{} << "/x" << -1 << QStringList{"/x"};
    }
    void push() {
        QFETCH(QStringList, list);
        QFETCH(QString, typed);
        QFETCH(int, chosen);
        QFETCH(QStringList, result);
        QCOMPARE(texthistory::Push(list, typed, chosen), result);
    }

    void dialogHistory() {
        Profile& p = Profile::Instance();
        // An empty value, a gap between 01 and 05, and a number above the twenty that are written:
        // three cases for the reading loop.
        p.SetString(kSection, "Path00", "");
        p.SetString(kSection, "Path01", "/second");
        p.SetString(kSection, "Path05", "/sixth");
        p.SetString(kSection, "Path25", "/beyond");
        {
            CGoPathDlg dlg;
            QCOMPARE(dlg.windowTitle(), QStringLiteral("경로 이동"));
            QCOMPARE(dlg.Combo()->count(), 2); // the empty value leaves no gap
            QCOMPARE(dlg.Combo()->currentText(), QStringLiteral("/second"));
            // accept() settles Text() but writes nothing; the profile changes at Remember().
            dlg.accept(); // the selected entry, as it stood: on top once more (once it opened)
            QCOMPARE(dlg.Text(), QStringLiteral("/second"));
            QCOMPARE(p.GetString(kSection, "Path01"), QStringLiteral("/second")); // not before
            dlg.Remember();
        }
        // The dialog held /second, /sixth. Choosing the first puts a copy on top, so /second,
        // /second, /sixth go to Path00 to Path02, and the old Path05 stays as it was.
        QCOMPARE(p.GetString(kSection, "Path00"), QStringLiteral("/second"));
        QCOMPARE(p.GetString(kSection, "Path01"), QStringLiteral("/second"));
        QCOMPARE(p.GetString(kSection, "Path02"), QStringLiteral("/sixth"));
        QCOMPARE(p.GetString(kSection, "Path05"), QStringLiteral("/sixth")); // not cleared
        // A new dialog per round reads back what the last one wrote. After /t0 to /t21, Path00 is
        // /t21 and Path19 is /t2; /t0 and /t1 have dropped out.
        for (int i = 0; i < 22; ++i) {
            CGoPathDlg dlg;
            dlg.Combo()->setEditText(QStringLiteral("/t%1").arg(i));
            dlg.accept();
            dlg.Remember();
        }
        QCOMPARE(p.GetString(kSection, "Path00"), QStringLiteral("/t21"));
        QCOMPARE(p.GetString(kSection, "Path19"), QStringLiteral("/t2"));
        QCOMPARE(p.GetString(kSection, "Path25"), QStringLiteral("/beyond")); // never read, never cleared
        QVERIFY(!p.Contains(kSection, "Path20"));
    }

    // What is typed is what Enter confirms: the history is offered below the field and never
    // completes inside it, and only a text that opened is remembered.
    void typedTextIsConfirmedAsTyped() {
        Profile& p = Profile::Instance();
        p.SetString(kSection, "Path00", "~/remembered/deep");
        p.SetString(kSection, "Path01", "/elsewhere");
        // The refused run comes first because it leaves Path00 unchanged for the second run; the
        // accepted one replaces it.
        for (bool opens : {false, true}) {
            bool asked = false;
            // Ask() blocks in a modal loop, so the typing is queued beforehand and runs inside
            // that loop.
            QTimer::singleShot(0, [&] {
                auto* dlg = qobject_cast<CGoPathDlg*>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                QLineEdit* edit = dlg->Combo()->lineEdit();
                QTRY_VERIFY(edit->hasFocus());
                edit->clear();
                // "~" is also the start of the remembered "~/remembered/deep", so completion
                // inside the field would show up as a longer text.
                QTest::keyClicks(edit, "~");
                QCOMPARE(edit->text(), QStringLiteral("~"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                if (dlg->isVisible()) // the list below the field took the first Return
                    QTest::keyClick(edit, Qt::Key_Return);
                asked = true;
            });
            QString went;
            // The callback says whether the text opened. Ask() returns that answer and remembers
            // the text only when it is true.
            const bool opened = CGoPathDlg::Ask(nullptr, [&](const QString& text) {
                went = text;
                return opens;
            });
            // A failed check inside the timer's lambda leaves just the lambda, so this flag shows
            // that it ran to its end.
            QVERIFY(asked);
            QCOMPARE(went, QStringLiteral("~"));
            QCOMPARE(opened, opens);
            // A text that did not open is not remembered; one that did goes on top.
            QCOMPARE(p.GetString(kSection, "Path00"),
                     opens ? QStringLiteral("~") : QStringLiteral("~/remembered/deep"));
        }
    }

    void resolve_data() {
        QTest::addColumn<QString>("text");   // "@" stands for the temporary folder
        QTest::addColumn<QString>("folder"); // "" when it leads nowhere; "::" a virtual folder
        QTest::addColumn<QString>("select");
        QTest::newRow("a folder") << "@/dir"
                                  << "@/dir"
                                  << "";
        QTest::newRow("a folder with a trailing slash") << "@/dir/"
                                                        << "@/dir"
                                                        << "";
        // A file leads to the folder that holds it, and its own path is handed back so that it can
        // be selected there.
        QTest::newRow("a file opens its folder") << "@/dir/file.txt"
                                                 << "@/dir"
                                                 << "@/dir/file.txt";
        QTest::newRow("relative to the pane's folder") << "dir"
                                                       << "@/dir"
                                                       << "";
        QTest::newRow("a relative file") << "dir/file.txt"
                                         << "@/dir"
                                         << "@/dir/file.txt";
        QTest::newRow("home") << "~"
                              << "~"
                              << "";
        QTest::newRow("the root") << "/"
                                  << "/"
                                  << "";
        QTest::newRow("a lone backslash is the root") << "\\"
                                                      << "/"
                                                      << "";
        QTest::newRow("a virtual folder") << "휴지통"
                                          << "::"
                                          << "";
        QTest::newRow("missing") << "@/nowhere"
                                 << ""
                                 << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void resolve() {
        QFETCH(QString, text);
        QFETCH(QString, folder);
        QFETCH(QString, select);
        const QString tmp = fs::Clean(m_tmp.path());
        // Provides both the folder "dir" and the file in it that the rows name.
        QVERIFY(testutil::Write(fs::Join(tmp, "dir/file.txt"), "x"));
        // Puts the temporary folder in place of "@": with /tmp/x, "@/dir" becomes /tmp/x/dir. A
        // lone "~" passes unchanged, so that Resolve has to expand it.
        const auto at = [&](QString s) { return s == QLatin1String("~") ? s : s.replace(u'@', tmp); };
        // Differs from at() only for "~", which is expected to come back as the home folder.
        const auto expected = [&](const QString& s) {
            return s == QLatin1String("~") ? fs::Clean(QDir::homePath()) : at(s);
        };
        const auto target = CGoPathDlg::Resolve(at(text), ns::ItemIdList::FromPath(tmp));
        if (folder.isEmpty()) {
            QVERIFY(!target);
            return;
        }
        QVERIFY(target);
        // For a virtual folder the row checks just that the target is not in the file system.
        if (folder == QLatin1String("::")) {
            QVERIFY(!target->folder.IsFs());
            return;
        }
        QCOMPARE(target->folder.path(), expected(folder));
        QCOMPARE(target->selectPath, expected(select));
    }
};

QTEST_MAIN(TestGoPath)
#include "tst_go_path.moc"
