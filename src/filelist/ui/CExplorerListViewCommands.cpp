// The file list window's side of the row commands: running them and asking whether they may
// run, name editing in place, and the dialogs the commands need (new item names, the folder
// browser, properties).
#include "CExplorerListView.h"

#include "CListDragDrop.h"
#include "CListMenus.h"
#include "CNameDelegate.h"
#include "CSelNameDlg.h"
#include "ListToolDialogs.h"
#include "collection/CollectionRequest.h"
#include "filelist/SelectByName.h"
#include "fileops/FileCommands.h"
#include "fileops/ui/CNewItemDlg.h"
#include "fileops/ui/CPropertiesDlg.h"
#include "platform/Fs.h"
#include "platform/Launcher.h"
#include "platform/ProgramLookup.h"
#include "tools/ui/CParamExecDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QTableView>

// Called from the destructor. The cast passes over a view whose delegate is of another kind or
// missing.
void CExplorerListView::DetachCommandSupport() {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_list)})
        if (auto* delegate = dynamic_cast<CNameDelegate*>(view->itemDelegate()))
            delegate->Detach();
}

// This and the next two queries forward to m_dragDrop and are valid only after
// InstallCommandSupport has created it.
int CExplorerListView::DropHighlightRow() const {
    return m_dragDrop->DropHighlightRow();
}

bool CExplorerListView::IsDragSource() const {
    return m_dragDrop->IsDragSource();
}

QString CExplorerListView::DropFolderAt(const QPoint& viewportPos, int* row) const {
    return m_dragDrop->DropFolderAt(viewportPos, row);
}

// Runs from the constructor once both views exist, since each helper is attached to both of them.
// The view's later work relies on it: m_dragDrop and m_menus are used elsewhere without a null
// check, and the handlers set here let the command object ask for names and folders without
// knowing any dialog.
void CExplorerListView::InstallCommandSupport() {
    m_dragDrop = new CListDragDrop(*this);
    m_menus = new CListMenus(*this);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_list)}) {
        view->setItemDelegate(
            new CNameDelegate(this)); // one each: a delegate reports to every view it serves
        // No click or key opens the name editor by itself; EditRow opens it with edit(), which
        // works without triggers.
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_dragDrop->Attach(view);
        m_menus->Attach(view);
    }
    connect(m_ctrl->Commands(), &CListCommands::editRequested, this, &CExplorerListView::EditRow);
    // The view is looked up at the time of the signal, so the focus goes to whichever page is
    // showing then.
    connect(m_ctrl->Commands(), &CListCommands::focusRequested, this, [this] { CurrentView()->setFocus(); });
    // Supplies the name for a new folder or text file. A cancelled dialog gives nullopt, so it can
    // be told apart from a name that was accepted. The theme icon is tried first and the style's
    // standard one stands in when the theme has none; only a text file gets the ".txt" suffix.
    m_ctrl->Commands()->SetNameAsker([this](bool folder) -> std::optional<QString> {
        const QIcon icon =
            QIcon::fromTheme(folder ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
        CNewItemDlg dlg(
            folder ? QStringLiteral("새로 만들 폴더명을 적으십시오.")
                   : QStringLiteral("새로 만들 텍스트 파일명을 적으십시오."),
            icon.isNull() ? style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon) : icon,
            folder ? QString() : QStringLiteral(".txt"), window());
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Name();
    });
    m_ctrl->Commands()->SetFolderChooser([this](const QString& title) {
        // The dialog opens in the folder being shown. On cancel Qt returns an empty string, which
        // is handed on as it is.
        return QFileDialog::getExistingDirectory(this, title, m_ctrl->GetCurrentPath(),
                                                 QFileDialog::ShowDirsOnly);
    });
}

void CExplorerListView::EditRow(int row) {
    // Rows that may not be renamed are refused before focus or scroll position change, so a
    // refused call has no visible effect.
    if (!m_ctrl->Commands()->CanRenameRow(row))
        return;
    QAbstractItemView* view = CurrentView();
    const QModelIndex index = m_ctrl->Model()->index(row, 0);
    // Focus and scrolling come before edit(): the editor is placed over the row's rectangle, so
    // the row must be in view by then, and a later setFocus would take the keyboard away from the
    // editor.
    view->setFocus();
    view->scrollTo(index);
    view->edit(index);
}

// ---- commands --------------------------------------------------------------------------------------

