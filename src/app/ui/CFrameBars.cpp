/*
 * Supplies the frame's toolbars, its status panes and the command rows for bars, drives, link
 * items and tools. AddCommands puts the rows into the command table, where the standard buttons,
 * the bars menu and the shortcut page look them up by id. It must run before BuildBands, because
 * BuildStandard makes no button for an unknown id; the bar commands in turn must not run before
 * BuildBands has created the bars they use. Choices live in the settings or in the FrameWnd
 * profile section, and SetLocked, ApplyDriveBars and SetButtons carry them over to the widgets.
 */
#include "CFrameBars.h"

#include "CCommandTable.h"
#include "CCrossPaneCommands.h"
#include "CExplorerView.h"
#include "CMainFrame.h"
#include "CNetworkDriveDlg.h"
#include "CPaneBars.h"
#include "CStatusPanes.h"
#include "CToolBarCustomizeDlg.h"
#include "app/AccelTable.h"
#include "app/CommandIds.h"
#include "filelist/CExplorerCtrl.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/LinkItems.h"
#include "navigation/ui/CDriveDlg.h"
#include "navigation/ui/CDriveInfoDlg.h"
#include "navigation/ui/CDriveToolBar.h"
#include "navigation/ui/CLinkCommands.h"
#include "navigation/ui/CLinkToolBar.h"
#include "navigation/ui/CPathBar.h"
#include "platform/AppPaths.h"
#include "platform/ApplicationDatabase.h"
#include "platform/AtomicFile.h"
#include "platform/ExecLine.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "platform/Terminal.h"
#include "platform/Volumes.h"
#include "settings/COption.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QUrl>

