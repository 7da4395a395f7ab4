#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <variant>
#include <vector>

// The five rename rules as records (also the fields of their batch-format tags, in tag order) and
// the batch format itself: the text of tags the rename dialog records as rules are applied and can
// replay as a whole, e.g. "<n><r><1:1:1:/n_/03>".

struct FormatRule { // kind 1, "<1:start:increment:format>"
    int start = 1;
    int increment = 1;
    QString format;
};
struct ReplaceRule { // kind 2, "<2:repeat:ignoreCase:find:replaceWith>"; repeat <= 0 means up to 260
    int repeat = 0;
    int ignoreCase = 0;
    QString find;
    QString replaceWith;
};
struct InsertRule { // kind 3, "<3:where:position:text>"; where 0 start, 1 end, 2 from start, 3 from end
    int where = 0;
    int position = 0;
    QString text;
};
struct DeleteRule { // kind 4, "<4:where:position:length>"
    int where = 0;
    int position = 0;
    int length = 0;
};
struct CaseRule { // kind 5, "<5:target:caseKind>"; target 0 name, 1 extension, 2 whole name
    int target = 0;
    int caseKind = 0; // 0 lower, 1 upper, 2 first letter upper, 3 first letter of each word upper
};
// "<n>"/"<e>" switch the keep-extension mode on/off, "<r>"/"<o>" the work-on-results mode.
struct ModeSwitch {
    enum Mode { KeepExtension, FromResult };
    Mode mode = KeepExtension;
    bool on = true;
};

using RenameRule = std::variant<FormatRule, ReplaceRule, InsertRule, DeleteRule, CaseRule>;
using RenameBatchItem = std::variant<ModeSwitch, FormatRule, ReplaceRule, InsertRule, DeleteRule, CaseRule>;

// The tag recorded for a rule or a mode switch.
QString RenameTag(const RenameBatchItem& item);
QString RenameTag(const RenameRule& rule);

// Parses a batch format. Blanks between tags are ignored, mode letters may be upper case, numbers
// are read like atoi. A character that opens no tag, an unknown tag, a wrong number of fields or a
// tag that runs past the end gives nullopt.
std::optional<std::vector<RenameBatchItem>> ParseRenameBatch(QStringView text);
