/*
 * Turns the selected rows of a file list into paths or trash entries, hands these to the
 * file-operation, clipboard and trash helpers, and brings the result back into the list as
 * refreshed and selected rows. Results arrive in two ways: paths known when a helper returns are
 * handled at once, while the rest come through the callback that SelectWhenDone builds. Selection
 * changes that cover many rows are worked out as one flag per row and applied together. Two pieces
 * of state outlive a call: the new item waiting for its row to be listed, and the folder and names
 * of the last cut, which are checked against the clipboard whenever the cut look is applied.
 */
#include "CListCommands.h"

#include "CExplorerCtrl.h"
#include "CListStatus.h"

#include "fileops/CFileOpUndo.h"
#include "fileops/FileCommands.h"
#include "fileops/TrashCommands.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "platform/fileop/UniqueName.h"
#include "platform/namespace/VirtualFolders.h"
#include "settings/COption.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelection>
#include <QSet>

#include <cerrno>

namespace {

const CSetting& Options() {
    return COption::Settings();
}

// Ranges of rows where want[row] holds, as one selection (one signal for 100,000 rows).
QItemSelection RangesOf(const QAbstractItemModel* model, const std::vector<char>& want) {
    QItemSelection sel;
    const int last = model->columnCount() - 1;
    const int n = int(want.size());
    // Neighbouring wanted rows merge into one range: flags 1,1,0,1 give the ranges 0-1 and 3-3.
    // After a run, i continues behind its last row j.
    for (int i = 0; i < n;) {
        if (!want[size_t(i)]) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && want[size_t(j + 1)])
            ++j;
        // A model without columns gives last = -1; the column is then raised to 0.
        sel.select(model->index(i, 0), model->index(j, std::max(last, 0)));
        i = j + 1;
    }
    return sel;
}

// The rows a selection holds.
std::vector<char> SelectedMask(const QItemSelectionModel* selection, int rows) {
    std::vector<char> mask(size_t(rows), 0);
    // Range ends are clipped to 0..rows-1, so the mask is never indexed outside its size even if a
    // range reaches further than the row count given.
    for (const QItemSelectionRange& r : selection->selection())
        for (int row = std::max(r.top(), 0); row <= r.bottom() && row < rows; ++row)
            mask[size_t(row)] = 1;
    return mask;
}

// Makes exactly the rows of want selected. Qt compares an old and a new selection range by range,
// which takes minutes for two selections of 50,000 scattered rows; going through an empty selection
// keeps both steps linear.
void ReplaceSelection(QItemSelectionModel* selection, const QAbstractItemModel* model,
                      const std::vector<char>& want) {
    if (selection->hasSelection())
        selection->clearSelection();
    // The ranges span every column already: with the Rows flag Qt would merge them pairwise.
    selection->select(RangesOf(model, want), QItemSelectionModel::Select);
}

// A name the user typed for an item: refused when empty, "." or "..", or holding "/" or NUL.
bool IsAcceptableName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace

CListCommands::CListCommands(CExplorerCtrl& list) : QObject(&list), m_list(list) {}

bool CListCommands::HasSelection() const {
    return !m_list.GetSelectedRows().empty();
}

// ---- may a command run now -----------------------------------------------------------------------

bool CListCommands::CanNewItem() const {
    return m_list.IsOrdinaryFolder();
}

bool CListCommands::CanCopyNames() const {
    return HasSelection();
}

bool CListCommands::CanCopyPaths() const {
    return !m_list.GetSelectedRows(ns::attr::CanCopy).empty();
}

bool CListCommands::CanCutOrCopy(bool cut) const {
    return !m_list.GetSelectedRows(cut ? ns::attr::CanMove : ns::attr::CanCopy).empty();
}

bool CListCommands::CanDuplicate() const {
    return CanCutOrCopy(false);
}

bool CListCommands::CanMoveOrCopyToFolder(bool copy) const {
    return CanCutOrCopy(!copy);
}

bool CListCommands::CanDelete() const {
    // In the trash any selection will do, whether or not its rows carry CanDelete, because Delete
    // works on trash entries there and not on that attribute.
    return !m_list.GetSelectedRows(ns::attr::CanDelete).empty() || CanRestoreFromTrash();
}

