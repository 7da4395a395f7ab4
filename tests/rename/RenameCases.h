/*
 * Fills a QtTest data table in which each row pairs old names and one batch string with the names
 * a replay must give. It is called from a test's _data function, so the tests that share it are
 * held to the same rows. A batch is a run of tags: kinds 1 to 5 are rules with colon-separated
 * fields, and letter tags switch modes for the rules that follow. Rules that find nothing to do
 * leave the name as it was, while a refused result puts an error text in place of the name.
 */
#pragma once
// The table of rules with their expected new names, shared by the engine's test and the rename
// dialog's (whose preview must give the same names): columns names, batch, foldersOnly, expected.
// Each row's old names live in "/data/".

#include "rename/RenameFormat.h"

#include <QStringList>
#include <QTest>

inline void AddRenameRuleCases() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<bool>("foldersOnly");
    QTest::addColumn<QStringList>("expected");
    using L = QStringList;
    // The error text itself stands as the row's new name, so it can be compared like any other
    // result.
    const QString bad = RenameInvalidCharErrorText();
    // Kind 1.
    QTest::newRow("format keep ext") << L{"a.txt", "b.txt"} << "<n><1:1:1:/n_/03>" << false
                                     << L{"a_001.txt", "b_002.txt"};
    // Without <n> the format replaces the whole name, extension included. The counter is 1 for the
    // first row and 2 for the second, padded to three digits by /03.
    QTest::newRow("format whole") << L{"a.txt", "b.txt"} << "<1:1:1:/n_/03>" << false << L{"a_001", "b_002"};
    // /n gives a, /E gives .txt, and <n> then adds .txt once more: an upper-case /E at the end
    // does not hold it back.
    QTest::newRow("format ends /E, /e still added")
        << L{"a.txt"} << "<n><1:1:1:/n/E>" << false << L{"a.txt.txt"};
    // Start 10 and step -3: 10, then 7, then 4.
    QTest::newRow("format start and step")
        << L{"x", "y", "z"} << "<1:10:-3:/1>" << false << L{"10", "7", "4"};
    QTest::newRow("format on folders keeps ext") << L{"a.b"} << "<n><1:1:1:/n>" << true << L{"a.b"};
    // Kind 2.
    QTest::newRow("replace first only") << L{"banana"} << "<2:1:0:a:->" << false << L{"b-nana"};
    QTest::newRow("replace all") << L{"banana"} << "<2:0:0:a:->" << false << L{"b-n-n-"};
    // Matches are taken from left to right without sharing characters, so aaaa holds two of aa,
    // not three.
    QTest::newRow("replace no overlap") << L{"aaaa"} << "<2:0:0:aa:b>" << false << L{"bb"};
    QTest::newRow("replace ignoring case") << L{"aXbxc"} << "<2:0:1:x:->" << false << L{"a-b-c"};
    QTest::newRow("replace case kept elsewhere") << L{"AbcABC"} << "<2:0:1:b:z>" << false << L{"AzcAzC"};
    // A negative count stops after 260 replacements: 300 - 260 leaves 40.
    QTest::newRow("replace negative repeat = 260")
        << L{QString(300, u'a')} << "<2:-1:0:a:>" << false << L{QString(40, u'a')};
    // <n> sets the last .txt aside, so only the one inside the base x.txt is replaced.
    QTest::newRow("replace base only") << L{"x.txt.txt"} << "<n><2:0:0:txt:doc>" << false << L{"x.doc.txt"};
    QTest::newRow("replace folders ignore keep") << L{"x.txt"} << "<n><2:0:0:txt:doc>" << true << L{"x.doc"};
    QTest::newRow("replace empty find") << L{"abc"} << "<2:0:0::x>" << false << L{"abc"};
    QTest::newRow("replace to dot dot") << L{"a.."} << "<2:0:0:a:>" << false << L{bad};
    // Kind 3.
    QTest::newRow("insert start") << L{"a.txt"} << "<3:0:0:X>" << false << L{"Xa.txt"};
    QTest::newRow("insert end keep ext") << L{"a.txt"} << "<n><3:1:0:X>" << false << L{"aX.txt"};
    // With <n> the whole of .profile counts as extension and the base is empty, so X lands before
    // the dot.
    QTest::newRow("insert dot file keep ext") << L{".profile"} << "<n><3:0:0:X>" << false << L{"X.profile"};
    QTest::newRow("insert at 2") << L{"abcd"} << "<3:2:2:X>" << false << L{"abXcd"};
    // A position must lie before the end: 4 in a name of 4 inserts nothing. Counting from the end
    // is looser, as 10 from the end of abcd is taken as the start.
    QTest::newRow("insert at len: nothing") << L{"abcd"} << "<3:2:4:X>" << false << L{"abcd"};
    QTest::newRow("insert 2 from end") << L{"abcd"} << "<3:3:2:X>" << false << L{"abXcd"};
    QTest::newRow("insert 10 from end") << L{"abcd"} << "<3:3:10:X>" << false << L{"Xabcd"};
    QTest::newRow("insert slash") << L{"abcd"} << "<3:0:0:a/b>" << false << L{bad};
    // Kind 4.
    QTest::newRow("delete first 2") << L{"abcdef"} << "<4:0:0:2>" << false << L{"cdef"};
    // Asking for more than there is deletes nothing here, whereas a length running past the end
    // from a given position is cut: position 2, length 10 leaves ab.
    QTest::newRow("delete first too many") << L{"abcdef"} << "<4:0:0:7>" << false << L{"abcdef"};
    QTest::newRow("delete last 2") << L{"abcdef"} << "<4:1:0:2>" << false << L{"abcd"};
    QTest::newRow("delete last keep ext") << L{"abc.txt"} << "<n><4:1:0:1>" << false << L{"ab.txt"};
    QTest::newRow("delete at 1 len 2") << L{"abcdef"} << "<4:2:1:2>" << false << L{"adef"};
    QTest::newRow("delete at 2 len 10") << L{"abcdef"} << "<4:2:2:10>" << false << L{"ab"};
    QTest::newRow("delete at 7") << L{"abcdef"} << "<4:2:7:1>" << false << L{"abcdef"};
    QTest::newRow("delete from end 2,2") << L{"abcdef"} << "<4:3:2:2>" << false << L{"abcd"};
    // Three from the end of abcdef is d, so d and e go and f stays.
    QTest::newRow("delete from end 3,2") << L{"abcdef"} << "<4:3:3:2>" << false << L{"abcf"};
    // A distance beyond the start begins at the start, so a and b go.
    QTest::newRow("delete from end 10,2") << L{"abcdef"} << "<4:3:10:2>" << false << L{"cdef"};
    QTest::newRow("delete from end 0") << L{"abcdef"} << "<4:3:0:2>" << false << L{"abcdef"};
    QTest::newRow("delete to dot dot") << L{"..x"} << "<4:1:0:1>" << false << L{bad};
    // Kind 5.
    QTest::newRow("case words") << L{"hello big world"} << "<5:2:3>" << false << L{"Hello Big World"};
    // The first field picks the part (0 name, 1 extension, 2 both), the second the case (0 lower,
    // 1 upper, 2 first letter, 3 each word).
    QTest::newRow("case first") << L{"HELLO"} << "<5:2:2>" << false << L{"Hello"};
    QTest::newRow("case name only") << L{"ab.txt"} << "<5:0:1>" << false << L{"AB.txt"};
    QTest::newRow("case ext only") << L{"ab.txt"} << "<5:1:1>" << false << L{"ab.TXT"};
    // Without a dot the extension choice covers the whole name.
    QTest::newRow("case ext, no dot") << L{"readme"} << "<5:1:1>" << false << L{"README"};
    QTest::newRow("case lower") << L{"MiXeD.TxT"} << "<5:2:0>" << false << L{"mixed.txt"};
    QTest::newRow("case non-ASCII untouched")
        << L{QStringLiteral("éa.txt")} << "<5:2:1>" << false << L{QStringLiteral("éA.TXT")};
    QTest::newRow("case kind unknown") << L{"MiXeD"} << "<5:2:9>" << false << L{"MiXeD"};
    // Modes and replay.
    QTest::newRow("results chained") << L{"x", "y"} << "<1:1:1:a/1><r><3:1:0:!>" << false << L{"a1!", "a2!"};
    // <o> sends the insert back to the old name x, dropping the a made by the first rule; with <r>
    // still on it would give a!.
    QTest::newRow("back to old names") << L{"x"} << "<1:1:1:a><r><o><3:1:0:!>" << false << L{"x!"};
    QTest::newRow("upper-case mode tags") << L{"a.txt"} << "<N><R><3:1:0:!>" << false << L{"a!.txt"};
    QTest::newRow("blanks between tags") << L{"a.txt"} << " <n>\n\t<3:1:0:!> " << false << L{"a!.txt"};
    QTest::newRow("error rows kept on results")
        << L{"x"} << "<1:1:1:a/x><r><5:2:1>" << false << L{RenameFormatMismatchText()};
    // An empty batch is valid and changes nothing.
    QTest::newRow("empty batch") << L{"x"} << "" << false << L{"x"};
}
