/*
 * Feeds the picture viewer's rows into the command table and builds menus from them. Add() hangs
 * one CViewerSlot on the frame and runs first, since FillOptions() and AddToMenu() take their
 * entries from the table it fills. The option rows hold no viewer: they look it up through the
 * slot on each call, so they turn disabled while it is closed. The viewer calls back into
 * FillOptions() for its context menu through the host that Toggle() gives it.
 */
#include "PictureCommands.h"

#include "CCommandTable.h"
#include "CExplorerView.h"
#include "CMainFrame.h"
#include "app/CommandIds.h"
#include "filelist/CExplorerCtrl.h"
#include "foldertree/ui/CFolderCtrl.h" // CExplorerView.h needs it complete
#include "pictures/ui/CPicViewer.h"
#include "platform/Profile.h"
#include "settings/COption.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace picturecommands {

namespace {

const QString kSection = QStringLiteral("Settings\\PicViewer");

// Holds the frame's one viewer; remembers at exit whether it was open.
class CViewerSlot : public QObject {
public:
    // The frame deletes the slot as its child; SlotOf() finds it by this object name, so the two
    // strings must agree.
    explicit CViewerSlot(CMainFrame* frame) : QObject(frame), m_frame(frame) {
        setObjectName(QStringLiteral("PicViewerSlot"));
    }
    // When the frame deletes its children, the body of ~CMainFrame() has already run, so m_frame
    // is no longer usable here. A viewer destroyed earlier has nulled the QPointer and is stored
    // as 0.
    ~CViewerSlot() override {
        Profile::Instance().SetInt(kSection, QStringLiteral("Visible"), m_viewer ? 1 : 0);
    }

    CPicViewer* Viewer() const { return m_viewer; }

    // close() only asks the viewer to go; Viewer() stays non-null until the object is really
    // destroyed.
    void Toggle() {
        if (m_viewer) {
            m_viewer->close();
            return;
        }
        QWidget* focus = QApplication::focusWidget();
        CPicViewer::Host host;
        host.mainWindow = m_frame;
        // The callbacks ask the frame at call time, so they follow a change of pane; -1 selects
        // the active one, while 0 and 1 below name fixed panes.
        host.activeList = [f = m_frame] { return f->GetPaneList(-1); };
        host.activePane = [f = m_frame]() -> QWidget* { return f->GetPane(-1); };
        host.singlePane = [f = m_frame] { return !f->IsSplit(); };
        host.contents = [] { return COption::Settings().contents; };
        host.fillContextMenu = [f = m_frame](QMenu* menu) { FillOptions(f, menu, true); };
        m_viewer = new CPicViewer(host);
        // Panes created later are added by the paneCreated handler in Add().
        for (int i = 0; i < 2; ++i)
            m_viewer->WatchList(m_frame->GetPaneList(i));
        m_viewer->ShowActiveSelection();
        // The focus stays where it was (the list).
        if (focus)
            focus->setFocus();
    }

private:
    CMainFrame* m_frame;
    // Nulls itself when the viewer is destroyed, whoever deletes it; a raw pointer would dangle
    // and keep the toggle checked.
    QPointer<CPicViewer> m_viewer;
};

CViewerSlot* SlotOf(CMainFrame* frame) {
    return frame->findChild<CViewerSlot*>(QStringLiteral("PicViewerSlot"), Qt::FindDirectChildrenOnly);
}

CPicViewer* ViewerOf(CMainFrame* frame) {
    CViewerSlot* slot = SlotOf(frame);
    return slot ? slot->Viewer() : nullptr;
}

} // namespace