bool CListCommands::CanRestoreFromTrash() const {
    return m_list.CurrentId().root() == ns::Root::Trash && HasSelection();
}

bool CListCommands::CanCreateShortcuts() const {
    return m_list.IsOrdinaryFolder() && HasSelection();
}

bool CListCommands::CanStartRename() const {
    const std::vector<int> rows = m_list.GetSelectedRows();
    // The size test comes first, since front() on an empty vector is undefined.
    return rows.size() == 1 && CanRenameRow(rows.front());
}

bool CListCommands::CanShowProperties() const {
    return HasSelection() || m_list.IsFileSystemFolder();
}

QStringList CListCommands::PropertiesPaths() const {
    QStringList paths = m_list.GetSelectedPaths(ns::attr::FileSystem);
    // The folder shown stands in only when no file-system item is selected, so a selection of
    // other items inside a file-system folder also yields the folder itself.
    if (paths.isEmpty() && m_list.IsFileSystemFolder())
        paths.append(m_list.GetCurrentPath());
    return paths;
}

bool CListCommands::CanSelectAll() const {
    return m_list.Model()->Count() > 0;
}

bool CListCommands::CanSelectNone() const {
    return HasSelection();
}

bool CListCommands::CanInvertSelection() const {
    return m_list.Model()->Count() > 0;
}

bool CListCommands::CanSelectSameKind() const {
    // Depends on the current index and not on the selection: the mark may sit on a row that is not
    // selected.
    return m_list.SelectionModel()->currentIndex().isValid();
}

bool CListCommands::CanSelectByName() const {
    return m_list.Model()->Count() > 0;
}

bool CListCommands::CanRunWithParameters() const {
    return HasSelection();
}

bool CListCommands::CanSendMail() const {
    return HasSelection();
}

// ---- new items -----------------------------------------------------------------------------------

QString CListCommands::NewFolder() {
    return NewItem(true);
}

QString CListCommands::NewTextFile() {
    return NewItem(false);
}

// Makes the item on disk first and only then deals with its row, which may not be listed yet. The
// path waits in m_pendingNewItemPath until ApplyPendingNewItem runs. A cancelled question, a
// refused name and a failed creation all return the same empty string and leave the selection
// alone.
QString CListCommands::NewItem(bool folder) {
    if (!m_list.IsOrdinaryFolder())
        return {};
    const QString where = m_list.GetCurrentPath();
    const bool ask = Options().newItemDlg;
    std::optional<QString> made;
    if (ask) {
        if (!m_askName)
            return {};
        const std::optional<QString> typed = m_askName(folder);
        if (!typed || !IsAcceptableName(*typed))
            return {};
        // The typed name is checked before the suffix is added; "notes" for a text file becomes
        // "notes.txt".
        const QString path = fs::Join(where, folder ? *typed : *typed + QStringLiteral(".txt"));
        // Made exclusively: an existing folder or file of that name is left as it is.
        const int rc = folder ? fs::MakeDir(path) : fs::CreateFileExclusive(path);
        if (rc == 0)
            made = path;
    } else {
        made = folder ? fileop::CreateUniqueFolder(where, QStringLiteral("새 폴더"))
                      : fileop::CreateUniqueFile(where, QStringLiteral("새 텍스트 문서"),
                                                 QStringLiteral(".txt"));
    }
    if (!made)
        return {};
    m_list.SelectionModel()->clearSelection();
    // Both fields must be set before WhenListed gets its callback, because ApplyPendingNewItem
    // reads them. A name that came from the question needs no editing afterwards, hence !ask.
    m_pendingNewItemPath = *made;
    m_pendingNewItemEdit = !ask;
    RefreshAfterChange({*made});
    m_list.WhenListed([this] { ApplyPendingNewItem(); });
    return *made;
}

void CListCommands::RefreshAfterChange(const QStringList& paths) {
    m_list.UpdateNames(paths);
    CFileOpThread::Announce(m_list.GetCurrentPath()); // the other lists and trees showing it
}