bool CExplorerListView::CanExecute(ListCommand command) const {
    // Answers from the present state and changes nothing. The switch has no default, so a command
    // added to ListCommand needs a case here and another in Execute; without one it falls through
    // to the false at the end.
    const CListCommands* c = m_ctrl->Commands();
    switch (command) {
    case ListCommand::NewFolder:
    case ListCommand::NewTextFile:
        return c->CanNewItem();
    case ListCommand::Paste:
    case ListCommand::PasteAsCopy:
    case ListCommand::PasteShortcut:
        return c->CanPaste();
    case ListCommand::CopyName:
        return c->CanCopyNames();
    case ListCommand::SendMail:
        return c->CanSendMail();
    case ListCommand::SelectNone:
        return c->CanSelectNone();
    case ListCommand::InvertSelection:
        return c->CanInvertSelection();
    case ListCommand::CopyPath:
    case ListCommand::CopyDeveloperPath:
        return c->CanCopyPaths();
    case ListCommand::Copy:
        // The flag means "cut" here, so Copy passes false and Cut passes true. In
        // CanMoveOrCopyToFolder it means "copy", the other way round; swapping them would ask
        // about the wrong operation.
        return c->CanCutOrCopy(false);
    case ListCommand::CopyToFolder:
        return c->CanMoveOrCopyToFolder(true);
    case ListCommand::Duplicate:
        return c->CanDuplicate();
    case ListCommand::Cut:
        return c->CanCutOrCopy(true);
    case ListCommand::MoveToFolder:
        return c->CanMoveOrCopyToFolder(false);
    case ListCommand::Delete:
    case ListCommand::DeleteForGood:
        return c->CanDelete();
    case ListCommand::Restore:
        return c->CanRestoreFromTrash();
    case ListCommand::CreateShortcut:
        return c->CanCreateShortcuts();
    case ListCommand::Rename:
        // Enabled when either way of renaming is possible: in place, or as a batch. Execute tries
        // them in the same order.
        return c->CanStartRename() || listtools::CanBatchRename(this);
    case ListCommand::NewBatch:
        return c->CanNewItem();
    case ListCommand::Attributes:
        return listtools::CanChangeAttributes(this);
    case ListCommand::ExportList:
        return listtools::CanExportList(this);
    case ListCommand::JoinTextFiles:
        return listtools::CanJoinTextFiles(this);
    case ListCommand::WhoUses:
        return listtools::CanWhoUses(this);
    case ListCommand::NewShortcut:
        return c->CanNewItem();
    case ListCommand::Properties:
        return c->CanShowProperties();
    case ListCommand::SelectAll:
        return c->CanSelectAll();
    case ListCommand::SelectSameKind:
        return c->CanSelectSameKind();
    case ListCommand::SelectByName:
    case ListCommand::DeselectByName:
        return c->CanSelectByName();
    case ListCommand::RunWithParameters:
        return c->CanRunWithParameters();
    case ListCommand::Collect:
        // Only rows with the file-system attribute count, so a selection without any such row
        // leaves the command disabled. Execute collects with the same filter.
        return !m_ctrl->GetSelectedPaths(ns::attr::FileSystem).isEmpty();
    case ListCommand::CollectionCopyHere:
    case ListCommand::CollectionMoveHere:
        // Needs something collected and a target that is both an ordinary folder and one in the
        // file system, as its path becomes the destination.
        return collection::Count() > 0 && m_ctrl->IsOrdinaryFolder() && m_ctrl->IsFileSystemFolder();
    case ListCommand::ChecksumCreate:
        return listtools::CanCreateChecksums(this);
    case ListCommand::ChecksumVerify:
        return listtools::CanVerifyChecksums(this);
    }
    return false;
}

