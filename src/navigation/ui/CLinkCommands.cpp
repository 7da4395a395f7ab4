/*
 * Opens, adds and saves the link items held by the option object, and makes their menu and icons.
 * Open sorts a target step by step into web address, folder or virtual place, program, and other
 * file, and a failure on any of these ways ends in the same message. Add and Replace change the
 * option's list in place and then go through Save, which writes it and tells the views. The
 * dialogs are called through function members set in the constructor, while navigate and openWith
 * stay empty until the owner sets them.
 */
#include "CLinkCommands.h"

#include "platform/AtomicFile.h"

#include "CLinkItemDlg.h"
#include "CLinkListDlg.h"
#include "fileops/ui/ItemMenu.h"
#include "platform/ExecLine.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "platform/ProgramLookup.h"
#include "platform/namespace/NsFolder.h"
#include "settings/COption.h"

#include <QApplication>
#include <QImageReader>
#include <QMenu>
#include <QMimeDatabase>
#include <QStyle>

CLinkCommands::CLinkCommands(COption& option, QObject* parent) : QObject(parent), m_option(option) {
    editItem = [](LinkItem& item, QWidget* parent) {
        CLinkItemDlg dlg(item, parent);
        // The caller's item is overwritten only after OK, so Cancel leaves it as it was.
        if (dlg.exec() != QDialog::Accepted)
            return false;
        item = dlg.Item();
        return true;
    };
    editList = [this](QWidget* parent) {
        CLinkListDlg dlg(Items(), parent);
        // The hook is copied when the list dialog opens, so a replaced editItem is used there too.
        // The dialog gets Replace's result back through accept and learns whether the new list was
        // taken and saved.
        dlg.editItem = editItem;
        dlg.accept = [this](const QList<LinkItem>& items) { return Replace(items); };
        dlg.exec();
    };
}

const QList<LinkItem>& CLinkCommands::Items() const {
    return m_option.Links();
}

QString CLinkCommands::LimitText() {
    return QStringLiteral("연결 항목의 제한은 %1개 입니다.").arg(links::kMaxItems);
}

QString CLinkCommands::InaccessibleText(const QString& path) {
    return QStringLiteral("{%1} 파일 및 폴더를 액세스할 수 없습니다.\n\n이 연결 항목의 경로가 옮겨졌거나 "
                          "삭제되었습니다.")
        .arg(PathCodec::DisplayForm(path));
}

void CLinkCommands::Open(int position, QWidget* parent) {
    const QList<LinkItem>& items = Items();
    if (position < 0 || position >= items.size())
        return;
    const LinkItem item = items[position]; // the list may change while it opens
    // A web address (the desktop's link files give those) goes to its handler.
    if (!links::IsRealPath(item.path) && item.path.contains(QLatin1String("://"))) {
        if (!launcher::ILauncher::Current().OpenUrl(item.path))
            IPrompt::Current().Ask(InaccessibleText(item.path), IPrompt::Ok, IPrompt::Error);
        return;
    }
    const bool includeHidden = m_option.Setting().hidden == 0; // "Hidden" 0 shows hidden items
    const std::optional<ns::ItemIdList> id = links::Resolve(item.path, includeHidden);
    auto fail = [&] { IPrompt::Current().Ask(InaccessibleText(item.path), IPrompt::Ok, IPrompt::Error); };
    if (!id) {
        fail();
        return;
    }
    // Virtual places are tested first because they have no path for IsDir. An unset navigate
    // counts as a failure, like a folder that cannot be bound or shown.
    if (id->IsVirtual() || fs::IsDir(id->path())) {
        if (!ns::Bind(*id) || !navigate || !navigate(*id))
            fail();
        return;
    }
    const QString path = id->path();
    if (!fs::Exists(path)) {
        fail();
        return;
    }
    // An empty startup folder means the target's own: "/opt/app/run" starts in "/opt/app".
    const QString folder = item.startup.isEmpty() ? fs::Parent(path) : item.startup;
    launcher::ILauncher& run = launcher::ILauncher::Current();
    bool ok = false;
    if (launcher::IsProgramFile(path)) {
        // The parameter is split as the user wrote it (quotes group words); no shell sees it.
        const auto args = item.parameter.isEmpty() ? std::optional<QStringList>(QStringList())
                                                   : launcher::SplitCommandLine(item.parameter);
        // "프로그램": its first window minimised or maximised, where the window manager allows.
        ok = args && run.RunShown(path, *args, folder, item.showCmd);
    } else {
        ok = run.Open(path, folder);
        // Its application would not open it: the user may choose another.
        if (!ok && openWith)
            ok = openWith(path, parent);
    }
    if (!ok)
        fail();
}