namespace {

using Owner = CommandRow::Owner;

const QString kFrameWnd = QStringLiteral("FrameWnd");

// The toggles in AddCommands write through this reference, so it has to stay the live settings
// object and not a copy.
CSetting& Options() {
    return COption::Current().Setting();
}

// Tries three sources in turn: the theme's icon, the same name with "-symbolic" added, and last
// the style's own picture, so a sparse theme still gives a button something to show.
QIcon Themed(const char* name, QStyle::StandardPixmap fallback) {
    QIcon icon = QIcon::fromTheme(QLatin1String(name));
    if (icon.isNull())
        icon = QIcon::fromTheme(QLatin1String(name) + QStringLiteral("-symbolic"));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

QString HtmlEscaped(const QString& s) {
    return s.toHtmlEscaped();
}

} // namespace

// Reads the stored state without touching a toolbar, since the bars are not created until
// BuildBands. The link commands get their way of opening a folder as a callback, which keeps them
// from having to know the frame's panes.
CFrameBars::CFrameBars(CMainFrame* frame) : QObject(frame), m_frame(frame) {
    m_links = new CLinkCommands(COption::Current(), this);
    m_links->navigate = [this](const ns::ItemIdList& id) {
        CExplorerView* pane = m_frame->GetPane(-1);
        if (!pane || !pane->Navigate(id))
            return false;
        // "Link Expand Folder": the folder tree opens the folder's node too.
        const CSetting& o = Options();
        // The tree is expanded after the pane has opened the folder, never for one that failed.
        // With oneFolderBar set the step is left out, and a missing tree or node is simply passed
        // over.
        if (o.linkExpandFolder && !o.oneFolderBar)
            if (CFolderCtrl* tree = m_frame->GetFolderPane(-1))
                if (QTreeWidgetItem* node = tree->FindNode(id, true))
                    node->setExpanded(true);
        pane->FocusList();
        return true;
    };
    m_locked = Profile::Instance().GetInt(kFrameWnd, QStringLiteral("MainCoolBar"), 0) != 0;
    const QString stored = Profile::Instance().GetString(kFrameWnd, QStringLiteral("MainToolBar"));
    m_buttons = DefaultButtons();
    // The stored text is a comma-separated list of command ids with 0 for a separator. Parts that
    // are not numbers or not in AvailableButtons are dropped: "0,abc" leaves just the separator.
    // Empty text keeps the default buttons.
    if (!stored.isEmpty()) {
        std::vector<int> ids;
        const std::vector<int> available = AvailableButtons();
        for (const QString& part : stored.split(u',')) {
            bool ok = false;
            const int id = part.toInt(&ok);
            if (ok && (id == 0 || std::find(available.begin(), available.end(), id) != available.end()))
                ids.push_back(id);
        }
        m_buttons = ids;
    }
}

CFrameBars::~CFrameBars() = default;

// 0 stands for a separator. A command added here has to be in AvailableButtons too, or it would
// vanish when the stored list is read back at the next start.
std::vector<int> CFrameBars::DefaultButtons() {
    return {cmd::GoBack,
            cmd::GoForward,
            cmd::GoUp,
            0,
            cmd::ViewFolderPane,
            cmd::ViewSearchPane,
            0,
            cmd::LinkItems,
            cmd::DriveBox,
            0,
            cmd::Cut,
            cmd::Copy,
            cmd::Paste,
            0,
            cmd::Rename,
            cmd::Delete,
            cmd::Undo,
            cmd::Properties,
            0,
            cmd::ViewStyleButton,
            cmd::SplitButton,
            0,
            cmd::NewFolder,
            cmd::OpenTerminal,
            cmd::EmptyTrash,
            0,
            cmd::About};
}

// Serves both as the choice offered by the customize dialog and as the filter for the stored list.
// Being listed does not guarantee a button, as BuildStandard skips commands that have no run
// function.
std::vector<int> CFrameBars::AvailableButtons() {
    return {cmd::GoBack,         cmd::GoForward,       cmd::GoUp,         cmd::ViewFolderPane,
            cmd::ViewSearchPane, cmd::LinkItems,       cmd::DriveBox,     cmd::Cut,
            cmd::Copy,           cmd::Paste,           cmd::MoveToFolder, cmd::CopyToFolder,
            cmd::Rename,         cmd::Delete,          cmd::Undo,         cmd::Attributes,
            cmd::Properties,     cmd::ViewStyleButton, cmd::SplitButton,  cmd::SplitSingle,
            cmd::SplitVertical,  cmd::SplitHorizontal, cmd::NewFolder,    cmd::CollectionManage,
            cmd::OpenTerminal,   cmd::EmptyTrash,      cmd::Print,        cmd::ViewPicViewer,
            cmd::ViewRefresh,    cmd::Options,         cmd::About};
}

// ---- rows ----------------------------------------------------------------------------------

void CFrameBars::AddCommands(CCommandTable& t) {
    CMainFrame* f = m_frame;
    // Fills a row, adds it to the table and returns the stored row, so that a caller can attach an
    // icon directly. Leaving out the enabled function means enabled whenever there is a pane;
    // leaving out the checked function makes the row not checkable.
    auto row = [&](int id, const char* label, const char* prompt, Owner owner, std::function<void()> run,
                   std::function<bool()> enabled = {}, std::function<bool()> checked = {}) -> CommandRow& {
        CommandRow r;
        r.id = id;
        r.label = QString::fromUtf8(label);
        r.prompt = QString::fromUtf8(prompt);
        r.owner = owner;
        r.run = std::move(run);
        // The pane test is put in front of the row's own condition, so a condition passed in is
        // never asked while there is no pane. This applies to App and Frame rows as well.
        r.enabled = [f, enabled] { return f->GetPane(-1) && (!enabled || enabled()); };
        // Has to be read before the next line moves the function away; afterwards the test could
        // no longer be relied on.
        r.checkable = bool(checked);
        r.checked = std::move(checked);
        t.Add(std::move(r));
        return *t.Edit(id);
    };
    // These two factories fetch the pane each time the command runs or is checked, not when the
    // row is added. The same row thus follows the user from one pane to the other.
    auto paneBar = [f](CExplorerView::Bar bar) {
        return [f, bar] {
            CExplorerView* p = f->GetPane(-1);
            return p && p->IsBarVisible(bar);
        };
    };
    auto togglePaneBar = [f](CExplorerView::Bar bar) {
        return [f, bar] {
            if (CExplorerView* p = f->GetPane(-1))
                p->SetBarVisible(bar, !p->IsBarVisible(bar));
        };
    };

    // View: the bands and the pane bars
    row(
        cmd::ViewStandardButtons, "표준 단추(&S)", "표준 단추를 보이거나 숨깁니다.", Owner::Frame,
        [this] { m_standard->setVisible(m_standard->isHidden()); }, {},
        [this] { return !m_standard->isHidden(); });
    // The drive band's visibility is a setting rather than the toolbar's own state, because it
    // also depends on the split option. ApplyDriveBars combines the two.
    row(
        cmd::ViewDriveButtons, "드라이브 단추(&D)", "드라이브 단추를 보이거나 숨깁니다.", Owner::Frame,
        [this] {
            Options().driveBar = Options().driveBar ? 0 : 1;
            ApplyDriveBars();
        },
        {}, [] { return Options().driveBar != 0; });
    // Like the standard buttons, this band is its own record of being shown. isHidden is used
    // because isVisible would also be false while the frame itself is not on screen.
    row(
        cmd::ViewLinkButtons, "연결 항목 단추(&K)", "연결 항목 단추를 보이거나 숨깁니다.", Owner::Frame,
        [this] { m_linkBand->setVisible(m_linkBand->isHidden()); }, {},
        [this] { return !m_linkBand->isHidden(); });
    row(cmd::ViewPathBar, "경로바(&P)", "현재 창의 경로바를 보이거나 숨깁니다.", Owner::Pane,
        togglePaneBar(CExplorerView::PathBarId), {}, paneBar(CExplorerView::PathBarId));
    // The short and long rows are two faces of one flag: each writes its own value, and their
    // checks test opposite values, so exactly one is ticked.
    auto driveText = [this](bool shortText) {
        return [this, shortText] {
            Options().driveBarShortText = shortText ? 1 : 0;
            ApplyDriveBars();
        };
    };
    row(cmd::ViewDriveShortText, "드라이브 이름 짧게 표시(&H)",
        "드라이브 단추에 드라이브의 짧은 이름을 보여 줍니다.", Owner::Frame, driveText(true), {},
        [] { return Options().driveBarShortText != 0; });
    row(cmd::ViewDriveLongText, "드라이브 이름 길게 표시(&O)",
        "드라이브 단추에 드라이브의 긴 이름을 보여 줍니다.", Owner::Frame, driveText(false), {},
        [] { return Options().driveBarShortText == 0; });
    row(
        cmd::ViewDriveSplit, "분할창에 각각 할당(&E)", "드라이브 단추를 각 창에 따로 보여 줍니다.",
        Owner::Frame,
        [this] {
            Options().driveBarViewSplit = Options().driveBarViewSplit ? 0 : 1;
            ApplyDriveBars();
        },
        {}, [] { return Options().driveBarViewSplit != 0; });
    // Left and right share one flag in the same manner, but both rows are disabled unless the
    // drive buttons are split between the panes, since the side has no meaning otherwise.
    auto driveSide = [this](bool left) {
        return [this, left] {
            Options().driveBarViewSplitLeft = left ? 1 : 0;
            ApplyDriveBars();
        };
    };
    row(
        cmd::ViewDriveLeft, "경로바의 왼쪽에 위치(&F)", "창의 드라이브 단추를 경로바의 왼쪽에 둡니다.",
        Owner::Frame, driveSide(true), [] { return Options().driveBarViewSplit != 0; },
        [] { return Options().driveBarViewSplitLeft != 0; });
    row(
        cmd::ViewDriveRight, "경로바의 오른쪽에 위치(&T)", "창의 드라이브 단추를 경로바의 오른쪽에 둡니다.",
        Owner::Frame, driveSide(false), [] { return Options().driveBarViewSplit != 0; },
        [] { return Options().driveBarViewSplitLeft == 0; });
    row(cmd::ViewDriveRefresh, "드라이브 새로 고침(&R)", "드라이브 단추를 다시 만듭니다.", Owner::Frame,
        [this] {
            // The volume table is reloaded before the first bar is rebuilt, so that no bar is made
            // anew ahead of the fresh table. The frame's band and the bars of both panes are
            // rebuilt, whether or not they are showing; a pane that does not exist is skipped.
            vol::CVolumeTable::Instance().Reload();
            m_driveBand->RebuildDriveButtons();
            for (int i = 0; i < 2; ++i)
                if (CExplorerView* p = m_frame->GetPane(i))
                    p->PaneBars()->DriveBar()->RebuildDriveButtons();
        });
    auto linkText = [this](bool on) {
        return [this, on] {
            Options().linkBarText = on ? 1 : 0;
            m_linkBand->SetShowText(on);
        };
    };
    row(cmd::ViewLinkText, "연결 항목 이름 표시(&N)", "연결 항목 단추에 이름을 보여 줍니다.", Owner::Frame,
        linkText(true), {}, [] { return Options().linkBarText != 0; });
    row(cmd::ViewLinkNoText, "연결 항목 이름 표시하지 않음(&X)", "연결 항목 단추에 아이콘만 보여 줍니다.",
        Owner::Frame, linkText(false), {}, [] { return Options().linkBarText == 0; });
    row(
        cmd::ViewLinkMultiLine, "연결 항목 여러 줄로 표시(&M)", "연결 항목 단추를 여러 줄에 보여 줍니다.",
        Owner::Frame,
        [this] {
            // The option is flipped first and then handed to the band, so the tick and the display
            // come from the same value.
            Options().linkBarMultiLine = Options().linkBarMultiLine ? 0 : 1;
            m_linkBand->SetMultiLine(Options().linkBarMultiLine != 0);
        },
        {}, [] { return Options().linkBarMultiLine != 0; });
    row(
        cmd::ViewLockBars, "도구 이동 잠금(&L)", "도구 모음을 움직이지 못하게 합니다.", Owner::Frame,
        [this] { SetLocked(!m_locked); }, {}, [this] { return m_locked; });
    row(cmd::ViewCustomize, "사용자 지정(&C)...", "표준 단추의 목록과 순서를 바꿉니다.", Owner::Frame,
        [this] { Customize(); });
    // The empty run functions of this row and the next are needed: BuildStandard gives no button
    // to a command without one. A click on these buttons opens their menu and runs nothing.
    row(cmd::ViewStyleButton, "보기(&V)", "항목을 보여 주는 방식을 고릅니다.", Owner::Pane, [] {});
    row(cmd::SplitButton, "분할(&P)", "창을 나누는 방식을 고릅니다.", Owner::Frame, [] {});
    t.Edit(cmd::ViewStyleButton)->icon = [] {
        return Themed("view-list-icons", QStyle::SP_FileDialogListView);
    };
    // The icon is borrowed from the vertical split row at the moment it is asked for, so that row
    // may be added later than this one. Until it exists with an icon, the result is an empty icon.
    t.Edit(cmd::SplitButton)->icon = [t = &t] {
        const CommandRow* r = t->Find(cmd::SplitVertical);
        return r && r->icon ? r->icon() : QIcon();
    };

    // Go: drives and link items
    row(cmd::DriveBox, "드라이브 상자(&D)...", "드라이브를 골라 엽니다.", Owner::Pane, [this] {
        // A status pane that does not exist yet passes -1 instead of a slot. A negative answer
        // from the dialog means there is no drive to switch to.
        const int slot = CDriveDlg::ChooseDrive(m_frame, m_status ? m_status->Status().slot : -1);
        if (slot >= 0)
            m_frame->CrossPane()->SwitchDrive(slot);
    }).icon = [] { return Themed("drive-harddisk", QStyle::SP_DriveHDIcon); };
    row(cmd::DriveDetails, "드라이브 상세 정보(&I)...", "드라이브의 자세한 정보를 봅니다.", Owner::App,
        [this] {
            CDriveInfoDlg dlg(m_status ? m_status->Status().slot : -1, m_frame);
            dlg.exec();
        });
    row(cmd::LinkItems, "연결 항목(&L)", "연결 항목 목록을 엽니다.", Owner::Pane, [this] {
        ShowLinkMenu();
    }).icon = [] { return Themed("bookmarks", QStyle::SP_DirLinkIcon); };
    row(cmd::LinkAdd, "연결 항목 추가(&A)...", "선택한 항목이나 현재 폴더를 연결 항목에 추가합니다.",
        Owner::Pane, [this] { AddLinks(); });
    row(cmd::LinkEdit, "연결 항목 편집(&E)...", "연결 항목을 편집합니다.", Owner::App,
        [this] { m_links->EditList(m_frame); });
    // Rows for the maximum number of link items are added once, and the enabled test compares with
    // the current count. With three items, rows 0 to 2 are enabled and the rest are not, so adding
    // or removing items needs no change to the table. Their empty labels also keep them out of the
    // shortcut page.
    for (int i = 0; i < links::kMaxItems; ++i)
        row(
            cmd::LinkItemFirst + i, "", "", Owner::App, [this, i] { m_links->Open(i, m_frame); },
            [this, i] { return i < m_links->Items().size(); });

    // Tools
    row(cmd::OpenTerminal, "터미널 열기(&M)", "현재 폴더에서 터미널을 엽니다.", Owner::Pane, [this] {
        OpenTerminal();
    }).icon = [] { return Themed("utilities-terminal", QStyle::SP_ComputerIcon); };
    // Needs a folder with a file-system path; virtual folders have none to hand to another
    // program.
    row(
        cmd::OpenFileManager, "파일 관리자 실행(&E)", "현재 폴더를 데스크톱의 파일 관리자로 엽니다.",
        Owner::Pane, [this] { OpenFileManager(); },
        [f] { return f->GetPane(-1) && !f->GetPane(-1)->CurrentFsPath().isEmpty(); });
    row(cmd::NetworkConnect, "네트워크 드라이브 연결(&N)...", "네트워크 위치를 드라이브로 연결합니다.",
        Owner::App, [this] { CNetworkDriveDlg(CNetworkDriveDlg::Connect, m_frame).exec(); });
    row(cmd::NetworkDisconnect, "네트워크 드라이브 끊기(&D)...", "연결된 네트워크 드라이브를 끊습니다.",
        Owner::App, [this] { CNetworkDriveDlg(CNetworkDriveDlg::Disconnect, m_frame).exec(); });

    // Gives icons to rows that have none so far. Edit returns null for an id not in the table, so
    // a row added after this loop goes without. The lambda's name = name form is needed because
    // structured bindings cannot be captured directly in C++17.
    for (const auto& [id, name, fallback] :
         {std::tuple{cmd::EmptyTrash, "user-trash", QStyle::SP_TrashIcon},
          std::tuple{cmd::About, "help-about", QStyle::SP_MessageBoxInformation},
          std::tuple{cmd::Options, "preferences-system", QStyle::SP_FileDialogDetailedView},
          std::tuple{cmd::ViewSearchPane, "system-search", QStyle::SP_FileDialogContentsView}})
        if (CommandRow* r = t.Edit(id); r && !r->icon)
            r->icon = [name = name, fallback = fallback] { return Themed(name, fallback); };

    // Help: the shortcut page is written from the tables in use, so it never disagrees with the keys.
    row(cmd::HelpShortcuts, "단축키 모음(&K)", "단축키 목록을 봅니다.", Owner::App, [this] {
        // An empty path means the page could not be written, and nothing is opened.
        const QString page = WriteShortcutPage();
        if (!page.isEmpty())
            launcher::ILauncher::Current().OpenUrl(QUrl::fromLocalFile(page).toString());
    });
}

// ---- bands ---------------------------------------------------------------------------------

QToolBar* CFrameBars::BuildBands() {
    // Creates the bars, then applies the stored state to them. The object names are the keys under
    // which QMainWindow saves and restores toolbars; changing one loses its saved position.
    m_standard = new QToolBar(QStringLiteral("표준 단추"), m_frame);
    m_standard->setObjectName(QStringLiteral("MainToolBar"));
    m_standard->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_frame->addToolBar(Qt::TopToolBarArea, m_standard);
    BuildStandard();

    m_driveBand = new CDriveToolBar(QStringLiteral("드라이브 단추"), m_frame);
    m_driveBand->setObjectName(QStringLiteral("DriveBar"));
    m_driveBand->rememberedFolder = [this](const QString& mp) {
        return m_frame->CrossPane()->RememberedFolder(mp);
    };
    connect(m_driveBand, &CDriveToolBar::driveChosen, this,
            [this](int slot) { m_frame->CrossPane()->SwitchDrive(slot); });
    // The break starts a second row, which the drive and link bands share below the standard
    // buttons.
    m_frame->addToolBarBreak(Qt::TopToolBarArea);
    m_frame->addToolBar(Qt::TopToolBarArea, m_driveBand);
    m_linkBand = new CLinkToolBar(*m_links, m_frame);
    m_linkBand->setObjectName(QStringLiteral("LinkBar"));
    m_frame->addToolBar(Qt::TopToolBarArea, m_linkBand);
    connect(&COption::Current(), &COption::linksChanged, m_linkBand, &CLinkToolBar::Rebuild);
    connect(m_linkBand, &CLinkToolBar::hint, this, [this](const QString& text) {
        if (text.isEmpty())
            m_frame->statusBar()->clearMessage();
        else
            m_frame->statusBar()->showMessage(text);
    });
    // The filter lets eventFilter replace the context menu of these bars with the one built by
    // FillBarsMenu. The drive and link bands can also ask for that menu through menuRequested.
    for (QToolBar* bar :
         {m_standard, static_cast<QToolBar*>(m_driveBand), static_cast<QToolBar*>(m_linkBand)}) {
        bar->installEventFilter(this);
    }
    auto menuAt = [this](const QPoint& pos) {
        QMenu menu(m_frame);
        FillBarsMenu(&menu);
        menu.exec(pos);
    };
    connect(m_driveBand, &CDriveToolBar::menuRequested, this, menuAt);
    connect(m_linkBand, &CLinkToolBar::menuRequested, this, menuAt);

    m_status = new CStatusPanes(m_frame->statusBar());
    connect(m_status, &CStatusPanes::driveDetailsRequested, this, [this](int slot) {
        CDriveInfoDlg dlg(slot, m_frame);
        dlg.exec();
    });
    // These calls use the bars directly, so they stand after the creation of all three.
    SetLocked(m_locked);
    m_linkBand->SetShowText(Options().linkBarText != 0);
    m_linkBand->SetMultiLine(Options().linkBarMultiLine != 0);
    ApplyDriveBars();
    return m_standard;
}

// QMainWindow::restoreState sets the visibility of toolbars from its own saved data. Running this
// afterwards puts the drive band back to what the settings say and applies the lock again.
void CFrameBars::AfterRestore() {
    SetLocked(m_locked);
    ApplyDriveBars();
}

// Stores the lock and applies it in one step, so the profile and the bars agree. Bars that have
// not been created are skipped.
void CFrameBars::SetLocked(bool locked) {
    m_locked = locked;
    Profile::Instance().SetInt(kFrameWnd, QStringLiteral("MainCoolBar"), locked ? 1 : 0);
    for (QToolBar* bar :
         {m_standard, static_cast<QToolBar*>(m_driveBand), static_cast<QToolBar*>(m_linkBand)})
        if (bar)
            bar->setMovable(!locked);
}

void CFrameBars::ApplyDriveBars() {
    const CSetting& o = Options();
    if (m_driveBand) {
        m_driveBand->SetShortText(o.driveBarShortText != 0);
        // The frame's band and the panes' own drive bars exclude each other: with driveBar and
        // driveBarViewSplit both on, this band is hidden and the panes are left to show theirs.
        m_driveBand->setVisible(o.driveBar && !o.driveBarViewSplit);
    }
    for (int i = 0; i < 2; ++i)
        if (CExplorerView* p = m_frame->GetPane(i)) {
            // The pane's bars take over the options before Relayout, because their height decides
            // where the parts below them go.
            p->PaneBars()->ApplyOptions();
            p->Relayout();
        }
}

// The list is stored as plain id numbers, such as "5,0,7" for two buttons with a separator between
// them. Giving a command another number would therefore change the meaning of toolbars already
// stored.
void CFrameBars::SetButtons(const std::vector<int>& ids) {
    m_buttons = ids;
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    Profile::Instance().SetString(kFrameWnd, QStringLiteral("MainToolBar"), parts.join(u','));
    BuildStandard();
}

void CFrameBars::BuildStandard() {
    QToolBar* tb = m_standard;
    // actions() returns a list of its own, so removing while looping does no harm. deleteLater is
    // used because a rebuild can be started from one of these buttons, the customize command for
    // example, whose click is still being handled.
    for (QAction* a : tb->actions()) {
        tb->removeAction(a);
        a->deleteLater();
    }
    const CCommandTable& table = m_frame->Commands();
    auto tipOf = [](const CommandRow& row) {
        return row.toolTip.isEmpty() ? CCommandTable::PlainLabel(row.label) : row.toolTip;
    };
    // Starting with true suppresses a separator at the front, and the flag also folds neighbours
    // into one: 0, A, 0, 0, B becomes A, separator, B. A skipped command leaves the flag alone, so
    // the separators around it merge too.
    bool lastWasSeparator = true;
    for (int id : m_buttons) {
        if (id == 0) {
            if (!lastWasSeparator)
                tb->addSeparator();
            lastWasSeparator = true;
            continue;
        }
        const CommandRow* row = table.Find(id);
        // A command the program does not carry out yet has no button.
        if (!row || !row->run)
            continue;
        lastWasSeparator = false;
        auto* b = new QToolButton(tb);
        b->setIcon(row->icon ? row->icon() : QIcon());
        b->setToolTip(tipOf(*row));
        b->setStatusTip(row->prompt);
        b->setAutoRaise(true);
        // ShowLinkMenu finds the link button by this property.
        b->setProperty("commandId", id);
        QMenu* menu = nullptr;
        // Numbers the three history buttons 0, 1 and 2 for back, forward and up, with -1 for the
        // others. The number is the index into m_history and the kind FillHistory expects, so the
        // three places must agree.
        const int historyKind = id == cmd::GoBack ? 0 : id == cmd::GoForward ? 1 : id == cmd::GoUp ? 2 : -1;
        if (historyKind >= 0) {
            menu = new QMenu(b);
            // The entries are made when the menu opens, so they reflect the pane and its history
            // at that moment and need no upkeep during navigation.
            connect(menu, &QMenu::aboutToShow, this,
                    [this, menu, historyKind] { FillHistory(menu, historyKind); });
            b->setPopupMode(QToolButton::MenuButtonPopup);
            m_history[historyKind] = b;
        } else if (id == cmd::DriveBox) {
            menu = new QMenu(b);
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillDrives(menu); });
            b->setPopupMode(QToolButton::MenuButtonPopup);
        } else if (id == cmd::LinkItems || id == cmd::ViewStyleButton || id == cmd::SplitButton) {
            menu = new QMenu(b);
            if (id == cmd::LinkItems) {
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { m_links->FillMenu(menu, m_frame); });
            } else {
                const std::vector<int> entries =
                    id == cmd::ViewStyleButton
                        ? std::vector<int>{cmd::ViewLargeIcons, cmd::ViewSmallIcons, cmd::ViewList,
                                           cmd::ViewDetails, cmd::ViewThumbnails}
                        : std::vector<int>{cmd::SplitSingle, cmd::SplitVertical, cmd::SplitHorizontal};
                // The entries of these two menus are fixed, so they are added once here; just
                // their enabled and checked states are renewed each time the menu opens. That step
                // reads the command id from the action's data, which AddTo has to have set.
                for (int e : entries)
                    if (QAction* a = table.AddTo(menu, e))
                        a->setCheckable(true);
                connect(menu, &QMenu::aboutToShow, this, [this, menu] {
                    for (QAction* a : menu->actions()) {
                        a->setEnabled(m_frame->IsCommandEnabled(a->data().toInt()));
                        a->setChecked(m_frame->IsCommandChecked(a->data().toInt()));
                    }
                });
            }
            b->setPopupMode(QToolButton::InstantPopup);
        }
        if (menu)
            b->setMenu(menu);
        // Buttons with InstantPopup use the whole click to open their menu, so no command is
        // connected to them. With MenuButtonPopup the arrow opens the menu and the rest of the
        // button runs the command.
        if (!menu || b->popupMode() != QToolButton::InstantPopup)
            connect(b, &QToolButton::clicked, this, [this, id] { m_frame->ExecuteCommand(id); });
        // The action that wraps the button has no data of its own, so the id, icon and text are
        // copied to it for code that deals with the toolbar's actions and not with its widgets.
        QAction* a = tb->addWidget(b);
        a->setData(id);
        a->setIcon(b->icon());
        a->setText(tipOf(*row));
    }
}

