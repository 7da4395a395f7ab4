// The address bar: Enter goes to exactly what was typed, leaving the box goes nowhere, and the
// pop-up offers the bar's folders and the sub-folders read from the file system, taken only when
// the user picks one. Names are bytes: one that is not UTF-8 goes through as it is.
#include "navigation/ui/CAddressBar.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestAddressBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void enterGoesToExactlyWhatWasTyped_data();
    void enterGoesToExactlyWhatWasTyped();
    void leavingTheBoxGoesNowhere();
    void suggestionsComeFromHistoryAndTheFileSystem();
    void pickedSuggestionIsTakenByteExact_data();
    void pickedSuggestionIsTakenByteExact();

private:
    QString P(const QString& rel) const { return fs::Join(m_root, rel); }
    // A bar in a window with the focus, that has visited 'visited' and shows 'current'.
    void Prepare(CAddressBar& bar, const QStringList& visited) {
        for (const QString& v : visited)
            bar.SetFolder(ns::ItemIdList::FromPath(v), QString());
        bar.resize(500, bar.sizeHint().height());
        bar.show();
        bar.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bar));
        bar.setFocus();
        QTRY_VERIFY(bar.hasFocus());
    }
    // Types the text key by key; what no key can type (an escaped byte) is inserted as a paste
    // would be.
    void TypeFresh(CAddressBar& bar, const QString& text) {
        bar.lineEdit()->clear();
        qsizetype typeable = 0;
        while (typeable < text.size() && !text.at(typeable).isSurrogate())
            ++typeable;
        QTest::keyClicks(&bar, text.left(typeable));
        if (typeable < text.size())
            bar.lineEdit()->insert(text.mid(typeable));
    }
    QTemporaryDir m_tmp;
    QString m_root;
};

// root/ abc/  abcdef/  abz/  .abhidden/  abfile (a file)  caf<E9>/
void TestAddressBar::initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_root = fs::Join(m_tmp.path(), "root");
    for (const char* d : {"", "abc", "abcdef", "abz", ".abhidden"})
        QCOMPARE(fs::MakeDir(P(QString::fromUtf8(d))), 0);
    QCOMPARE(fs::MakeDir(P(PathCodec::Decode(QByteArray("caf\xE9")))), 0);
    QCOMPARE(fs::CreateFileExclusive(P("abfile"), "x"), 0);
}

void TestAddressBar::enterGoesToExactlyWhatWasTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start of a visited folder") << P("abc") << P("abc");
    QTest::newRow("start of a visited folder's name: not found") << P("ab") << QString();
    QTest::newRow("visited folder in other case") << P("ABCDEF") << P("abcdef");
    QTest::newRow("relative to the shown folder") << "abz" << P("abz");
    QTest::newRow("not UTF-8") << P(PathCodec::Decode(QByteArray("caf\xE9")))
                               << P(PathCodec::Decode(QByteArray("caf\xE9")));
}

void TestAddressBar::enterGoesToExactlyWhatWasTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    CAddressBar bar;
    Prepare(bar, {P("abcdef"), m_root});
    QSignalSpy entered(&bar, &CAddressBar::locationEntered);
    TypeFresh(bar, typed);
    QCOMPARE(bar.lineEdit()->text(), typed); // nothing filled in while typing
    QTest::keyClick(&bar, Qt::Key_Return);
    if (expected.isEmpty()) {
        // Not found: said so, nothing opened, and the bar shows its folder again.
        QCOMPARE(entered.count(), 0);
        QCOMPARE(bar.lineEdit()->text(), m_root);
        return;
    }
    QCOMPARE(entered.count(), 1);
    QCOMPARE(PathCodec::Encode(entered.first().first().value<ns::ItemIdList>().path()),
             PathCodec::Encode(expected));
}

// The text of another entry of the drop-down, typed and then left, opens nothing.
void TestAddressBar::leavingTheBoxGoesNowhere() {
    QWidget window;
    auto* bar = new CAddressBar(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 60);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bar->SetFolder(ns::ItemIdList::FromPath(P("abcdef")), QString());
    bar->SetFolder(ns::ItemIdList::FromPath(m_root), QString());
    bar->setFocus();
    QTRY_VERIFY(bar->hasFocus());
    QSignalSpy entered(bar, &CAddressBar::locationEntered);
    TypeFresh(*bar, P("abcdef"));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(entered.count(), 0);
}

void TestAddressBar::suggestionsComeFromHistoryAndTheFileSystem() {
    CAddressBar bar;
    Prepare(bar, {P("abcdef"), m_tmp.path()});
    QSignalSpy ready(&bar, &CAddressBar::suggestionsReady);
    TypeFresh(bar, P("ab"));
    QVERIFY(ready.wait(5000));
    const QStringList offered = bar.Suggestions();
    // Folders from the file system (never visited) and the visited ones; no file, no hidden
    // folder while the name typed does not start with ".".
    for (const QString& want : {P("abc"), P("abcdef"), P("abz"), m_tmp.path()})
        QVERIFY2(offered.contains(want), qPrintable(want));
    QVERIFY(!offered.contains(P("abfile")));
    QVERIFY(!offered.contains(P(".abhidden")));
    QTRY_VERIFY(bar.Completer()->popup()->isVisible());
    QCOMPARE(bar.lineEdit()->text(), P("ab")); // offered, not applied

    TypeFresh(bar, P(".a"));
    QTRY_VERIFY(bar.Suggestions().contains(P(".abhidden")));
    QCOMPARE(bar.lineEdit()->text(), P(".a"));
}

void TestAddressBar::pickedSuggestionIsTakenByteExact_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picked");
    QTest::newRow("plain") << P("abz") << P("abz");
    QTest::newRow("not UTF-8") << P("caf") << P(PathCodec::Decode(QByteArray("caf\xE9")));
}

// Moving to a suggestion in the pop-up and pressing Enter goes there, byte for byte.
void TestAddressBar::pickedSuggestionIsTakenByteExact() {
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    CAddressBar bar;
    Prepare(bar, {m_tmp.path()});
    QSignalSpy ready(&bar, &CAddressBar::suggestionsReady);
    QSignalSpy entered(&bar, &CAddressBar::locationEntered);
    TypeFresh(bar, typed);
    QVERIFY(ready.wait(5000));
    QAbstractItemView* popup = bar.Completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 1);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
    const QString path = entered.first().first().value<ns::ItemIdList>().path();
    QCOMPARE(PathCodec::Encode(path), PathCodec::Encode(picked));
    QVERIFY(!popup->isVisible());
}

QTEST_MAIN(TestAddressBar)
#include "tst_address_bar.moc"