void CListCommands::ApplyPendingNewItem() {
    if (m_pendingNewItemPath.isEmpty())
        return;
    const int row = m_list.FindRowByPath(m_pendingNewItemPath);
    // The path is copied and the member cleared before anything else happens, so the pending item
    // is used once: a later call returns at the top, also when the row was not found this time.
    const QString path = m_pendingNewItemPath;
    const bool edit = m_pendingNewItemEdit;
    m_pendingNewItemPath.clear();
    if (row < 0)
        return;
    m_list.SelectRow(row);
    emit m_list.scrollToRow(row);
    const FileItem* item = m_list.GetItem(row);
    // Opening a new text file takes precedence over editing its name, so with makeTextAndEdit on,
    // a .txt file keeps its generated name.
    if (item && !item->item.IsFolder() && Options().makeTextAndEdit &&
        path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        m_list.ActivateItem(row);
        return;
    }
    if (edit)
        emit editRequested(row);
}

// ---- names and paths -----------------------------------------------------------------------------

QStringList CListCommands::SelectedFsPaths(std::uint32_t mask) const {
    QStringList out;
    for (int row : m_list.GetSelectedRows(mask)) {
        const FileItem* it = m_list.GetItem(row);
        if (it && (it->item.attributes & ns::attr::FileSystem))
            out.append(m_list.ParsingPathOf(row));
    }
    return out;
}

QString CListCommands::SelectedNamesText() const {
    QStringList names;
    for (int row : m_list.GetSelectedRows())
        names.append(PathCodec::ShellQuoted(m_list.Model()->CellText(row, 0)));
    return names.join(filecmd::CurrentSeparator());
}

QString CListCommands::SelectedPathsText(bool developer) const {
    QStringList paths;
    for (int row : m_list.GetSelectedRows()) {
        const FileItem* it = m_list.GetItem(row);
        if (!it || !(it->item.attributes & ns::attr::FileSystem))
            continue;
        QString path = m_list.ParsingPathOf(row);
        // A link to a folder stands for the folder it leads to.
        if (it->item.IsFolder() && it->item.st.kind == fs::Kind::Symlink) {
            // A relative target counts from the folder holding the link: for a link /d/x that
            // reads "../b", the path cleaned is "/d/../b". Only one link is read, so a target that
            // is itself a link stays as it is. If the link cannot be read, its own path is used.
            if (const std::optional<QString> target = fs::ReadLink(path))
                path = fs::Clean(fs::IsAbsolute(*target) ? *target : fs::Join(fs::Parent(path), *target));
        }
        // A name that is not printable UTF-8 goes out shell-quoted, byte for byte, never with a
        // "?" in place of a byte.
        const QString text = PathCodec::ShellQuoted(path);
        // The developer form is made only when quoting left the path unchanged; text that had to
        // be quoted goes out as it is, so the two conversions never stack.
        paths.append(developer && text == path ? filecmd::DeveloperPath(path) : text);
    }
    return paths.join(filecmd::CurrentSeparator());
}

void CListCommands::CopyNames() {
    filecmd::PutText(SelectedNamesText());
}

void CListCommands::CopyPaths(bool developer) {
    filecmd::PutText(SelectedPathsText(developer));
}

// ---- the clipboard -------------------------------------------------------------------------------

bool CListCommands::CutOrCopy(bool cut) {
    const QStringList paths = SelectedFsPaths(cut ? ns::attr::CanMove : ns::attr::CanCopy);
    if (paths.isEmpty())
        return false;
    // The clipboard has to be filled before ApplyCutLook runs, since that reads it back to decide
    // which rows look cut. A copy empties m_cutFolder, which takes the look off the rows of an
    // earlier cut.
    filecmd::SetClipboardFiles(paths, cut ? filecmd::Effect::Move : filecmd::Effect::Copy);
    m_cutFolder = cut ? m_list.GetCurrentPath() : QString();
    m_cutNames.clear();
    if (cut)
        for (const QString& p : paths)
            m_cutNames.append(fs::FileName(p));
    ApplyCutLook();
    return true;
}