// Brings the history buttons and the status panes in line with the pane. A button the user has
// taken off the toolbar may have no entry in m_history, hence the tests.
void CFrameBars::Update() {
    CExplorerView* pane = m_frame->GetPane(-1);
    if (!pane)
        return;
    if (m_history[0])
        m_history[0]->setEnabled(pane->CanGoBack());
    if (m_history[1])
        m_history[1]->setEnabled(pane->CanGoForward());
    if (m_history[2])
        m_history[2]->setEnabled(pane->CanGoUp());
    if (m_status)
        m_status->Update(pane->CurrentId());
}

void CFrameBars::FillHistory(QMenu* menu, int kind) {
    menu->clear();
    CExplorerView* pane = m_frame->GetPane(-1);
    if (!pane)
        return;
    const QStringList texts = kind == 0   ? pane->BackMenuTexts()
                              : kind == 1 ? pane->ForwardMenuTexts()
                                          : pane->UpMenuTexts();
    const int first = kind == 0   ? cmd::GoBackMenuFirst
                      : kind == 1 ? cmd::GoForwardMenuFirst
                                  : cmd::GoUpMenuFirst;
    // At most ten entries are shown, using the ids first to first + 9. The offset k is the entry
    // number within the pane's list, so the order of the texts must be kept: the third back entry
    // runs GoBackMenuFirst + 2.
    for (int k = 0; k < texts.size() && k < 10; ++k) {
        // A single ampersand in a menu text marks the access key and would disappear; doubled,
        // "R&D" is shown as written.
        QAction* a = menu->addAction(PathCodec::DisplayForm(texts[k]).replace(u'&', QLatin1String("&&")));
        if (kind == 2)
            a->setIcon(Themed("folder", QStyle::SP_DirIcon));
        const int id = first + k;
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { m_frame->ExecuteCommand(id); });
    }
}

