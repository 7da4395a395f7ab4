// The folder-bar commands: the list's commands applied to the tree's selected folder.
#include "CFolderCtrl.h"

#include "filelist/ui/CPropertiesDlg.h"
#include "fileops/FileCommands.h"
#include "platform/Fs.h"
#include "platform/Volumes.h"
#include "settings/COption.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {

// Commands the tree carries out itself; the rest go to the list.
constexpr ListCommand kTreeCommands[] = {
    ListCommand::Delete,        ListCommand::DeleteForGood, ListCommand::CreateShortcut,
    ListCommand::Properties,    ListCommand::Rename,        ListCommand::Duplicate,
    ListCommand::CopyName,      ListCommand::CopyPath,      ListCommand::CopyDeveloperPath,
    ListCommand::Copy,          ListCommand::Cut,           ListCommand::CopyToFolder,
    ListCommand::MoveToFolder,  ListCommand::Paste,         ListCommand::PasteAsCopy,
    ListCommand::PasteShortcut,
};

} // namespace

// A linear search of kTreeCommands. CanExecute does not consult that table: for a command outside
// it, CanExecute answers from its default case and Execute then ends in its own default, returning
// false. A command the tree is to carry out therefore needs both a table entry and a case in
// Execute.
bool CFolderCtrl::HasCommand(ListCommand command) const {
    return std::find(std::begin(kTreeCommands), std::end(kTreeCommands), command) != std::end(kTreeCommands);
}

// Answers for the node selected at the moment of the call, so the result goes stale as soon as the
// selection moves. A mount point is recognised by being its own volume root: with a volume at
// /media/usb, Cut is refused on /media/usb but allowed on /media/usb/docs.
bool CFolderCtrl::CanExecute(ListCommand command) const {
    const ns::ItemIdList id = SelectedId();
    const bool fsNode = id.IsFs();
    // A volume's mount point is never moved, deleted or renamed from here.
    const bool mount = fsNode && vol::CVolumeTable::Instance().RootOf(id.path()) == id.path();
    switch (command) {
    case ListCommand::CopyName:
        // Needs only a current node, not a file system path, so it also works on nodes for which
        // IsFs() is false.
        return currentItem() != nullptr;
    case ListCommand::Rename:
        return currentItem() && CanRenameNode(currentItem());
    case ListCommand::Delete:
    case ListCommand::DeleteForGood:
    case ListCommand::Cut:
    case ListCommand::MoveToFolder:
        return fsNode && !mount;
    case ListCommand::Duplicate:
        return fsNode && !mount && !fs::Parent(id.path()).isEmpty();
    case ListCommand::Paste:
    case ListCommand::PasteAsCopy:
    case ListCommand::PasteShortcut:
        return fsNode && filecmd::CanPaste();
    default:
        // Commands that leave the folder where it is, such as Copy, CopyPath or Properties, stay
        // available on a mount point.
        return fsNode;
    }
}