// Rebuilds the set of cut rows from nothing and hands it to the model even when it is empty, which
// is how old marks go away. In a folder other than the cut one the set is empty, but the
// remembered cut is kept, so the look can return on going back.
void CListCommands::ApplyCutLook() {
    QSet<std::uint32_t> serials;
    if (!m_cutFolder.isEmpty() && m_cutFolder == m_list.GetCurrentPath()) {
        // The look lasts while the clipboard still holds our cut.
        const filecmd::FileData data = filecmd::ClipboardFiles();
        if (data.effect == filecmd::Effect::Move) {
            const QSet<QString> onClipboard(data.paths.begin(), data.paths.end());
            for (const QString& name : m_cutNames) {
                const int row = m_list.Model()->RowOfName(name);
                // A row must match twice: its name was in our cut, and its full path is still on
                // the clipboard. Another cut that replaced ours therefore does not mark rows that
                // merely share a name.
                if (row >= 0 && onClipboard.contains(fs::Join(m_cutFolder, name)))
                    serials.insert(m_list.Model()->Row(row).serial);
            }
        }
        // Nothing of the cut is left here, so it is forgotten; later calls then skip the
        // clipboard, and the marks do not come back without a new cut.
        if (serials.isEmpty()) {
            m_cutFolder.clear();
            m_cutNames.clear();
        }
    }
    m_list.Model()->SetCutSerials(std::move(serials));
}

bool CListCommands::IsCutRow(int row) const {
    // The range is checked before the model is asked, so a row of -1 or one past the end simply
    // counts as not cut.
    return row >= 0 && row < m_list.Model()->Count() && m_list.Model()->IsCut(row);
}

bool CListCommands::CanPaste() const {
    return m_list.IsOrdinaryFolder() && filecmd::CanPaste();
}

QString CListCommands::PasteFolderOfSelection() const {
    const std::vector<int> rows = m_list.GetSelectedRows();
    if (rows.size() != 1)
        return {};
    const FileItem* it = m_list.GetItem(rows.front());
    if (!it || !it->item.IsFolder() || !(it->item.attributes & ns::attr::FileSystem))
        return {};
    return m_list.ParsingPathOf(rows.front());
}

// Builds the callback given to paste, duplicate and drop. The rows must be brought in before the
// selection step, because SelectAfterOperation finds them by path and gives up when the first is
// not listed. Both paths are cleaned before comparing, so two spellings of the same folder still
// match.
CFileOpThread::DoneCallback CListCommands::SelectWhenDone() {
    return [this](const FileOpDoneInfo& info) {
        // The hub tells every list later; this one lists its folder now, so that it can select
        // what the operation made.
        if (!info.Folder().isEmpty() && fs::Clean(info.Folder()) == fs::Clean(m_list.GetCurrentPath()))
            m_list.UpdateNames(info.SelectPaths());
        SelectAfterOperation(info.Folder(), info.SelectPaths());
    };
}

bool CListCommands::Paste(filecmd::PasteMode mode, const QString& intoFolder) {
    const QString target = intoFolder.isEmpty() ? m_list.GetCurrentPath() : intoFolder;
    // Only a paste into the folder shown needs that folder to be an ordinary one; an explicit
    // intoFolder is passed on without this test.
    if (intoFolder.isEmpty() && !m_list.IsOrdinaryFolder())
        return false;
    const filecmd::Started s = filecmd::Paste(target, mode, this, SelectWhenDone());
    // Paths already reported as created are listed and selected right away, without waiting for
    // the callback.
    if (!s.created.isEmpty()) {
        RefreshAfterChange(s.created);
        SelectAfterOperation(target, s.created);
    }
    // The paste may have changed what the clipboard holds, so the cut look is compared with it
    // again.
    if (s.ok)
        ApplyCutLook();
    return s.ok;
}

bool CListCommands::Duplicate() {
    const QStringList paths = SelectedFsPaths(ns::attr::CanCopy);
    if (paths.isEmpty())
        return false;
    return filecmd::Duplicate(paths, this, SelectWhenDone()).ok;
}

