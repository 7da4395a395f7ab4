/*
 * Builds the collection service and a holder for its drop window, both children of the frame, and
 * adds command rows whose callbacks work on them. The callbacks look up the active pane, its
 * folder and the item count when they are called, so the rows follow the frame without being
 * rebuilt. Whether the window is open travels through the profile: it is written when the frame
 * closes, when the application quits or when the holder is destroyed, and read once in Add to
 * reopen the window.
 */
#include "CollectionCommands.h"

#include "CCommandTable.h"
#include "CExplorerView.h"
#include "CMainFrame.h"
#include "app/CommandIds.h"
#include "collection/ui/CCollectionService.h"
#include "collection/ui/CFileCltDropDlg.h"
#include "filelist/CExplorerCtrl.h"
#include "foldertree/ui/CFolderCtrl.h" // CExplorerView.h needs it complete
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace collectioncommands {

namespace {

const QString kVisible = QStringLiteral("Visible");

// The active pane's folder when it is a file-system folder.
QString ActiveFolder(CMainFrame* frame) {
    // Gives an empty string both when there is no list and when the list shows a folder outside
    // the file system; the group command uses that emptiness to disable itself.
    CExplorerCtrl* list = frame->GetPaneList(-1);
    return list && list->IsFileSystemFolder() ? list->GetCurrentPath() : QString();
}

// Holds the frame's one drop window; remembers at exit whether it was open.
class CDropSlot : public QObject {
public:
    CDropSlot(CMainFrame* frame, CCollectionService* service)
        : QObject(frame), m_frame(frame), m_service(service) {
        setObjectName(QStringLiteral("FileCltDropSlot"));
        frame->installEventFilter(this);
    }
    // Covers a frame destroyed without a close event. After a close event the flag makes this call
    // do nothing, so the value taken then stays.
    ~CDropSlot() override { Remember(); }

    // Whether the window is open is taken when the main window closes: closing the program closes
    // the drop window too, which must not count as the user closing it.
    void Remember() const {
        if (!m_frameClosing)
            Profile::Instance().SetInt(CFileCltDropDlg::Section(), kVisible, m_window ? 1 : 0);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_frame && event->type() == QEvent::Close) {
            // The flag is cleared first so that every close event stores the state of that moment,
            // even if an earlier close was refused and the window toggled since. It is set again
            // before anything else closes, which keeps later calls from writing 0 over it.
            m_frameClosing = false;
            Remember();
            m_frameClosing = true;
            if (m_window)
                m_window->SaveState();
        }
        // The frame still has to handle its own close, so the event is only observed.
        return false;
    }
    CFileCltDropDlg* Window() const { return m_window; }
    void Toggle() {
        // A non-null pointer counts as open, here and in the menu's check mark. That relies on the
        // dialog being deleted once closed, which empties the QPointer.
        if (m_window) {
            m_window->close();
            return;
        }
        // The dialog gets a function rather than a path, so it can ask for the folder that is
        // active at the time of use.
        m_window = new CFileCltDropDlg(
            *m_service, [f = m_frame] { return ActiveFolder(f); }, m_frame);
        m_window->show();
    }

private:
    CMainFrame* m_frame;
    CCollectionService* m_service;
    QPointer<CFileCltDropDlg> m_window;
    bool m_frameClosing = false;
};

} // namespace

void Add(CMainFrame* frame, CCommandTable& t) {
    auto* service = new CCollectionService(frame);
    auto* slot = new CDropSlot(frame, service);
    // Quitting need not pass through a close event of the frame, so the window state is stored
    // here as well. The service is the connection's context: if it goes with the frame, the
    // handler goes too.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, service, [service, slot] {
        slot->Remember();
        if (CFileCltDropDlg* w = slot->Window())
            w->SaveState();
        service->SaveAll();
    });
    // The zero timer delays the window until the event loop runs, and is dropped if the slot is
    // destroyed first. The check inside matters because Toggle would close a window opened in the
    // meantime.
    if (Profile::Instance().GetInt(CFileCltDropDlg::Section(), kVisible, 0) != 0)
        QTimer::singleShot(0, slot, [slot] {
            if (!slot->Window())
                slot->Toggle();
        });

    using collection::RequestType;
    auto hasItems = [service] { return service->Count() > 0; };
    auto always = [] { return true; };
    const struct {
        int id;
        const char* label;
        const char* prompt;
        std::function<void()> run;
        std::function<bool()> enabled;
    } rows[] = {
        {cmd::CollectionDelete, "삭제(&D)", "수집한 파일 및 폴더를 삭제합니다.",
         [service] { service->AskAndDelete(service->Items().Paths()); }, hasItems},
        {cmd::CollectionCut, "클립보드로 잘라내기(&Z)", "수집한 파일 및 폴더를 잘라 클립보드에 둡니다.",
         [service] {
             service->Handle({RequestType::CutToClipboard, {}, {}});
         },
         hasItems},
        {cmd::CollectionCopy, "클립보드로 복사(&W)", "수집한 파일 및 폴더를 클립보드에 복사합니다.",
         [service] {
             service->Handle({RequestType::CopyToClipboard, {}, {}});
         },
         hasItems},
        {cmd::CollectionManage, "수집함 관리(&M)...", "수집한 파일 및 폴더를 관리합니다.",
         [service] { service->Manage(); }, always},
        {cmd::CollectionClear, "수집함 목록 제거(&S)", "수집함의 목록을 모두 지웁니다.",
         [service] {
             service->Handle({RequestType::Clear, {}, {}});
         },
         hasItems},
        {cmd::CollectionGroupAdd, "현재 폴더 수집 그룹 추가(&1)...", "현재 폴더를 수집 그룹에 추가합니다.",
         [service, frame] { service->AddCurrentFolderGroup(ActiveFolder(frame)); },
         [frame] { return !ActiveFolder(frame).isEmpty(); }},
        {cmd::CollectionGroupManage, "수집 그룹 관리(&2)...", "수집 그룹을 관리합니다.",
         [service] { service->ManageGroups(); }, always},
    };
    for (const auto& row : rows) {
        CommandRow r;
        r.id = row.id;
        r.label = QString::fromUtf8(row.label);
        r.prompt = QString::fromUtf8(row.prompt);
        r.owner = CommandRow::Owner::App;
        r.run = row.run;
        // Each row's own condition is copied into the callback, since the array ends with this
        // function. The pane is tested first, so without one the command is disabled whatever its
        // own condition says.
        r.enabled = [frame, enabled = row.enabled] { return frame->GetPane(-1) && enabled(); };
        t.Add(std::move(r));
    }
    // Added apart from the array because it alone is checkable and belongs to the frame.
    CommandRow window;
    window.id = cmd::CollectionWindow;
    window.label = QStringLiteral("수집함(&O)");
    window.prompt = QStringLiteral("수집함 창을 보이거나 숨깁니다.");
    window.owner = CommandRow::Owner::Frame;
    window.checkable = true;
    window.run = [slot] { slot->Toggle(); };
    window.enabled = [frame] { return frame->GetPane(-1) != nullptr; };
    window.checked = [slot] { return slot->Window() != nullptr; };
    t.Add(std::move(window));
}

} // namespace collectioncommands
