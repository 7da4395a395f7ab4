// The folder-bar commands: the list's commands applied to the tree's selected folder.
#include "CFolderTreeCommands.h"

#include "CFolderCtrl.h"
#include "CFolderNodeItem.h"
#include "collection/CollectionRequest.h"
#include "controls/ui/MenuEntry.h"
#include "filelist/NameSortKey.h"
#include "fileops/CFileOpUndo.h"
#include "fileops/FileCommands.h"
#include "fileops/ui/CPropertiesDlg.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "settings/COption.h"
#include "tools/ui/CAttrTimeDlg.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <cerrno>

namespace {

// Commands the tree carries out itself; the rest go to the list.
constexpr ListCommand kTreeCommands[] = {
    ListCommand::Delete,
    ListCommand::DeleteForGood,
    ListCommand::CreateShortcut,
    ListCommand::Properties,
    ListCommand::Rename,
    ListCommand::Duplicate,
    ListCommand::CopyName,
    ListCommand::CopyPath,
    ListCommand::CopyDeveloperPath,
    ListCommand::Copy,
    ListCommand::Cut,
    ListCommand::CopyToFolder,
    ListCommand::MoveToFolder,
    ListCommand::Paste,
    ListCommand::PasteAsCopy,
    ListCommand::PasteShortcut,
    ListCommand::Collect,
    ListCommand::CollectionCopyHere,
    ListCommand::CollectionMoveHere,
    ListCommand::Attributes,
};

} // namespace

CFolderTreeCommands::CFolderTreeCommands(CFolderCtrl& tree) : QObject(&tree), m_tree(tree) {}

bool CFolderTreeCommands::HasCommand(ListCommand command) const {
    return std::find(std::begin(kTreeCommands), std::end(kTreeCommands), command) != std::end(kTreeCommands);
}

bool CFolderTreeCommands::CanExecute(ListCommand command) const {
    const ns::ItemIdList id = m_tree.SelectedId();
    const bool fsNode = id.IsFs();
    // A volume's mount point is never moved, deleted or renamed from here.
    const bool mount = fsNode && vol::CVolumeTable::Instance().RootOf(id.path()) == id.path();
    switch (command) {
    case ListCommand::CopyName:
        return m_tree.currentItem() != nullptr;
    case ListCommand::Rename:
        return m_tree.currentItem() && CanRenameNode(m_tree.currentItem());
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
    case ListCommand::CollectionCopyHere:
    case ListCommand::CollectionMoveHere:
        return fsNode && collection::Count() > 0;
    default:
        return fsNode;
    }
}

bool CFolderTreeCommands::Execute(ListCommand command) {
    if (!CanExecute(command))
        return false;
    const ns::ItemIdList id = m_tree.SelectedId();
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
        const filecmd::Started s = filecmd::Paste(path, filecmd::PasteMode::Link);
        if (!s.created.isEmpty())
            m_tree.OnFolderUpdated(path);
        return s.ok;
    }
    case ListCommand::Duplicate:
        return filecmd::Duplicate({path}).ok;
    case ListCommand::Delete:
        return filecmd::Delete({path}, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier).ok;
    case ListCommand::DeleteForGood:
        return filecmd::Delete({path}, true).ok;
    case ListCommand::CreateShortcut: {
        const QStringList made = filecmd::MakeShortcuts({path}, fs::Parent(path));
        if (!made.isEmpty())
            m_tree.OnFolderUpdated(fs::Parent(path));
        return !made.isEmpty();
    }
    case ListCommand::MoveToFolder:
    case ListCommand::CopyToFolder: {
        const bool copy = command == ListCommand::CopyToFolder;
        const QString target =
            QFileDialog::getExistingDirectory(&m_tree,
                                              copy ? QStringLiteral("선택한 항목을 다음의 폴더에 복사: ")
                                                   : QStringLiteral("선택한 항목을 다음의 폴더에 이동: "),
                                              fs::Parent(path), QFileDialog::ShowDirsOnly);
        if (target.isEmpty())
            return false;
        return filecmd::MoveOrCopyTo({path}, target, copy).ok;
    }
    case ListCommand::Properties:
        CPropertiesDlg::Show({path}, m_tree.window());
        return true;
    case ListCommand::Attributes: {
        CAttrTimeDlg dlg({path}, fs::Parent(path), m_tree.window());
        return dlg.exec() == QDialog::Accepted;
    }
    case ListCommand::Collect:
        return collection::Collect({path});
    case ListCommand::CollectionCopyHere:
    case ListCommand::CollectionMoveHere:
        return collection::CopyOrMoveHere(path, command == ListCommand::CollectionCopyHere);
    default:
        return false;
    }
}

