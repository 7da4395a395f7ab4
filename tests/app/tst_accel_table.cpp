// The shortcut table: "accel.qac" byte for byte, files that are refused, key translation and the
// texts menus and the editor show.
#include "app/AccelTable.h"
#include "app/CommandIds.h"
#include "util/TestFiles.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using Table = std::vector<AccelEntry>;

namespace {

using testutil::ReadAll;

QByteArray Fixture() {
    // The macro must expand to a string literal, because it is joined to the file name at compile
    // time.
    return ReadAll(QStringLiteral(ORVANE_TEST_DATA "/app/accel_default.qac"));
}

// Hands a key event straight to Translate, without a window or an event loop. The result is a
// command number, or 0 when the table has no entry for the press.
int Press(const Table& table, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    const QKeyEvent event(QEvent::KeyPress, key, mods, text);
    return accel::Translate(table, event);
}

// Flags of an entry that names a key rather than a character, with no modifier. Tests add Control,
// Shift and Alt to it with a bitwise or.
constexpr int V = accel::VirtKey | accel::NoInvert;

} // namespace

class TestAccelTable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, and a failure here skips that function, so no
    // test runs without its folder.
    void init() { QVERIFY(m_dir.isValid()); }

    // The built-in table written out is the reference file, and reads back as itself.
    void defaultTableIsTheGoldenFile() {
        const QByteArray golden = Fixture();
        // An entry takes 6 bytes, and 108 bytes surround the entries: 100 before the count, 4 for
        // the count and 4 for the end marker. With 55 entries that makes 438 bytes.
        QCOMPARE(golden.size(), 108 + 6 * 55);
        QCOMPARE(accel::Defaults().size(), size_t(55));
        QCOMPARE(accel::Serialize(accel::Defaults()), golden);
        const std::optional<Table> read = accel::Parse(golden);
        QVERIFY(read);
        QVERIFY(*read == accel::Defaults());
    }

    void savedTableLoadsBackAsItWas() {
        // The four entries differ in kind: a key with two modifiers, a plain character without
        // VirtKey, a keypad key, and a key and command of 0xFFFF, which would show a value being
        // narrowed or sign-extended on its way through the file.
        Table t = {{std::uint8_t(V | accel::Control | accel::Shift), '5', cmd::ViewRefresh},
                   {accel::NoInvert, '\\', cmd::GoRoot},
                   {V, accel::vk::Subtract, cmd::DeselectByName},
                   {V | accel::Alt, 0xFFFF, 0xFFFF}};
        const QString path = m_dir.filePath("accel.qac");
        QVERIFY(accel::Save(path, t));
        QCOMPARE(ReadAll(path).size(), 108 + 6 * 4);
        // Starts with the opposite of the expected value, so the check below fails if Load does
        // not set it.
        bool usedFile = false;
        QVERIFY(accel::Load(path, &usedFile) == t);
        QVERIFY(usedFile);

        // The largest table fits; one more entry is refused and the file kept as it was.
        t.assign(accel::kMaxEntries, AccelEntry{V, accel::vk::F1, cmd::HelpContents});
        QVERIFY(accel::Save(path, t));
        QVERIFY(accel::Load(path, &usedFile) == t && usedFile);
        // Read before the refused save, so that the comparison proves the old bytes survived and
        // the file was neither truncated nor partly rewritten.
        const QByteArray before = ReadAll(path);
        t.push_back(t.front());
        QVERIFY(!accel::Save(path, t));
        QCOMPARE(ReadAll(path), before);
    }

    // A file that is not a whole, well-formed table gives the built-in one, and stays as it is.
    void badFileGivesDefaultsAndStaysUntouched_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = Fixture();
        // Returns a copy of the good file with one 32-bit little-endian number replaced, so a row
        // has a single defect. The format number is at offset 68 and the entry count at offset
        // 100.
        auto patched = [&](int offset, std::uint32_t value) {
            QByteArray b = good;
            qToLittleEndian(value, b.data() + offset);
            return b;
        };
        QByteArray name = good;
        name[0] = 'Q';
        QByteArray longName = good;
        // Overwrites the first twelve bytes with letters, which leaves the name without a
        // terminator.
        std::memcpy(longName.data(), "OrvaneOrvane", 12);
        QTest::newRow("wrong name") << name;
        QTest::newRow("name without its end") << longName;
        QTest::newRow("format 2") << patched(68, 2);
        QTest::newRow("no end marker") << good.left(good.size() - 4);
        QTest::newRow("count 500") << patched(100, 500);
        // The file holds 55 entries. A count of 56 would need 444 bytes and 54 would need 432,
        // while the file has 438, so neither agrees with its length.
        QTest::newRow("count larger than the file") << patched(100, 56);
        QTest::newRow("count smaller than the file") << patched(100, 54);
        QTest::newRow("count 0") << patched(100, 0);
        // In 32-bit arithmetic 6 * 0xFFFFFFF0 + 108 wraps round to 12, which is less than the
        // file's length. This row catches a size check that overflows and then accepts the count.
        QTest::newRow("huge count") << patched(100, 0xFFFFFFF0u);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("header only") << good.left(100);
        // The table itself is intact here; four extra bytes after the end marker are enough for a
        // refusal.
        QTest::newRow("trailing bytes") << good + QByteArray("\xff\xff\xff\xff", 4);
    }
    void badFileGivesDefaultsAndStaysUntouched() {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath("accel.qac");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closed before loading, so that the buffered bytes are on disk when Load opens the file
        // by its path.
        f.close();
        bool usedFile = true;
        // The table alone does not tell the cases apart, as a good default file gives the same
        // one. The flag shows that the file was refused, and the last check that Load did not
        // repair it.
        QVERIFY(accel::Load(path, &usedFile) == accel::Defaults());
        QVERIFY(!usedFile);
        QCOMPARE(ReadAll(path), bytes);
    }

    // Having no file is handled like having a bad one: the defaults come back and the flag is
    // cleared.
    void missingFileGivesDefaults() {
        bool usedFile = true;
        QVERIFY(accel::Load(m_dir.filePath("none.qac"), &usedFile) == accel::Defaults());
        QVERIFY(!usedFile);
    }

    // Key presses through the built-in table.
    void keysReachTheirCommands_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("command");
        // Plain ints, because the column is declared as int; the test turns them back into
        // Qt::KeyboardModifiers.
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                  alt = Qt::AltModifier, kp = Qt::KeypadModifier;
        QTest::newRow("F5") << int(Qt::Key_F5) << none << "" << cmd::ViewRefresh;
        QTest::newRow("Alt+F4") << int(Qt::Key_F4) << alt << "" << cmd::Close;
        QTest::newRow("F4") << int(Qt::Key_F4) << none << "" << cmd::ViewAddressDropDown;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << alt << "" << cmd::GoBack;
        // Modifiers have to match as well: the same key with Alt goes back, but alone it has no
        // entry.
        QTest::newRow("Left alone") << int(Qt::Key_Left) << none << "" << 0;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << cmd::GoUp;
        QTest::newRow("character .") << int(Qt::Key_Period) << none << "." << cmd::GoUp;
        QTest::newRow("character \\") << int(Qt::Key_Backslash) << none << "\\" << cmd::GoRoot;
        QTest::newRow("character /") << int(Qt::Key_Slash) << none << "/" << cmd::RunCommand;
        // The entry for / is a character, so it does not matter which key typed it. The entries
        // for -, + and * below name keypad keys, so the same characters typed on the main keys
        // give 0.
        QTest::newRow("keypad / types /") << int(Qt::Key_Slash) << kp << "/" << cmd::RunCommand;
        // With Ctrl held the key produces the control character 0x1c instead of a backslash, so
        // the character entry for GoRoot must not match.
        QTest::newRow("Ctrl+\\ is no character") << int(Qt::Key_Backslash) << ctrl << "\x1c" << 0;
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << kp << "-" << cmd::DeselectByName;
        QTest::newRow("main -") << int(Qt::Key_Minus) << none << "-" << 0;
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << kp << "+" << cmd::SelectByName;
        QTest::newRow("main Shift+= types +") << int(Qt::Key_Plus) << shift << "+" << 0;
        QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << kp << "*" << cmd::SelectSameKind;
        QTest::newRow("main Shift+8 types *") << int(Qt::Key_Asterisk) << shift << "*" << 0;
        // Here too the text is a control character, 0x03, yet the command is found, because this
        // entry goes by the key and its modifiers.
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "\x03" << cmd::Copy;
        QTest::newRow("Ctrl+Shift+C") << int(Qt::Key_C) << (ctrl | shift) << "" << cmd::CopyName;
        QTest::newRow("Ctrl+Alt+C") << int(Qt::Key_C) << (ctrl | alt) << "" << cmd::CopyPath;
        QTest::newRow("Shift+Alt+C") << int(Qt::Key_C) << (shift | alt) << "" << cmd::CopyDeveloperPath;
        // Three pairs of modifiers with C have commands, but all three together have none: an
        // additional modifier is not ignored.
        QTest::newRow("Ctrl+Shift+Alt+C") << int(Qt::Key_C) << (ctrl | shift | alt) << "" << 0;
        // The table has no flag for Meta, so a press with it must give 0 instead of falling back
        // to Ctrl+C.
        QTest::newRow("Meta+Ctrl+C") << int(Qt::Key_C) << (ctrl | int(Qt::MetaModifier)) << "" << 0;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << ctrl << "" << cmd::RunWithParameters;
        // Enter on the keypad is a different Qt key from Return, yet both have to reach the same
        // entry.
        QTest::newRow("Ctrl+keypad Enter")
            << int(Qt::Key_Enter) << (ctrl | kp) << "" << cmd::RunWithParameters;
        QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << shift << "" << cmd::Delete;
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << shift << "" << cmd::Paste;
        QTest::newRow("keypad Insert (Num Lock off)")
            << int(Qt::Key_Insert) << (ctrl | kp) << "" << cmd::Copy;
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << ctrl << "" << cmd::Swap;
        QTest::newRow("F3") << int(Qt::Key_F3) << none << "" << cmd::ViewSearchPane;
    }
    void keysReachTheirCommands() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, text);
        QFETCH(int, command);
        QCOMPARE(Press(accel::Defaults(), key, Qt::KeyboardModifiers(mods), text), command);
    }

    // With Shift held the window system names the character ("%"); the entry names the key ("5").
    void shiftedKeyMatchesItsBaseKey() {
        // The first entry is reached by Key_Percent as well as Key_5, the second by Key_Question.
        // Both hold the code of the unshifted key along with the Shift flag.
        const Table t = {{std::uint8_t(V | accel::Control | accel::Shift), '5', cmd::ViewRefresh},
                         {V | accel::Shift, 0xBF, cmd::GoRoot}};
        QCOMPARE(Press(t, Qt::Key_Percent, Qt::ControlModifier | Qt::ShiftModifier), int(cmd::ViewRefresh));
        QCOMPARE(Press(t, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier), int(cmd::ViewRefresh));
        QCOMPARE(Press(t, Qt::Key_Question, Qt::ShiftModifier, "?"), int(cmd::GoRoot));
        // Without Shift the first entry must not match, although the key is the same.
        QCOMPARE(Press(t, Qt::Key_5, Qt::ControlModifier), 0);
        // The reverse direction: a press is turned into the entry that would be stored for it.
        // Key_Percent has to come out as '5' with Control and Shift, or a recorded shortcut would
        // not match later presses.
        const std::optional<AccelEntry> e =
            accel::EntryOfKey(Qt::Key_Percent, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(e);
        QCOMPARE(int(e->key), int('5'));
        QCOMPARE(int(e->flags), int(V | accel::Control | accel::Shift));
        // Ctrl+5 is reserved for links, while the same key with Shift added is not.
        QVERIFY(!accel::IsReservedForLinks(*e));
        QVERIFY(accel::IsReservedForLinks(*accel::EntryOfKey(Qt::Key_5, Qt::ControlModifier)));
        // There is no entry for a modifier pressed by itself or for a combination with Meta, so
        // callers must test the optional before using it.
        QVERIFY(!accel::EntryOfKey(Qt::Key_Shift, Qt::ShiftModifier));
        QVERIFY(!accel::EntryOfKey(Qt::Key_C, Qt::MetaModifier));
    }

    void firstEntryForAKeyWins() {
        Table t = accel::Defaults();
        // F1 + 4 is F5, which the built-in table already gives to ViewRefresh. The duplicate at
        // the end has no effect, while the one inserted at the front takes over, so the order of
        // entries is part of a table's meaning.
        t.push_back({V, accel::vk::F1 + 4, cmd::NextPane});
        QCOMPARE(Press(t, Qt::Key_F5, Qt::NoModifier), int(cmd::ViewRefresh));
        t.insert(t.begin(), {V, accel::vk::F1 + 4, cmd::Swap});
        QCOMPARE(Press(t, Qt::Key_F5, Qt::NoModifier), int(cmd::Swap));
    }

    void shortcutTexts_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("dialog");
        // Modifiers are written in the order Ctrl, Shift, Alt. The dialog form puts spaces round
        // the joining plus signs, but "Num+-" is the name of a single key and stays the same in
        // both.
        const int c = accel::Control, s = accel::Shift, a = accel::Alt;
        QTest::newRow("Ctrl+Shift") << (V | c | s) << int('C') << "Ctrl+Shift+C"
                                    << "Ctrl + Shift + C";
        QTest::newRow("Shift+Alt") << (V | s | a) << int('C') << "Shift+Alt+C"
                                   << "Shift + Alt + C";
        QTest::newRow("all three") << (V | c | s | a) << int('5') << "Ctrl+Shift+Alt+5"
                                   << "Ctrl + Shift + Alt + 5";
        QTest::newRow("function key") << V << int(accel::vk::F1 + 4) << "F5"
                                      << "F5";
        QTest::newRow("keypad -") << V << int(accel::vk::Subtract) << "Num+-"
                                  << "Num+-";
        QTest::newRow("Enter") << (V | c) << int(accel::vk::Return) << "Ctrl+Enter"
                               << "Ctrl + Enter";
        // An entry without VirtKey shows the character itself.
        QTest::newRow("character") << int(accel::NoInvert) << int('\\') << "\\"
                                   << "\\";
    }
    void shortcutTexts() {
        QFETCH(int, flags);
        QFETCH(int, key);
        QFETCH(QString, menu);
        QFETCH(QString, dialog);
        const AccelEntry e{std::uint8_t(flags), std::uint16_t(key), 1};
        QCOMPARE(accel::MenuText(e), menu);
        QCOMPARE(accel::DialogText(e), dialog);
    }

    // A menu label shows the command's first shortcut in place of whatever stood after its tab.
    void menuLabelShowsTheFirstShortcut() {
        const Table& t = accel::Defaults();
        QCOMPARE(accel::WithShortcut("복사(&C)\tOld", t, cmd::Copy), QStringLiteral("복사(&C)\tCtrl+C"));
        // This label has no tab yet, so the shortcut is appended. Delete can also be reached with
        // Shift+Delete, but only the first entry is shown.
        QCOMPARE(accel::WithShortcut("삭제(&D)", t, cmd::Delete), QStringLiteral("삭제(&D)\tDel"));
        QCOMPARE(accel::WithShortcut("이름 복사(&N)", t, cmd::CopyName),
                 QStringLiteral("이름 복사(&N)\tCtrl+Shift+C"));
        // With no entry for the command, the old shortcut goes together with its tab, so a menu
        // does not advertise a key that no longer works.
        QCOMPARE(accel::WithShortcut("스왑\tCtrl+W", {}, cmd::Swap), QStringLiteral("스왑"));
    }

private:
    // Shared by the test functions. Those using accel.qac write it before they read it; nothing
    // may create none.qac, which has to stay missing.
    QTemporaryDir m_dir;
};

// Creates the application object and runs the private slots. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAccelTable)
#include "tst_accel_table.moc"