// Has two separate routes. In the trash, forGood plays no part: the rows become trash entries, the
// user is asked, and the entries are erased before this returns. Elsewhere the paths go to the
// file-operation helper, and the result is the ok it reports.
bool CListCommands::Delete(bool forGood) {
    if (m_list.CurrentId().root() == ns::Root::Trash) {
        // Items in the trash can only go for good: our own question, then files/ and info/ go.
        auto* trashFolder = dynamic_cast<const ns::TrashFolder*>(m_list.CurrentFolder().get());
        std::vector<trash::Entry> entries;
        for (int row : m_list.GetSelectedRows()) {
            const FileItem* it = m_list.GetItem(row);
            // If the folder is not a TrashFolder the cast gives null, no entry is collected, and
            // the method returns false before any question appears.
            if (!it || !trashFolder)
                continue;
            if (std::optional<trash::Entry> e = trashFolder->EntryOf(it->item))
                entries.push_back(*e);
        }
        if (entries.empty())
            return false;
        // The count comes from the entries found and not from the selected rows, so the number in
        // the question is the number of items that will be tried.
        const QString text =
            entries.size() == 1
                ? QStringLiteral("'%1'을(를) 영구히 삭제하시겠습니까?").arg(entries.front().name)
                : QStringLiteral("이 %1개 항목을 영구히 삭제하시겠습니까?").arg(entries.size());
        if (IPrompt::Current().Ask(text, IPrompt::YesNo, IPrompt::Warning) != IPrompt::AnswerYes)
            return false;
        int failed = 0;
        // One failure does not stop the others; failures are counted and reported together after
        // the refresh, when the list has already been asked to show what remains.
        for (const trash::Entry& e : entries)
            if (trash::Erase(e) != trash::Result::Ok)
                ++failed;
        m_list.Refresh();
        if (failed > 0)
            IPrompt::Current().Ask(QStringLiteral("%1개 항목을 삭제하지 못했습니다.").arg(failed),
                                   IPrompt::Ok, IPrompt::Error);
        return failed == 0;
    }
    const QStringList paths = SelectedFsPaths(ns::attr::CanDelete);
    if (paths.isEmpty())
        return false;
    return filecmd::Delete(paths, forGood).ok;
}

bool CListCommands::RestoreFromTrash() {
    auto* trashFolder = dynamic_cast<const ns::TrashFolder*>(m_list.CurrentFolder().get());
    if (m_list.CurrentId().root() != ns::Root::Trash || !trashFolder)
        return false;
    std::vector<trash::Entry> entries;
    for (int row : m_list.GetSelectedRows())
        if (const FileItem* it = m_list.GetItem(row))
            if (std::optional<trash::Entry> e = trashFolder->EntryOf(it->item))
                entries.push_back(*e);
    if (entries.empty())
        return false;
    const trashcmd::RestoreOutcome out = trashcmd::Restore(entries); // announces what changed
    m_list.Refresh();
    // An empty report means no message box. The return value is judged separately: a single failed
    // or refused entry makes it false even though others were restored.
    if (const QString text = trashcmd::RestoreReport(out); !text.isEmpty())
        IPrompt::Current().Ask(text, IPrompt::Ok, IPrompt::Error);
    return out.failed.isEmpty() && out.refused.isEmpty();
}

bool CListCommands::MoveOrCopyToFolder(bool copy) {
    const QStringList paths = SelectedFsPaths(copy ? ns::attr::CanCopy : ns::attr::CanMove);
    // Without a folder chooser set, the command does nothing and returns false, the same as when
    // the chooser is cancelled with an empty path.
    if (paths.isEmpty() || !m_chooseFolder)
        return false;
    const QString folder = m_chooseFolder(copy ? QStringLiteral("선택한 항목을 다음의 폴더에 복사: ")
                                               : QStringLiteral("선택한 항목을 다음의 폴더에 이동: "));
    if (folder.isEmpty())
        return false;
    return filecmd::MoveOrCopyTo(paths, folder, copy).ok;
}