void CFolderTreeCommands::AddFolderCommands(QMenu& menu) {
    auto add = [&](const char* text, ListCommand c) {
        AddMenuEntry(menu, QString::fromUtf8(text), CanExecute(c), this, [this, c] { Execute(c); });
    };
    add("잘라내기(&T)", ListCommand::Cut);
    add("복사(&C)", ListCommand::Copy);
    add("붙여넣기(&P)", ListCommand::Paste);
    add("사본 붙여넣기(&Y)", ListCommand::PasteAsCopy);
    add("바로 가기 붙여넣기(&K)", ListCommand::PasteShortcut);
    menu.addSeparator();
    add("폴더에 이동(&B)...", ListCommand::MoveToFolder);
    add("폴더에 복사(&V)...", ListCommand::CopyToFolder);
    menu.addSeparator();
    add("이름 복사(&N)", ListCommand::CopyName);
    add("경로명 복사(&H)", ListCommand::CopyPath);
    add("개발자 경로명 복사(&G)", ListCommand::CopyDeveloperPath);
    menu.addSeparator();
    add("바로 가기 만들기(&S)", ListCommand::CreateShortcut);
    add("사본 만들기(&U)", ListCommand::Duplicate);
    add("삭제(&D)", ListCommand::Delete);
    add("이름 바꾸기(&M)...", ListCommand::Rename);
    add("속성/날짜 바꾸기(&A)...", ListCommand::Attributes);
    if (COption::Settings().fileCollection) {
        menu.addSeparator();
        add("수집하기(&F)", ListCommand::Collect);
        add("현재 위치로 복사(&J)", ListCommand::CollectionCopyHere);
        add("현재 위치로 이동(&X)", ListCommand::CollectionMoveHere);
    }
    menu.addSeparator();
    add("등록 정보(&R)...", ListCommand::Properties);
}

// The node's text is a display form (escapes for odd bytes, a volume's label); what goes on the
// clipboard is the real name, shell-quoted when it is not printable UTF-8, as the list does.
void CFolderTreeCommands::CopyName() {
    QTreeWidgetItem* item = m_tree.currentItem();
    if (!item)
        return;
    const ns::ItemIdList id = m_tree.SelectedId();
    const QString name = id.IsFs() ? fs::FileName(id.path()) : QString();
    filecmd::PutText(name.isEmpty() ? item->text(0) : PathCodec::ShellQuoted(name));
}

void CFolderTreeCommands::CopyPath() {
    const ns::ItemIdList id = m_tree.SelectedId();
    if (id.IsFs())
        filecmd::PutText(PathCodec::ShellQuoted(id.path()));
}

void CFolderTreeCommands::CopyDeveloperPath() {
    const ns::ItemIdList id = m_tree.SelectedId();
    if (id.IsFs())
        filecmd::PutText(filecmd::DeveloperPath(id.path()));
}

bool CFolderTreeCommands::CanRenameNode(const QTreeWidgetItem* item) const {
    return item && foldertree::CanRename(m_tree.IdOf(item));
}

bool CFolderTreeCommands::StartRename() {
    QTreeWidgetItem* item = m_tree.currentItem();
    if (!CanRenameNode(item))
        return false;
    m_tree.editItem(item, 0);
    return true;
}