QString CLinkCommands::TargetPath(int position) const {
    const QList<LinkItem>& items = Items();
    if (position < 0 || position >= items.size())
        return {};
    const std::optional<ns::ItemIdList> id =
        links::Resolve(items[position].path, m_option.Setting().hidden == 0);
    return id && id->IsFs() ? id->path() : QString();
}

// The menu is shown even for a target that has no path; Fill then gets an empty string. Its open
// entry comes back to Open with the same position.
void CLinkCommands::ShowItemMenu(int position, const QPoint& globalPos, QWidget* parent) {
    if (position < 0 || position >= Items().size())
        return;
    QMenu menu(parent);
    itemmenu::Fill(menu, TargetPath(position), parent, this,
                   [this, position, parent] { Open(position, parent); });
    menu.exec(globalPos);
}

// True means that the digit belongs to an item, not that the item opened; Open reports its own
// failures.
bool CLinkCommands::OpenHotKey(int digit) {
    const int i = links::FindHotKey(Items(), digit);
    if (i < 0)
        return false;
    Open(i);
    return true;
}

int CLinkCommands::Add(const ns::ItemIdList& source, int position, QWidget* parent) {
    if (Items().size() >= links::kMaxItems) {
        IPrompt::Current().Ask(LimitText(), IPrompt::Ok, IPrompt::Error);
        return -1;
    }
    ns::ItemIdList id = source;
    // A shortcut file is replaced by what it points to, but only when that is an absolute path.
    // With another kind of target, such as a web address, the link leads to the shortcut file
    // itself.
    if (id.IsFs())
        if (const auto target = links::ShortcutTarget(id.path()); target && target->startsWith(u'/'))
            id = ns::ItemIdList::FromPath(*target);
    LinkItem item;
    item.name = links::DisplayNameOf(id);
    const links::PathChoice choice = links::ChoosePath(id, m_option.Setting().linkRealPath != 0);
    item.path = choice.stored;
    // The stored form stands unless the user is asked and answers anything but Yes; then the
    // virtual form is taken.
    if (choice.ask && IPrompt::Current().Ask(links::AskRealPathText(choice.stored, choice.virtualForm),
                                             IPrompt::YesNo, IPrompt::Question) != IPrompt::AnswerYes)
        item.path = choice.virtualForm;
    if (!editItem || !editItem(item, parent))
        return 0;
    QList<LinkItem>& list = m_option.Links();
    // The position is checked after the dialog, against the list as it is now. With 5 items, -1
    // and 6 both become 5, which appends.
    if (position < 0 || position > list.size())
        position = int(list.size());
    list.insert(position, item);
    Save();
    // The item is in the list at this point even if the write failed, which Save has already told
    // the user.
    return 1;
}

bool CLinkCommands::Replace(const QList<LinkItem>& items) {
    if (items.size() > links::kMaxItems) {
        IPrompt::Current().Ask(LimitText(), IPrompt::Ok, IPrompt::Error);
        return false;
    }
    m_option.Links() = items;
    return Save();
}

// Writes the list and, on failure, shows the file and the system's reason when one was recorded;
// an error of 0 leaves the reason out.
bool CLinkCommands::Save() {
    const bool ok = m_option.SaveLinks();
    if (!ok) {
        const int error = atomicfile::TakeSaveFailure(m_option.LinksPath());
        IPrompt::Current().Ask(
            QStringLiteral("연결 항목을 '%1' 파일에 저장하지 못했습니다.")
                    .arg(PathCodec::DisplayForm(m_option.LinksPath())) +
                (error ? QStringLiteral("\n%1").arg(atomicfile::ErrorText(error)) : QString()),
            IPrompt::Ok, IPrompt::Warning);
    }
    // Sent after a failed write as well: the list in memory has changed, and the views must follow
    // it.
    emit m_option.linksChanged();
    return ok;
}

