/*
 * Builds the frame's menu bar from command ids and keeps menu entries, toolbar buttons and the
 * recent-file list in step with the program's state. Each command entry carries its id as action
 * data, and a refresh uses that id to ask the frame's command table whether the command is enabled
 * and checked. Menus are refreshed as they open, or all at once through UpdateMenus when the
 * shortcut table changes. BuildMenus has to run before RebuildRecentMenu, which works on the File
 * menu and the placeholder entry stored there.
 */
#include "CFrameMenus.h"

#include "CExplorerView.h"
#include "CFrameBars.h"
#include "CMainFrame.h"
#include "CommandIcons.h"
#include "PictureCommands.h"
#include "app/AccelTable.h"
#include "app/CRecentFileListEx.h"
#include "app/CommandIds.h"
#include "app/SystemFolders.h"
#include "app/ui/CExplorerApp.h"
#include "fileops/CFileOpUndo.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "settings/COption.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

using Owner = CommandRow::Owner;

// The frame becomes the QObject parent, which ties this object's lifetime to it. Nothing is built
// here; BuildMenus and BuildToolBar do that when called.
CFrameMenus::CFrameMenus(CMainFrame& frame) : QObject(&frame), m_frame(frame) {}

// Refreshes the closed menus too, so a new shortcut table shows without waiting for the next
// opening. Before BuildMenus the bar has no menus of its making, and there is nothing to refresh.
void CFrameMenus::UpdateMenus() {
    for (QAction* top : m_frame.menuBar()->actions())
        if (QMenu* m = top->menu())
            UpdateMenu(m);
}

// The shortcut column is written as the menu opens (UpdateMenu), from the table then in use.
QAction* CFrameMenus::AddCommand(QMenu* menu, int id) {
    return m_frame.Commands().AddTo(menu, id);
}

// Walks the menu depth first, so opening a top-level menu also brings its submenus up to date;
// they need no aboutToShow connection of their own.
void CFrameMenus::UpdateMenu(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            UpdateMenu(a->menu());
            continue;
        }
        // Separators and the recent-file entries carry no id, so toInt leaves ok false and they
        // are skipped. RecentFileFirst is left out by name because RebuildRecentMenu sets its text
        // and visibility.
        bool ok = false;
        const int id = a->data().toInt(&ok);
        if (!ok || id == 0 || !m_frame.Commands().Find(id) || id == cmd::RecentFileFirst)
            continue;
        a->setEnabled(m_frame.Commands().IsEnabled(id));
        // setChecked raises toggled but not triggered, so refreshing a tick does not count as
        // choosing the entry.
        if (a->isCheckable())
            a->setChecked(m_frame.Commands().IsChecked(id));
        // The undo entry names the operation it takes back.
        const QString label = id == cmd::Undo ? CFileOpUndo::Instance().MenuLabel() : a->text();
        // From the second refresh on, a->text() is what the previous refresh wrote, so the label
        // handed in can already hold a shortcut.
        a->setText(accel::WithShortcut(label, m_frame.AccelTable(), id));
    }
}

