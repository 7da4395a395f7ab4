// orvane-tool COMMAND [ARGS...]: runs one of Orvane's engines without a window. Also the tool's help:
// the overview (--help), each command's page (COMMAND --help, help COMMAND) and --version.
#include "OrvaneTool.h"

#include "BuildInfo.h"

#include "pictures/CImageLib.h"
#include "platform/PathCodec.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <string>

namespace orvanetool {

namespace {
// The value kept for each command name. usage is a bare pointer that is not copied, so it has to
// stay valid for the whole run, as the string literals given by the registrars do.
struct Entry {
    Runner run;
    const char* usage;
};
// The map is built on the first call. Registrars in other source files run during static
// initialization, whose order between files is not fixed, so a map at namespace scope could be
// used before its own constructor had run. Being a std::map, it also keeps the names sorted, which
// gives the overview its order.
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> r;
    return r;
}
} // namespace

// Assigning through [] means that a second registration of the same name silently replaces the
// first, so each command needs a name of its own.
CommandRegistrar::CommandRegistrar(const char* name, Runner run, const char* usage) {
    Registry()[name] = Entry{run, usage};
}

// Writes by length, not up to a NUL, and does not flush; main gives stdout a large buffer and
// flushes it after the command. toUtf8 cannot carry the lone surrogates that stand for bytes
// outside UTF-8, which is why names have to pass through Shown() before they reach this function.
void Out(const QString& line) {
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

// Works like Out, but stderr does not share stdout's buffer. On a terminal an error can therefore
// appear before result lines that were produced earlier and are still waiting in that buffer.
void Err(const QString& line) {
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fputc('\n', stderr);
}

namespace {

// Length of the valid UTF-8 sequence that starts at b[i] (2 to 4), or 0 when the bytes there are
// not one (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or
// a sequence cut short).
int Utf8SequenceLength(const QByteArray& b, qsizetype i) {
    // Reading past the end gives 0, which is no continuation byte and lies below every lower bound
    // used here. A sequence cut short therefore fails the ordinary range tests, and no separate
    // length checks are needed.
    const auto at = [&](qsizetype k) { return k < b.size() ? static_cast<unsigned char>(b[k]) : 0u; };
    const auto cont = [](unsigned c) { return c >= 0x80 && c <= 0xBF; };
    const unsigned c = at(i);
    // Two-byte sequences start at C2: C0 and C1 could only encode code points below U+0080, which
    // have a one-byte form.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(at(i + 1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the second byte must be at least A0, or the code point would be below U+0800
        // and fit in two bytes. E0 80 80 is refused for this reason.
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
        // After ED the second byte stops at 9F, which keeps out the surrogates U+D800 to U+DFFF:
        // ED A0 80 would be U+D800. Other lead bytes use the full range, so EA B0 80, the syllable
        // "가", gives 3.
        const unsigned hi = c == 0xED ? 0x9F : 0xBF;
        return at(i + 1) >= lo && at(i + 1) <= hi && cont(at(i + 2)) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 90 80 80 is U+10000, the first code point that needs four bytes; a smaller second
        // byte would be an overlong form.
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
        // F4 8F BF BF is U+10FFFF, the last code point there is, so the second byte may not go
        // beyond 8F here.
        const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
        return at(i + 1) >= lo && at(i + 1) <= hi && cont(at(i + 2)) && cont(at(i + 3)) ? 4 : 0;
    }
    // Reached by stray continuation bytes 80 to BF, by C0 and C1, and by F5 to FF. ASCII bytes
    // would end here too, but Shown() deals with them before it calls this function.
    return 0;
}

// Adds one byte as \xHH, high half first: 1B becomes \x1B. The parameter has to be unsigned,
// because a byte from 80 up held in a signed char would be negative and c >> 4 would index outside
// digits.
void AppendHex(QByteArray& out, unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
}

} // namespace

