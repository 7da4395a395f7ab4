// The list's commands on real folders: new items with unique names (and never truncating), the
// separator and developer paths, the file clipboard formats and their round trip for awkward
// names, copy/cut/paste through the engine with select-after-operation, paste as shortcut,
// duplicate, delete to the trash and undo, renaming in place (keep-extension, refusals, never
// replacing, undo), the selection commands, mail through xdg-email and the drop-effect table.
#include "filelist/CExplorerCtrl.h"
#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
#include "fileops/FileCommands.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "platform/fileop/UniqueName.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include "util/TestFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A reference into the live settings, so an assignment in a test is what the list reads next;
// init() resets the options before each test function and each data row.
CSetting& Options() {
    return COption::Current().Setting();
}

using testutil::Names;
using testutil::Read;

// Without data this makes an empty file, enough for the tests that look only at names.
bool Write(const QString& path, const QByteArray& data = {}) {
    return testutil::Write(path, data);
}

// The names are sorted, so a comparison depends neither on the list's sort nor on the order of
// selecting. Each row from GetSelectedRows() is dereferenced unchecked and must therefore have an
// item.
QStringList SelectedNames(const CExplorerCtrl& list) {
    QStringList out;
    for (int row : list.GetSelectedRows())
        out << list.GetItem(row)->SortName();
    out.sort();
    return out;
}

// The names of the item rows, in row order.
QStringList RowNames(const CExplorerCtrl& list) {
    QStringList out;
    // A row without an item is skipped, so a position in the result equals the row number only
    // while no such row stands above it.
    for (int r = 0; r < list.Model()->Count(); ++r)
        if (const FileItem* it = list.GetItem(r))
            out << it->SortName();
    return out;
}