void CFrameMenus::BuildMenus() {
    QMenuBar* bar = m_frame.menuBar();
    // Appends entries in the order given, with 0 standing for a separator. An id of 0 is therefore
    // not usable for a command, and UpdateMenu skips it as well.
    auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0)
                menu->addSeparator();
            else
                AddCommand(menu, id);
        }
    };

    // File
    m_fileMenu = bar->addMenu(QStringLiteral("파일(&F)"));
    QMenu* newMenu = m_fileMenu->addMenu(QStringLiteral("새로 만들기(&N)"));
    add(newMenu, {cmd::NewFolder, cmd::NewTextFile, cmd::NewShortcut, cmd::NewBatch});
    add(m_fileMenu, {0,
                     cmd::CreateShortcut,
                     cmd::Duplicate,
                     cmd::Delete,
                     cmd::Rename,
                     cmd::Attributes,
                     cmd::Properties,
                     cmd::RunWithParameters,
                     0,
                     cmd::ConvertImages,
                     cmd::ChecksumCreate,
                     cmd::ChecksumVerify,
                     0,
                     cmd::ExportList,
                     cmd::JoinTextFiles,
                     cmd::SendMail,
                     0,
                     cmd::Print,
                     cmd::PrintPreview,
                     cmd::PrintSetup,
                     0});
    // Kept as a member because it has two uses: it is the message shown when there are no recent
    // files to list, and the anchor the file entries are inserted before. It must stay in the menu
    // even while hidden.
    m_recentPlaceholder = AddCommand(m_fileMenu, cmd::RecentFileFirst);
    add(m_fileMenu, {0, cmd::MinimizeToTray, cmd::Close});
    // Connected before the UpdateMenu handler at the end of this method. Qt calls slots in
    // connection order, so the recent entries are rebuilt first and the refresh then runs over the
    // finished menu.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &CFrameMenus::RebuildRecentMenu);

    // Edit
    QMenu* edit = bar->addMenu(QStringLiteral("편집(&E)"));
    add(edit, {cmd::Undo,
               0,
               cmd::Cut,
               cmd::Copy,
               cmd::CopyName,
               cmd::CopyPath,
               cmd::CopyDeveloperPath,
               cmd::Paste,
               cmd::PasteAsCopy,
               cmd::PasteShortcut,
               0,
               cmd::MoveToFolder,
               cmd::CopyToFolder,
               0,
               cmd::Collect,
               cmd::CollectionCopyHere,
               cmd::CollectionMoveHere,
               cmd::CollectionDelete,
               cmd::CollectionCut,
               cmd::CollectionCopy,
               cmd::CollectionManage,
               cmd::CollectionClear,
               cmd::CollectionGroupAdd,
               cmd::CollectionGroupManage,
               cmd::CollectionWindow,
               0,
               cmd::SelectByName,
               cmd::DeselectByName,
               cmd::SelectSameKind,
               0,
               cmd::SelectAll,
               cmd::SelectNone,
               cmd::InvertSelection});

    // View
    QMenu* view = bar->addMenu(QStringLiteral("보기(&V)"));
    QMenu* bars = view->addMenu(QStringLiteral("도구 모음(&T)"));
    add(bars, {cmd::ViewStandardButtons,
               cmd::ViewDriveButtons,
               cmd::ViewLinkButtons,
               cmd::ViewAddressBar,
               cmd::ViewPathBar,
               cmd::ViewActivateBar,
               0,
               cmd::ViewAddressDropDown,
               0,
               cmd::ViewDriveShortText,
               cmd::ViewDriveLongText,
               cmd::ViewDriveSplit,
               cmd::ViewDriveLeft,
               cmd::ViewDriveRight,
               cmd::ViewDriveRefresh,
               0,
               cmd::ViewLinkText,
               cmd::ViewLinkNoText,
               cmd::ViewLinkMultiLine,
               0,
               cmd::ViewLockBars,
               cmd::ViewCustomize});
    add(view, {cmd::ViewFolderPane, cmd::ViewSearchPane, cmd::ViewWorkPane, cmd::ViewStatusBar, 0,
               cmd::ViewLargeIcons, cmd::ViewSmallIcons, cmd::ViewList, cmd::ViewDetails, cmd::ViewThumbnails,
               0, cmd::ViewRefresh, 0});
    picturecommands::AddToMenu(&m_frame, view);

    // Go
    QMenu* go = bar->addMenu(QStringLiteral("이동(&G)"));
    add(go,
        {cmd::DriveBox, cmd::DriveDetails, 0, cmd::LinkItems, cmd::LinkAdd, cmd::LinkEdit, 0, cmd::GoPath});
    QMenu* system = go->addMenu(QStringLiteral("시스템 경로 이동(&S)"));
    // The submenu follows the sysfolder table: indexes 0 to kCount - 1 each give one entry, so a
    // folder added there appears here without a change.
    for (int i = 0; i < sysfolder::kCount; ++i)
        AddCommand(system, sysfolder::CommandId(i));
    add(go, {0, cmd::GoBack, cmd::GoForward, 0, cmd::GoPrevSibling, cmd::GoNextSibling, cmd::GoUp,
             cmd::GoRoot, 0, cmd::GoProgramFolder});

    // Tools
    QMenu* tools = bar->addMenu(QStringLiteral("도구(&T)"));
    add(tools, {cmd::EmptyTrash, cmd::OpenFileManager, cmd::OpenTerminal, cmd::NetworkConnect,
                cmd::NetworkDisconnect, 0, cmd::RunCommand, cmd::OpenHandles, cmd::ShortcutSettings, 0,
                cmd::Options});

    // Window
    QMenu* window = bar->addMenu(QStringLiteral("창(&W)"));
    add(window, {cmd::SplitSingle, cmd::SplitVertical, cmd::SplitHorizontal, 0});
    QMenu* ratio = window->addMenu(QStringLiteral("분할 비율(&R)"));
    // Nine ratio commands with consecutive ids, from SplitRatioFirst + 0 to SplitRatioFirst + 8.
    // The ids must stay contiguous and in this order.
    for (int n = 0; n < 9; ++n)
        AddCommand(ratio, cmd::SplitRatioFirst + n);
    add(ratio, {0, cmd::SplitEqual, cmd::SplitSyncHorz});
    add(window, {0, cmd::Swap, cmd::SamePath, 0, cmd::CopyToOther, cmd::MoveToOther, 0, cmd::CopyToPane1,
                 cmd::MoveToPane1, cmd::CopyToPane2, cmd::MoveToPane2, 0, cmd::MutualCopy, cmd::MutualMove,
                 cmd::MutualDelete, 0, cmd::CompareFolders, 0, cmd::NextPane});

    // Help
    QMenu* help = bar->addMenu(QStringLiteral("도움말(&H)"));
    add(help, {cmd::HelpContents, cmd::HelpIndex, cmd::HelpShortcuts, 0, cmd::HelpTip, 0, cmd::HelpHomePage,
               cmd::HelpMail, 0, cmd::About});

    // Every menu shows the state and the first shortcut of its commands as it opens.
    for (QAction* top : bar->actions())
        if (QMenu* m = top->menu())
            connect(m, &QMenu::aboutToShow, this, [this, m] { UpdateMenu(m); });
}

