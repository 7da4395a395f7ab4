#pragma once

#include "CFileOpThread.h"

#include <QString>
#include <QStringList>

class QMimeData;

// The file commands shared by the file list and the folder tree:
// names and paths as text, the file clipboard (cut, copy, paste), shortcuts, duplicate, delete,
// move or copy to a folder, and the drop effect rule. Each command builds an engine request and
// hands it to a CFileOpThread, so it returns at once; the caller's notify object (guarded) receives
// the outcome. UI thread.
namespace filecmd {

// Drop and paste effects, with the values the program has always used (they travel in the
// program's own drag-and-drop format).
enum class Effect : int {
    None = 0,
    Copy = 1,
    Move = 2,
    Link = 4,
    CopyFromTree = 5, // "copy" as the folder tree offers it
};

// ---- names and paths as text ---------------------------------------------------------------

// The separator from the option "Div Clipboard Text", unescaped as the list export's
// (fmt::UnescapeSeparator); at most 31 characters are kept.
QString ClipboardSeparator(const QString& option);
// The separator the options say now.
QString CurrentSeparator();
// A path for pasting into program source: every backslash doubled (only names hold them here).
QString DeveloperPath(const QString& path);
// Puts plain text on the clipboard.
void PutText(const QString& text);

// ---- names ---------------------------------------------------------------------------------

// Why a name typed for an item cannot be used, in the program's words; "" when it can. Refused:
// the empty name, ".", "..", and names holding "/" or NUL (they would put the item elsewhere).
QString RefusedNameReason(const QString& name);
// The message for a rename that failed with an errno (EEXIST: the name is taken).
QString RenameErrorText(int err);
// Renames the item at path to newName in the same folder, never replacing an existing item (no
// test-then-rename race: the kernel refuses a taken name), records the rename for undo and
// announces the folder to the change hub. Returns 0, EINVAL for a refused name, or the errno of
// the rename; why receives the message of a failure.
int RenameInPlace(const QString& path, const QString& newName, QString* why = nullptr);

// ---- mail ----------------------------------------------------------------------------------

// A new mail with files attached, through xdg-email (an argument list, no shell). Says so through
// the prompt when there is no file, when xdg-email is missing, or when it reports a failure.
// Returns false when nothing was started. Its end is awaited as long as parent lives.
bool SendMail(const QStringList& files, QObject* parent);

// ---- the file clipboard --------------------------------------------------------------------

// What a clipboard (or a drop) offers: full paths and the effect the source meant (Effect::Copy when
// it did not say, Effect::None when nothing usable is offered).
struct FileData {
    QStringList paths;
    Effect effect = Effect::None;
    bool IsEmpty() const { return paths.isEmpty(); }
};

// Mime data for paths: text/uri-list (percent-encoded bytes), x-special/gnome-copied-files,
// application/x-kde-cutselection ("1" for a cut) and text/plain. The effect is Effect::Copy,
// Effect::Move (cut), Effect::CopyFromTree or Effect::Link. The caller owns the result.
QMimeData* MakeMimeData(const QStringList& paths, Effect effect);
// Reads paths and effect from mime data made by us or by another file manager. Only local files
// count; anything else is left out.
FileData ReadMimeData(const QMimeData* data);

// Puts paths on the clipboard for copy (Effect::Copy/Effect::CopyFromTree) or cut (Effect::Move).
void SetClipboardFiles(const QStringList& paths, Effect effect);
FileData ClipboardFiles();
// True when the clipboard offers files that a paste could use.
bool CanPaste();

// ---- operations ----------------------------------------------------------------------------

enum class PasteMode {
    Normal, // copy or move as the data says
    AsCopy, // always copy, numbered names on a clash ("사본 붙여넣기")
    Link,   // shortcuts ("바로 가기 붙여넣기")
};

// What a command started; ok is false when nothing was started.
struct Started {
    bool ok = false;
    CFileOpThread* op = nullptr; // the running engine operation, when one was started
    QStringList created;         // shortcuts made at once (paste shortcut)
};

// Pastes the clipboard into targetFolder. A move that came from a cut empties the clipboard.
Started Paste(const QString& targetFolder, PasteMode mode, QObject* notify = nullptr,
              CFileOpThread::DoneCallback done = {});
// Carries data into targetFolder with the effect given (a drop, or a paste after its rules):
// Effect::Link makes shortcuts, Effect::Move moves, anything else copies. Copying items into the
// folder they come from (or forceRename) makes numbered copies instead of asking.
Started Transfer(const QStringList& sources, const QString& targetFolder, Effect effect, bool forceRename,
                 QObject* notify = nullptr, CFileOpThread::DoneCallback done = {});

// Shortcuts (symlinks) to items in folder, named "NAME의 바로 가기", then "NAME의 바로 가기 (2)"
// ... "(999)"; the first free name is taken exclusively. Returns the links made.
QStringList MakeShortcuts(const QStringList& items, const QString& folder);

// Numbered copies of paths in their own folder.
Started Duplicate(const QStringList& paths, QObject* notify = nullptr, CFileOpThread::DoneCallback done = {});
// Deletes paths: to the trash, or for good when forGood (Shift held).
Started Delete(const QStringList& paths, bool forGood, QObject* notify = nullptr,
               CFileOpThread::DoneCallback done = {});
// Moves or copies paths into folder (the "폴더에 이동/복사" commands).
Started MoveOrCopyTo(const QStringList& paths, const QString& folder, bool copy, QObject* notify = nullptr,
                     CFileOpThread::DoneCallback done = {});

// The effect of a drop from the keys held and the option "Drag Default Operation": Alt links, Ctrl
// copies, Shift moves; otherwise 2 copies, 3 links, 0 moves within one volume and copies across
// volumes (sameVolume), anything else moves.
Effect DropEffectFor(bool alt, bool ctrl, bool shift, int defaultOperation, bool sameVolume);
// The same for sources dropped onto targetFolder with keys held, under the options in force.
Effect DropEffectFor(const QStringList& sources, const QString& targetFolder, Qt::KeyboardModifiers keys);
// Effects and the drag-and-drop actions of the windows (copy, move, link; IgnoreAction for none).
Qt::DropAction DropActionOf(Effect effect);
Effect EffectOf(Qt::DropAction action);

} // namespace filecmd
