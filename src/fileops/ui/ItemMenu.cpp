#include "ItemMenu.h"

#include "CPropertiesDlg.h"
#include "collection/CollectionRequest.h"
#include "controls/ui/MenuEntry.h"
#include "fileops/FileCommands.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"
#include "tools/ui/CWhoUsesDlg.h"

#include <QMenu>

namespace itemmenu {

void Fill(QMenu& menu, const QString& path, QWidget* owner, QObject* context, std::function<void()> open) {
    const bool canOpen = bool(open);
    QAction* first = AddMenuEntry(menu, QStringLiteral("열기(&O)"), canOpen, context, std::move(open));
    menu.setDefaultAction(first);
    const bool exists = !path.isEmpty() && fs::Exists(path);
    const bool folder = exists && fs::IsDir(path);
    menu.addSeparator();
    AddMenuEntry(menu, QStringLiteral("복사(&C)"), exists, context,
                 [path] { filecmd::SetClipboardFiles({path}, filecmd::Effect::Copy); });
    AddMenuEntry(menu, QStringLiteral("붙여넣기(&P)"), folder && filecmd::CanPaste(), context,
                 [path] { filecmd::Paste(path, filecmd::PasteMode::Normal); });
    AddMenuEntry(menu, QStringLiteral("경로명 복사(&T)"), exists, context,
                 [path] { filecmd::PutText(PathCodec::ShellQuoted(path)); });
    if (COption::Settings().fileCollection) {
        menu.addSeparator();
        AddMenuEntry(menu, QStringLiteral("수집하기(&F)"), exists, context,
                     [path] { collection::Collect({path}); });
    }
    AddMenuEntry(menu, QStringLiteral("공유 중인 프로세스 보기(&W)..."), exists, context, [path, owner] {
        CWhoUsesDlg dlg(path, owner);
        dlg.exec();
    });
    menu.addSeparator();
    AddMenuEntry(menu, QStringLiteral("등록 정보(&R)"), exists, context,
                 [path, owner] { CPropertiesDlg::Show({path}, owner); });
}

} // namespace itemmenu