void CFrameBars::FillDrives(QMenu* menu) {
    menu->clear();
    for (const vol::Volume& v : vol::CVolumeTable::Instance().Volumes()) {
        // Ampersands in the name are doubled before the single one is put in front. In the reverse
        // order the leading mark would be doubled as well, and the first character would not
        // become the access key.
        const QString text = PathCodec::DisplayForm(v.LongText()).replace(u'&', QLatin1String("&&"));
        QAction* a = menu->addAction(
            Themed(v.IsNetwork() ? "folder-remote" : "drive-harddisk", QStyle::SP_DriveHDIcon),
            QStringLiteral("&") + text);
        // Copied by value, because the handler runs after the loop's reference to the volume has
        // gone.
        const int slot = v.slot;
        a->setData(cmd::DriveFirst + slot);
        connect(a, &QAction::triggered, this, [this, slot] { m_frame->CrossPane()->SwitchDrive(slot); });
    }
}

void CFrameBars::ShowLinkMenu() {
    QMenu menu(m_frame);
    m_links->FillMenu(&menu, m_frame);
    QPoint at;
    QWidget* button = nullptr;
    // Looks for a link button that is on screen, since the bar may be hidden or the button taken
    // off. Without one, the menu opens at the top left corner of the pane's list.
    for (QToolButton* b : m_standard->findChildren<QToolButton*>())
        if (b->property("commandId").toInt() == cmd::LinkItems && b->isVisible())
            button = b;
    if (button)
        at = button->mapToGlobal(QPoint(0, button->height()));
    else if (CExplorerView* pane = m_frame->GetPane(-1))
        at = pane->mapToGlobal(pane->ListGeometry().topLeft());
    menu.exec(at);
}