int CFolderTreeCommands::RenameNode(QTreeWidgetItem* item, const QString& newName) {
    if (!item)
        return EINVAL;
    if (m_tree.m_expanding)
        return EBUSY; // its children may be on the walk's stack
    CFolderNodeItem* node = m_tree.Node(item);
    ns::ItemIdList renamed;
    const int rc = foldertree::RenameFolder(node->node.id, newName, &renamed);
    if (rc != 0)
        return rc; // the node stays as it was
    if (renamed == node->node.id)
        return 0;
    if (node->node.id.IsFs() && renamed.IsFs())
        CFileOpUndo::Instance().RecordRename(node->node.id.path(), renamed.path());
    QTreeWidgetItem* current = m_tree.currentItem();
    bool selectedBelow = false;
    for (QTreeWidgetItem* p = current ? current->parent() : nullptr; p; p = p->parent())
        if (p == item)
            selectedBelow = true;
    const bool wasSelected = current == item;
    m_tree.m_busy = true;
    node->node.id = renamed;
    node->node.name = newName;
    node->setText(0, PathCodec::DisplayForm(newName));
    // Children carry the old path: they are read again under the new name when next expanded.
    if (node->loaded) {
        if (selectedBelow)
            m_tree.setCurrentItem(item);
        item->setExpanded(false);
        qDeleteAll(item->takeChildren());
        node->SetLoaded(false);
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // Keep the siblings in order.
    if (QTreeWidgetItem* parent = item->parent()) {
        const bool isCurrent = m_tree.currentItem() == item;
        const int from = parent->indexOfChild(item);
        parent->takeChild(from);
        int to = 0;
        const namekey::Key key = namekey::Make(newName);
        while (to < parent->childCount() && namekey::Make(parent->child(to)->text(0)) < key)
            ++to;
        parent->insertChild(to, item);
        if (isCurrent)
            m_tree.setCurrentItem(item);
    }
    m_tree.m_busy = false;
    if (wasSelected || selectedBelow) {
        m_tree.setCurrentItem(item);
        m_tree.NavigateTarget(item);
    }
    return 0;
}

void CFolderTreeCommands::ShowMenu(const QPoint& globalPos) {
    QMenu menu(&m_tree);
    auto add = [&](const QString& text, bool enabled, std::function<void()> fn) {
        AddMenuEntry(menu, text, enabled, this, std::move(fn));
    };
    AddFolderCommands(menu);
    menu.addSeparator();
    add(QStringLiteral("모두 확장"), true, [this] { m_tree.ExpandAll(m_tree.currentItem()); });
    add(QStringLiteral("모두 축소"), true, [this] { m_tree.CollapseAll(m_tree.currentItem()); });
    menu.addSeparator();
    add(QStringLiteral("새로 고침(&E)"), true, [this] { m_tree.RefreshSelected(true); });
    menu.exec(globalPos);
}

// ---- drag and drop -------------------------------------------------------------------------------

QString CFolderTreeCommands::DropTargetOf(const QTreeWidgetItem* item, const QMimeData* data,
                                          Qt::KeyboardModifiers keys, filecmd::Effect* effect,
                                          QStringList* paths) const {
    *effect = filecmd::Effect::None;
    const filecmd::FileData dropped = filecmd::ReadMimeData(data);
    if (!item || dropped.IsEmpty())
        return {};
    const ns::ItemIdList id = m_tree.IdOf(item);
    if (!id.IsFs())
        return {};
    const QString folder = id.path();
    // A folder never goes into itself or below itself, nor "into" the folder it is in by a move.
    for (const QString& p : dropped.paths)
        if (fs::IsSameOrBelow(folder, p))
            return {};
    *effect = filecmd::DropEffectFor(dropped.paths, folder, keys);
    if (*effect == filecmd::Effect::Move &&
        std::all_of(dropped.paths.begin(), dropped.paths.end(),
                    [&](const QString& p) { return fs::Parent(p) == folder; }))
        *effect = filecmd::Effect::None;
    *paths = dropped.paths;
    return *effect == filecmd::Effect::None ? QString() : folder;
}

bool CFolderTreeCommands::Drop(const QStringList& paths, const QString& folder, filecmd::Effect effect) {
    const filecmd::Started s = filecmd::Transfer(paths, folder, effect, false);
    if (!s.created.isEmpty())
        m_tree.OnFolderUpdated(folder);
    return s.ok;
}
