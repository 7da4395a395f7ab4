/*
 * Fills the command table with the main window's commands, giving a row its id, texts and owner
 * and, where the work is known here, functions that run it, test whether it is enabled and tell
 * whether it is ticked. The helpers build on one another: list and own start from later, and pane
 * goes through own. The stored functions look up the active pane, the focus and the settings when
 * they are called, so a row built once follows later changes. They capture this object, which must
 * therefore outlive their use by the table. Rows are added first because the closing steps find
 * them again by id to attach pictures.
 */
#include "CFrameCommandRows.h"

#include "CAccelTableDlg.h"
#include "CCrossPaneCommands.h"
#include "CExplorerView.h"
#include "CFrameBars.h"
#include "CFrameKeyFilter.h"
#include "CFrameMenus.h"
#include "CListPrinting.h"
#include "CMainFrame.h"
#include "CollectionCommands.h"
#include "CommandIcons.h"
#include "PictureCommands.h"
#include "app/CommandIds.h"
#include "app/SystemFolders.h"
#include "app/ui/CExplorerApp.h"
#include "compare/ui/CFolderCompareRunner.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/CListStatus.h"
#include "filelist/ui/CExplorerListView.h"
#include "fileops/CFileOpUndo.h"
#include "fileops/ui/TrashUi.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "foldertree/ui/CFolderTreeCommands.h"
#include "navigation/ui/CAddressBar.h"
#include "navigation/ui/CGoPathDlg.h"
#include "pictures/ui/CPicConDlg.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "search/ui/CSearchBars.h"
#include "settings/COption.h"
#include "tools/ui/CDosCmdDlg.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

using Owner = CommandRow::Owner;

// Asks for the current settings on each call, so a row that outlives a change of settings reads
// and writes the values then in force.
CSetting& Options() {
    return COption::Current().Setting();
}

// The default enabled test for own. It does not enable a command by itself, because own still
// requires an active pane in front of it.
bool Always() {
    return true;
}

} // namespace

// ---- the rows ------------------------------------------------------------------------------