void CFrameBars::AddLinks() {
    CExplorerView* pane = m_frame->GetPane(-1);
    if (!pane)
        return;
    CExplorerCtrl* list = pane->List();
    // The ids are gathered before the first one is added, so the adding does not depend on the
    // selection staying as it was. Rows that are not real items are left out; if nothing remains,
    // the current folder is added instead.
    std::vector<ns::ItemIdList> ids;
    for (int row : list->GetSelectedRows()) {
        const FileItem* item = list->GetItem(row);
        if (item && item->IsItem() && item->folder)
            ids.push_back(item->folder->IdOf(item->item));
    }
    if (ids.empty())
        ids.push_back(pane->CurrentId());
    // A negative result ends the loop: if the second of three items is not added, the third is not
    // tried and the first stays.
    for (const ns::ItemIdList& id : ids)
        if (m_links->Add(id, -1, m_frame) < 0)
            break;
}

// The dialog receives the current list, and the toolbar and the stored list change only when it is
// accepted.
void CFrameBars::Customize() {
    CToolBarCustomizeDlg dlg(m_frame->Commands(), AvailableButtons(), m_buttons, DefaultButtons(), m_frame);
    if (dlg.exec() == QDialog::Accepted)
        SetButtons(dlg.Buttons());
}

// The states are set while the menu is being filled, which is enough because callers build a new
// menu for each showing. A 0 in the list is a separator, as in the button lists.
void CFrameBars::FillBarsMenu(QMenu* menu) {
    for (int id :
         {cmd::ViewStandardButtons, cmd::ViewDriveButtons, cmd::ViewLinkButtons, 0, cmd::ViewLinkText,
          cmd::ViewLinkNoText, cmd::ViewLinkMultiLine, 0, cmd::ViewLockBars, cmd::ViewCustomize}) {
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        if (QAction* a = m_frame->Commands().AddTo(menu, id)) {
            a->setEnabled(m_frame->IsCommandEnabled(id));
            if (a->isCheckable())
                a->setChecked(m_frame->IsCommandChecked(id));
        }
    }
}