bool CListCommands::CreateShortcuts() {
    if (!m_list.IsOrdinaryFolder())
        return false;
    const QStringList paths = SelectedFsPaths();
    if (paths.isEmpty())
        return false;
    const QStringList made = filecmd::MakeShortcuts(paths, m_list.GetCurrentPath());
    if (made.isEmpty()) {
        IPrompt::Current().Ask(QStringLiteral("바로 가기를 만들 수 없습니다."), IPrompt::Ok, IPrompt::Error);
        return false;
    }
    // The new rows are brought in first, because SelectAfterOperation can only select rows it
    // finds by path.
    RefreshAfterChange(made);
    SelectAfterOperation(m_list.GetCurrentPath(), made);
    return true;
}

// ---- renaming in place ---------------------------------------------------------------------------

bool CListCommands::CanRenameRow(int row) const {
    const FileItem* it = m_list.GetItem(row);
    return it && (it->item.attributes & ns::attr::CanRename);
}

// Splits a name so that the returned text plus keptExtension gives the full file name again, which
// is what CommitRename puts together. When "report.txt" splits into "report" and ".txt", the edit
// box starts with "report". Folders and items outside the file system are edited by their
// displayed text, with nothing held back.
QString CListCommands::EditTextFor(int row, bool ctrlHeld, QString* keptExtension) const {
    // Cleared first, so the returns that hold nothing back leave no extension from an earlier call
    // for CommitRename to append.
    if (keptExtension)
        keptExtension->clear();
    const FileItem* it = m_list.GetItem(row);
    if (!it || !CanRenameRow(row))
        return {};
    const bool fsFile = (it->item.attributes & ns::attr::FileSystem) && !it->item.IsFolder();
    const QString fileName = fs::FileName(m_list.ParsingPathOf(row));
    if (!fsFile)
        return m_list.Model()->CellText(row, 0);
    // Found by comparing the displayed name with the real one; any difference counts as a hidden
    // extension. Holding Ctrl does not bring it into the edit box in that case, since the user
    // could not see it in the list.
    const bool extensionsHidden = m_list.Model()->CellText(row, 0) != fileName;
    // The extension is held back when asked to, or when the list does not show extensions (the
    // name typed then keeps the one the file has).
    if ((Options().renameKeepExt && !ctrlHeld) || extensionsHidden) {
        QString base, ext;
        fileop::SplitExtension(fileName, &base, &ext);
        if (!ext.isEmpty() && ext != QLatin1String(".")) {
            if (keptExtension)
                *keptExtension = ext;
            return base;
        }
    }
    return fileName;
}

// Checks run from cheap to final: the row may be renamed, the text differs from the old name,
// something is left after trimming, and the name is not refused. Only then is the folder asked to
// rename. An unchanged name returns 0 without touching the disk or the undo record.
int CListCommands::CommitRename(int row, const QString& typed, const QString& keptExtension, QString* why) {
    auto refuse = [why](int rc, const QString& reason) {
        if (why)
            *why = reason;
        return rc;
    };
    const FileItem* it = m_list.GetItem(row);
    if (!it || !CanRenameRow(row))
        return refuse(EINVAL, QStringLiteral("이 항목은 이름을 바꿀 수 없습니다."));
    const QString oldPath = m_list.ParsingPathOf(row);
    // The text given to the edit box, confirmed as it was: nothing to do (even where dropping
    // trailing dots would make another name of it, as for "0..0").
    if (typed + keptExtension == fs::FileName(oldPath))
        return 0;
    QString name = typed;
    // Trimming happens before the extension is added back, so only the typed part loses dots:
    // "notes.." with ".txt" kept becomes "notes.txt". A text of nothing but dots ends up empty and
    // is refused below.
    while (name.endsWith(u'.'))
        name.chop(1); // trailing dots the user typed are dropped
    if (name.isEmpty())
        return refuse(EINVAL, QStringLiteral("이름을 입력하세요."));
    name += keptExtension;
    if (const QString reason = filecmd::RefusedNameReason(name); !reason.isEmpty())
        return refuse(EINVAL, reason);
    // Needed besides the earlier comparison: for a file "a.txt", typing "a.txt." passes the first
    // test but is the old name again after trimming.
    if (fs::FileName(oldPath) == name)
        return 0; // unchanged
    // A copy, so the attributes read after Rename do not depend on a pointer into the list's rows.
    const FileItem item = *it;
    const int rc = item.folder->Rename(item.item, name);
    if (rc != 0)
        return refuse(rc, filecmd::RenameErrorText(rc));
    const QString newPath = fs::Join(fs::Parent(oldPath), name);
    // Recorded only after a successful rename, and only for file-system items, whose old and new
    // paths name real files.
    if (item.item.attributes & ns::attr::FileSystem)
        CFileOpUndo::Instance().RecordRename(oldPath, newPath);
    // The row takes the new name (and its sorted place), keeping its selection.
    m_list.UpdateNames({oldPath, newPath}, {{oldPath, newPath}});
    // Looked up again because the new name can sort elsewhere, so the old row number may now
    // belong to another item. A row that is not found does not turn the rename into a failure.
    const int newRow = m_list.FindRowByPath(newPath);
    if (newRow >= 0) {
        m_list.SelectRow(newRow);
        emit m_list.scrollToRow(newRow);
    }
    return 0;
}