// Checks CanExecute again, so a caller holding an outdated enabled state gets false and nothing
// happens. The return value tells whether the command took effect or was started; a cancelled
// folder dialog also gives false.
bool CFolderCtrl::Execute(ListCommand command) {
    if (!CanExecute(command))
        return false;
    const ns::ItemIdList id = SelectedId();
    // Can be empty only for CopyName and Rename, which do not use it; CanExecute lets the other
    // cases through only for a node with a path.
    const QString path = id.IsFs() ? id.path() : QString();
    switch (command) {
    case ListCommand::CopyName:
        CopyName();
        return true;
    case ListCommand::CopyPath:
        CopyPath();
        return true;
    case ListCommand::CopyDeveloperPath:
        CopyDeveloperPath();
        return true;
    case ListCommand::Rename:
        return StartRename();
    case ListCommand::Copy:
        filecmd::SetClipboardFiles({path}, filecmd::Effect::CopyFromTree);
        return true;
    case ListCommand::Cut:
        filecmd::SetClipboardFiles({path}, filecmd::Effect::Move);
        return true;
    case ListCommand::Paste:
        return filecmd::Paste(path, filecmd::PasteMode::Normal).ok;
    case ListCommand::PasteAsCopy:
        return filecmd::Paste(path, filecmd::PasteMode::AsCopy).ok;
    case ListCommand::PasteShortcut: {
        // The refresh depends on what was created, not on ok, so links made before a failure still
        // get their folder re-read.
        const filecmd::Started s = filecmd::Paste(path, filecmd::PasteMode::Link);
        if (!s.created.isEmpty())
            OnFolderUpdated(path);
        return s.ok;
    }
    case ListCommand::Duplicate:
        return filecmd::Duplicate({path}).ok;
    case ListCommand::Delete:
        // Shift is read when the command runs, whatever triggered it; holding it makes this the
        // same call as DeleteForGood.
        return filecmd::Delete({path}, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier).ok;
    case ListCommand::DeleteForGood:
        return filecmd::Delete({path}, true).ok;
    case ListCommand::CreateShortcut: {
        // The links are put beside the selected folder, so the parent is the node to update: for
        // /home/a/docs that is /home/a.
        const QStringList made = filecmd::MakeShortcuts({path}, fs::Parent(path));
        if (!made.isEmpty())
            OnFolderUpdated(fs::Parent(path));
        return !made.isEmpty();
    }
    case ListCommand::MoveToFolder:
    case ListCommand::CopyToFolder: {
        // Both commands share the dialog and differ only in its title and this flag. The source
        // path was copied before the dialog opens, so a selection change while it is up does not
        // alter what gets transferred.
        const bool copy = command == ListCommand::CopyToFolder;
        const QString target =
            QFileDialog::getExistingDirectory(this,
                                              copy ? QStringLiteral("선택한 항목을 다음의 폴더에 복사: ")
                                                   : QStringLiteral("선택한 항목을 다음의 폴더에 이동: "),
                                              fs::Parent(path), QFileDialog::ShowDirsOnly);
        if (target.isEmpty())
            return false;
        return filecmd::MoveOrCopyTo({path}, target, copy).ok;
    }
    case ListCommand::Properties:
        CPropertiesDlg::Show({path}, window());
        return true;
    default:
        return false;
    }
}

// Enabled states are fixed while the menu is being built, but a triggered action goes through
// Execute, which reads the selection and checks again.
void CFolderCtrl::AddFolderCommands(QMenu& menu) {
    auto add = [&](const char* text, ListCommand c) {
        QAction* a = menu.addAction(QString::fromUtf8(text));
        a->setEnabled(CanExecute(c));
        // The command is captured by value because the add lambda and its parameters are gone by
        // the time the action fires.
        connect(a, &QAction::triggered, this, [this, c] { Execute(c); });
    };
    add("잘라내기(&T)", ListCommand::Cut);
    add("복사(&C)", ListCommand::Copy);
    add("붙여넣기(&P)", ListCommand::Paste);
    add("사본 붙여넣기(&Y)", ListCommand::PasteAsCopy);
    add("바로 가기 붙여넣기(&S)", ListCommand::PasteShortcut);
    menu.addSeparator();
    add("폴더에 이동(&M)...", ListCommand::MoveToFolder);
    add("폴더에 복사(&V)...", ListCommand::CopyToFolder);
    menu.addSeparator();
    add("이름 복사(&N)", ListCommand::CopyName);
    add("경로명 복사(&T)", ListCommand::CopyPath);
    add("개발자 경로명 복사(&D)", ListCommand::CopyDeveloperPath);
    menu.addSeparator();
    add("바로 가기 만들기(&S)", ListCommand::CreateShortcut);
    add("사본 만들기(&U)", ListCommand::Duplicate);
    add("삭제(&D)", ListCommand::Delete);
    add("이름 바꾸기(&M)...", ListCommand::Rename);
    menu.addSeparator();
    add("등록 정보(&R)...", ListCommand::Properties);
}

// ---- drag and drop -------------------------------------------------------------------------------