bool CFrameBars::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && qobject_cast<QToolBar*>(watched)) {
        QMenu menu(m_frame);
        FillBarsMenu(&menu);
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Reports the event as handled, which keeps QMainWindow from opening its own toolbar menu
        // as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CFrameBars::HandleKey(QKeyEvent* event) {
    // Digits on the keypad carry an extra modifier, which is removed so that they count like the
    // ordinary ones. The rest must be exactly Ctrl: Ctrl+3 opens the item with hot key 3, while
    // Ctrl+Shift+3 is passed on.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::ControlModifier || event->key() < Qt::Key_0 || event->key() > Qt::Key_9)
        return false;
    return m_links->OpenHotKey(event->key() - Qt::Key_0);
}

// ---- tools ---------------------------------------------------------------------------------

QString CFrameBars::TerminalFolder() const {
    CExplorerView* pane = m_frame->GetPane(-1);
    const QString folder = pane ? pane->CurrentFsPath() : QString();
    // Virtual folders have no path, and a real one may have been deleted while still shown; both
    // cases lead to the home folder, so the terminal has somewhere to start.
    return folder.isEmpty() || !fs::IsDir(folder) ? QDir::homePath() : folder;
}

bool CFrameBars::OpenTerminal() {
    const QString folder = TerminalFolder();
    // The folder is the working folder, never a word of a command line.
    if (launcher::ILauncher::Current().Run(launcher::TerminalProgram(), {}, folder))
        return true;
    IPrompt::Current().Ask(
        QStringLiteral("터미널 프로그램('%1')을 실행할 수 없습니다.").arg(launcher::TerminalProgram()),
        IPrompt::Ok, IPrompt::Error);
    return false;
}