bool CListCommands::StartRename() {
    const std::vector<int> rows = m_list.GetSelectedRows();
    if (rows.size() != 1 || !CanRenameRow(rows.front()))
        return false; // several rows go to the batch rename tool
    emit editRequested(rows.front());
    return true;
}

// ---- selection -----------------------------------------------------------------------------------

void CListCommands::SelectAll() {
    std::vector<char> want(size_t(m_list.Model()->Count()), 0);
    // Rows that are not items keep a flag of 0 and so are never part of the selection.
    for (int i = 0; i < m_list.Model()->Count(); ++i)
        want[size_t(i)] = m_list.Model()->Row(i).IsItem();
    ReplaceSelection(m_list.SelectionModel(), m_list.Model(), want); // the selection mark stays where it is
    m_list.Status()->UpdateStatus();
}

void CListCommands::SelectNone() {
    m_list.SelectionModel()->clearSelection();
    m_list.Status()->UpdateStatus();
}

void CListCommands::InvertSelection() {
    const int n = m_list.Model()->Count();
    std::vector<char> want = SelectedMask(m_list.SelectionModel(), n);
    // Item flags 1,0,1 become 0,1,0. A row that is not an item always ends at 0, even if it was
    // selected before.
    for (int i = 0; i < n; ++i)
        want[size_t(i)] = m_list.Model()->Row(i).IsItem() && !want[size_t(i)];
    ReplaceSelection(m_list.SelectionModel(), m_list.Model(), want);
    m_list.Status()->UpdateStatus();
}

bool CListCommands::SelectSameKind() {
    const QModelIndex mark = m_list.SelectionModel()->currentIndex();
    const FileItem* it = mark.isValid() ? m_list.GetItem(mark.row()) : nullptr;
    if (!it)
        return false;
    const int n = m_list.Model()->Count();
    std::vector<char> want = SelectedMask(m_list.SelectionModel(), n); // the selection so far remains
    if (it->item.IsFolder()) {
        // Combining with |= only ever adds rows, so those already selected stay selected whatever
        // their kind.
        for (int i = 0; i < n; ++i)
            want[size_t(i)] |= m_list.Model()->Row(i).IsItem() && m_list.Model()->Row(i).item.IsFolder();
    } else {
        if (!(it->item.attributes & ns::attr::FileSystem))
            return false;
        const QString name = fs::FileName(m_list.ParsingPathOf(mark.row()));
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot < 0)
            return false;
        // The extension runs from the last dot and includes it: "a.tar.gz" gives ".gz", which also
        // matches "b.GZ" because case is ignored. A name whose only dot comes first, such as
        // ".profile", counts as all extension.
        const QString ext = name.mid(dot);
        for (int i = 0; i < n; ++i) {
            const FileItem& r = m_list.Model()->Row(i);
            if (!r.IsItem() || r.item.IsFolder() || !(r.item.attributes & ns::attr::FileSystem))
                continue;
            const QString& other = r.item.name;
            want[size_t(i)] |= other.endsWith(ext, Qt::CaseInsensitive) &&
                               other.lastIndexOf(u'.') == other.size() - ext.size();
        }
    }
    ReplaceSelection(m_list.SelectionModel(), m_list.Model(), want);
    m_list.Status()->UpdateStatus();
    return true;
}