// Carries out one command and does not ask CanExecute itself, so the callees have to cope with a
// state in which the command does not apply. Commands that report a result pass it through, and
// for those that return a name an empty one becomes false. Dialogs get window() as their parent,
// or this widget through listtools.
bool CExplorerListView::Execute(ListCommand command) {
    switch (command) {
    case ListCommand::NewFolder:
        CurrentView()->setFocus();
        return !m_ctrl->Commands()->NewFolder().isEmpty();
    case ListCommand::NewTextFile:
        CurrentView()->setFocus();
        return !m_ctrl->Commands()->NewTextFile().isEmpty();
    case ListCommand::CopyName:
        m_ctrl->Commands()->CopyNames();
        return true;
    case ListCommand::CopyPath:
        m_ctrl->Commands()->CopyPaths(false);
        return true;
    case ListCommand::CopyDeveloperPath:
        m_ctrl->Commands()->CopyPaths(true);
        return true;
    case ListCommand::Cut:
    case ListCommand::Copy: {
        // Override cursors form a stack, so each one set needs its own restore. The result is kept
        // in a variable so that the restore runs before the return.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = m_ctrl->Commands()->CutOrCopy(command == ListCommand::Cut);
        QApplication::restoreOverrideCursor();
        return ok;
    }
    case ListCommand::Paste:
        return m_ctrl->Commands()->Paste(filecmd::PasteMode::Normal);
    case ListCommand::PasteAsCopy:
        return m_ctrl->Commands()->Paste(filecmd::PasteMode::AsCopy);
    case ListCommand::PasteShortcut:
        return m_ctrl->Commands()->Paste(filecmd::PasteMode::Link);
    case ListCommand::MoveToFolder:
        return m_ctrl->Commands()->MoveOrCopyToFolder(false);
    case ListCommand::CopyToFolder:
        return m_ctrl->Commands()->MoveOrCopyToFolder(true);
    case ListCommand::Duplicate:
        return m_ctrl->Commands()->Duplicate();
    case ListCommand::Delete:
        // Shift is read when the command runs, not when it was chosen. With Shift held this makes
        // the same call as DeleteForGood.
        return m_ctrl->Commands()->Delete(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    case ListCommand::DeleteForGood:
        return m_ctrl->Commands()->Delete(true);
    case ListCommand::Restore:
        return m_ctrl->Commands()->RestoreFromTrash();
    case ListCommand::CreateShortcut:
        return m_ctrl->Commands()->CreateShortcuts();
    case ListCommand::Rename:
        // The batch rename is tried only when StartRename returns false, so one command never
        // starts both. The Shift state is passed on to the batch rename.
        return m_ctrl->Commands()->StartRename() ||
               listtools::BatchRename(this, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    case ListCommand::NewBatch:
        return listtools::NewItems(this);
    case ListCommand::Attributes:
        return listtools::ChangeAttributes(this);
    case ListCommand::ExportList:
        return listtools::ExportList(this);
    case ListCommand::JoinTextFiles:
        return listtools::JoinTextFiles(this);
    case ListCommand::WhoUses:
        return listtools::WhoUses(this);
    case ListCommand::NewShortcut:
        return listtools::NewShortcut(this);
    case ListCommand::Properties:
        ShowProperties();
        return true;
    case ListCommand::SendMail:
        return m_ctrl->Commands()->SendMail();
    case ListCommand::SelectAll:
        m_ctrl->Commands()->SelectAll();
        return true;
    case ListCommand::SelectNone:
        m_ctrl->Commands()->SelectNone();
        return true;
    case ListCommand::InvertSelection:
        m_ctrl->Commands()->InvertSelection();
        return true;
    case ListCommand::SelectSameKind:
        return m_ctrl->Commands()->SelectSameKind();
    case ListCommand::SelectByName:
    case ListCommand::DeselectByName: {
        const bool select = command == ListCommand::SelectByName;
        // One dialog serves both directions, and the flag tells it which. Cancelling gives no
        // result and leaves the selection untouched.
        const std::optional<CSelNameDlg::Result> r = CSelNameDlg::Ask(select, window());
        if (!r)
            return false;
        selname::ApplyToList(*m_ctrl, r->text, select, r->onlyThese);
        // The dialog had the focus, so it is given back to the visible view and the keys work on
        // the rows again.
        CurrentView()->setFocus();
        return true;
    }
    case ListCommand::RunWithParameters: {
        // The row at the selection mark (else the first selected): a program file asks for its
        // parameters and runs with them as an argument list; anything else opens as usual.
        const std::vector<int> rows = m_ctrl->GetSelectedRows();
        if (rows.empty())
            return false;
        // The current row can be one that is not selected, as after Ctrl+click has deselected it.
        // With rows 3 and 5 selected and the mark on 5, row 5 is taken; with the mark on 7,
        // rows.front() is.
        const QModelIndex mark = m_ctrl->SelectionModel()->currentIndex();
        const int row = mark.isValid() && m_ctrl->SelectionModel()->isRowSelected(mark.row(), {})
                            ? mark.row()
                            : rows.front();
        const FileItem* it = m_ctrl->GetItem(row);
        const QString path = it ? m_ctrl->ParsingPathOf(row) : QString();
        // The tests run from left to right: a null item stops at the first one, and the program
        // check sees only paths of file-system rows that are not folders. Whatever fails here goes
        // to ActivateItem below.
        if (it && (it->item.attributes & ns::attr::FileSystem) && !it->item.IsFolder() &&
            launcher::IsProgramFile(path)) {
            const std::optional<QStringList> args = CParamExecDlg::Ask(path, window());
            // No value means the dialog was cancelled and nothing runs. An empty argument list is
            // a value, so the program then starts without parameters.
            if (!args)
                return false;
            return launcher::ILauncher::Current().Run(path, *args, fs::Parent(path));
        }
        return m_ctrl->ActivateItem(row, true) != CExplorerCtrl::Activation::Nothing;
    }
    case ListCommand::Collect:
        return collection::Collect(m_ctrl->GetSelectedPaths(ns::attr::FileSystem));
    case ListCommand::CollectionCopyHere:
    case ListCommand::CollectionMoveHere:
        // The second argument is true for copying and false for moving, and the destination is the
        // folder being shown.
        return collection::CopyOrMoveHere(m_ctrl->GetCurrentPath(),
                                          command == ListCommand::CollectionCopyHere);
    case ListCommand::ChecksumCreate:
        return listtools::CreateChecksums(this);
    case ListCommand::ChecksumVerify:
        return listtools::VerifyChecksums(this);
    }
    return false;
}

// Reached through Execute, from a menu or from Alt+Return in the event filter. The command object
// decides which paths are meant, and an empty list opens no dialog.
void CExplorerListView::ShowProperties() {
    const QStringList paths = m_ctrl->Commands()->PropertiesPaths();
    if (!paths.isEmpty())
        CPropertiesDlg::Show(paths, window());
}
