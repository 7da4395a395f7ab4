// The folder-bar commands: the list's commands applied to the tree's selected folder.
#include "CFolderCtrl.h"

#include "filelist/ui/CPropertiesDlg.h"
#include "fileops/FileCommands.h"
#include "platform/Fs.h"
#include "platform/Volumes.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>

namespace {

// Commands the tree carries out itself; the rest go to the list.
constexpr ListCommand kTreeCommands[] = {
    ListCommand::Delete,         ListCommand::DeleteForGood, ListCommand::CreateShortcut,
    ListCommand::Properties,     ListCommand::Rename,        ListCommand::Duplicate,
    ListCommand::CopyName,       ListCommand::CopyPath,      ListCommand::CopyDeveloperPath,
    ListCommand::Copy,           ListCommand::Cut,           ListCommand::CopyToFolder,
    ListCommand::MoveToFolder,   ListCommand::Paste,         ListCommand::PasteAsCopy,
    ListCommand::PasteShortcut,
};

} // namespace

bool CFolderCtrl::HasCommand(ListCommand command) const {
    return std::find(std::begin(kTreeCommands), std::end(kTreeCommands), command) != std::end(kTreeCommands);
}

bool CFolderCtrl::CanExecute(ListCommand command) const {
    const ns::ItemIdList id = SelectedId();
    const bool fsNode = id.IsFs();
    // A volume's mount point is never moved, deleted or renamed from here.
    const bool mount = fsNode && vol::CVolumeTable::Instance().RootOf(id.path()) == id.path();
    switch (command) {
    case ListCommand::CopyName:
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
        return fsNode;
    }
}

bool CFolderCtrl::Execute(ListCommand command) {
    if (!CanExecute(command))
        return false;
    const ns::ItemIdList id = SelectedId();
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
        filecmd::SetClipboardFiles({path}, filecmd::EffectCopyFromTree);
        return true;
    case ListCommand::Cut:
        filecmd::SetClipboardFiles({path}, filecmd::EffectMove);
        return true;
    case ListCommand::Paste:
        return filecmd::Paste(path, filecmd::PasteMode::Normal).ok;
    case ListCommand::PasteAsCopy:
        return filecmd::Paste(path, filecmd::PasteMode::AsCopy).ok;
    case ListCommand::PasteShortcut: {
        const filecmd::Started s = filecmd::Paste(path, filecmd::PasteMode::Link);
        if (!s.created.isEmpty())
            OnFolderUpdated(path);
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
            OnFolderUpdated(fs::Parent(path));
        return !made.isEmpty();
    }
    case ListCommand::MoveToFolder:
    case ListCommand::CopyToFolder: {
        const bool copy = command == ListCommand::CopyToFolder;
        const QString target = QFileDialog::getExistingDirectory(
            this,
            copy ? QStringLiteral("선택한 항목을 다음의 폴더에 복사: ") : QStringLiteral("선택한 항목을 다음의 폴더에 이동: "),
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

void CFolderCtrl::AddFolderCommands(QMenu& menu) {
    auto add = [&](const char* text, ListCommand c) {
        QAction* a = menu.addAction(QString::fromUtf8(text));
        a->setEnabled(CanExecute(c));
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