void CListCommands::SelectAfterOperation(const QString& folder, const QStringList& paths) {
    if (paths.isEmpty() || fs::Clean(folder) != fs::Clean(m_list.GetCurrentPath()))
        return;
    // The first path decides: if it has no row, the present selection stays untouched. Later paths
    // without a row are just skipped.
    const int first = m_list.FindRowByPath(paths.first());
    if (first < 0)
        return;
    std::vector<char> want(size_t(m_list.Model()->Count()), 0);
    want[size_t(first)] = 1;
    for (int i = 1; i < paths.size(); ++i)
        if (const int row = m_list.FindRowByPath(paths[i]); row >= 0)
            want[size_t(row)] = 1;
    emit focusRequested();
    ReplaceSelection(m_list.SelectionModel(), m_list.Model(), want);
    // NoUpdate moves the current index without altering the selection just made; another flag
    // could reduce it to this one row.
    m_list.SelectionModel()->setCurrentIndex(m_list.Model()->index(first, 0), QItemSelectionModel::NoUpdate);
    emit m_list.scrollToRow(first);
    m_list.Status()->UpdateStatus();
}

// ---- mail ----------------------------------------------------------------------------------------

bool CListCommands::SendMail() {
    QStringList files;
    for (int row : m_list.GetSelectedRows()) {
        const FileItem* it = m_list.GetItem(row);
        if (it && (it->item.attributes & ns::attr::FileSystem) && !it->item.IsFolder())
            files.append(m_list.ParsingPathOf(row));
    }
    return filecmd::SendMail(files, this);
}

// ---- dropping ------------------------------------------------------------------------------------

QString CListCommands::DropFolderOfRow(int row, bool* onRow) const {
    // Set to false first, so the fallback to the folder shown and the empty result both report
    // that no row was hit.
    if (onRow)
        *onRow = false;
    if (row >= 0 && row < m_list.Model()->Count()) {
        const FileItem& r = m_list.Model()->Row(row);
        QString folder;
        // The cases are tried in order, the drive lookup last. Whatever leaves folder empty,
        // including a drive without a mount point, is treated as a drop beside the rows and falls
        // through to the folder shown.
        if (r.kind == rowkind::ParentFolder && m_list.IsFileSystemFolder())
            folder = fs::Parent(m_list.GetCurrentPath());
        else if (r.IsItem() && r.item.IsFolder() && (r.item.attributes & ns::attr::FileSystem))
            folder = m_list.ParsingPathOf(row);
        else if (const vol::Volume* v = vol::CVolumeTable::Instance().InSlot(r.DriveSlot()))
            folder = v->mountPoint; // a drive row: that drive's root
        if (!folder.isEmpty()) {
            if (onRow)
                *onRow = true;
            return folder;
        }
    }
    if (m_list.IsOrdinaryFolder())
        return m_list.GetCurrentPath();
    return {};
}

filecmd::Effect CListCommands::DropEffectFor(const QStringList& sources, const QString& targetFolder,
                                             Qt::KeyboardModifiers keys) const {
    return filecmd::DropEffectFor(sources, targetFolder, keys);
}

bool CListCommands::DropItems(const QStringList& sources, const QString& targetFolder,
                              filecmd::Effect effect) {
    if (effect == filecmd::Effect::None)
        return false;
    const filecmd::Started s =
        filecmd::Transfer(sources, targetFolder, effect, false, this, SelectWhenDone());
    // As in Paste, items that exist on return are shown at once. SelectAfterOperation does nothing
    // when the drop went to a folder other than the one shown.
    if (!s.created.isEmpty()) {
        RefreshAfterChange(s.created);
        SelectAfterOperation(targetFolder, s.created);
    }
    return s.ok;
}