void CFrameCommandRows::Build(CCommandTable& t) {
    // Every row starts as a listed command that is not carried out yet: disabled, with its place
    // and keys. The helpers below give it its owner's functions.
    auto later = [&](int id, const char* label, const char* prompt, Owner owner = Owner::App) -> CommandRow& {
        // The helpers capture Build's locals by reference, which works because they are called
        // only while Build runs. Whatever is stored in a row must capture by value instead, since
        // it is called after those locals are gone.
        CommandRow r;
        r.id = id;
        r.label = QString::fromUtf8(label);
        r.prompt = QString::fromUtf8(prompt);
        r.owner = owner;
        t.Add(std::move(r));
        // The row has been moved into the table, so it is fetched again by id to give the caller
        // the stored copy. Use the reference straight away, as the callers here do, and do not
        // hold it across another Add.
        return *t.Edit(id);
    };
    // A command of the rows of the active list, or of the folder tree's selected folder while the
    // tree has the focus and knows the command.
    // A window with rows of its own (the search results) takes every list command while it has
    // the focus.
    auto list = [&](int id, const char* label, const char* prompt, ListCommand command) {
        // The target is chosen when the command runs, in the order folder tree, focused window
        // with its own rows, active pane. The enabled test below must keep the same order, or a
        // command could be judged on one target and carried out on another.
        CommandRow& r = later(id, label, prompt, Owner::List);
        r.run = [this, command] {
            // A focused tree takes the command only if it knows it. For one it does not know, the
            // search goes on to the other targets instead of stopping at the tree.
            if (auto* tree = qobject_cast<CFolderCtrl*>(QApplication::focusWidget());
                tree && tree->Commands()->HasCommand(command))
                tree->Commands()->Execute(command);
            else if (IListCommandTarget* target = m_frame.FocusedCommandTarget())
                target->Execute(command);
            else if (CExplorerView* pane = m_frame.GetPane(-1))
                pane->ListView()->Execute(command);
        };
        // The pane is tested first, so without an active pane the command is disabled even when a
        // tree or a search window has the focus.
        r.enabled = [this, command] {
            CExplorerView* pane = m_frame.GetPane(-1);
            if (!pane)
                return false;
            if (auto* tree = qobject_cast<CFolderCtrl*>(QApplication::focusWidget());
                tree && tree->Commands()->HasCommand(command))
                return tree->Commands()->CanExecute(command);
            if (IListCommandTarget* target = m_frame.FocusedCommandTarget())
                return target->CanExecute(command);
            return pane->ListView()->CanExecute(command);
        };
    };
    // A command of the frame (both panes, the layout) or of the application. Every command needs
    // a pane to be there.
    auto own = [&](int id, const char* label, const char* prompt, Owner owner, std::function<void()> run,
                   std::function<bool()> enabled = Always,
                   std::function<bool()> checked = {}) -> CommandRow& {
        // The row's own enabled test and tick are optional. With neither given, the command is
        // enabled as soon as there is a pane, and it has no tick.
        CommandRow& r = later(id, label, prompt, owner);
        r.run = std::move(run);
        // The pane is tested before the row's own test, and && stops there if it is missing. Tests
        // passed to own may therefore use GetPane(-1) without a null check, as the one for
        // ConvertImages does.
        r.enabled = [this, enabled] { return m_frame.GetPane(-1) && enabled(); };
        // Whether a tick function was given decides if the row is checkable. This must be read
        // before the next line moves the function away, as a moved-from function no longer tells.
        r.checkable = bool(checked);
        r.checked = std::move(checked);
        return r;
    };
    // A command of the active pane.
    using PaneTest = std::function<bool(CExplorerView*)>;
    auto pane = [&](int id, const char* label, const char* prompt, std::function<void(CExplorerView*)> run,
                    PaneTest enabled = {}, PaneTest checked = {}) -> CommandRow& {
        // Turns a test on a pane into one without arguments. An empty test counts as true, so a
        // row that passes {} depends only on the pane being there.
        auto onPane = [this](PaneTest test) -> std::function<bool()> {
            return [this, test] { return !test || test(m_frame.GetPane(-1)); };
        };
        // The run function passes the pane on unchecked and relies on the enabled test having been
        // asked first. The tick has its own null check because own guards only the enabled test.
        // With no tick test an empty function is passed on purpose: a wrapper lambda would count
        // as present and make every pane row checkable.
        CommandRow& r = own(
            id, label, prompt, Owner::Pane, [this, run] { run(m_frame.GetPane(-1)); }, onPane(enabled),
            checked ? [this, checked] { return m_frame.GetPane(-1) && checked(m_frame.GetPane(-1)); }
                    : std::function<bool()>());
        return r;
    };
    // Used as the enabled test of commands that mean nothing with a single pane, such as the split
    // ratios.
    auto split = [this] { return m_frame.IsSplit(); };

    // File
    list(cmd::NewFolder, "폴더(&F)", "현재 폴더에 새 폴더를 만듭니다.", ListCommand::NewFolder);
    list(cmd::NewTextFile, "텍스트 파일(&T)", "현재 폴더에 새 텍스트 파일을 만듭니다.",
         ListCommand::NewTextFile);
    list(cmd::NewShortcut, "바로 가기(&S)...", "현재 폴더에 새 바로 가기를 만듭니다.",
         ListCommand::NewShortcut);
    list(cmd::NewBatch, "일괄적 새로 만들기(&R)...", "비어 있는 파일 및 폴더를 일괄적으로 새로 만듭니다.",
         ListCommand::NewBatch);
    list(cmd::CreateShortcut, "바로 가기 만들기(&S)", "선택한 항목의 바로 가기를 만듭니다.",
         ListCommand::CreateShortcut);
    list(cmd::Duplicate, "사본 만들기(&U)", "선택한 항목의 사본을 같은 폴더에 만듭니다.",
         ListCommand::Duplicate);
    list(cmd::Delete, "삭제(&D)", "선택한 항목을 휴지통으로 옮깁니다.", ListCommand::Delete);
    list(cmd::Rename, "이름 바꾸기(&M)...", "선택한 항목의 이름을 바꿉니다.", ListCommand::Rename);
    list(cmd::Attributes, "속성/날짜 바꾸기(&A)...", "선택한 항목의 속성과 날짜를 바꿉니다.",
         ListCommand::Attributes);
    list(cmd::Properties, "등록 정보(&R)...", "선택한 항목의 등록 정보를 봅니다.", ListCommand::Properties);
    list(cmd::RunWithParameters, "파라미터 실행(&X)", "선택한 프로그램을 인자와 함께 실행합니다.",
         ListCommand::RunWithParameters);
    // Built with own although its owner is the list, so it works on the active pane's list
    // whatever has the focus. Only selected items with a file system path are handed to the
    // dialog.
    own(
        cmd::ConvertImages, "이미지 포멧 바꾸기(&G)...", "선택한 그림 파일의 형식을 바꿉니다.", Owner::List,
        [this] {
            CPicConDlg::Run(m_frame.GetPane(-1)->List()->GetSelectedPaths(ns::attr::FileSystem), &m_frame);
        },
        [this] { return m_frame.GetPane(-1)->List()->Status()->SelectedCount() > 0; });
    // Checksums
    list(cmd::ChecksumCreate, "CRC Checksum 생성(&H)...", "선택한 파일의 검사 목록을 만듭니다.",
         ListCommand::ChecksumCreate);
    list(cmd::ChecksumVerify, "CRC Checksum 검사(&K)...", "검사 목록으로 파일을 검사합니다.",
         ListCommand::ChecksumVerify);
    // The text tools
    list(cmd::ExportList, "파일 목록을 텍스트 문서로 만들기(&T)...", "파일 목록을 텍스트 문서로 저장합니다.",
         ListCommand::ExportList);
    list(cmd::JoinTextFiles, "텍스트 문서 합치기(&J)...", "선택한 텍스트 문서를 하나로 합칩니다.",
         ListCommand::JoinTextFiles);
    list(cmd::SendMail, "파일 첨부하여 메일 보내기(&E)...", "선택한 파일을 첨부하여 메일을 보냅니다.",
         ListCommand::SendMail);
    // Printing the active list (one printer for the window, so that the set-up holds).
    auto printing = [this] {
        // The printing object is made on first use and found again among the frame's children, so
        // no field is needed. This depends on the frame being its parent.
        auto* p = m_frame.findChild<CListPrinting*>();
        return p ? p : new CListPrinting(&m_frame);
    };
    // The helper returns the stored row, so the picture can be set in the same statement. The icon
    // field takes a function, not a finished picture.
    own(cmd::Print, "인쇄(&P)...", "파일 목록을 인쇄합니다.", Owner::Pane, [printing] {
        printing()->Print();
    }).icon = cmdicon::ThemedIcon("document-print", QStyle::SP_DialogSaveButton);
    own(cmd::PrintPreview, "인쇄 미리 보기(&V)", "인쇄될 모양을 미리 봅니다.", Owner::Pane, [printing] {
        printing()->Preview();
    }).icon = cmdicon::ThemedIcon("document-print-preview", QStyle::SP_FileDialogContentsView);
    own(cmd::PrintSetup, "인쇄 설정(&I)...", "프린터와 인쇄 방법을 고릅니다.", Owner::App,
        [printing] { printing()->Setup(); });
    later(cmd::RecentFileFirst, "최근에 실행된 파일 목록", "최근에 실행한 파일을 엽니다.");
    // The row only raises a signal of the frame. Hiding the window is left to whoever is connected
    // to it, as with the options, help and about commands below.
    own(cmd::MinimizeToTray, "트레이로 최소화(&Y)", "창을 알림 영역으로 숨깁니다.", Owner::App,
        [this] { emit m_frame.minimizeToTrayRequested(); });
    own(cmd::Close, "닫기(&C)", "프로그램을 마칩니다.", Owner::App, [this] { m_frame.close(); });

    // Edit
    own(
        cmd::Undo, "실행 취소(&U)", "마지막 파일 작업을 되돌립니다.", Owner::App,
        [] { CFileOpUndo::Instance().Undo(); }, [] { return CFileOpUndo::Instance().CanUndo(); });
    list(cmd::Cut, "잘라내기(&T)", "선택한 항목을 잘라 클립보드에 둡니다.", ListCommand::Cut);
    list(cmd::Copy, "복사(&C)", "선택한 항목을 클립보드에 복사합니다.", ListCommand::Copy);
    list(cmd::CopyName, "이름 복사(&N)", "선택한 항목의 이름을 클립보드에 복사합니다.",
         ListCommand::CopyName);
    list(cmd::CopyPath, "경로명 복사(&H)", "선택한 항목의 경로를 클립보드에 복사합니다.",
         ListCommand::CopyPath);
    list(cmd::CopyDeveloperPath, "개발자 경로명 복사(&G)",
         "선택한 항목의 경로를 따옴표 규칙에 맞게 복사합니다.", ListCommand::CopyDeveloperPath);
    list(cmd::Paste, "붙여넣기(&P)", "클립보드의 항목을 현재 폴더에 붙여 넣습니다.", ListCommand::Paste);
    list(cmd::PasteAsCopy, "사본 붙여넣기(&Y)", "클립보드의 항목을 사본으로 붙여 넣습니다.",
         ListCommand::PasteAsCopy);
    list(cmd::PasteShortcut, "바로 가기 붙여넣기(&K)", "클립보드의 항목에 대한 바로 가기를 만듭니다.",
         ListCommand::PasteShortcut);
    list(cmd::MoveToFolder, "폴더에 이동(&B)...", "선택한 항목을 고른 폴더로 옮깁니다.",
         ListCommand::MoveToFolder);
    list(cmd::CopyToFolder, "폴더에 복사(&V)...", "선택한 항목을 고른 폴더에 복사합니다.",
         ListCommand::CopyToFolder);
    // The file collection: its row commands here, the rest in CollectionCommands.
    list(cmd::Collect, "수집하기(&F)", "선택한 항목을 수집함에 넣습니다.", ListCommand::Collect);
    list(cmd::CollectionCopyHere, "현재 위치로 복사(&J)", "수집한 파일 및 폴더를 현재 폴더에 복사합니다.",
         ListCommand::CollectionCopyHere);
    list(cmd::CollectionMoveHere, "현재 위치로 이동(&X)", "수집한 파일 및 폴더를 현재 폴더로 옮깁니다.",
         ListCommand::CollectionMoveHere);
    collectioncommands::Add(&m_frame, t);
    list(cmd::SelectByName, "이름으로 선택(&R)", "이름 패턴에 맞는 항목을 선택합니다.",
         ListCommand::SelectByName);
    list(cmd::DeselectByName, "이름으로 해제(&Q)", "이름 패턴에 맞는 항목의 선택을 해제합니다.",
         ListCommand::DeselectByName);
    list(cmd::SelectSameKind, "같은 종류 선택(&E)...", "같은 종류의 항목을 선택합니다.",
         ListCommand::SelectSameKind);
    list(cmd::SelectAll, "모두 선택(&A)", "모든 항목을 선택합니다.", ListCommand::SelectAll);
    list(cmd::SelectNone, "모두 선택 해제(&L)", "모든 항목의 선택을 해제합니다.", ListCommand::SelectNone);
    list(cmd::InvertSelection, "선택 영역 반전(&I)", "선택한 항목과 선택하지 않은 항목을 바꿉니다.",
         ListCommand::InvertSelection);

    // View
    later(cmd::ViewStandardButtons, "표준 단추(&S)", "표준 단추를 보이거나 숨깁니다.", Owner::Frame);
    later(cmd::ViewDriveButtons, "드라이브 단추(&D)", "드라이브 단추를 보이거나 숨깁니다.", Owner::Frame);
    later(cmd::ViewLinkButtons, "연결 항목 단추(&K)", "연결 항목 단추를 보이거나 숨깁니다.", Owner::Frame);
    // Visibility is read from and written to the active pane, so the tick can change when the
    // other pane becomes active.
    pane(
        cmd::ViewAddressBar, "주소 표시줄(&A)", "현재 창의 주소 표시줄을 보이거나 숨깁니다.",
        [](CExplorerView* p) {
            p->SetBarVisible(CExplorerView::AddressBarId, !p->IsBarVisible(CExplorerView::AddressBarId));
        },
        {}, [](CExplorerView* p) { return p->IsBarVisible(CExplorerView::AddressBarId); });
    later(cmd::ViewPathBar, "경로바(&P)", "현재 창의 경로바를 보이거나 숨깁니다.", Owner::Pane);
    pane(
        cmd::ViewActivateBar, "활성바(&B)", "현재 창의 활성바를 보이거나 숨깁니다.",
        [](CExplorerView* p) {
            p->SetBarVisible(CExplorerView::ActivateBarId, !p->IsBarVisible(CExplorerView::ActivateBarId));
        },
        {}, [](CExplorerView* p) { return p->IsBarVisible(CExplorerView::ActivateBarId); });
    pane(
        cmd::ViewAddressDropDown, "주소 표시줄 펼치기(&W)", "주소 표시줄의 목록을 펼칩니다.",
        [](CExplorerView* p) {
            // Does nothing when the focus is already in the address bar. isAncestorOf is false for
            // the widget itself, so the bar has to be compared separately from its children. The
            // bar takes the focus before its list opens.
            if (!p->AddressBar()->isAncestorOf(QApplication::focusWidget()) &&
                QApplication::focusWidget() != p->AddressBar()) {
                p->FocusAddressBar();
                p->AddressBar()->showPopup();
            }
        },
        [](CExplorerView* p) { return p->IsBarVisible(CExplorerView::AddressBarId); });
    // With the single folder bar option the tick reads bar 0 whichever pane is active; otherwise
    // it reads the bar of the active pane.
    own(
        cmd::ViewFolderPane, "폴더창(&F)", "현재 창의 폴더창을 보이거나 숨깁니다.", Owner::Frame,
        [this] { m_frame.Layout()->ToggleFolderBar(); }, Always,
        [this] { return m_frame.FolderBar(Options().oneFolderBar ? 0 : m_frame.ActivePane())->isVisible(); });
    later(cmd::ViewFavourites, "즐겨찾기 창", "즐겨찾기 창을 보이거나 숨깁니다.", Owner::Frame);
    own(
        cmd::ViewSearchPane, "검색창(&S)", "검색창을 보이거나 감춥니다.", Owner::Frame,
        [this] { m_frame.Search()->ToggleSearchPane(); }, Always,
        [this] { return m_frame.Search()->IsSearchPaneShown(); });
    own(
        cmd::ViewWorkPane, "작업창(&W)", "작업창을 보이거나 감춥니다.", Owner::Frame,
        [this] { m_frame.Search()->ToggleWorkPane(); }, Always,
        [this] { return m_frame.Search()->IsWorkPaneShown(); });
    // Uses isHidden rather than isVisible: a bar inside a window that is not on screen is not
    // visible, yet it is not hidden either. The toggle and the tick thus follow the user's choice
    // and not the state of the window.
    own(
        cmd::ViewStatusBar, "상태 표시줄(&B)", "상태 표시줄을 보이거나 숨깁니다.", Owner::Frame,
        [this] { m_frame.statusBar()->setVisible(m_frame.statusBar()->isHidden()); }, Always,
        [this] { return !m_frame.statusBar()->isHidden(); });
    const struct {
        int id;
        const char* label;
        const char* prompt;
        int style;
    } styles[] = {
        {cmd::ViewLargeIcons, "큰 아이콘(&G)", "항목을 큰 아이콘으로 보여 줍니다.", viewstyle::LargeIcons},
        {cmd::ViewSmallIcons, "작은 아이콘(&M)", "항목을 작은 아이콘으로 보여 줍니다.",
         viewstyle::SmallIcons},
        {cmd::ViewList, "간단히(&L)", "항목을 목록으로 보여 줍니다.", viewstyle::List},
        {cmd::ViewDetails, "자세히(&D)", "항목의 자세한 정보를 보여 줍니다.", viewstyle::Details},
        {cmd::ViewThumbnails, "썸네일 이미지(&H)", "항목을 썸네일 이미지로 보여 줍니다.",
         viewstyle::Thumbnails},
    };
    // The style is copied out of the table because the table is local to Build, while the
    // functions keep running after it. The tick compares the list's present style with the row's
    // own, so a change made elsewhere shows as well.
    for (const auto& s : styles) {
        const int style = s.style;
        pane(
            s.id, s.label, s.prompt, [style](CExplorerView* p) { p->List()->Columns()->SetViewStyle(style); },
            {}, [style](CExplorerView* p) { return p->List()->Columns()->ViewStyle() == style; });
    }
    pane(cmd::ViewRefresh, "새로 고침(&R)", "현재 폴더를 다시 읽습니다.",
         [](CExplorerView* p) { p->Refresh(); });

    // Go
    later(cmd::DriveBox, "드라이브 상자(&D)...", "드라이브를 골라 엽니다.", Owner::Pane);
    later(cmd::DriveDetails, "드라이브 상세 정보(&I)...", "드라이브의 자세한 정보를 봅니다.");
    later(cmd::LinkItems, "연결 항목(&L)", "연결 항목 목록을 엽니다.", Owner::Pane);
    later(cmd::LinkAdd, "연결 항목 추가(&A)...", "현재 폴더를 연결 항목에 추가합니다.");
    later(cmd::LinkEdit, "연결 항목 편집(&E)...", "연결 항목을 편집합니다.");
    pane(cmd::GoPath, "경로 이동(&G)...", "해당 경로로 이동합니다.",
         [this](CExplorerView* p) { m_frame.GoPath(p); });
    // These rows are filled by hand because their labels come from sysfolder, while later takes
    // UTF-8 literals.
    for (int i = 0; i < sysfolder::kCount; ++i) {
        CommandRow r;
        r.id = sysfolder::CommandId(i);
        r.label = sysfolder::Label(i);
        r.prompt = QStringLiteral("이 시스템 폴더로 이동합니다.");
        r.owner = Owner::Pane;
        r.run = [this, i] {
            if (CExplorerView* p = m_frame.GetPane(-1))
                p->GoSystemFolder(i);
        };
        // The folder is looked up at each test, so an entry without a folder on this system is
        // disabled rather than left out, and its id stays in the table.
        r.enabled = [this, i] { return m_frame.GetPane(-1) && sysfolder::Folder(i).has_value(); };
        t.Add(std::move(r));
    }
    pane(
        cmd::GoBack, "뒤로(&B)", "이전 폴더로 돌아갑니다.", [](CExplorerView* p) { p->GoBack(); },
        [](CExplorerView* p) { return p->CanGoBack(); })
        .icon = cmdicon::ThemedIcon("go-previous", QStyle::SP_ArrowBack);
    pane(
        cmd::GoForward, "앞으로(&F)", "다음 폴더로 갑니다.", [](CExplorerView* p) { p->GoForward(); },
        [](CExplorerView* p) { return p->CanGoForward(); })
        .icon = cmdicon::ThemedIcon("go-next", QStyle::SP_ArrowForward);
    // Siblings are found under a common parent, so both sibling commands are enabled by the same
    // test as going up.
    pane(
        cmd::GoPrevSibling, "같은 레벨 위로(&P)", "같은 수준의 앞 폴더로 이동합니다.",
        [](CExplorerView* p) { p->GoSibling(false); }, [](CExplorerView* p) { return p->CanGoUp(); });
    pane(
        cmd::GoNextSibling, "같은 레벨 아래로(&N)", "같은 수준의 다음 폴더로 이동합니다.",
        [](CExplorerView* p) { p->GoSibling(true); }, [](CExplorerView* p) { return p->CanGoUp(); });
    pane(
        cmd::GoUp, "한 수준 위로(&U)", "상위 폴더로 이동합니다.", [](CExplorerView* p) { p->GoUp(); },
        [](CExplorerView* p) { return p->CanGoUp(); })
        .icon = cmdicon::ThemedIcon("go-up", QStyle::SP_FileDialogToParent);
    pane(
        cmd::GoRoot, "루트로 이동(&R)", "최상위 폴더로 이동합니다.", [](CExplorerView* p) { p->GoRoot(); },
        [](CExplorerView* p) { return p->CanGoRoot(); });
    pane(cmd::GoProgramFolder, "Orvane", "프로그램의 폴더로 이동합니다.",
         [](CExplorerView* p) { p->GoProgramFolder(); });
    later(cmd::GoHomePage, "홈 페이지", "");
    // The drop-down entries of the back, forward and up buttons (filled when they open).
    for (int k = 0; k < 10; ++k) {
        // Entry k is enabled when its list holds more than k folders. With three folders to go
        // back to, entries 0, 1 and 2 are enabled and 3 to 9 are not. The three blocks of ids must
        // each have room for ten entries.
        pane(
            cmd::GoBackMenuFirst + k, "", "", [k](CExplorerView* p) { p->GoBack(k); },
            [k](CExplorerView* p) { return int(p->History().BackList().size()) > k; });
        pane(
            cmd::GoForwardMenuFirst + k, "", "", [k](CExplorerView* p) { p->GoForward(k); },
            [k](CExplorerView* p) { return int(p->History().ForwardList().size()) > k; });
        pane(
            cmd::GoUpMenuFirst + k, "", "", [k](CExplorerView* p) { p->GoUpMenu(k); },
            [k](CExplorerView* p) { return int(CNavigationHistory::UpMenu(p->CurrentId()).size()) > k; });
    }
    // DriveLast is itself a valid id, hence the <=. Every slot gets a row, with empty texts, and
    // the volume table decides at each test whether a drive is in it.
    for (int slot = 0; slot <= cmd::DriveLast - cmd::DriveFirst; ++slot)
        own(
            cmd::DriveFirst + slot, "", "", Owner::Frame,
            [this, slot] { m_frame.CrossPane()->SwitchDrive(slot); },
            [slot] { return vol::CVolumeTable::Instance().InSlot(slot) != nullptr; });

    // Tools
    own(cmd::EmptyTrash, "휴지통 비우기(&R)", "휴지통의 항목을 모두 지웁니다.", Owner::App,
        [this] { trashui::EmptyTrash(&m_frame); });
    later(cmd::OpenTerminal, "터미널 열기(&M)", "현재 폴더에서 터미널을 엽니다.", Owner::Pane);
    // The dialog lives on the stack and exec returns only when it is closed. Its folder comes from
    // the bars, so a virtual pane starts in the home folder here just as it does for the terminal.
    pane(cmd::RunCommand, "터미널 명령 실행(&O)...", "현재 폴더에서 명령을 실행합니다.",
         [this](CExplorerView*) {
             CDosCmdDlg dlg(m_frame.Bars()->TerminalFolder(), &m_frame);
             dlg.exec();
         });
    list(cmd::OpenHandles, "공유 중인 프로세스 보기(&P)...", "파일을 열고 있는 프로세스를 봅니다.",
         ListCommand::WhoUses);
    own(cmd::ShortcutSettings, "단축키 설정(&K)...", "단축키를 바꿉니다.", Owner::Frame,
        [this] { m_frame.Keys()->EditShortcuts(); });
    own(cmd::Options, "환경 설정(&C)...", "프로그램의 설정을 바꿉니다.", Owner::App,
        [this] { emit m_frame.optionsRequested(); });

    // Window
    const struct {
        int id;
        const char* label;
        const char* prompt;
        // 0 is a single pane, 1 puts the panes side by side and 2 puts one above the other. The
        // number goes unchanged to SetSplitMode, to the tick and to the picture.
        int mode;
    } modes[] = {
        {cmd::SplitSingle, "단일 창(&S)", "창을 하나만 보여 줍니다.", 0},
        {cmd::SplitVertical, "수직 분할 창(&V)", "창을 좌우로 나눕니다.", 1},
        {cmd::SplitHorizontal, "수평 분할 창(&H)", "창을 위아래로 나눕니다.", 2},
    };
    for (const auto& m : modes) {
        const int mode = m.mode;
        // The single pane entry is ticked by IsSplit, while the two split entries compare the
        // layout's mode with their own number.
        own(
            m.id, m.label, m.prompt, Owner::Frame, [this, mode] { m_frame.SetSplitMode(mode); }, Always,
            [this, mode] { return mode == 0 ? !m_frame.IsSplit() : m_frame.Layout()->Mode() == mode; })
            .icon = [mode] { return cmdicon::PaneLayout(mode); };
    }
    for (int n = 1; n <= 9; ++n) {
        // For n = 3 the label is "30/70", the id is SplitRatioFirst + 2 and the command calls
        // SplitByTenths(3). The byte array must stay alive through the call, as own receives only
        // a pointer into it; later makes its own copy.
        const QByteArray label = QStringLiteral("%1/%2").arg(n * 10).arg(100 - n * 10).toUtf8();
        own(
            cmd::SplitRatioFirst + n - 1, label.constData(), "분할 비율을 바꿉니다.", Owner::Frame,
            [this, n] { m_frame.Layout()->SplitByTenths(n); }, split);
    }
    // Five tenths, the same split as the 50/50 entry above.
    own(
        cmd::SplitEqual, "같은 비율로 분할하기(&E)", "두 창을 같은 크기로 나눕니다.", Owner::Frame,
        [this] { m_frame.Layout()->SplitByTenths(5); }, split);
    own(
        cmd::SplitSyncHorz, "수평 분할시 크기 동기화(&S)", "위아래 창과 폴더창의 크기를 맞춥니다.",
        Owner::Frame,
        [this] {
            // The setting is switched between 0 and 1 before ApplySyncHorz, which takes no
            // argument and so cannot be told the new value directly.
            CSetting& s = Options();
            s.splitViewSyncHorz = s.splitViewSyncHorz ? 0 : 1;
            m_frame.Layout()->ApplySyncHorz();
        },
        Always, [] { return Options().splitViewSyncHorz != 0; });
    own(cmd::Swap, "스왑하기(&W)", "두 창의 폴더를 서로 바꿉니다.", Owner::Frame,
        [this] { m_frame.CrossPane()->Swap(); });
    own(
        cmd::SamePath, "다른 창과 경로 같게(&Q)", "현재 창에 다른 창의 폴더를 엽니다.", Owner::Frame,
        [this] { m_frame.CrossPane()->SamePath(); }, split);
    // Makes the enabled test for a transfer: the window is split, the source pane has a selected
    // item the mask allows, and the target pane has a folder to drop into. The result holds its
    // own copies of the pane numbers and the mask and looks at the panes each time it is asked.
    auto canTransfer = [this](int from, int to, std::uint32_t mask) {
        return [this, from, to, mask] {
            return m_frame.IsSplit() && !m_frame.CrossPane()->SelectionOf(from, mask).isEmpty() &&
                   !m_frame.CrossPane()->DropFolderOf(to).isEmpty();
        };
    };
    const struct {
        int id;
        const char* label;
        const char* prompt;
        // -1 is the active pane and -2 the other one, so those rows follow the focus. 0 and 1 are
        // fixed panes, shown to the user as #1 and #2: "to pane #1" therefore goes from 1 to 0.
        int from, to;
        crosspane::Kind kind;
    } transfers[] = {
        {cmd::CopyToOther, "다른 창으로 복사(&C)", "선택한 항목을 다른 창의 폴더에 복사합니다.", -1, -2,
         crosspane::Kind::Copy},
        {cmd::MoveToOther, "다른 창으로 이동(&M)", "선택한 항목을 다른 창의 폴더로 옮깁니다.", -1, -2,
         crosspane::Kind::Move},
        {cmd::CopyToPane1, "창 #1로 복사(&O)", "창 #2에서 선택한 항목을 창 #1에 복사합니다.", 1, 0,
         crosspane::Kind::Copy},
        {cmd::MoveToPane1, "창 #1로 이동(&U)", "창 #2에서 선택한 항목을 창 #1로 옮깁니다.", 1, 0,
         crosspane::Kind::Move},
        {cmd::CopyToPane2, "창 #2로 복사(&P)", "창 #1에서 선택한 항목을 창 #2에 복사합니다.", 0, 1,
         crosspane::Kind::Copy},
        {cmd::MoveToPane2, "창 #2로 이동(&T)", "창 #1에서 선택한 항목을 창 #2로 옮깁니다.", 0, 1,
         crosspane::Kind::Move},
    };
    for (const auto& x : transfers) {
        const int from = x.from, to = x.to;
        const crosspane::Kind kind = x.kind;
        // The kind picks both the action and the attribute the selection needs, CanCopy for a copy
        // and CanMove for a move, so the test matches what the command will do.
        own(
            x.id, x.label, x.prompt, Owner::Frame,
            [this, from, to, kind] { m_frame.CrossPane()->Transfer(from, to, kind); },
            canTransfer(from, to, kind == crosspane::Kind::Copy ? ns::attr::CanCopy : ns::attr::CanMove));
    }
    // One possible direction is enough. With a selection in pane #1 only, the first test holds and
    // the command is enabled although nothing would come back from pane #2.
    own(
        cmd::MutualCopy, "서로 복사하기(&Y)", "두 창에서 선택한 항목을 서로 복사합니다.", Owner::Frame,
        [this] { m_frame.CrossPane()->MutualTransfer(crosspane::Kind::Copy); },
        [c = canTransfer(0, 1, ns::attr::CanCopy), d = canTransfer(1, 0, ns::attr::CanCopy)] {
            return c() || d();
        });
    own(
        cmd::MutualMove, "서로 이동하기(&D)", "두 창에서 선택한 항목을 서로 옮깁니다.", Owner::Frame,
        [this] { m_frame.CrossPane()->MutualTransfer(crosspane::Kind::Move); },
        [c = canTransfer(0, 1, ns::attr::CanMove), d = canTransfer(1, 0, ns::attr::CanMove)] {
            return c() || d();
        });
    // Needs a deletable selection in at least one pane. Unlike the transfers it asks for no drop
    // folder, since nothing goes into the other pane.
    own(
        cmd::MutualDelete, "서로 삭제하기(&L)", "두 창에서 선택한 항목을 휴지통으로 옮깁니다.", Owner::Frame,
        [this] { m_frame.CrossPane()->MutualDelete(); },
        [this] {
            return m_frame.IsSplit() &&
                   (!m_frame.CrossPane()->SelectionOf(0, ns::attr::CanDelete).isEmpty() ||
                    !m_frame.CrossPane()->SelectionOf(1, ns::attr::CanDelete).isEmpty());
        });
    // The runner decides for itself whether a comparison can start, so the conditions are kept in
    // one place with the code that starts it.
    own(
        cmd::CompareFolders, "폴더 비교하기(&F)", "두 창의 폴더를 비교합니다.", Owner::Frame,
        [this] { CFolderCompareRunner::Start(&m_frame); },
        [this] { return CFolderCompareRunner::CanStart(m_frame); });
    own(cmd::NextPane, "다음 창(&N)", "다른 창으로 옮겨 갑니다.", Owner::Frame, [this] {
        // The row stays enabled with a single pane, so the split is tested here and the command
        // then does nothing. -2 means the pane that is not active.
        if (m_frame.IsSplit())
            m_frame.ActivatePane(-2, true);
    });

    // Help
    own(cmd::HelpContents, "내용(&H)", "도움말의 목차를 엽니다.", Owner::App,
        [this] { emit m_frame.helpRequested(QStringLiteral("index.html")); });
    own(cmd::HelpIndex, "찾아보기(&F)", "도움말의 색인을 엽니다.", Owner::App,
        [this] { emit m_frame.helpRequested(QStringLiteral("index.html")); });
    // The signal carries the page as a relative name; finding and showing it is left to the
    // receiver.
    own(cmd::HelpShortcuts, "단축키 모음(&K)", "단축키 목록을 봅니다.", Owner::App,
        [this] { emit m_frame.helpRequested(QStringLiteral("html/shortkey.htm")); });
    own(cmd::HelpTip, "오늘의 팁(&T)...", "오늘의 팁을 봅니다.", Owner::App,
        [this] { emit m_frame.tipRequested(); });
    own(cmd::HelpHomePage, "홈페이지(&W)", "프로그램의 웹 사이트를 엽니다.", Owner::App,
        [this] { emit m_frame.homepageRequested(); });
    own(cmd::HelpMail, "전자 우편(&E)", "개발자에게 메일을 보냅니다.", Owner::App,
        [this] { emit m_frame.mailRequested(); });
    own(cmd::About, "Orvane 정보(&A)...", "프로그램 정보와 저작권을 봅니다.", Owner::App,
        [this] { emit m_frame.aboutRequested(); });

    // Tool-bar pictures and texts of the row commands.
    const struct {
        int id;
        const char* icon;
        // The standard style's picture, passed along with the theme name as its fallback.
        QStyle::StandardPixmap fallback;
        // Null leaves the row's tool tip as it is. A text is given where the label is a poor name
        // for a button: the label of NewFolder reads only "폴더", so its tip says "새 폴더".
        const char* tip;
    } pictures[] = {
        {cmd::ViewFolderPane, "view-list-tree", QStyle::SP_DirOpenIcon, "폴더창"},
        {cmd::ViewRefresh, "view-refresh", QStyle::SP_BrowserReload, nullptr},
        {cmd::Cut, "edit-cut", QStyle::SP_DialogDiscardButton, nullptr},
        {cmd::Copy, "edit-copy", QStyle::SP_FileIcon, nullptr},
        {cmd::Paste, "edit-paste", QStyle::SP_DialogSaveButton, nullptr},
        {cmd::Delete, "edit-delete", QStyle::SP_TrashIcon, nullptr},
        {cmd::Undo, "edit-undo", QStyle::SP_ArrowBack, nullptr},
        {cmd::Properties, "document-properties", QStyle::SP_FileDialogInfoView, nullptr},
        {cmd::NewFolder, "folder-new", QStyle::SP_FileDialogNewFolder, "새 폴더"},
    };
    for (const auto& p : pictures) {
        // The result is used without a null check, so every id in this table must have been added
        // above. Moving this loop up, or dropping one of those rows, would break it.
        CommandRow* r = t.Edit(p.id);
        r->icon = cmdicon::ThemedIcon(p.icon, p.fallback);
        if (p.tip)
            r->toolTip = QString::fromUtf8(p.tip);
    }
    // The function itself is stored, without a call, so the picture is drawn when it is asked for.
    t.Edit(cmd::Rename)->icon = cmdicon::Rename;
    picturecommands::Add(&m_frame, t);
    // The bars, drives, link items and the tools that go with them.
    m_frame.m_bars->AddCommands(t);
}
