#pragma once

#include "fileops/CFileOpThread.h"
#include "fileops/FileCommands.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class CExplorerCtrl;

// The commands of one file list on its rows, each a Can… (may it run now; the menus and keys ask
// it) and the command itself: new items, names and paths as text, the file clipboard,
// duplicate, delete, restore, shortcuts, renaming in place, the selection commands, mail, drops
// and select-after-operation. Copy, move and delete run on the file-operation engine and return
// at once. Owned by the list's CExplorerCtrl. UI thread.
class CListCommands : public QObject {
    Q_OBJECT
public:
    explicit CListCommands(CExplorerCtrl& list);

    // New folder / new text file in the folder shown (ordinary file-system folders only): a
    // unique name ("새 폴더", "새 텍스트 문서.txt"), or the name asked for when "New Item Dlg" is
    // on. The new row is selected; then its name editing starts (editRequested), or a text file
    // is opened with "Make Text And Edit". Returns the path made, "" when nothing was made.
    bool CanNewItem() const;
    QString NewFolder();
    QString NewTextFile();
    // Names, paths and developer paths of the selected rows as text, joined by the separator of
    // "Div Clipboard Text".
    QString SelectedNamesText() const;
    QString SelectedPathsText(bool developer) const;
    bool CanCopyNames() const;
    void CopyNames();
    bool CanCopyPaths() const;
    void CopyPaths(bool developer);
    // Puts the selected items on the clipboard; a cut also gives them the cut look.
    bool CanCutOrCopy(bool cut) const;
    bool CutOrCopy(bool cut);
    bool IsCutRow(int row) const;
    // Pastes into intoFolder (a folder row's path) or the folder shown; pasted items are selected
    // when the operation ends.
    bool CanPaste() const;
    bool Paste(filecmd::PasteMode mode = filecmd::PasteMode::Normal, const QString& intoFolder = {});
    // The one selected row when it is a file-system folder (its path), to paste into; else "".
    QString PasteFolderOfSelection() const;
    bool CanDuplicate() const;
    bool Duplicate();
    // Deletes the selection: to the trash, or for good (Shift). In the trash itself, after the
    // question, the items are erased.
    bool CanDelete() const;
    bool Delete(bool forGood);
    // In the trash: puts the selected items back where they were deleted from, never replacing
    // anything (a taken name gets the unique-name rule).
    bool CanRestoreFromTrash() const;
    bool RestoreFromTrash();
    // "폴더에 이동/복사": the folder chooser asks for the target.
    bool CanMoveOrCopyToFolder(bool copy) const;
    bool MoveOrCopyToFolder(bool copy);
    bool CanCreateShortcuts() const;
    bool CreateShortcuts(); // "바로 가기 만들기": shortcuts beside the selected items
    // Name editing in place: the text the edit box starts with, and the extension held back
    // ("Rename Keep Ext", Ctrl not held). Empty when the row cannot be renamed.
    QString EditTextFor(int row, bool ctrlHeld, QString* keptExtension) const;
    bool CanRenameRow(int row) const;
    // Renames the row's item to typed (a trailing "." dropped) + keptExtension, never replacing
    // another item. 0 on success (recorded for undo), else an errno (EINVAL for a refused name,
    // EEXIST when the name is taken). why, when given, receives the Korean reason of a refusal.
    int CommitRename(int row, const QString& typed, const QString& keptExtension, QString* why = nullptr);
    // The rename command: one renamable row selected starts its name editing (editRequested).
    bool CanStartRename() const;
    bool StartRename();
    // The items the properties dialog shows: the selected file-system items, else the folder
    // shown when it is one.
    bool CanShowProperties() const;
    QStringList PropertiesPaths() const;
    bool CanSelectAll() const;
    void SelectAll();
    bool CanSelectNone() const;
    void SelectNone();
    bool CanInvertSelection() const;
    void InvertSelection();
    // Selects every file of the selection mark's extension, or every folder; false when the mark
    // is a file without an extension (nothing happens).
    bool CanSelectSameKind() const;
    bool SelectSameKind();
    // "이름으로 선택/해제" (the pattern dialog belongs to the window).
    bool CanSelectByName() const;
    // "파라미터 실행": a row is selected (a program asks for its parameters, anything else opens).
    bool CanRunWithParameters() const;
    // Mails the selected files (folders skipped) through xdg-email.
    bool CanSendMail() const;
    bool SendMail();
    // Select-after-operation: when folder is the folder shown, the rows of paths are selected
    // (the first one focused and shown).
    void SelectAfterOperation(const QString& folder, const QStringList& paths);
    // The folder a drop onto this row goes into (a folder row, the parent row), or with no such
    // row the folder shown when items can be dropped there; "" for none. onRow tells which.
    // The folder a special row stands for: the parent row the folder above the one shown, a drive
    // row that drive's mount point; "" for other rows and for a parent that is no file-system folder.
    QString FolderOfSpecialRow(int row) const;
    QString DropFolderOfRow(int row, bool* onRow = nullptr) const;
    // What a drop with these keys would do (filecmd effects) onto targetFolder.
    filecmd::Effect DropEffectFor(const QStringList& sources, const QString& targetFolder,
                                  Qt::KeyboardModifiers keys) const;
    // Carries dropped items into targetFolder with the effect given.
    bool DropItems(const QStringList& sources, const QString& targetFolder, filecmd::Effect effect);

    // The cut look of the rows follows the clipboard (after a fill and when rows come in).
    void ApplyCutLook();

    // ---- seams for the pane and for tests ---------------------------------------------------
    // Asked for a new item's name when "New Item Dlg" is on (folder: true for a folder); nullopt
    // is Cancel.
    void SetNameAsker(std::function<std::optional<QString>(bool folder)> asker) {
        m_askName = std::move(asker);
    }
    // The folder browser of "폴더에 이동/복사": returns the chosen folder or "".
    void SetFolderChooser(std::function<QString(const QString& title)> chooser) {
        m_chooseFolder = std::move(chooser);
    }

signals:
    // The view should start name editing on a row.
    void editRequested(int row);
    // The view should take the keyboard focus (select-after-operation).
    void focusRequested();

private:
    QString NewItem(bool folder);
    // Brings the rows of these paths up to date after this list changed them; other lists
    // showing the folder are told through the file-operation announcer.
    void RefreshAfterChange(const QStringList& paths);
    void ApplyPendingNewItem();
    CFileOpThread::DoneCallback SelectWhenDone();
    QStringList SelectedFsPaths(std::uint32_t mask = 0) const;
    bool HasSelection() const;

    CExplorerCtrl& m_list;
    std::function<std::optional<QString>(bool)> m_askName;
    std::function<QString(const QString&)> m_chooseFolder;
    QString m_pendingNewItemPath;
    bool m_pendingNewItemEdit = false;
    QString m_cutFolder; // the folder whose items were cut, and their names
    QStringList m_cutNames;
};
