#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

// The format-code language of the rename tool ("/n_/03/e" and friends) and the texts shared by
// the rename rules. Pure functions: the clock, the locale and the reading of file times come in as
// arguments, so that previews and tests are reproducible. Safe on any thread.

// The longest name Linux accepts, in bytes of its UTF-8 (PathCodec) form.
constexpr int kMaxRenameNameBytes = 255;

// Error texts that take the place of a new name. Their common prefix marks a row as failed.
QString RenameLengthErrorText();      // "<error> - 길이 초과 (255바이트)."
QString RenameInvalidCharErrorText(); // "<error> - 잘못된 문자(\ / : * ?  < > |)"
QString RenameFormatMismatchText();   // "<error> - 포멧이 맞지 않음"
bool IsRenameErrorText(const QString& name);
// Messages of the rename dialog.
QString RenameBatchSyntaxMessage(); // a batch format that does not parse
QString RenameInvalidTextMessage(); // a find, replace or insert text with a forbidden character

// True when the text holds one of \ / : * ? " < > |, the characters a rule text or a format may
// not bring into a name.
bool HasForbiddenNameChar(QStringView text);
// A rule text as the replace and insert pages accept it: none of the characters above, and not
// empty unless mayBeEmpty (the replacement may be empty).
bool IsValidRuleText(const QString& text, bool mayBeEmpty);

// Characters of a name as the rules count them, for positions and lengths: one code point each,
// as the list draws them (a combining mark or a Hangul jamo counts on its own, so that inserting
// n characters and deleting the same n always gives the name back), never half a surrogate pair,
// and each escaped raw byte of a name that is not UTF-8 (PathCodec's U+DC80+byte) on its own.
// Returns the UTF-16 offset where each character starts; their count is the name's length in
// characters.
std::vector<qsizetype> RenameCharStarts(QStringView name);
// The UTF-16 offset of character index (clamped to 0..count: the end for anything beyond).
qsizetype RenameCharOffset(const std::vector<qsizetype>& starts, qsizetype size, qsizetype index);

// The name as it will read back from the disk once written: escaped raw bytes that a rule has
// brought together into valid UTF-8 become the character they spell, and a lone surrogate that
// stands for no byte becomes U+FFFD, exactly as PathCodec writes them. So the name a rule shows is
// the name that is applied.
QString RenameNameAsWritten(const QString& name);

// Checks a finished new name the way Linux will: longer than 255 bytes gives the length error;
// "/" or NUL inside, or exactly "." or "..", gives the invalid-character error. Returns the name as
// written (RenameNameAsWritten) when it is fine (an empty name is left to the dialog's own
// check). Error texts pass unchanged.
QString CheckRenameName(const QString& name);

// Creation and last-write time of a file, in local time.
struct RenameFileTimes {
    QDateTime created;
    QDateTime modified;
};
using RenameTimesReader = std::function<RenameFileTimes(const QString& fullPath)>;

// Reads the times with statx (symlinks followed; a dangling one gives its own times). Where the
// file system keeps no birth time the last-write time stands in for it; a file that cannot be read
// gives the zero time (the epoch) for both.
RenameFileTimes ReadRenameFileTimes(const QString& fullPath);

// What the format codes need besides the name: the locale for the morning/afternoon marker and the
// reader of file times.
struct RenameFormatEnv {
    QLocale locale = QLocale::system();
    RenameTimesReader readTimes = &ReadRenameFileTimes;
};

struct RenameExpansion {
    QString text; // the new name, or an error text
    bool ok = true;
};

// Expands one format for one name. counter is the row's counter, now the time taken once for the
// whole rule, fullPath the row's path before renaming (empty when unknown: then /N(a-b) and the
// file-time codes are format mismatches). The file times are read at most once, on first use.
RenameExpansion ExpandRenameFormat(const QString& name, const QString& format, qint64 counter,
                                   const QDateTime& now, const QString& fullPath,
                                   const RenameFormatEnv& env = RenameFormatEnv());