// Replaces the selection with the named rows; the last name also becomes the current row. A
// failing QVERIFY2 returns from this helper alone: the test is marked failed, but its caller runs
// on with whatever has been selected so far.
void SelectNames(CExplorerCtrl& list, const QStringList& names) {
    list.SelectionModel()->clearSelection();
    for (const QString& n : names) {
        const int row = list.Model()->RowOfName(n);
        QVERIFY2(row >= 0, qPrintable(n));
        list.SelectionModel()->select(list.Model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection; a selecting flag here
        // could drop the rows picked in earlier rounds.
        list.SelectionModel()->setCurrentIndex(list.Model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
}

// File operations run beside the test, so their results may be checked only after this returns.
// qWaitFor keeps the event loop running meanwhile and gives false after 20 seconds, which is why
// callers wrap it in QVERIFY.
bool WaitForOperations() {
    return QTest::qWaitFor([] { return CFileOpThread::RunningCount() == 0; }, 20000);
}

} // namespace

// The tests share one temporary folder, one scripted prompt, the process-wide options, the undo
// record and the clipboard. They stay independent because init() resets the shared state and each
// test works in subfolders with names of its own.
class TestListCommands : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Takes the place of the user: answers holds the replies to give, asked collects the texts of
    // the questions and messages. It is installed by address for the whole run, so
    // cleanupTestCase() uninstalls it before this object is destroyed.
    CScriptedPrompt m_prompt;

    // The folder stays until the run ends, so a name used by two tests would mix their files.
    // separatorAndPaths() does reuse its folder for each data row, which works because it writes
    // the same two files every time.
    QString MakeFolder(const QString& name) {
        const QString p = fs::Join(m_dir.path(), name);
        fs::MakeDirs(p);
        return p;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        COption::Current().LoadAll();
        IPrompt::Install(&m_prompt);
    }
    // Qt Test calls this before every test function and again before every data row, so rows start
    // as clean as whole tests do.
    void init() {
        testutil::ResetOptions();
        Options().extension = 1; // extensions shown
        m_prompt.answers.clear();
        m_prompt.asked.clear();
        // The undo record is one for the process. renameInPlace() expects CanUndo() to be false
        // after a refused rename, which holds only if nothing is left from the test before.
        CFileOpUndo::Instance().ResetForTesting();
        QGuiApplication::clipboard()->clear();
    }
    void cleanupTestCase() { IPrompt::Install(nullptr); }

    // ---- new items ---------------------------------------------------------------------------

    void newItemsGetUniqueNamesAndStartEditing() {
        // The first free name is taken: with "새 폴더" present the next folder becomes "새 폴더 (2)".
        // Nothing is waited for, so each item must exist and have its row by the time the call
        // returns.
        const QString folder = MakeFolder("new");
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        QSignalSpy edits(list.Commands(), &CListCommands::editRequested);
        QCOMPARE(list.Commands()->NewFolder(), fs::Join(folder, "새 폴더"));
        QCOMPARE(list.Commands()->NewFolder(), fs::Join(folder, "새 폴더 (2)"));
        QCOMPARE(list.Commands()->NewTextFile(), fs::Join(folder, "새 텍스트 문서.txt"));
        QCOMPARE(edits.size(), 3);
        // The last one made is selected and edited.
        QCOMPARE(SelectedNames(list), QStringList{"새 텍스트 문서.txt"});
        // The signal carries the row to edit. It has to be the row where the new item stands after
        // sorting, otherwise the edit box would open on another item.
        QCOMPARE(edits.last().at(0).toInt(), list.Model()->RowOfName("새 텍스트 문서.txt"));
        QVERIFY(fs::IsDir(fs::Join(folder, "새 폴더 (2)")));
    }

    void newItemDialogNeverTruncatesAnExistingFile() {
        const QString folder = MakeFolder("dlg");
        QVERIFY(Write(fs::Join(folder, "memo.txt"), "keep me"));
        Options().newItemDlg = 1;
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        QString answer = "memo";
        // The lambda holds answer by reference, so each later assignment to answer is what the
        // next command gets as typed text. Its return type is spelled out because the asker
        // returns an optional, where nullopt means cancelled.
        list.Commands()->SetNameAsker([&](bool) -> std::optional<QString> { return answer; });
        QSignalSpy edits(list.Commands(), &CListCommands::editRequested);
        // "memo" becomes "memo.txt", which is taken. A name given in the dialog is refused with an
        // empty result instead of being numbered, and the old content has to survive.
        QCOMPARE(list.Commands()->NewTextFile(), QString());
        QCOMPARE(Read(fs::Join(folder, "memo.txt")), QByteArray("keep me"));
        // None of these can name a new item in this folder: the first is empty, the second is the
        // parent folder, the third has a path separator.
        for (const QString bad : {"", "..", "a/b"}) {
            answer = bad;
            QCOMPARE(list.Commands()->NewFolder(), QString());
        }
        answer = "plan";
        QCOMPARE(list.Commands()->NewTextFile(), fs::Join(folder, "plan.txt"));
        QCOMPARE(SelectedNames(list), QStringList{"plan.txt"});
        QCOMPARE(edits.size(), 0); // with the dialog the name is already given
        // Cancelling differs from typing nothing: the asker returns no value at all, and again no
        // folder may be made.
        list.Commands()->SetNameAsker([](bool) { return std::nullopt; });
        QCOMPARE(list.Commands()->NewFolder(), QString());
        // The whole folder is compared, so anything left behind by one of the refused calls would
        // show up here.
        QCOMPARE(Names(folder), (QStringList{"memo.txt", "plan.txt"}));
    }

    // ---- text on the clipboard ---------------------------------------------------------------

    void separatorAndPaths_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("separator");
        // The option holds the escapes as text: four characters, backslash r backslash n, that
        // must turn into the two characters CR and LF.
        QTest::newRow("default") << "\\r\\n"
                                 << "\r\n";
        QTest::newRow("tab") << "\\t"
                             << "\t";
        // An unknown escape gives its letter, so backslash x becomes x. The two backslashes at the
        // end give nothing, which leaves "x, ".
        QTest::newRow("other escapes") << "\\x, \\\\"
                                       << "x, ";
        // The option text is two backslashes and a t. The second backslash is not output but
        // leaves the escape open, so the t still becomes a tab.
        QTest::newRow("escaped backslash before t") << "\\\\t"
                                                    << "\t";
        QTest::newRow("trailing backslash") << "ab\\"
                                            << "ab";
        // Forty dashes come out as 31: the separator is cut at 31 characters.
        QTest::newRow("capped") << QString(40, u'-') << QString(31, u'-');
    }
    void separatorAndPaths() {
        QFETCH(QString, option);
        QFETCH(QString, separator);
        QCOMPARE(filecmd::ClipboardSeparator(option), separator);

        const QString folder = MakeFolder("names");
        QVERIFY(Write(fs::Join(folder, "a.txt")));
        // The name has a single backslash, an ordinary character in a Linux file name; it is there
        // for the CopyPaths(true) check below.
        QVERIFY(Write(fs::Join(folder, "back\\slash")));
        Options().divClipboardText = option;
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        SelectNames(list, {"a.txt", "back\\slash"});
        // The separator stands between the names, with none after the last one.
        list.Commands()->CopyNames();
        QCOMPARE(QGuiApplication::clipboard()->text(), "a.txt" + separator + "back\\slash");
        list.Commands()->CopyPaths(false);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 fs::Join(folder, "a.txt") + separator + fs::Join(folder, "back\\slash"));
        // With true, the backslashes inside the paths are doubled, so back\slash is copied with
        // two of them. The separator is joined in as it is, not doubled.
        list.Commands()->CopyPaths(true);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 fs::Join(folder, "a.txt") + separator + fs::Join(folder, "back\\\\slash"));
    }

    // The text forms of copied names: a name that is not printable UTF-8 goes out shell-quoted,
    // byte for byte (never "?" for a byte, a wildcard that may match another file); the URI forms
    // keep the bytes percent-encoded.
    void copiedTextOfOddNamesIsShellQuoted() {
        const QString folder = MakeFolder("odd");
        // The byte E9 alone is not valid UTF-8. PathCodec::Decode puts it into a QString in a form
        // that can be turned back into the same byte, so the file on disk and the row in the list
        // have the same name.
        const QString cafe = fs::Join(folder, PathCodec::Decode(QByteArray("caf\xE9.txt")));
        const QString plain = fs::Join(folder, "plain name.txt");
        QVERIFY(Write(cafe));
        QVERIFY(Write(plain));
        // Three quoted pieces that a shell joins into one word: the path up to "caf", then
        // $'\351', then '.txt'. Octal 351 is 3*64 + 5*8 + 1 = 233, the byte E9.
        const QString quotedCafe = "'" + folder + "/caf'$'\\351''.txt'";
        Options().divClipboardText = "\\n";
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        SelectNames(list, {PathCodec::Decode(QByteArray("caf\xE9.txt")), "plain name.txt"});
        // "plain name.txt" stays unquoted in spite of its space: quoting is decided per name, by
        // its bytes, not by whether a shell would split it.
        list.Commands()->CopyNames();
        QCOMPARE(QGuiApplication::clipboard()->text(), "'caf'$'\\351''.txt'\nplain name.txt");
        list.Commands()->CopyPaths(false);
        QCOMPARE(QGuiApplication::clipboard()->text(), quotedCafe + "\n" + plain);

        // MakeMimeData returns a plain pointer that the caller owns. No clipboard takes it over
        // here, so the unique_ptr has to free it.
        std::unique_ptr<QMimeData> data(filecmd::MakeMimeData({cafe, plain}, filecmd::Effect::Copy));
        QCOMPARE(data->data("text/plain"), (quotedCafe + "\n" + plain).toUtf8());
        QVERIFY(data->data("text/uri-list").contains("/caf%E9.txt\r\n"));
        QCOMPARE(filecmd::ReadMimeData(data.get()).paths, (QStringList{cafe, plain}));
    }

    // ---- the file clipboard ------------------------------------------------------------------

    void mimeRoundTripKeepsEveryName() {
        // Each name breaks a careless encoding in its own way: a bare % reads as the start of an
        // escape, a line feed ends an entry in a line-based list, and # and ? begin the fragment
        // and the query of a URL.
        const QStringList paths = {
            "/t/with space",
            "/t/100%",
            "/t/line\nfeed",
            "/t/한글 이름.txt",
            "/t/hash#q?x",
            PathCodec::Decode(QByteArray("/t/\xC7\xD1\xB1\xDB.txt")), // not UTF-8
        };
        // CopyFromTree has to come back as itself and not as plain Copy, so the data must carry
        // more than the choice between copy and move.
        for (filecmd::Effect effect :
             {filecmd::Effect::Copy, filecmd::Effect::Move, filecmd::Effect::CopyFromTree}) {
            std::unique_ptr<QMimeData> data(filecmd::MakeMimeData(paths, effect));
            const filecmd::FileData back = filecmd::ReadMimeData(data.get());
            QCOMPARE(back.paths, paths);
            QCOMPARE(back.effect, effect);
        }
    }

    void mimeFromOtherProgramsAndJunk_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<int>("effect");
        // The first line of this format is the verb and the rest are URIs, one per line. %20 has
        // to be decoded, giving "/a/b c".
        QTest::newRow("gnome cut") << "x-special/gnome-copied-files"
                                   << QByteArray("cut\nfile:///a/b%20c\nfile:///d")
                                   << QStringList{"/a/b c", "/d"} << int(filecmd::Effect::Move);
        QTest::newRow("gnome copy") << "x-special/gnome-copied-files" << QByteArray("copy\nfile:///a")
                                    << QStringList{"/a"} << int(filecmd::Effect::Copy);
        // A line starting with # is a comment and is skipped. The host localhost counts as this
        // machine, so the second URI gives "/z". The format itself carries no verb, hence Copy.
        QTest::newRow("plain uri list copies")
            << "text/uri-list" << QByteArray("# comment\r\nfile:///x/y\r\nfile://localhost/z\r\n")
            << QStringList{"/x/y", "/z"} << int(filecmd::Effect::Copy);
        // Of the four entries one is left: the first is not a file URI, the second names another
        // host, the third has no absolute path.
        QTest::newRow("remote and relative dropped")
            << "text/uri-list"
            << QByteArray("http://example.com/a\r\nfile://otherhost/a\r\nfile:rel\r\nfile:///ok")
            << QStringList{"/ok"} << int(filecmd::Effect::Copy);
        // With no path left the effect is None rather than the Copy a plain list otherwise means,
        // so a caller can tell that there is nothing to paste.
        QTest::newRow("nothing usable")
            << "text/uri-list" << QByteArray("https://x/\r\n") << QStringList{} << int(filecmd::Effect::None);
    }
    void mimeFromOtherProgramsAndJunk() {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, paths);
        QFETCH(int, effect);
        QMimeData data;
        data.setData(format, bytes);
        const filecmd::FileData back = filecmd::ReadMimeData(&data);
        QCOMPARE(back.paths, paths);
        QCOMPARE(back.effect, filecmd::Effect(effect));
    }

    void kdeCutSelectionMoves() {
        QMimeData data;
        data.setData("text/uri-list", "file:///a\r\n");
        // This marker alone turns the list into a move; the same kind of list without it reads as
        // Copy in the data rows above.
        data.setData("application/x-kde-cutselection", "1");
        QCOMPARE(filecmd::ReadMimeData(&data).effect, filecmd::Effect::Move);
    }

    void copyPasteInOneFolderMakesNumberedCopies() {
        const QString folder = MakeFolder("same");
        QVERIFY(Write(fs::Join(folder, "a.txt"), "A"));
        QVERIFY(Write(fs::Join(folder, "b.txt"), "B"));
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        SelectNames(list, {"a.txt", "b.txt"});
        // false copies and true cuts. Only a cut may give the rows the cut look, which the next
        // check confirms.
        QVERIFY(list.Commands()->CutOrCopy(false));
        QVERIFY(!list.Commands()->IsCutRow(list.Model()->RowOfName("a.txt")));
        QVERIFY(list.Commands()->Paste());
        QVERIFY(WaitForOperations());
        // The number goes before the extension, "a (2).txt", so the copies keep their type.
        QCOMPARE(Names(folder), (QStringList{"a (2).txt", "a.txt", "b (2).txt", "b.txt"}));
        QCOMPARE(Read(fs::Join(folder, "a (2).txt")), QByteArray("A"));
        // The copies are selected, and the clipboard still offers the items.
        QCOMPARE(SelectedNames(list), (QStringList{"a (2).txt", "b (2).txt"}));
        // After a copy the clipboard keeps both paths and can be pasted again; after a cut it is
        // emptied, as cutPasteMovesAndEmptiesTheClipboard() shows.
        QCOMPARE(filecmd::ClipboardFiles().paths.size(), 2);
        // Paste as copy also renames in a folder where the names are free... and never asks.
        const QString other = MakeFolder("same-other");
        QVERIFY(Write(fs::Join(other, "a.txt"), "old"));
        // The selection has to be made and copied before navigating, because SelectNames looks the
        // name up in the folder shown at that moment.
        SelectNames(list, {"a.txt"});
        QVERIFY(list.Commands()->CutOrCopy(false));
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(other)));
        QVERIFY(list.Commands()->Paste(filecmd::PasteMode::AsCopy));
        QVERIFY(WaitForOperations());
        QCOMPARE(Names(other), (QStringList{"a (2).txt", "a.txt"}));
        QCOMPARE(Read(fs::Join(other, "a.txt")), QByteArray("old"));
    }

    void cutPasteMovesAndEmptiesTheClipboard() {
        const QString from = MakeFolder("cut-from");
        const QString to = MakeFolder("cut-to");
        QVERIFY(Write(fs::Join(from, "m.txt"), "M"));
        QVERIFY(Write(fs::Join(from, "stay.txt"), "S"));
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(from)));
        SelectNames(list, {"m.txt"});
        QVERIFY(list.Commands()->CutOrCopy(true));
        QVERIFY(list.Commands()->IsCutRow(list.Model()->RowOfName("m.txt")));
        QVERIFY(!list.Commands()->IsCutRow(list.Model()->RowOfName("stay.txt")));
        // The cut look survives a refresh while the clipboard holds the cut.
        QVERIFY(list.Refresh());
        // The row is looked up by name again, since a refresh may have renumbered the rows.
        QVERIFY(list.Commands()->IsCutRow(list.Model()->RowOfName("m.txt")));
        // Pasting into the folder it is in does nothing.
        QVERIFY(!list.Commands()->Paste());
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(to)));
        QVERIFY(list.Commands()->Paste());
        QVERIFY(WaitForOperations());
        QCOMPARE(Names(to), QStringList{"m.txt"});
        QCOMPARE(Names(from), QStringList{"stay.txt"});
        // The moved paths no longer exist, so leaving them on the clipboard would offer a paste
        // that has to fail.
        QVERIFY(filecmd::ClipboardFiles().IsEmpty());
        QCOMPARE(SelectedNames(list), QStringList{"m.txt"});
    }

    void pasteOfAnotherProgramsCutMoves() {
        const QString from = MakeFolder("gnome-from");
        const QString to = MakeFolder("gnome-to");
        QVERIFY(Write(fs::Join(from, "g.txt"), "G"));
        // Allocated with new because the clipboard takes ownership in setMimeData().
        auto* data = new QMimeData;
        data->setData("x-special/gnome-copied-files", "cut\nfile://" + from.toUtf8() + "/g.txt");
        QGuiApplication::clipboard()->setMimeData(data);
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(to)));
        QVERIFY(list.Commands()->Paste());
        QVERIFY(WaitForOperations());
        QCOMPARE(Names(to), QStringList{"g.txt"});
        QCOMPARE(Names(from), QStringList{});
    }

    void pasteShortcutsMakesNumberedSymlinks() {
        const QString folder = MakeFolder("links");
        const QString target = fs::Join(folder, "t.txt");
        QVERIFY(Write(target, "T"));
        filecmd::SetClipboardFiles({target}, filecmd::Effect::Copy);
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        QVERIFY(list.Commands()->Paste(filecmd::PasteMode::Link));
        // The second paste finds the first link's name taken. Here " (2)" goes at the very end, as
        // the name ends in the shortcut suffix and not in an extension. The folder is compared
        // without waiting, so links are made before Paste() returns.
        QVERIFY(list.Commands()->Paste(filecmd::PasteMode::Link));
        QCOMPARE(Names(folder), (QStringList{"t.txt", "t.txt의 바로 가기", "t.txt의 바로 가기 (2)"}));
        // The link holds the full path of its target, not one relative to the folder.
        QCOMPARE(fs::ReadLink(fs::Join(folder, "t.txt의 바로 가기")).value_or(QString()), target);
        QCOMPARE(SelectedNames(list), QStringList{"t.txt의 바로 가기 (2)"});
    }

    void duplicateDeleteAndUndo() {
        const QString folder = MakeFolder("dup");
        QVERIFY(Write(fs::Join(folder, "d.txt"), "D"));
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        SelectNames(list, {"d.txt"});
        QVERIFY(list.Commands()->Duplicate());
        QVERIFY(WaitForOperations());
        QCOMPARE(Names(folder), (QStringList{"d (2).txt", "d.txt"}));
        // The selection left by Duplicate() is what the following Delete() works on; if it were
        // still "d.txt", the wrong file would go to the trash.
        QCOMPARE(SelectedNames(list), QStringList{"d (2).txt"});
        // To the trash, then back by undo.
        QVERIFY(list.Commands()->Delete(false));
        QVERIFY(WaitForOperations());
        QCOMPARE(Names(folder), QStringList{"d.txt"});
        QVERIFY(CFileOpUndo::Instance().CanUndo());
        // Undo() starts a file operation of its own, so the folder can be compared only after
        // another wait.
        QVERIFY(CFileOpUndo::Instance().Undo());
        QVERIFY(WaitForOperations());
        QCOMPARE(Names(folder), (QStringList{"d (2).txt", "d.txt"}));
        // Shift+Delete: for good, and no undo record of its own (the duplicate's record is next).
        list.Refresh();
        SelectNames(list, {"d (2).txt"});
        QVERIFY(list.Commands()->Delete(true));
        QVERIFY(WaitForOperations());
        QCOMPARE(Names(folder), QStringList{"d.txt"});
        // Checks two things at once: the permanent delete left no entry in the trash, and the
        // earlier undo removed the one it restored from, as both would have the same original
        // path.
        for (const trash::Entry& e : trash::ListAll())
            QVERIFY(e.originalPath != fs::Join(folder, "d (2).txt"));
    }

    void deleteInsideTheTrashErasesAfterTheQuestion() {
        const QString folder = MakeFolder("in-trash");
        QVERIFY(Write(fs::Join(folder, "gone.txt"), "G"));
        trash::Entry entry;
        // Fills entry with the place of the file in the trash and of its info file; the test needs
        // both to see that nothing stays behind.
        QCOMPARE(trash::MoveToTrash(fs::Join(folder, "gone.txt"), &entry), trash::Result::Ok);
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::Virtual(ns::Root::Trash)));
        // The trash may hold other entries, even of the same name, so the row is found by its full
        // path; -1 means it was not found.
        int row = -1;
        for (int r = 0; r < list.Model()->Count(); ++r)
            if (list.GetItem(r) && list.ParsingPathOf(r) == entry.filesPath)
                row = r;
        QVERIFY(row >= 0);
        list.SelectRow(row);
        // A No has to make Delete() return false and leave the file alone, although false as its
        // argument asks for no permanent delete: inside the trash there is nowhere further to move
        // it.
        m_prompt.answers = {IPrompt::AnswerNo};
        QVERIFY(!list.Commands()->Delete(false));
        QVERIFY(fs::Exists(entry.filesPath));
        m_prompt.answers = {IPrompt::AnswerYes};
        QVERIFY(list.Commands()->Delete(false));
        QVERIFY(!fs::Exists(entry.filesPath));
        // Both halves must go, the file and its info file. They are checked without a wait, so the
        // erasing is done when Delete() returns.
        QVERIFY(!fs::Exists(entry.infoPath));
        QCOMPARE(m_prompt.asked.last(),
                 QStringLiteral("'%1'을(를) 영구히 삭제하시겠습니까?").arg(entry.name));
    }

    // ---- renaming in place -------------------------------------------------------------------

    void renameInPlace_data() {
        QTest::addColumn<bool>("keepExt");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QString>("editText");
        QTest::addColumn<QString>("typed");
        // result is 0 or an errno value. finalName is the name under which the original content
        // must be found afterwards, which for a refused rename is still "report.txt".
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("finalName");
        // The box shows "report" while ".txt" is held back; typing "summary" gives "summary" +
        // ".txt".
        QTest::newRow("keep ext") << true << false << "report"
                                  << "summary" << 0 << "summary.txt";
        // The trailing dot is dropped before the extension is added, so the result is not
        // "summary..txt".
        QTest::newRow("keep ext, trailing dot") << true << false << "report"
                                                << "summary." << 0 << "summary.txt";
        // Ctrl overrides the option: the whole name is edited and nothing is held back, so "x.md"
        // does not become "x.md.txt".
        QTest::newRow("keep ext, ctrl shows all") << true << true << "report.txt"
                                                  << "x.md" << 0 << "x.md";
        QTest::newRow("whole name") << false << false << "report.txt"
                                    << "r.txt" << 0 << "r.txt";
        // Names that differ only in case are different names here, so this must count neither as
        // unchanged nor as taken.
        QTest::newRow("case only") << false << false << "report.txt"
                                   << "Report.txt" << 0 << "Report.txt";
        QTest::newRow("taken") << false << false << "report.txt"
                               << "other.txt" << EEXIST << "report.txt";
        QTest::newRow("slash") << false << false << "report.txt"
                               << "a/b" << EINVAL << "report.txt";
        // Dropping the dots leaves nothing. It has to be refused at that point, because adding the
        // held-back extension would make a file called ".txt".
        QTest::newRow("dots only") << true << false << "report"
                                   << "..." << EINVAL << "report.txt";
    }
    void renameInPlace() {
        QFETCH(bool, keepExt);
        QFETCH(bool, ctrl);
        QFETCH(QString, editText);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QString, finalName);
        // The folder is named after the data row, so each row gets a fresh "report.txt". A row
        // name must therefore contain no slash.
        const QString folder = MakeFolder(QStringLiteral("rename-%1").arg(QTest::currentDataTag()));
        QVERIFY(Write(fs::Join(folder, "report.txt"), "R"));
        QVERIFY(Write(fs::Join(folder, "other.txt"), "O"));
        Options().renameKeepExt = keepExt;
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        const int row = list.Model()->RowOfName("report.txt");
        QString kept;
        // kept receives the part of the name that the box does not show. It has to be handed on to
        // CommitRename(), which puts it back behind the typed text.
        QCOMPARE(list.Commands()->EditTextFor(row, ctrl, &kept), editText);
        QCOMPARE(list.Commands()->CommitRename(row, typed, kept), result);
        QCOMPARE(Read(fs::Join(folder, finalName)), QByteArray("R"));
        QCOMPARE(Read(fs::Join(folder, "other.txt")), QByteArray("O"));
        // A refused rename must leave no undo record, otherwise Undo would try to reverse
        // something that did not happen.
        QCOMPARE(CFileOpUndo::Instance().CanUndo(), result == 0);
        if (result == 0) {
            QCOMPARE(SelectedNames(list), QStringList{finalName});
            QCOMPARE(CFileOpUndo::Instance().MenuLabel(), QStringLiteral("이름 바꾸기 취소(&U)"));
            QVERIFY(CFileOpUndo::Instance().Undo());
            QVERIFY(WaitForOperations());
            QCOMPARE(Read(fs::Join(folder, "report.txt")), QByteArray("R"));
        }
    }

    // The name the edit box was given, confirmed unchanged, changes nothing: not even names that
    // dropping the trailing dots of the typed text would turn into others.
    void unchangedNameChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("keepExt");
        QTest::addColumn<bool>("extensionsShown");
        // The box shows "0." and ".0" is held back. Cleaning the shown text as if it were new
        // would give "0" + ".0", and the file would be renamed to "0.0".
        QTest::newRow("stem ends in dots, extension held back") << "0..0" << false << true << true;
        QTest::newRow("extensions hidden") << "x... [Beeeep]" << false << false << false;
        QTest::newRow("whole name ending in a dot") << "end." << false << false << true;
        QTest::newRow("folder ending in dots") << "dir.." << true << false << true;
    }
    void unchangedNameChangesNothing() {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(bool, keepExt);
        QFETCH(bool, extensionsShown);
        const QString dir = MakeFolder(QStringLiteral("unchanged-%1").arg(QTest::currentDataTag()));
        if (folder)
            QCOMPARE(fs::MakeDir(fs::Join(dir, name)), 0);
        else
            QVERIFY(Write(fs::Join(dir, name), "N"));
        Options().renameKeepExt = keepExt;
        Options().extension = extensionsShown;
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(dir)));
        const int row = list.FindRowByPath(fs::Join(dir, name));
        QVERIFY(row >= 0);
        QString kept;
        const QString shown = list.Commands()->EditTextFor(row, false, &kept);
        // The shown text goes back exactly as it came. The result is 0 as for a successful rename,
        // so 0 alone does not mean that the disk changed or that an undo record exists.
        QCOMPARE(list.Commands()->CommitRename(row, shown, kept), 0);
        QCOMPARE(Names(dir), QStringList{name});
        QVERIFY(!CFileOpUndo::Instance().CanUndo());
    }

    // A renamed row goes where the sort puts its new name, selected; the other rows keep their
    // order, and the undo puts it back in its place.
    void renamedRowKeepsItsSortedPlace() {
        const QString dir = MakeFolder("sorted-place");
        for (const char* n : {"b.txt", "d.txt", "f.txt", "h.txt"})
            QVERIFY(Write(fs::Join(dir, n)));
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(dir)));
        QCOMPARE(RowNames(list), (QStringList{"b.txt", "d.txt", "f.txt", "h.txt"}));
        const int row = list.Model()->RowOfName("d.txt");
        QString kept;
        // Called for kept alone; the shown text is not needed, as a new name is typed.
        list.Commands()->EditTextFor(row, false, &kept);
        QCOMPARE(list.Commands()->CommitRename(row, "g.txt", kept), 0);
        // "d.txt" moves from second to third place, between "f.txt" and "h.txt". Changing the name
        // without moving the row would leave g before f.
        QCOMPARE(RowNames(list), (QStringList{"b.txt", "f.txt", "g.txt", "h.txt"}));
        QCOMPARE(SelectedNames(list), QStringList{"g.txt"});
        QVERIFY(CFileOpUndo::Instance().Undo());
        QVERIFY(WaitForOperations());
        // The end of the operation does not mean that the list already shows its result, so the
        // rows are polled.
        QTRY_COMPARE(RowNames(list), (QStringList{"b.txt", "d.txt", "f.txt", "h.txt"}));
        QCOMPARE(SelectedNames(list), QStringList{"d.txt"});
    }

    // Undoing a batch rename gives every row its old name in sorted order, as the header says.
    void undoneBatchRenameStandsSorted() {
        const QString dir = MakeFolder("batch-undo");
        const QStringList before{"a.txt", "b.txt", "c.txt", "d.txt"};
        // a becomes 4, b becomes 3, c becomes 2 and d becomes 1. Rows that merely got their old
        // names back in place would therefore read d, c, b, a after the undo.
        const QStringList after{"4.txt", "3.txt", "2.txt", "1.txt"}; // the order turned round
        QStringList from, to;
        std::vector<fileop::ItemIdentity> ids;
        for (qsizetype i = 0; i < before.size(); ++i)
            QVERIFY(Write(fs::Join(dir, before[i])));
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(dir)));
        for (qsizetype i = 0; i < before.size(); ++i) {
            from << fs::Join(dir, before[i]);
            to << fs::Join(dir, after[i]);
            // The renames are made directly on disk, past the list and the undo record, so the
            // test has to tell both about them afterwards.
            QCOMPARE(fs::RenameNoReplace(from.last(), to.last()), 0);
            const std::optional<fs::Stat> st = fs::LStat(to.last());
            QVERIFY(st);
            fileop::ItemIdentity id;
            // Device and inode identify the file itself. A rename keeps them, so reading them
            // under the new name describes the same file that had the old one.
            id.dev = st->dev;
            id.ino = st->ino;
            id.valid = true;
            ids.push_back(id);
        }
        // The three lists belong together by index: from[i], to[i] and ids[i] describe one file.
        CFileOpUndo::Instance().RecordRenames(from, to, ids);
        list.UpdateNames(from + to);
        // The renamed rows are sorted by hand here. After the undo there is no such call, so the
        // undo has to bring about the sorted order itself.
        list.Columns()->Resort();
        QCOMPARE(RowNames(list), (QStringList{"1.txt", "2.txt", "3.txt", "4.txt"}));
        QVERIFY(CFileOpUndo::Instance().Undo());
        QVERIFY(WaitForOperations());
        QTRY_COMPARE(RowNames(list), before);
    }

    // ---- selection ---------------------------------------------------------------------------

    void selectionCommands() {
        const QString folder = MakeFolder("sel");
        for (const char* n : {"a.txt", "b.TXT", "c.png", "noext"})
            QVERIFY(Write(fs::Join(folder, n)));
        fs::MakeDir(fs::Join(folder, "sub1"));
        fs::MakeDir(fs::Join(folder, "sub2"));
        Options().parentFolder = 1; // a "[..]" row that no selection command may select
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        const QStringList all = {"a.txt", "b.TXT", "c.png", "noext", "sub1", "sub2"};
        list.Commands()->SelectAll();
        QCOMPARE(SelectedNames(list), all);
        // Counts the rows in the selection model itself. The six items are all that may be
        // selected; a selected "[..]" row would make it seven.
        QCOMPARE(list.SelectionModel()->selectedRows().size(), all.size());
        SelectNames(list, {"c.png", "sub1"});
        list.Commands()->InvertSelection();
        QCOMPARE(SelectedNames(list), (QStringList{"a.txt", "b.TXT", "noext", "sub2"}));
        SelectNames(list, {"a.txt"});
        // The kind goes by extension without regard to case, so "b.TXT" joins "a.txt". Folders
        // form a kind of their own, as the next step shows.
        QVERIFY(list.Commands()->SelectSameKind());
        QCOMPARE(SelectedNames(list), (QStringList{"a.txt", "b.TXT"}));
        SelectNames(list, {"sub1"});
        QVERIFY(list.Commands()->SelectSameKind());
        QCOMPARE(SelectedNames(list), (QStringList{"sub1", "sub2"}));
        SelectNames(list, {"noext"});
        // No other file here lacks an extension. The command reports false and must leave the
        // selection as it was.
        QVERIFY(!list.Commands()->SelectSameKind());
        QCOMPARE(SelectedNames(list), QStringList{"noext"});
        list.Commands()->SelectNone();
        QVERIFY(list.GetSelectedRows().empty());
    }

    // ---- mail --------------------------------------------------------------------------------

    void mailThroughXdgEmail() {
        const QString folder = MakeFolder("mail");
        QVERIFY(Write(fs::Join(folder, "x.txt")));
        fs::MakeDir(fs::Join(folder, "dir"));
        const QString bin = MakeFolder("mail-bin");
        const QString log = fs::Join(m_dir.path(), "mail.log");
        const QByteArray oldPath = qgetenv("PATH");
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));

        SelectNames(list, {"dir"});
        QVERIFY(!list.Commands()->SendMail());
        // The prompt is not cleared within a test, so the messages are read by position: 0 here,
        // then 1 and 2 below.
        QCOMPARE(m_prompt.asked.value(0), QStringLiteral("선택한 항목들간에 파일 항목이 없습니다."));

        // PATH now names one empty folder, so an xdg-email installed on the system is not found
        // either.
        qputenv("PATH", bin.toUtf8()); // no xdg-email there yet
        SelectNames(list, {"dir", "x.txt"});
        QVERIFY(!list.Commands()->SendMail());
        QCOMPARE(m_prompt.asked.value(1), QStringLiteral("메일 시스템 지원 프로그램을 로드할 수 없습니다."));

        const QString script = fs::Join(bin, "xdg-email");
        QVERIFY(Write(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log.toUtf8() + "'\nexit 3\n"));
        fs::SetMode(script, 0755);
        QVERIFY(list.Commands()->SendMail());
        // SendMail() returned true because the program was started; its exit code comes in later
        // through the event loop, so the third message is waited for.
        QTRY_COMPARE(m_prompt.asked.size(), 3);
        QCOMPARE(m_prompt.asked.value(2), QStringLiteral("[메일 보내기]로 메시지를 보내지 못했습니다."));
        // The selected folder is left out and only the file is attached. The log is complete by
        // now, because the message comes after the script has ended.
        QCOMPARE(Read(log), "--utf8\n--attach\n" + fs::Join(folder, "x.txt").toUtf8() + "\n");
        qputenv("PATH", oldPath);
    }

    void mailKeepsTheBytesOfNamesThatAreNotUtf8() {
        // The real xdg-email, with the hook it offers in place of a mail program: it receives the
        // mailto: URL that a mail program would.
        if (!fs::Exists("/usr/bin/xdg-email"))
            QSKIP("xdg-email is not installed (scripts/deps.txt: xdg-utils)");
        const QString folder = MakeFolder("mail-bytes");
        const QByteArray latin1 = "caf\xE9.txt"; // Latin-1, not UTF-8
        QVERIFY(testutil::WriteRaw(PathCodec::Encode(folder) + "/" + latin1, "x"));
        const QString bin = MakeFolder("mail-hook");
        const QString log = fs::Join(m_dir.path(), "mailto.log");
        QVERIFY(Write(fs::Join(bin, "xdg-email-hook.sh"),
                      "#!/bin/sh\nprintf '%s' \"$1\" > '" + log.toUtf8() + "'\n"));
        fs::SetMode(fs::Join(bin, "xdg-email-hook.sh"), 0755);
        const QByteArray oldPath = qgetenv("PATH");
        // The folder with the hook comes first so that it is found; the system folders stay
        // because the real xdg-email is itself a script that needs the usual tools.
        qputenv("PATH", PathCodec::Encode(bin) + ":/usr/bin:/bin");
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        SelectNames(list, {PathCodec::Decode(latin1)});
        QVERIFY(list.Commands()->SendMail());
        QTRY_VERIFY(Read(log).startsWith("mailto:"));
        qputenv("PATH", oldPath);
        const QByteArray mailto = Read(log);
        // The name must end in %E9, the single original byte. Had it been taken for a character
        // and encoded as UTF-8, it would read %C3%A9.
        QVERIFY2(mailto.contains("attach=") && mailto.endsWith("caf%E9.txt"), mailto.constData());
        QVERIFY(!mailto.contains("%EF%BF%BD")); // no U+FFFD
        QVERIFY(m_prompt.asked.isEmpty());
        fs::Unlink(fs::Join(folder, PathCodec::Decode(latin1))); // QTemporaryDir cannot remove it
    }

    // ---- dropping ----------------------------------------------------------------------------

    void dropEffectTable_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("sameVolume");
        // The numbers are values of filecmd::Effect: 1 copies, 2 moves and 4 links, as the row
        // names show.
        QTest::addColumn<int>("effect");
        const auto none = Qt::KeyboardModifiers();
        QTest::newRow("alt links") << Qt::KeyboardModifiers(Qt::AltModifier) << 0 << true << 4;
        QTest::newRow("ctrl copies") << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << true << 1;
        // Option 2 and another volume would both lead to a copy, so a move can come only from the
        // key: keys win over the option.
        QTest::newRow("shift moves") << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << false << 2;
        // With option 0 and no key the volume decides: a move within one volume, a copy to
        // another. The next row is its counterpart.
        QTest::newRow("0 same volume moves") << none << 0 << true << 2;
        QTest::newRow("0 other volume copies") << none << 0 << false << 1;
        QTest::newRow("2 copies") << none << 2 << true << 1;
        QTest::newRow("3 links") << none << 3 << true << 4;
        // A fixed option ignores the volume: this moves even to another one, where option 0 would
        // copy.
        QTest::newRow("1 moves") << none << 1 << false << 2;
    }
    void dropEffectTable() {
        QFETCH(Qt::KeyboardModifiers, keys);
        QFETCH(int, option);
        QFETCH(bool, sameVolume);
        QFETCH(int, effect);
        QCOMPARE(filecmd::DropEffectFor(keys & Qt::AltModifier, keys & Qt::ControlModifier,
                                        keys & Qt::ShiftModifier, option, sameVolume),
                 filecmd::Effect(effect));
    }

    void dropDecidesByVolumeNotByFirstCharacter() {
        // /dev/shm is a tmpfs: another volume than the temporary folder (unless TMPDIR is there).
        if (fileop::SameDevice(m_dir.path(), "/dev/shm"))
            QSKIP("the temporary folder lies on /dev/shm");
        const QString folder = MakeFolder("dropvol");
        QVERIFY(Write(fs::Join(folder, "f.txt")));
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
        const QStringList same = {fs::Join(folder, "f.txt")};
        // No keys are held, so the volume decides. Both targets are absolute paths beginning with
        // the same slash; comparing first characters, as one would drive letters, would give a
        // move for both.
        QCOMPARE(list.Commands()->DropEffectFor(same, m_dir.path(), {}), filecmd::Effect::Move);
        QCOMPARE(list.Commands()->DropEffectFor(same, "/dev/shm", {}), filecmd::Effect::Copy);
    }
};

// The tests use the clipboard, which needs a GUI application object, so the guiless main would not
// do here.
QTEST_MAIN(TestListCommands)
#include "tst_list_commands.moc"