bool CFrameBars::OpenFileManager() {
    CExplorerView* pane = m_frame->GetPane(-1);
    const QString folder = pane ? pane->CurrentFsPath() : QString();
    // A virtual folder ends here without a message, unlike the failures further down. The command
    // row is disabled for such folders anyway.
    if (folder.isEmpty())
        return false;
    const auto app = launcher::DefaultApplicationFor(QStringLiteral("inode/directory"));
    // Orvane's own folder entry (or any entry that starts Orvane) would only open another Orvane.
    const bool ours = app && (app->desktopFile == COption::ShellVerbDesktopPath() ||
                              app->exec.contains(QCoreApplication::applicationFilePath()) ||
                              app->exec.contains(QLatin1String("Orvane")));
    if (!app || ours) {
        IPrompt::Current().Ask(QStringLiteral("폴더를 열 파일 관리자가 없습니다."), IPrompt::Ok,
                               IPrompt::Error);
        return false;
    }
    const QStringList argv = launcher::ExpandExec(app->exec, folder, *app);
    // The emptiness test has to come first, since first() must not be called on an empty list. The
    // first element is the program and the others are its arguments, so the folder's name is not
    // split at spaces.
    if (argv.isEmpty() || !launcher::ILauncher::Current().Run(argv.first(), argv.mid(1), folder)) {
        IPrompt::Current().Ask(QStringLiteral("파일 관리자를 실행할 수 없습니다."), IPrompt::Ok,
                               IPrompt::Error);
        return false;
    }
    return true;
}

