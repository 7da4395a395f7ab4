#pragma once

#include "RenameBatch.h"
#include "RenameFormat.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

// One row of the rename tool: the name before renaming, the name it will get, and the item's
// full path before renaming (used by the file-time codes and /N(a-b)).
struct RenameRow {
    QString oldName;
    QString newName;
    QString fullPath;
    bool folder = false; // a folder among files: its name never has an extension held back
};

// The rename rules over a table of rows: each Apply* call rewrites the new name of every row, in
// row order; ApplyBatchFormat replays a recorded batch format. The engine owns its rows; the
// rename dialog owns the engine and uses it on the UI thread (applying a rule to 10,000 rows takes
// milliseconds). The clock, the locale and the file-time reader are injectable.
//
// Rules that work on the current new names (fromResult) leave a row that holds an error text as it
// is: an error is not a name to build on. Every name a rule produces is checked as Linux will
// check it (CheckRenameName): too long in bytes, "/" inside, "." or "..".
class CRenameEngine {
public:
    CRenameEngine();

    // Adds a row for an item (old and new name both its last path component).
    void AddRow(const QString& fullPath, bool folder = false);
    std::vector<RenameRow>& Rows() { return m_rows; }
    const std::vector<RenameRow>& Rows() const { return m_rows; }
    QStringList NewNames() const;

    // The folder shown as the rows' folder; it builds the full path of a row that has none.
    void SetFolderPath(const QString& folder) { m_folderPath = folder; }
    // The rows are folders: keepExtension is then ignored by the replace, insert and delete rules.
    void SetFoldersOnly(bool on) { m_foldersOnly = on; }
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void SetFormatEnv(RenameFormatEnv env) { m_env = std::move(env); }

    void ApplyFormatRule(int start, int increment, const QString& format, bool keepExtension,
                         bool fromResult);
    void ApplyReplaceRule(int repeat, bool ignoreCase, const QString& find, const QString& replaceWith,
                          bool keepExtension, bool fromResult);
    void ApplyInsertRule(int where, int position, const QString& text, bool keepExtension, bool fromResult);
    void ApplyDeleteRule(int where, int position, int length, bool keepExtension, bool fromResult);
    void ApplyCaseRule(int target, int caseKind, bool fromResult);
    void ApplyRule(const RenameRule& rule, bool keepExtension, bool fromResult);

    // Replays a batch format starting with both modes off. On a syntax error nothing changes and
    // false is returned; the caller shows RenameBatchSyntaxMessage().
    bool ApplyBatchFormat(const QString& text);

private:
    QString RowPath(const RenameRow& row) const;

    std::vector<RenameRow> m_rows;
    QString m_folderPath;
    bool m_foldersOnly = false;
    std::function<QDateTime()> m_clock;
    RenameFormatEnv m_env;
};