void CFolderCtrl::startDrag(Qt::DropActions) {
    // The actions Qt passes in are ignored: copy, move and link are all offered, with copy as the
    // default.
    const ns::ItemIdList id = SelectedId();
    if (!id.IsFs() || COption::Settings().noDrag)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(filecmd::MakeMimeData({id.path()}, filecmd::Effect::CopyFromTree));
    if (currentItem())
        drag->setPixmap(currentItem()->icon(0).pixmap(16, 16));
    m_dragging = true;
    // Blocks in a nested event loop until the drag ends, with m_dragging set for just that time.
    // The resulting action is not looked at, so the folder is not removed here even after a move.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    m_dragging = false;
}

// Shared by dragMoveEvent and dropEvent, so both judge a position by the same rules. An empty
// result always comes with effect None. One dragged folder that is or contains the target refuses
// the whole drop: /a/b cannot go onto /a/b/c.
QString CFolderCtrl::DropTargetAt(const QPoint& pos, const QMimeData* data, Qt::KeyboardModifiers keys,
                                  filecmd::Effect* effect, QStringList* paths) const {
    *effect = filecmd::Effect::None;
    QTreeWidgetItem* item = itemAt(pos);
    const filecmd::FileData dropped = filecmd::ReadMimeData(data);
    if (!item || dropped.IsEmpty())
        return {};
    const ns::ItemIdList id = IdOf(item);
    if (!id.IsFs())
        return {};
    const QString folder = id.path();
    // A folder never goes into itself or below itself, nor "into" the folder it is in by a move.
    for (const QString& p : dropped.paths)
        if (fs::IsSameOrBelow(folder, p))
            return {};
    *effect = filecmd::DropEffectFor(dropped.paths, folder, keys);
    // Only a move in which every item already lives in the target is cancelled. Moving /a/x and
    // /a/y onto /a gives None; /a/x with /b/y stays a move, and a copy into the same folder is
    // allowed.
    if (*effect == filecmd::Effect::Move &&
        std::all_of(dropped.paths.begin(), dropped.paths.end(),
                    [&](const QString& p) { return fs::Parent(p) == folder; }))
        *effect = filecmd::Effect::None;
    *paths = dropped.paths;
    return *effect == filecmd::Effect::None ? QString() : folder;
}

void CFolderCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (filecmd::ReadMimeData(event->mimeData()).IsEmpty()) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event); // starts auto-scroll and auto-expand
    // Comes after the base call, which may ignore the event because it goes by the model's own
    // mime types. Whether a given row takes the drop is settled in dragMoveEvent.
    event->accept();
}

void CFolderCtrl::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidget::dragMoveEvent(event); // auto-scroll and the expand timer
    filecmd::Effect effect = filecmd::Effect::None;
    QStringList paths;
    const QString folder =
        DropTargetAt(event->position().toPoint(), event->mimeData(), event->modifiers(), &effect, &paths);
    const Qt::DropAction action = filecmd::DropActionOf(effect);
    // Also refuses an effect the drag source does not offer, for example a move from a source that
    // permits copying only.
    if (folder.isEmpty() || !(event->possibleActions() & action)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

// Works out target and effect afresh from the drop position instead of relying on the last move
// event. The base handler is not called, as it would insert the dropped data into the tree's own
// model.
void CFolderCtrl::dropEvent(QDropEvent* event) {
    filecmd::Effect effect = filecmd::Effect::None;
    QStringList paths;
    const QString folder =
        DropTargetAt(event->position().toPoint(), event->mimeData(), event->modifiers(), &effect, &paths);
    if (folder.isEmpty()) {
        event->ignore();
        return;
    }
    // Has to be read before setDropAction below overwrites it. An agreed copy or link wins;
    // otherwise the effect from DropTargetAt stands.
    if (event->dropAction() == Qt::CopyAction || event->dropAction() == Qt::LinkAction)
        effect = filecmd::EffectOf(event->dropAction());
    // We carry the items ourselves: the source must not remove them after a "move".
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const filecmd::Started s = filecmd::Transfer(paths, folder, effect, false);
    if (!s.created.isEmpty())
        OnFolderUpdated(folder);
}