// Returns the path of the page it wrote, or an empty string if writing failed. The page is made
// from the current tables on each call and replaces the one before.
QString CFrameBars::WriteShortcutPage() const {
    const CCommandTable& table = m_frame->Commands();
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\">"
                       "<title>Orvane 단축키 모음</title><style>"
                       "body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
                       "td,th{border:1px solid #bbb;padding:4px 10px;text-align:left}"
                       "th{background:#eee}kbd{font-family:monospace}</style></head><body>"
                       "<h1>단축키 모음</h1><table><tr><th>단축키</th><th>명령</th><th>설명</th></tr>\n");
    for (const AccelEntry& e : m_frame->AccelTable()) {
        // Shortcuts whose command is not in the table or has no label are left out, as there would
        // be no name to print for them.
        const CommandRow* row = table.Find(e.command);
        if (!row || row->label.isEmpty())
            continue;
        // Delete with Shift skips the trash: the command's own prompt speaks of the trash.
        const bool forGood = e.command == cmd::Delete && (e.flags & accel::Shift);
        const QString what = forGood
                                 ? QStringLiteral("선택한 항목을 휴지통으로 옮기지 않고 영구히 삭제합니다. "
                                                  "(삭제하기 전에 묻습니다.)")
                                 : row->prompt;
        // The texts are escaped because labels, prompts and key names may contain characters with
        // a meaning in HTML. Passing the three together to one arg call matters too: a "%2" inside
        // a prompt is then not taken for a placeholder.
        html += QStringLiteral("<tr><td><kbd>%1</kbd></td><td>%2</td><td>%3</td></tr>\n")
                    .arg(HtmlEscaped(accel::MenuText(e)), HtmlEscaped(CCommandTable::PlainLabel(row->label)),
                         HtmlEscaped(what));
    }
    // These keys are not taken from the accelerator table, so they are written by hand. The Ctrl
    // and digit row describes HandleKey and must be changed along with it.
    html +=
        QStringLiteral("<tr><td><kbd>Ctrl+0</kbd> ~ <kbd>Ctrl+9</kbd></td><td>연결 항목</td>"
                       "<td>그 단축키를 가진 첫 연결 항목을 엽니다.</td></tr>\n"
                       "<tr><td><kbd>Shift+F10</kbd>, <kbd>Menu</kbd></td><td>바로 가기 메뉴</td>"
                       "<td>선택한 항목(없으면 목록)의 메뉴를 엽니다.</td></tr>\n</table></body></html>\n");
    const QString folder = AppPaths::CacheDir() + QStringLiteral("/help");
    // The folder has to exist before the file can be written. If it could not be made, the write
    // fails and the caller gets the empty string.
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/shortkey.html");
    return atomicfile::WriteFile(path, html.toUtf8()) ? path : QString();
}