// A name that needs no escaping is returned as it is. Any other name is turned back into its bytes
// and walked from left to right, each step taking either one byte or one whole UTF-8 sequence.
QString Shown(const QString& name) {
    // Most names need nothing: no control character, no backslash, no byte that is not UTF-8 (those
    // decode to lone surrogates; any surrogate takes the slow path).
    const bool plain = std::all_of(name.begin(), name.end(), [](QChar ch) {
        // The ranges are C0 controls, backslash, DEL and C1 controls. A proper surrogate pair,
        // such as an emoji, also fails this test, but the slow path recognizes its four bytes and
        // gives it back unchanged.
        const char16_t u = ch.unicode();
        return u >= 0x20 && u != '\\' && u != 0x7F && !(u >= 0x80 && u <= 0x9F) && !ch.isSurrogate();
    });
    if (plain)
        return name;
    // Working on the encoded bytes is what makes \xHH possible: a byte FF in a name is held in the
    // string as a lone surrogate, and becomes the single byte FF again here.
    const QByteArray b = PathCodec::Encode(name);
    QByteArray out;
    out.reserve(b.size() + 8);
    for (qsizetype i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        // ASCII is settled byte by byte. Doubling the backslash keeps the printed form
        // unambiguous: a line feed prints as \n, while a name that really contains a backslash
        // followed by n prints as \\n.
        if (c < 0x80) {
            if (c == '\\')
                out += "\\\\";
            else if (c == '\n')
                out += "\\n";
            else if (c == '\t')
                out += "\\t";
            else if (c == '\r')
                out += "\\r";
            else if (c < 0x20 || c == 0x7F)
                AppendHex(out, c);
            else
                out += char(c);
            ++i;
            continue;
        }
        const int len = Utf8SequenceLength(b, i);
        // Only the one offending byte is used up, so the scan can pick up a valid character right
        // after it: FF EA B0 80 prints as \xFF followed by "가". Skipping more would escape or lose
        // good text.
        if (len == 0) {
            AppendHex(out, c);
            ++i;
            continue;
        }
        // U+0080..U+009F (C2 80..C2 9F) are control characters too: a terminal may act on them.
        const bool c1Control = len == 2 && c == 0xC2 && static_cast<unsigned char>(b[i + 1]) <= 0x9F;
        // A sequence is handled as a whole, either copied or escaped in all its bytes. U+0085,
        // stored as C2 85, prints as \xC2\x85; writing out just one of the two bytes raw would
        // leave invalid UTF-8 in the line.
        for (int k = 0; k < len; ++k) {
            if (c1Control)
                AppendHex(out, static_cast<unsigned char>(b[i + k]));
            else
                out += b[i + k];
        }
        // Steps over the continuation bytes too; on their own they would be taken for stray bytes
        // and escaped.
        i += len;
    }
    // By now out holds nothing but ASCII and complete valid sequences, so this conversion, and the
    // toUtf8 in Out() later, lose nothing.
    return QString::fromUtf8(out);
}

// The bytes go out unescaped. A Unix file name cannot contain a NUL, so the NUL alone marks the
// end of a field, and a line feed inside a name does no harm. An empty field still writes its NUL,
// which keeps the number of fields in a record constant.
void OutFields(const QStringList& fields) {
    for (const QString& f : fields) {
        const QByteArray b = PathCodec::Encode(f);
        std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
        std::fputc('\0', stdout);
    }
}