// The standard band and the other bands are CFrameBars'.
void CFrameMenus::BuildToolBar() {
    m_toolBar = m_frame.Bars()->BuildBands();
}

// Does nothing without an active pane. The bands update themselves first, then the buttons of the
// standard band get their enabled state here.
void CFrameMenus::UpdateToolBar() {
    if (!m_frame.GetPane(-1))
        return;
    m_frame.Bars()->Update();
    if (m_toolBar)
        for (QAction* a : m_toolBar->actions()) {
            bool ok = false;
            const int id = a->data().toInt(&ok);
            // An action without an integer id, such as a separator, gets no row and keeps its
            // state.
            const CommandRow* row = ok ? m_frame.Commands().Find(id) : nullptr;
            // The row commands stay enabled here (they do nothing without rows to act on): their
            // state follows every selection change and the clipboard.
            if (row && row->owner != Owner::List && id != cmd::Undo)
                a->setEnabled(m_frame.Commands().IsEnabled(id));
        }
}

// Runs each time the File menu opens. The old entries go first, before the early returns, so
// switching the option off or emptying the list also clears what an earlier opening showed.
void CFrameMenus::RebuildRecentMenu() {
    for (QAction* a : m_recentActions) {
        m_fileMenu->removeAction(a);
        // removeAction takes the entry out of the menu at once, while deleteLater puts off its
        // destruction until control is back in the event loop.
        a->deleteLater();
    }
    // The pointers must not outlive this call, or the next opening would remove actions already
    // destroyed.
    m_recentActions.clear();
    CExplorerApp* app = CExplorerApp::Instance();
    const bool on = COption::Settings().recentFile != 0;
    if (!on) {
        m_recentPlaceholder->setText(QStringLiteral("최근에 실행된 파일 목록 사용 안함"));
        // An earlier opening with files to list may have hidden the placeholder, so it is shown
        // again explicitly.
        m_recentPlaceholder->setVisible(true);
        return;
    }
    m_recentPlaceholder->setText(QStringLiteral("최근에 실행된 파일 목록"));
    const CRecentFileListEx* list = app ? &app->RecentFiles() : nullptr;
    if (!list || list->Size() == 0) {
        m_recentPlaceholder->setVisible(true);
        return;
    }
    m_recentPlaceholder->setVisible(false);
    const QString cwd = QDir::currentPath();
    for (int i = 0; i < list->Size(); ++i) {
        auto* a = new QAction(list->MenuText(i, cwd), m_fileMenu);
        // The entry holds a position in the list, not a path: the third file emits
        // recentFileChosen(2). The position matches the list as it stood when the menu opened.
        connect(a, &QAction::triggered, this, [this, i] { emit m_frame.recentFileChosen(i); });
        // Inserting each entry before the same anchor keeps list order: entry 0, then entry 1
        // below it, and so on.
        m_fileMenu->insertAction(m_recentPlaceholder, a);
        m_recentActions.append(a);
    }
}