void CLinkCommands::EditList(QWidget* parent) {
    if (editList)
        editList(parent);
}

// Can be called again on the same menu, since the old entries are cleared first. The actions keep
// positions and not items, so the menu has to be filled anew after the list changes.
void CLinkCommands::FillMenu(QMenu* menu, QWidget* parent) {
    menu->clear();
    const QList<LinkItem>& items = Items();
    for (int i = 0; i < items.size(); ++i) {
        QAction* a = menu->addAction(PlaceholderIcon(items[i]), links::MenuText(items[i]));
        a->setData(links::kCommandFirst + i);
        a->setStatusTip(links::ShownPath(items[i].path));
        // The menu may outlive the widget; the pointer then turns null and Open runs without a
        // parent.
        QPointer<QWidget> owner(parent);
        connect(a, &QAction::triggered, this, [this, i, owner] { Open(i, owner); });
    }
    if (items.isEmpty())
        menu->addAction(QStringLiteral("(연결 항목 없음)"))->setEnabled(false);
}

// Goes from the most specific icon to the most general: the item's own theme icon, web address,
// virtual place, folder, missing target, program, and last the file type.
QIcon CLinkCommands::PlaceholderIcon(const LinkItem& item) {
    auto themed = [](const char* name, QStyle::StandardPixmap fallback) {
        QIcon icon = QIcon::fromTheme(QLatin1String(name));
        return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
    };
    // A custom icon without a slash is a theme icon's name. One with a slash is a file, which
    // ReadIconImage handles, so here it falls through to the target's icon.
    if (!item.iconFile.isEmpty() && !item.iconFile.contains(u'/')) {
        const QIcon icon = QIcon::fromTheme(item.iconFile);
        if (!icon.isNull())
            return icon;
    }
    if (!links::IsRealPath(item.path) && item.path.contains(QLatin1String("://")))
        return themed("internet-web-browser", QStyle::SP_DriveNetIcon);
    if (!links::IsRealPath(item.path)) {
        const auto id = links::Resolve(item.path);
        // A place that cannot be resolved is treated like Root::Fs and ends at the plain link
        // icon.
        switch (id ? id->root() : ns::Root::Fs) {
        case ns::Root::Desktop:
            return themed("user-desktop", QStyle::SP_DesktopIcon);
        case ns::Root::Documents:
            return themed("folder-documents", QStyle::SP_DirIcon);
        case ns::Root::Computer:
            return themed("computer", QStyle::SP_ComputerIcon);
        case ns::Root::Network:
            return themed("folder-remote", QStyle::SP_DriveNetIcon);
        case ns::Root::Trash:
            return themed("user-trash", QStyle::SP_TrashIcon);
        case ns::Root::Fs:
            break;
        }
        return themed("emblem-symbolic-link", QStyle::SP_FileLinkIcon);
    }
    if (fs::IsDir(item.path))
        return themed("folder", QStyle::SP_DirIcon);
    if (!fs::Exists(item.path))
        return themed("emblem-symbolic-link", QStyle::SP_FileLinkIcon);
    if (launcher::IsProgramFile(item.path))
        return themed("application-x-executable", QStyle::SP_FileIcon);
    static QMimeDatabase db;
    // MatchExtension decides by the name alone, so the target's contents are not read for an icon.
    const QMimeType type =
        db.mimeTypeForFile(PathCodec::DisplayForm(item.path), QMimeDatabase::MatchExtension);
    const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    return icon.isNull() ? themed("text-x-generic", QStyle::SP_FileIcon) : icon;
}

// Gives a null image for an empty name, a theme name or a file that cannot be read; callers then
// fall back to PlaceholderIcon.
QImage CLinkCommands::ReadIconImage(const QString& file, int index) {
    if (file.isEmpty() || !file.contains(u'/'))
        return {};
    QImageReader reader(QString::fromLocal8Bit(PathCodec::Encode(file)));
    // Index 0 and -1 (none set) both read the first picture.
    if (index > 0)
        reader.jumpToImage(index);
    QImage image = reader.read();
    return image;
}