namespace {

// What `orvane-tool --help` and `orvane-tool COMMAND --help` print. The manual page orvane-tool(1)
// gives the same facts in the same order; a test holds the two together.
struct CommandHelp {
    // Must be spelled exactly as in the command's CommandRegistrar, since FindHelp compares the
    // whole name. With a different spelling the command falls back to its short registered usage
    // and this page cannot be reached.
    const char* name;
    const char* summary; // one line for the overview
    const char* text;    // "usage: ..." and the rest, as printed by COMMAND --help
};

// The order of the entries does not affect the overview, which follows the registry. The raw
// strings use the delimiter ~ because the texts themselves contain a closing parenthesis followed
// by a quote, which would end a plain raw string early. Backslashes in them are printed as typed,
// and lines break where the source breaks. A registered command without an entry, such as storm,
// still works and shows its registered usage.
const CommandHelp kHelp[] = {
    {"collection", "read or write the file collection's file (fileclt.qc)",
     R"~(usage: orvane-tool collection [--null] FILE
       orvane-tool collection --write FILE [--paths-from LIST] [--] [PATHS...]
Reads the file collection's file FILE ("fileclt.qc") as the window does, and
checks that every item still exists, as "유효성 검사" does. With --write, the
PATHS (and those of LIST) become the collection saved to FILE, which is then
read back and checked.

Options:
  --write FILE       save the paths as the collection in FILE
  --paths-from LIST  also take the paths from LIST, one a line
  --null             print each item as two NUL-terminated fields (its state,
                     then its path); the summary goes to standard error
  --                 the remaining arguments are paths, even when they start
                     with "--"

Output:
  without --write, one line per item, STATE<TAB>PATH, STATE being exists or
  missing; then the summary ("총 N개를 수집되었습니다. (존재하지 않음: M)").

Exit status:
  0  the file was read (and written) and every item exists
  1  the file could not be read or written, read back differently, or an item
     does not exist ("수집된 파일들 중에 N개 파일이 존재하지 않습니다." on
     standard error)
  2  usage error)~"},
    {"compare", "compare two folders file by file",
     R"~(usage: orvane-tool compare [--recursive] [--null] LEFT RIGHT
Compares the files of the folders LEFT and RIGHT as the folder comparison of the
window does: files pair by name, then size, modification time and contents
decide the state of each file.

Options:
  --recursive  compare the subfolders too
  --null       print each record as three NUL-terminated fields (side, state,
               path as its bytes); the closing message goes to standard error

Output:
  one line per file, all of LEFT first, then all of RIGHT: "L STATE PATH" or
  "R STATE PATH" (PATH is LEFT or RIGHT joined with the file's name), where
  STATE is
    1  the same on both sides
    2  the same time, but a different size or contents (or unreadable)
    3  only on this side
    4  newer here (only on the right)
    5  newer here (only on the left)
    6  older than the other side's file
  and, when nothing differs, the line "원본과 대상이 동일합니다."

Exit status:
  0  the folders were compared (whether or not anything differs)
  1  a folder is missing, is not a folder or cannot be read
  2  usage error)~"},
    {"copy", "copy files and folders into a folder",
     R"~(usage: orvane-tool copy [--on-conflict skip|replace|rename] [--null] [--] SOURCES... DEST
Copies SOURCES into the folder DEST with the file-operation engine of the
window, the answer to every question given by the options. While it works and
standard error is a terminal, progress is shown there.

Options:
  --on-conflict skip     keep an existing item of the same name (the default);
                         folders are merged, so the files missing in DEST are
                         still added
  --on-conflict replace  replace existing files of the same name
  --on-conflict rename   give a listed item that meets an existing name a free
                         one: "NAME (2).EXT", "NAME (3).EXT", ...
  --null                 print each record as four NUL-terminated fields
  --                     the remaining arguments are names, even when they
                         start with "--"

Output:
  one line per item: OUTCOME<TAB>SOURCE<TAB>TARGET, TARGET being the name used,
  or the reason in place of TARGET for an item that failed or was skipped;
  "<TAB>(incomplete)" ends the line of an item left partly done. OUTCOME is one
  of created, replaced, merged, skipped, failed; entries inside a merged folder
  are indented by two spaces a level. With --null: OUTCOME, SOURCE, TARGET or
  reason, and "incomplete" or an empty field.

Exit status:
  0  every item was done
  1  an item failed or was skipped, or the operation was cancelled (counts on
     standard error)
  2  usage error)~"},
    {"delete", "delete files and folders for good",
     R"~(usage: orvane-tool delete [--null] [--] SOURCES...
Deletes SOURCES for good (not to the trash), folders with all they hold. An item
that does not exist is reported as failed.

Options:
  --null  print each record as four NUL-terminated fields
  --      the remaining arguments are names, even when they start with "--"

Output:
  one line per item: OUTCOME<TAB>SOURCE, and <TAB>REASON for an item that
  failed or was skipped; OUTCOME is deleted, skipped or failed. With --null:
  OUTCOME, SOURCE, the reason or an empty field, and "incomplete" or an empty
  field.

Exit status:
  0  every item was deleted
  1  an item failed or was skipped (counts on standard error)
  2  usage error)~"},
    {"list", "list a folder as the file list shows it",
     R"~(usage: orvane-tool list [--sort name|size|date|type] [--desc] [--timing] [--null] FOLDER
Lists FOLDER through the file list of the window and prints each row as the
detail view shows it, with the user's options when there are any (the tool
never writes settings).

Options:
  --sort name|size|date|type  the column to sort by (default: name)
  --desc                      sort in descending order
  --timing                    print the listing and sorting times in seconds on
                              standard error ("list S", "sort S")
  --null                      print each row as four NUL-terminated fields

Output:
  one line per row: NAME<TAB>SIZE<TAB>TYPE<TAB>DATE, the size, type and date
  texts as the detail view shows them.

Exit status:
  0  the folder was listed
  1  FOLDER is missing, is not a folder, may not be read or cannot be shown
  2  usage error)~"},
    {"md5", "write an MD5 checksum file",
     R"~(usage: orvane-tool md5 [--per-file] [--output FILE] [--force] [--null] [--] FILES...
Writes an MD5 checksum file listing FILES, as the checksum creation of the
window does. Without --output the file is named after the one file given
("NAME.md5") or, for several, after their folder ("FOLDER/FOLDER.md5").

Options:
  --per-file     write one checksum file beside each file, named after it
  --output FILE  the checksum file to write
  --force        replace an existing checksum file (without it nothing is
                 written when one exists)
  --null         print the checksum files written as NUL-terminated fields; the
                 status text goes to standard error
  --             the remaining arguments are names, even when they start with
                 "--"

Output:
  the checksum files written, one a line, then the status text ("모두 완료
  되었습니다.", with the count of failures when there are any). A checksum file
  among FILES is left out of itself.

Exit status:
  0  every file was listed
  1  a file could not be read or named, a checksum file exists (without
     --force), could not be written, or none was written at all
  2  usage error)~"},
    {"move", "move files and folders into a folder",
     R"~(usage: orvane-tool move [--on-conflict skip|replace|rename] [--null] [--] SOURCES... DEST
Moves SOURCES into the folder DEST with the file-operation engine of the
window, the answer to every question given by the options. While it works and
standard error is a terminal, progress is shown there.

Options:
  --on-conflict skip     keep an existing item of the same name (the default);
                         folders are merged, so the files missing in DEST are
                         still added
  --on-conflict replace  replace existing files of the same name
  --on-conflict rename   give a listed item that meets an existing name a free
                         one: "NAME (2).EXT", "NAME (3).EXT", ...
  --null                 print each record as four NUL-terminated fields
  --                     the remaining arguments are names, even when they
                         start with "--"

Output:
  one line per item: OUTCOME<TAB>SOURCE<TAB>TARGET, TARGET being the name used,
  or the reason in place of TARGET for an item that failed or was skipped;
  "<TAB>(incomplete)" ends the line of an item left partly done. OUTCOME is one
  of created, replaced, merged, skipped, failed; entries inside a merged folder
  are indented by two spaces a level. With --null: OUTCOME, SOURCE, TARGET or
  reason, and "incomplete" or an empty field.

Exit status:
  0  every item was done
  1  an item failed or was skipped, or the operation was cancelled (counts on
     standard error)
  2  usage error)~"},
    {"rename", "rename files by a name format or a batch format",
     R"~(usage: orvane-tool rename (--format F [--start N] [--step N] [--whole-name] | --batch B) [--apply [--backup TEXT]] [--null] [--] FILES...
Shows the new names that the rules of the batch rename dialog give FILES, and
with --apply renames them.

Options:
  --format F    the name format: text with codes, among them /n (the name
                without its extension), /e (the extension with its dot), /*
                (the whole name), /1 (the counter), /01 ... /09 (the counter
                with at least that many digits), /N(a-b) (characters a to b of
                the name), /D, /y, /m, /d (today), /T, /h, /i, /s (the time now)
  --start N     the counter's first value (default 1)
  --step N      added to the counter for each file (default 1; 0 counts as 1)
  --whole-name  the format makes the whole name; without it the extension is
                kept ("/e" is added to the format)
  --batch B     replay a batch format, tags such as <n> <e> <r> <o>,
                <1:START:STEP:FORMAT>, <2:REPEAT:IGNORECASE:FIND:REPLACE>,
                <3:WHERE:POSITION:TEXT>, <4:WHERE:POSITION:LENGTH>,
                <5:TARGET:CASE>
  --apply       rename the files; an existing name is never replaced. Files of
                the list may swap their names or pass them round in a cycle; a
                file in the way that is not in the list makes that rename fail
  --backup TEXT with --apply: a file in the way that is not in the list is
                kept as TEXT followed by its name (the text repeated until the
                name is free), as the dialog's "중복시 원본 보관" does
  --null        print each pair as two NUL-terminated fields
  --            the remaining arguments are names, even when they start with
                "--"

Output:
  one line per file: "OLD -> NEW", both full paths.

Exit status:
  0  every new name is valid and, with --apply, every file was renamed
  1  a new name is empty, invalid or the same as another's (nothing is
     renamed), the batch format does not parse, or a rename failed
  2  usage error)~"},
    {"search", "find files and folders by name and contained text",
     R"~(usage: orvane-tool search [--text TEXT] [--exact] [--case] [--kind 0|1|2] [--no-subfolders] [--results] [--null] [--] PATTERNS FOLDER...
Searches the FOLDERs as the search pane of the window does. PATTERNS is a list
separated by ";" with the wildcards "*" and "?"; a piece without a wildcard
finds the names that contain it, and a piece in double quotes is taken as
written.

Options:
  --text TEXT       find only files that contain TEXT (UTF-8 or CP949; ASCII
                    letters match in either case)
  --exact           a piece without a wildcard matches whole names only
  --case            names match with their case
  --kind 0|1|2      0 folders and files (the default), 1 folders only, 2 files
                    only
  --no-subfolders   search the FOLDERs themselves, not their subfolders
  --results         take the hits as the window does, through the search
                    pane's worker into the rows of the results list, and
                    print the rows from there
  --null            print each path as a NUL-terminated field
  --                the remaining arguments are PATTERNS and FOLDERs, even when
                    they start with "--"

Output:
  one path found a line; the count and the time taken on standard error
  ("총 N개 검색되었습니다. T초 걸렸습니다.").

Exit status:
  0  the search ran (whether or not anything was found)
  1  a FOLDER is missing, is not a folder or may not be read (the others are
     still searched)
  2  usage error)~"},
    {"sfv", "write an SFV (CRC-32) checksum file",
     R"~(usage: orvane-tool sfv [--per-file] [--output FILE] [--force] [--null] [--] FILES...
Writes an SFV (CRC-32) checksum file listing FILES, as the checksum creation of
the window does. Without --output the file is named after the one file given
("NAME.sfv") or, for several, after their folder ("FOLDER/FOLDER.sfv").

Options:
  --per-file     write one checksum file beside each file, named after it
  --output FILE  the checksum file to write
  --force        replace an existing checksum file (without it nothing is
                 written when one exists)
  --null         print the checksum files written as NUL-terminated fields; the
                 status text goes to standard error
  --             the remaining arguments are names, even when they start with
                 "--"

Output:
  the checksum files written, one a line, then the status text ("모두 완료
  되었습니다.", with the count of failures when there are any). A checksum file
  among FILES is left out of itself.

Exit status:
  0  every file was listed
  1  a file could not be read or named, a checksum file exists (without
     --force), could not be written, or none was written at all
  2  usage error)~"},
    {"trash", "move files and folders to the trash",
     R"~(usage: orvane-tool trash [--null] [--] SOURCES...
Moves SOURCES to the trash of their volume. An item whose volume has no trash
is skipped, never deleted for good; an item that does not exist is reported as
failed.

Options:
  --null  print each record as four NUL-terminated fields
  --      the remaining arguments are names, even when they start with "--"

Output:
  one line per item: OUTCOME<TAB>SOURCE<TAB>WHERE, WHERE being the item's place
  in the trash, or the reason in place of WHERE for an item that failed or was
  skipped; OUTCOME is trashed, skipped or failed. With --null: OUTCOME, SOURCE,
  WHERE or the reason, and "incomplete" or an empty field.

Exit status:
  0  every item went to the trash
  1  an item failed or was skipped (counts on standard error)
  2  usage error)~"},
    {"verify", "verify SFV or MD5 checksum lists",
     R"~(usage: orvane-tool verify [--base FOLDER] [--null] [--] LIST...
Verifies the files named in the SFV or MD5 checksum lists, as the checksum
verification of the window does. A list that cannot be read, or is no checksum
list, is named on standard error.

Options:
  --base FOLDER  the folder the names in the lists are taken from (default:
                 the current folder)
  --null         print each entry as two NUL-terminated fields (the name's
                 bytes as written in the list, then the result); the other
                 texts go to standard error
  --             the remaining arguments are lists, even when they start with
                 "--"

Output:
  the count of lists ("총 N개 검사할 파일이 있습니다."), then one line per
  entry, "NAME: RESULT" with RESULT one of "성공" (it matches), "오류" (it does
  not) and "파일 읽기 실패" (it could not be read), then the summary ("모두
  완료되었습니다. (총: ...)").

Exit status:
  0  every list was read and every entry matched
  1  an entry did not match or could not be read, a list could not be read,
     or there was nothing to verify
  2  usage error)~"},
    {"export", "write the names of items into a text file, as the list export does",
     R"~(usage: orvane-tool export [--in FOLDER] [--details] [--separator TEXT] [--folders]
                          [--paths] [--no-extension] [--one-line] [--force]
                          --output FILE [ITEMS...]
Writes the names of ITEMS (and of the items of FOLDER, by name) into FILE as the
list export of the window does: UTF-8, one item a line ended by CR LF. An
existing FILE is replaced only with --force.

Options:
  --in FOLDER       the items of FOLDER, as the list hands them over
  --details         add the size, type and date texts in columns
  --separator TEXT  separate the details by TEXT instead (\t a tab, \n a line
                    feed, \r a carriage return; other backslashes are dropped)
  --folders         folders too (by default files only)
  --paths           full paths instead of names
  --no-extension    names without their extension
  --one-line        all on one line, a blank after each item
  --force           replace an existing FILE

Exit status:
  0  the file was written
  1  it could not be written (the reason is on standard error)
  2  usage error)~"},
    {"join", "join text files into one, as the text joiner does",
     R"~(usage: orvane-tool join [--unicode] [--force] --output FILE SOURCES...
Joins the text files SOURCES, in order, into FILE as the text joiner of the
window does: as 8-bit text, or with --unicode as UTF-16 with a byte-order mark,
line ends written CR LF. A source that cannot be read is skipped and counted as
failed; FILE may not be one of the sources. An existing FILE is replaced only
with --force.

Options:
  --unicode  write UTF-16 (UNICODE) instead of 8-bit text (ANSI)
  --force    replace an existing FILE

Output:
  the summary ("모두 완료되었습니다. (성공: N, 실패: N)")

Exit status:
  0  every source was joined
  1  a source failed, or FILE could not be written
  2  usage error)~"},
    {"whouses", "list the processes that hold a file open",
     R"~(usage: orvane-tool whouses FILE
Lists the processes that hold FILE open, as the open-handle finder of the window
does: one line per open descriptor, and one for a process that only maps the
file, "PID<TAB>PROGRAM". Processes that cannot be looked at (other users') are
counted on standard error.

Exit status:
  0  a process holds FILE
  1  none does, or FILE does not exist
  2  usage error)~"},
};

// %1 is where PrintOverview puts the command lines. Each of those ends with a line feed of its
// own, which makes the blank line after the list. QString::arg treats a percent sign followed by a
// digit as a place marker, so no other one may be added to this text.
const char kOverview[] = R"~(usage: orvane-tool COMMAND [OPTIONS] [ARGUMENTS...]
       orvane-tool COMMAND --help
       orvane-tool --help | --version
Runs the engines of the file manager Orvane without a window, on real files.

Commands:
%1
Names in the output are printed escaped, so that each record stays on one line:
valid UTF-8 as it is, a backslash as \\, a line feed, tab and carriage return
as \n, \t and \r, and every other control character and every byte that is not
UTF-8 as \xHH. With --null, names are printed as their bytes, each field ended
by a NUL byte. Arguments are taken as the bytes given, so any name can be
passed.

Exit status:
  0  everything was done
  1  something failed or was skipped (the reasons are on standard error)
  2  usage error (an unknown command or option, or a missing argument)

"orvane-tool COMMAND --help" describes one command; the manual is orvane-tool(1).)~";

// Returns a pointer into the static table, or null for a command that has no page; both callers
// then use the usage text from the registry. The table is short, so a linear search is enough.
const CommandHelp* FindHelp(const std::string& name) {
    for (const CommandHelp& h : kHelp)
        if (name == h.name)
            return &h;
    return nullptr;
}

// Help goes to standard output when asked for, to standard error after a usage error.
void Print(const QString& text, bool toStdout) {
    toStdout ? Out(text) : Err(text);
}

// Walks the registry, not kHelp, so the overview lists the commands that are really linked into
// the tool and an entry of kHelp without a registered command stays hidden.
void PrintOverview(bool toStdout) {
    QString commands;
    for (const auto& [name, entry] : Registry()) {
        const CommandHelp* h = FindHelp(name);
        // leftJustified pads but does not cut: "list" gets four blanks to fill 8 columns, while
        // "collection", with 10 letters, stays whole and moves its summary two columns to the
        // right. Both texts are given to a single arg call, so a percent marker inside one of them
        // is not replaced by the other.
        commands += QStringLiteral("  %1 %2\n")
                        .arg(QString::fromStdString(name).leftJustified(8),
                             h ? QString::fromUtf8(h->summary) : QString::fromUtf8(entry.usage));
    }
    Print(QString::fromUtf8(kOverview).arg(commands), toStdout);
}

// The name has to be registered already: at() throws std::out_of_range for an unknown one when
// there is no help page. main calls this only after its own lookup has succeeded.
void PrintCommandHelp(const std::string& name) {
    if (const CommandHelp* h = FindHelp(name))
        Out(QString::fromUtf8(h->text));
    else
        Out(QStringLiteral("usage: orvane-tool %1 %2")
                .arg(QString::fromStdString(name), QString::fromUtf8(Registry().at(name).usage)));
}

// True when the command's own arguments ask for its help: "--help" before any "--".
bool AsksForHelp(const QStringList& args) {
    // Looks through all arguments, not just the first, so "copy a b --help" shows the help and
    // copies nothing. The scan stops at "--", after which "--help" is an ordinary name: "delete --
    // --help" deletes a file called --help.
    for (const QString& a : args) {
        if (a == QLatin1String("--"))
            return false;
        if (a == QLatin1String("--help"))
            return true;
    }
    return false;
}

} // namespace

} // namespace orvanetool

// Settles the tool's own requests first (overview, version, help), then finds the command in the
// registry and returns its exit code. The registrars have filled the registry by the time this
// starts.
int main(int argc, char** argv) {
    using namespace orvanetool;
    // Has to exist before arguments() is read and before a command runs an event loop, as storm
    // does. It lives until main returns, so it outlasts the command.
    QCoreApplication app(argc, argv);
    // Qt derives the places for settings and data from this name, so it is set before any command
    // can ask for them. It is the file manager's name, not the tool's.
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    // Drops the program name. This decoding only has to be good enough to find command and option
    // words; commands that take file names get them without loss through NativeArguments().
    QStringList args = QCoreApplication::arguments().mid(1);
    // A call without a command is a usage error, so the overview goes to standard error with code
    // 2. The same text asked for by --help goes to standard output with code 0 and can be piped.
    if (args.isEmpty()) {
        PrintOverview(false);
        return 2;
    }
    const QString first = args.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        PrintOverview(true);
        return 0;
    }
    if (first == QLatin1String("--version")) {
        // The two literals are joined at compile time, so ORVANE_FILE_VERSION must expand to a
        // string literal; a number or a variable would not compile.
        Out(QStringLiteral("orvane-tool " ORVANE_FILE_VERSION));
        return 0;
    }
    // "orvane-tool help [COMMAND]" is the same as "--help" and "COMMAND --help".
    if (first == QLatin1String("help") && args.size() <= 2) {
        // "help" alone is the overview. With more than one further argument the test above fails,
        // and "help" is looked up like any command name.
        if (args.size() == 1) {
            PrintOverview(true);
            return 0;
        }
        // Rewrites the arguments and lets the normal path below do the rest: "help copy" becomes
        // "copy --help". An unknown name after "help" thus gets the same message and exit code as
        // it would without it.
        args.removeFirst();
        args.append(QStringLiteral("--help"));
    }
    // takeFirst also removes the name from args, which leaves just what a Runner expects: the
    // arguments without the subcommand's name.
    const std::string name = args.takeFirst().toStdString();
    const auto it = Registry().find(name);
    // Unknown options in first place, such as "--foo", end here as well. The name goes through
    // Shown() because it comes from the command line and may hold control characters.
    if (it == Registry().end()) {
        Err(QStringLiteral("orvane-tool: 알 수 없는 명령입니다: %1 (--help 참고)")
                .arg(Shown(QString::fromStdString(name))));
        return 2;
    }
    // Checked here once for all commands, so a runner is not started when "--help" stands before
    // any "--", and no runner needs to handle it.
    if (AsksForHelp(args)) {
        PrintCommandHelp(name);
        return 0;
    }
    // setvbuf has to come before the first output on a stream. The paths above that print to
    // stdout return before this point, so the rule holds. With 64 KiB (1 << 16 is 65536) of full
    // buffering, a long listing is written in large blocks instead of line by line, on a terminal
    // too.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    const int rc = it->second.run(args);
    // Sends out what is still in the buffer while app and the static objects exist, before the
    // teardown that follows the return. Without it the last block would wait for the C library's
    // own flush at exit.
    std::fflush(stdout);
    return rc;
}