// Call once per frame: a second slot would share the name SlotOf() searches for. The rows keep
// frame and slot as raw pointers and must not run after the frame is gone.
void Add(CMainFrame* frame, CCommandTable& t) {
    auto* slot = new CViewerSlot(frame);
    QObject::connect(frame, &CMainFrame::paneCreated, slot, [frame](int index) {
        if (CPicViewer* v = ViewerOf(frame))
            v->WatchList(frame->GetPaneList(index));
    });
    // Deferred to the event loop, so the caller can finish its setup first; with slot as context
    // the call is dropped if the slot dies before.
    if (Profile::Instance().GetInt(kSection, QStringLiteral("Visible"), 0) != 0)
        QTimer::singleShot(0, slot, [slot] { slot->Toggle(); });

    CommandRow toggle;
    toggle.id = cmd::ViewPicViewer;
    toggle.label = QStringLiteral("그림 보기(&P)");
    toggle.prompt = QStringLiteral("그림 보기 창을 보이거나 감춥니다.");
    toggle.toolTip = QStringLiteral("그림보기");
    toggle.owner = CommandRow::Owner::Frame;
    toggle.checkable = true;
    toggle.run = [slot] { slot->Toggle(); };
    toggle.enabled = [frame] { return frame->GetPane(-1) != nullptr; };
    toggle.checked = [slot] { return slot->Viewer() != nullptr; };
    t.Add(std::move(toggle));

    struct Option {
        int id;
        const char* label;
        const char* prompt;
        std::function<void(CPicViewer*)> run;
        std::function<bool(CPicViewer*)> enabled;
        // Empty for plain actions; this also decides whether the row is checkable.
        std::function<bool(CPicViewer*)> checked;
    };
    auto floating = [](CPicViewer* v) { return v->CanZoom(); };
    auto always = [](CPicViewer*) { return true; };
    // WallpaperUnavailable() returns the reason as text, so empty means the background can be set.
    auto wallpaperOk = [](CPicViewer* v) {
        return v->Loaded() && !v->CurrentPath().isEmpty() && CPicViewer::WallpaperUnavailable().isEmpty();
    };
    // PicFitWindow has no flag of its own: it shows as checked when neither Lock() nor
    // LockRealSizeOn() holds, so turning either on unchecks it.
    const Option options[] = {
        {cmd::PicZoomIn,
         "확대(&I)",
         "그림 보기 창을 크게 합니다.",
         [](CPicViewer* v) { v->ZoomIn(); },
         floating,
         {}},
        {cmd::PicZoomOut,
         "축소(&O)",
         "그림 보기 창을 작게 합니다.",
         [](CPicViewer* v) { v->ZoomOut(); },
         floating,
         {}},
        {cmd::PicRealSize,
         "100% 크기(&P)",
         "그림을 원래 크기로 보여 줍니다.",
         [](CPicViewer* v) { v->ShowRealSizeOnce(); },
         floating,
         {}},
        {cmd::PicRatio, "비율적으로 크기 조정(&R)", "창의 크기를 바꿀 때 그림의 비율을 지킵니다.",
         [](CPicViewer* v) { v->ToggleRatio(); }, always, [](CPicViewer* v) { return v->Ratio(); }},
        {cmd::PicDock, "탐색창에 도킹하기(&D)", "그림 보기 창을 탐색창 안에 붙입니다.",
         [](CPicViewer* v) { v->ToggleDock(); }, always, [](CPicViewer* v) { return v->IsDocked(); }},
        {cmd::PicAutoHide, "자동 숨김(&H)", "그림이 아닌 항목을 고르면 창을 숨깁니다.",
         [](CPicViewer* v) { v->ToggleAutoHide(); }, always, [](CPicViewer* v) { return v->AutoHide(); }},
        {cmd::PicLockSize, "크기 고정(&L)", "다음 그림도 지금 크기로 보여 줍니다.",
         [](CPicViewer* v) { v->LockSize(); }, floating, [](CPicViewer* v) { return v->Lock(); }},
        {cmd::PicFitWindow, "창 크기로 고정(&E)", "그림을 창 크기에 맞춥니다.",
         [](CPicViewer* v) { v->FitToWindow(); }, floating,
         [](CPicViewer* v) { return !v->Lock() && !v->LockRealSizeOn(); }},
        {cmd::PicLockRealSize, "100% 크기로 고정(&S)", "그림을 늘 원래 크기로 보여 줍니다.",
         [](CPicViewer* v) { v->LockRealSize(); }, floating,
         [](CPicViewer* v) { return v->LockRealSizeOn(); }},
        {cmd::PicShowFileName, "타이틀바에 파일명만 보이기(&F)", "제목 표시줄에 파일 이름만 보여 줍니다.",
         [](CPicViewer* v) { v->ToggleShowFileName(); }, always,
         [](CPicViewer* v) { return v->ShowFileName(); }},
        {cmd::PicWallpaperCentred,
         "가운데",
         "그림을 바탕 화면의 가운데에 놓습니다.",
         [](CPicViewer* v) { v->SetWallpaper(wallpaper::Centred); },
         wallpaperOk,
         {}},
        {cmd::PicWallpaperTiled,
         "바둑판식 배열",
         "그림을 바탕 화면에 바둑판식으로 놓습니다.",
         [](CPicViewer* v) { v->SetWallpaper(wallpaper::Tiled); },
         wallpaperOk,
         {}},
        {cmd::PicWallpaperStretched,
         "늘이기",
         "그림을 바탕 화면에 맞게 늘입니다.",
         [](CPicViewer* v) { v->SetWallpaper(wallpaper::Stretched); },
         wallpaperOk,
         {}},
        {cmd::PicClose,
         "닫기(&C)",
         "그림 보기 창을 닫습니다.",
         [](CPicViewer* v) { v->close(); },
         always,
         {}},
    };
    for (const Option& o : options) {
        CommandRow r;
        r.id = o.id;
        r.label = QString::fromUtf8(o.label);
        r.prompt = QString::fromUtf8(o.prompt);
        r.owner = CommandRow::Owner::Frame;
        r.checkable = bool(o.checked);
        // Copies the function, because options is gone when Add() returns. The viewer may be
        // closed by the time the row runs; then nothing happens.
        r.run = [frame, run = o.run] {
            if (CPicViewer* v = ViewerOf(frame))
                run(v);
        };
        r.enabled = [frame, enabled = o.enabled] {
            CPicViewer* v = ViewerOf(frame);
            return v && enabled(v);
        };
        // Left unset for plain actions: a wrapper around an empty std::function would throw
        // std::bad_function_call when called with a viewer open.
        if (o.checked)
            r.checked = [frame, checked = o.checked] {
                CPicViewer* v = ViewerOf(frame);
                return v && checked(v);
            };
        t.Add(std::move(r));
    }
}

