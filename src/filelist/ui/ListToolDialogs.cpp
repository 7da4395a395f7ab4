/*
 * Turns the list's selection into absolute paths and hands them to modal dialogs for renaming,
 * attributes, checksums, text export and the like. The row helpers pick file-system rows first,
 * and PathsOf then drops what has no absolute path, so an action can still find nothing to do
 * after a row was found. The Can functions answer from the folder and its rows without opening a
 * dialog. Some actions return whether the dialog was accepted, others return true once it has been
 * shown, however it was closed.
 */
#include "ListToolDialogs.h"

#include "CExplorerListView.h"

#include "checksum/ChecksumNames.h"
#include "checksum/ui/CCRCCheckDlg.h"
#include "checksum/ui/CCRCDlg.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/CListColumns.h"
#include "filelist/CListCommands.h"
#include "fileops/ui/CNewItemsDlg.h"
#include "platform/Fs.h"
#include "rename/ui/CRenameDlg.h"
#include "tools/ui/CAttrTimeDlg.h"
#include "tools/ui/CShortcutDlg.h"
#include "tools/ui/CTextJoinDlg.h"
#include "tools/ui/CTextOutDlg.h"
#include "tools/ui/CWhoUsesDlg.h"

#include <QApplication>

namespace listtools {

namespace {

// The file-system rows of the selection, or every file-system row when nothing is selected.
std::vector<int> FsRows(const CExplorerCtrl* ctrl, bool allWhenNone = true) {
    std::vector<int> rows = ctrl->GetSelectedRows(ns::attr::FileSystem);
    // The second, unfiltered query tells "nothing selected" from "only rows outside the file
    // system selected". In the latter case the result stays empty, so the command does not
    // silently widen to the whole folder.
    if (rows.empty() && allWhenNone && ctrl->GetSelectedRows().empty()) {
        for (int i = 0; i < ctrl->Model()->Count(); ++i)
            if (const FileItem* it = ctrl->GetItem(i); it && (it->item.attributes & ns::attr::FileSystem))
                rows.push_back(i);
    }
    return rows;
}

// Rows without an absolute path are dropped, so the result can be shorter than rows and its
// indexes need not match them.
QStringList PathsOf(const CExplorerCtrl* ctrl, const std::vector<int>& rows) {
    QStringList out;
    for (int r : rows)
        if (const QString p = ctrl->ParsingPathOf(r); fs::IsAbsolute(p))
            out.append(p);
    return out;
}

} // namespace

bool CanBatchRename(const CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    return ctrl->GetFolderKind() == CExplorerCtrl::Ordinary && ctrl->IsFileSystemFolder() &&
           ctrl->Model()->Count() > 0;
}

bool BatchRename(CExplorerListView* view, bool foldersOnly) {
    CExplorerCtrl* ctrl = view->Ctrl();
    if (!CanBatchRename(view))
        return false;
    std::vector<int> rows = ctrl->GetSelectedRows(ns::attr::FileSystem);
    // A single selected row that cannot be renamed counts as no selection: in a folder of five
    // file-system rows, selecting just that one puts all five up for renaming. A selection with no
    // file-system row ends here too.
    if (rows.empty() || (rows.size() == 1 && !ctrl->Commands()->CanRenameRow(rows.front()))) {
        rows.clear();
        for (int i = 0; i < ctrl->Model()->Count(); ++i)
            if (const FileItem* it = ctrl->GetItem(i); it && (it->item.attributes & ns::attr::FileSystem))
                rows.push_back(i);
    }
    // Files and folders alike, as a single rename takes either; with Shift the folders alone.
    std::vector<int> kept;
    for (int r : rows) {
        const FileItem* it = ctrl->GetItem(r);
        if (it && (!foldersOnly || it->item.IsFolder()))
            kept.push_back(r);
    }
    const QStringList paths = PathsOf(ctrl, kept);
    // The choice depends on the paths, not the rows, because rows without an absolute path cannot
    // go to the dialog.
    if (paths.size() == 1) {
        // One item only: its name is edited in place.
        const QModelIndex mark = ctrl->SelectionModel()->currentIndex();
        // The current row is preferred when it can be renamed. Otherwise kept.front() is used,
        // which exists because the one path came from kept.
        const int row =
            mark.isValid() && ctrl->Commands()->CanRenameRow(mark.row()) ? mark.row() : kept.front();
        view->EditRow(row);
        return true;
    }
    // Only an empty list gets past the single-item case above and stops here, for example when
    // Shift is held and no folder is among the rows.
    if (paths.size() < 2)
        return false;
    CRenameDlg dlg(0, foldersOnly, paths, view->window());
    dlg.exec();
    // The rows follow the new names at once (the change hub tells the other lists), sorted again.
    QStringList changed;
    // The dialog's result code is not looked at: Moved() alone decides what is refreshed. Each
    // step adds its old and its new name.
    for (const fileop::RenameStep& s : dlg.Moved())
        changed << s.from << s.to;
    if (!changed.isEmpty()) {
        // Names are updated before the sort, so that the sort compares the new ones.
        ctrl->UpdateNames(changed);
        ctrl->Columns()->Resort();
    }
    return true;
}

bool CanChangeAttributes(const CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    return ctrl->IsFileSystemFolder() && !FsRows(ctrl).empty();
}

bool ChangeAttributes(CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    // FsRows falls back to the whole folder when nothing is selected, so an empty list here means
    // that no row gave an absolute path.
    const QStringList paths = PathsOf(ctrl, FsRows(ctrl));
    if (paths.isEmpty())
        return false;
    CAttrTimeDlg dlg(paths, ctrl->GetCurrentPath(), view->window());
    return dlg.exec() == QDialog::Accepted;
}

bool NewItems(CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    // Tests the folder itself, having no Can counterpart here; the selection plays no part, only
    // the folder's path is passed on.
    if (ctrl->GetFolderKind() != CExplorerCtrl::Ordinary || !ctrl->IsFileSystemFolder())
        return false;
    CNewItemsDlg dlg(ctrl->GetCurrentPath(), view->window());
    return dlg.exec() == QDialog::Accepted;
}

namespace {

// The selected file-system files, folders left out.
QStringList SelectedFiles(const CExplorerCtrl* ctrl) {
    std::vector<int> files;
    // Unlike FsRows there is no fallback to the whole folder: with nothing selected the result is
    // empty and the checksum and join commands do nothing.
    for (int r : ctrl->GetSelectedRows(ns::attr::FileSystem))
        if (const FileItem* it = ctrl->GetItem(r); it && !it->item.IsFolder())
            files.push_back(r);
    return PathsOf(ctrl, files);
}

// The selected ".sfv" and ".md5" lists.
QStringList SelectedLists(const CExplorerCtrl* ctrl) {
    QStringList out;
    // The dot is part of the test and only the end of the path counts: "a.MD5" is taken,
    // "a.md5.txt" is not.
    for (const QString& p : SelectedFiles(ctrl))
        if (p.endsWith(QLatin1String(".sfv"), Qt::CaseInsensitive) ||
            p.endsWith(QLatin1String(".md5"), Qt::CaseInsensitive))
            out.append(p);
    return out;
}

// The file-system path of the row at the selection mark, when it is a file.
QString MarkFile(const CExplorerCtrl* ctrl) {
    const QModelIndex mark = ctrl->SelectionModel()->currentIndex();
    // The current index can stay on a row after that row has been deselected, so being current is
    // not enough.
    if (!mark.isValid() || !ctrl->SelectionModel()->isSelected(mark))
        return {};
    const FileItem* it = ctrl->GetItem(mark.row());
    if (!it || !(it->item.attributes & ns::attr::FileSystem) || it->item.IsFolder())
        return {};
    const QString path = ctrl->ParsingPathOf(mark.row());
    // An empty string stands for "no file", and both CanWhoUses and WhoUses test for it.
    return fs::IsAbsolute(path) ? path : QString();
}

} // namespace

// ---- the checksum tools ----------------------------------------------------------------------

bool CanCreateChecksums(const CExplorerListView* view) {
    return view->Ctrl()->IsFileSystemFolder() && !SelectedFiles(view->Ctrl()).isEmpty();
}

bool CreateChecksums(CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    const QStringList files = SelectedFiles(ctrl);
    if (files.isEmpty())
        return false;
    CCRCDlg dlg(view->window());
    for (const QString& f : files)
        dlg.AddFile(f);
    // The proposed output name is derived from the files and the folder shown, and is set before
    // exec so that the dialog opens with it.
    dlg.SetOutputPath(checksum::DefaultOutputPath(files, ctrl->GetCurrentPath()));
    dlg.exec();
    return true;
}

bool CanVerifyChecksums(const CExplorerListView* view) {
    return view->Ctrl()->IsFileSystemFolder() && !SelectedLists(view->Ctrl()).isEmpty();
}

bool VerifyChecksums(CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    const QStringList lists = SelectedLists(ctrl);
    if (lists.isEmpty())
        return false;
    // The dialog gets the folder shown as its base, then each selected list in turn before it
    // opens.
    CCRCCheckDlg dlg(ctrl->GetCurrentPath(), view->window());
    for (const QString& l : lists)
        dlg.AddChecksumFile(l);
    dlg.exec();
    return true;
}

// ---- the text tools and the shortcut dialog ------------------------------------------------

bool CanExportList(const CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    return ctrl->IsFileSystemFolder() && !FsRows(ctrl).empty();
}

bool ExportList(CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    const QStringList paths = PathsOf(ctrl, FsRows(ctrl));
    if (paths.isEmpty())
        return false;
    // Proposed: a file named after the folder, in the folder.
    const QString folder = ctrl->GetCurrentPath();
    // A folder path with no last name would give a bare ".txt", so a fixed name takes its place. A
    // folder "docs" proposes "docs.txt" inside "docs".
    const QString base = fs::FileName(folder).isEmpty() ? QStringLiteral("목록") : fs::FileName(folder);
    CTextOutDlg dlg(paths, fs::Join(folder, base + QStringLiteral(".txt")), view->window());
    return dlg.exec() == QDialog::Accepted;
}

bool CanJoinTextFiles(const CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    return ctrl->IsFileSystemFolder() && !SelectedFiles(ctrl).isEmpty();
}

bool JoinTextFiles(CExplorerListView* view) {
    const QStringList files = SelectedFiles(view->Ctrl());
    if (files.isEmpty())
        return false;
    CTextJoinDlg dlg(files, view->window());
    dlg.exec();
    return true;
}

bool CanWhoUses(const CExplorerListView* view) {
    return !MarkFile(view->Ctrl()).isEmpty();
}

bool WhoUses(CExplorerListView* view) {
    // Works on one file even when several are selected: the one at the current index.
    const QString file = MarkFile(view->Ctrl());
    if (file.isEmpty())
        return false;
    CWhoUsesDlg dlg(file, view->window());
    dlg.exec();
    return true;
}

bool NewShortcut(CExplorerListView* view) {
    const CExplorerCtrl* ctrl = view->Ctrl();
    // The folder is the only condition; neither the selection nor the row count matters.
    if (!ctrl->IsOrdinaryFolder())
        return false;
    CShortcutDlg dlg(ctrl->GetCurrentPath(), view->window());
    return dlg.exec() == QDialog::Accepted;
}

} // namespace listtools