void FillOptions(CMainFrame* frame, QMenu* menu, bool withClose) {
    const CCommandTable& t = frame->Commands();
    // 0 marks a separator, so no command listed here may have that id.
    for (int id :
         {cmd::PicZoomIn, cmd::PicZoomOut, cmd::PicRealSize, 0, cmd::PicRatio, cmd::PicDock, cmd::PicAutoHide,
          0, cmd::PicLockSize, cmd::PicFitWindow, cmd::PicLockRealSize, 0, cmd::PicShowFileName}) {
        if (id == 0)
            menu->addSeparator();
        else
            t.AddTo(menu, id);
    }
    QMenu* wallpaper = menu->addMenu(QStringLiteral("바탕 화면의 배경 설정(&B)"));
    for (int id : {cmd::PicWallpaperCentred, cmd::PicWallpaperTiled, cmd::PicWallpaperStretched})
        t.AddTo(wallpaper, id);
    const QString why = CPicViewer::WallpaperUnavailable();
    if (!why.isEmpty()) {
        wallpaper->menuAction()->setToolTip(why);
        wallpaper->setToolTipsVisible(true);
        for (QAction* a : wallpaper->actions())
            a->setToolTip(why);
    }
    if (withClose) {
        menu->addSeparator();
        t.AddTo(menu, cmd::PicClose);
    }
    // The state of each entry as it opens (the context menu is not updated by the frame).
    for (QAction* a : menu->actions()) {
        // Separators and the submenu's entry carry no number, so ok is false and they are skipped;
        // without it they would be looked up as id 0.
        bool ok = false;
        const int id = a->data().toInt(&ok);
        if (ok && t.Find(id)) {
            a->setEnabled(t.IsEnabled(id));
            if (a->isCheckable())
                a->setChecked(t.IsChecked(id));
        }
    }
    // The pass above sees just the submenu's title, so its entries need their own.
    for (QAction* a : wallpaper->actions()) {
        const int id = a->data().toInt();
        a->setEnabled(t.IsEnabled(id));
    }
}

void AddToMenu(CMainFrame* frame, QMenu* view) {
    frame->Commands().AddTo(view, cmd::ViewPicViewer);
    QMenu* options = view->addMenu(QStringLiteral("그림 보기 옵션(&O)"));
    // No close entry here: the toggle row above already closes an open viewer.
    FillOptions(frame, options, false);
}

} // namespace picturecommands
