#include "CExplorerApp.h"

#include "BuildInfo.h"

#include "CAboutDlg.h"
#include "CHelpPages.h"
#include "CMainFrame.h"
#include "CTipDlg.h"
#include "app/WindowPlacement.h"
#include "filelist/CThumbWorker.h"
#include "filelist/ColumnState.h"
#include "fileops/CFileOpSink.h"
#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
#include "fileops/CRenameJournal.h"
#include "fileops/ui/CFileOpWindows.h"
#include "pictures/CImageLib.h"
#include "pictures/CPicLoader.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "platform/base/SingleInstance.h"
#include "settings/ui/CConfigurationDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QSet>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QUrl>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The latest constructed object; the signal notifier reaches OnSessionEnd through it.
CExplorerApp* g_app = nullptr;
// The signal handler writes to the first socket and the event loop reads from the second; -1 means
// the handlers are not installed yet.
int g_signalFds[2] = {-1, -1};

const QString kFrameWnd = QStringLiteral("FrameWnd");

// A signal can interrupt any code, so only async-signal-safe calls such as write are allowed here.
// The byte wakes the event loop, which does the saving and quitting in ordinary context.
void OnTerminateSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalFds[0], &c, 1);
}

// The program's icon, drawn so that a bare system and the tests look the same.
QIcon AppIcon() {
    // The installed icon (hicolor theme) first, then the desktop's file manager icon.
    QIcon fromTheme = QIcon::fromTheme(QStringLiteral(ORVANE_APP_ID),
                                       QIcon::fromTheme(QStringLiteral("system-file-manager")));
    if (!fromTheme.isNull())
        return fromTheme;
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 190, 70));
    p.drawRoundedRect(QRectF(2, 9, 28, 19), 3, 3);
    p.setBrush(QColor(250, 215, 110));
    p.drawRoundedRect(QRectF(2, 5, 12, 6), 2, 2);
    p.setPen(QColor(40, 110, 40));
    p.setBrush(QColor(48, 192, 48));
    p.drawRect(QRectF(8, 15, 7, 9));
    p.drawRect(QRectF(17, 15, 7, 9));
    return QIcon(pm);
}

} // namespace

CExplorerApp::CExplorerApp(QObject* parent) : QObject(parent), m_single(std::make_unique<CSingleInstance>()) {
    g_app = this;
    connect(m_single.get(), &CSingleInstance::wakeUpRequested, this, &CExplorerApp::OnWakeUp);
    // Running file operations are the engine's: the close path counts them, and every way out
    // (the window, the tray's exit, the session's end, SIGTERM) stops them and waits until each
    // has removed its temporary file.
    SetOperationHooks([] { return CFileOpThread::RunningCount(); }, [] { StopOperationsAndWait(); });
}

void CExplorerApp::StopOperationsAndWait() {
    if (CFileOpThread::RunningCount() == 0)
        return;
    // A stop takes effect within one chunk of data; the wait is short and the window cannot be
    // used meanwhile, which the cursor shows.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    // Override cursors belong to QApplication, so they are skipped when only a core application
    // exists.
    if (gui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    CFileOpThread::CancelAllAndWait();
    if (gui)
        QApplication::restoreOverrideCursor();
}

// Shutdown must come before the frame is deleted, because SaveState reads its layout and geometry.
// The published options pointer is withdrawn before m_option is destroyed, and only if it still
// points to this object's options.
CExplorerApp::~CExplorerApp() {
    Shutdown();
    delete m_frame;
    if (&COption::Current() == &m_option)
        COption::Publish(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

CExplorerApp* CExplorerApp::Instance() {
    return g_app;
}

CExplorerApp::StartResult CExplorerApp::Start(const QString& commandLine, bool showTipOfTheDay) {
    // The system colours stand in for "system window colour" defaults of the options.
    const QPalette pal = QGuiApplication::palette();
    CSetting::SetSystemColors(pal.color(QPalette::Base), pal.color(QPalette::Text));

    // Options, link items and filters; published for every other part of the program.
    m_option.LoadAll();
    COption::Publish(&m_option);
    launcher::SetRunScriptsWithoutAsking(m_option.Setting().runScriptsWithoutAsking != 0);

    // Single instance: a second start wakes the first and ends. If the lock cannot be had for
    // another reason the run goes on as if the option were off.
    if (m_option.Setting().singleInstance &&
        m_single->TryAcquire() == CSingleInstance::AcquireResult::HeldElsewhere) {
        m_single->NotifyOwner();
        return SecondInstance;
    }

    m_recent.Load(Profile::Instance());

    m_frame = new CMainFrame;
    m_frame->setWindowIcon(AppIcon());
    m_frame->closeHandler = [this] {
        const bool close = OnCloseRequest();
        if (close)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return close;
    };
    connect(m_frame, &CMainFrame::minimizeToTrayRequested, this, &CExplorerApp::MinimizeToTray);
    connect(m_frame, &CMainFrame::optionsRequested, this, &CExplorerApp::ShowOptions);
    connect(m_frame, &CMainFrame::tipRequested, this, &CExplorerApp::ShowTip);
    connect(m_frame, &CMainFrame::aboutRequested, this, &CExplorerApp::ShowAbout);
    connect(m_frame, &CMainFrame::helpRequested, this, &CExplorerApp::OpenHelp);
    connect(m_frame, &CMainFrame::homepageRequested, this, &CExplorerApp::OpenHomepage);
    connect(m_frame, &CMainFrame::mailRequested, this, [] { CAboutDlg::SendBugReport(); });
    connect(m_frame, &CMainFrame::recentFileChosen, this, &CExplorerApp::OpenRecentFile);
    connect(&m_option, &COption::advancedApplied, this, &CExplorerApp::ApplyAdvanced);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(
            gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { OnSessionEnd(); },
            Qt::DirectConnection);
    }
    // However the event loop is left, no operation is cut off half-way by the process ending.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_runningOps && m_runningOps() > 0 && m_cancelOps)
            m_cancelOps();
    });

    CFileOpWindows::Install(m_frame);
    // The panes' cross-pane copy, move and delete run on the file-operation engine.
    static CFileOpSink engineSink;
    IFileOperationSink::Install(&engineSink);
    // Lists and trees follow the file system through the change hub; Orvane's own operations
    // announce what they changed through it too.
    CSHChangeNotify::Instance().Start();
    // At exit whatever is still queued is dropped: nothing waits for a window that is closing.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] { CSHChangeNotify::Instance().Stop(); });
    // The panes open their first folders: pane #1 takes the command line, then each pane follows
    // its "Init Folder #n" rules.
    m_commandLine = commandLine;
    m_frame->commandLineFolder = [this] { return TakeCommandLineFolder(); };
    m_frame->InitialUpdate();

    PlaceWindow();
    UpdateTrayIcon();
    m_frame->raise();
    m_frame->activateWindow();
    m_started = true;
    ResumeInterruptedRuns();

    if (showTipOfTheDay && CTipDlg::ShowAtStartup(Profile::Instance()))
        ShowTip();
    return Started;
}

void CExplorerApp::ResumeInterruptedRuns() {
    for (const std::unique_ptr<CEndedRun>& run : CFileOpUndo::Instance().TakeEndedRuns()) {
        if (const std::optional<CRenameJournal::Interrupted> batch = CRenameJournal::Read(run->Folder())) {
            const IPrompt::Answer answer = IPrompt::Current().Ask(CRenameJournal::OfferText(*batch),
                                                                  IPrompt::YesNoCancel, IPrompt::Question);
            if (answer != IPrompt::AnswerYes && answer != IPrompt::AnswerNo)
                continue; // the journal stays for the next start
            const bool finish = answer == IPrompt::AnswerYes;
            const CRenameJournal::Recovery done =
                finish ? CRenameJournal::Finish(*batch) : CRenameJournal::RollBack(*batch);
            // A finished batch can be undone as one, like a batch that was never interrupted.
            QStringList before, after;
            std::vector<fileop::ItemIdentity> ids;
            QSet<QString> folders;
            for (const fileop::RenameStep& s : done.moved) {
                before.append(s.from);
                after.append(s.to);
                ids.push_back(s.id);
            }
            for (const CRenameJournal::Item& item : batch->rows) {
                folders.insert(fs::Parent(item.source));
                folders.insert(fs::Parent(item.target));
            }
            if (!before.isEmpty())
                CFileOpUndo::Instance().RecordRenames(before, after, ids);
            for (const QString& folder : folders)
                CFileOpThread::Announce(folder);
            if (!done.failed.isEmpty()) {
                QString text =
                    (finish ? QStringLiteral("%1개 항목의 이름을 새 이름으로 바꾸지 못했습니다.")
                            : QStringLiteral("%1개 항목의 이름을 원래 이름으로 되돌리지 못했습니다."))
                        .arg(done.failed.size());
                for (qsizetype i = 0; i < done.failed.size() && i < 10; ++i)
                    text += u'\n' + PathCodec::DisplayForm(done.failed.at(i));
                if (done.failed.size() > 10)
                    text += QStringLiteral("\n... 외 %1개").arg(done.failed.size() - 10);
                IPrompt::Current().Tell(text, IPrompt::Warning);
            }
        }
        run->Remove();
    }
}

// Gathers the stored values and the screen geometry for ComputeWindowPlacement, then applies its
// answer. Without a stored placement the window is at most 1100x720 and centred: a 1920x1040 work
// area at 0,0 puts it at 410,160. With no primary screen a 1024x768 area is assumed.
void CExplorerApp::PlaceWindow() {
    Profile& profile = Profile::Instance();
    PlacementInput in;
    in.status = profile.GetInt(kFrameWnd, QStringLiteral("Status"), -1);
    in.position = profile.GetString(kFrameWnd, QStringLiteral("Position"));
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        in.workArea = primary->availableGeometry();
        in.screen = primary->geometry();
        for (QScreen* s : QGuiApplication::screens())
            in.screens.append(s->geometry());
    } else {
        in.workArea = in.screen = QRect(0, 0, 1024, 768);
    }
    const int icon = m_frame->style()->pixelMetric(QStyle::PM_LargeIconSize);
    in.icon = QSize(icon, icon);
    const Placement p = ComputeWindowPlacement(in);
    if (p.useDefault) {
        QRect r(0, 0, qMin(1100, in.workArea.width()), qMin(720, in.workArea.height()));
        r.moveCenter(in.workArea.center());
        m_frame->setGeometry(r);
        m_frame->show();
        return;
    }
    // The normal rectangle is set before maximising, so that leaving the maximised state returns
    // to it.
    m_frame->setGeometry(p.rect);
    if (p.maximized)
        m_frame->showMaximized();
    else
        m_frame->show();
}

void CExplorerApp::Shutdown() {
    if (m_shutDown || !m_started)
        return;
    m_shutDown = true;
    if (!m_stateSaved)
        SaveState();
    // Workers first, then the image library, then the files. The undo journal lives for one run.
    if (m_runningOps && m_runningOps() > 0 && m_cancelOps)
        m_cancelOps();
    CFileOpUndo::Instance().RemoveFolder();
    CThumbWorker::Instance().Shutdown();                            // and its cache files, with "Save Chache"
    for (CPicLoader* loader : m_frame->findChildren<CPicLoader*>()) // the picture viewer's
        loader->Stop();
    if (m_ownsImageLib)
        CImageLib::Exit();
    m_option.SaveLayout();
    if (m_tray)
        m_tray->hide();
    m_single->Release();
    m_recent.Save(Profile::Instance());
    Profile::Instance().Sync();
    CColumnStateStore::Instance().Sync();
    // Settings that could not be saved (a full disk, a name that is not a regular file) are named
    // once; their old files are as they were.
    atomicfile::ReportSaveFailures();
}

// Turning it on fails only when another instance holds the lock. Any other failure to acquire
// counts as success, the same rule that Start follows.
bool CExplorerApp::EnableSingleInstance(bool on) {
    if (on)
        return m_single->IsHeld() || m_single->TryAcquire() != CSingleInstance::AcquireResult::HeldElsewhere;
    return m_single->Release();
}

bool CExplorerApp::SingleInstanceHeld() const {
    return m_single->IsHeld();
}

// An override, when set, replaces the desktop's own answer.
bool CExplorerApp::TrayAvailable() const {
    if (m_trayOverride)
        return *m_trayOverride;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool CExplorerApp::TrayInEffect() const {
    return m_option.Setting().tray != 0 && TrayAvailable();
}

bool CExplorerApp::TrayIconVisible() const {
    return m_tray && m_tray->isVisible();
}

// Brings the icon in line with the option and the desktop. When the tray is not in effect the icon
// is hidden only while the window is visible: with the window hidden, the icon is the user's way
// back to it. The icon and its menu are built on first need and reused afterwards.
void CExplorerApp::UpdateTrayIcon() {
    if (!TrayInEffect()) {
        if (m_tray && (m_frame && m_frame->isVisible()))
            m_tray->hide();
        return;
    }
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(AppIcon(), this);
        m_tray->setToolTip(QStringLiteral("Orvane"));
        m_trayMenu = new QMenu;
        connect(m_trayMenu->addAction(QStringLiteral("열기(&O)")), &QAction::triggered, this,
                &CExplorerApp::Restore);
        connect(m_trayMenu->addAction(QStringLiteral("도움말(&H)")), &QAction::triggered, this,
                [this] { OpenHelp(QStringLiteral("index.html")); });
        connect(m_trayMenu->addAction(QStringLiteral("홈페이지(&W)")), &QAction::triggered, this,
                &CExplorerApp::OpenHomepage);
        connect(m_trayMenu->addAction(QStringLiteral("Orvane 정보(&A)")), &QAction::triggered, this,
                &CExplorerApp::ShowAbout);
        m_trayMenu->addSeparator();
        connect(m_trayMenu->addAction(QStringLiteral("종료(&X)")), &QAction::triggered, this,
                &CExplorerApp::RequestExit);
        m_tray->setContextMenu(m_trayMenu);
        // A double click restores the window from any state; a single click only raises one that
        // is already visible.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::DoubleClick)
                Restore();
            else if (why == QSystemTrayIcon::Trigger && m_frame && m_frame->isVisible()) {
                m_frame->raise();
                m_frame->activateWindow();
            }
        });
        // QMenu accepts only a widget as parent and this object is not one, so the menu is deleted
        // through this connection instead.
        connect(this, &QObject::destroyed, m_trayMenu, &QObject::deleteLater);
    }
    m_tray->show();
}

void CExplorerApp::MinimizeToTray() {
    if (!m_frame)
        return;
    if (!TrayAvailable()) {
        // Nowhere to hide to: an ordinary minimise keeps the window reachable.
        m_frame->showMinimized();
        return;
    }
    if (!m_tray) {
        // Show the icon even when the option is off; Restore takes it away again.
        const int tray = m_option.Setting().tray;
        // UpdateTrayIcon returns early while the option is 0, so it is raised to 1 for this one
        // call and then put back, which leaves the user's setting unchanged.
        m_option.Setting().tray = 1;
        UpdateTrayIcon();
        m_option.Setting().tray = tray;
    } else {
        m_tray->show();
    }
    // Hidden only after the icon is shown, so the window does not vanish without a way back.
    m_frame->hide();
}

// showNormal is used only for a minimised window; on others it would undo a maximised state. The
// icon goes last, and only if MinimizeToTray had shown it against the option.
void CExplorerApp::Restore() {
    if (!m_frame)
        return;
    if (m_frame->isMinimized())
        m_frame->showNormal();
    else
        m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
    if (!TrayInEffect() && m_tray)
        m_tray->hide();
}

void CExplorerApp::OnWakeUp() {
    if (!m_frame)
        return;
    // The plain show: a window hidden in the tray becomes visible, a minimised one stays so.
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
    m_frame->update();
}

// The flag must be set before close(), since OnCloseRequest reads it to tell a real exit from a
// close that should go to the tray.
void CExplorerApp::RequestExit() {
    m_exitRequested = true;
    if (m_frame)
        m_frame->close();
}

// Returns true when the program may end and false to keep it running. The tray comes first and
// asks nothing; then come the warning about running operations and the optional exit question, and
// a refusal of either leaves operations and saved state untouched.
bool CExplorerApp::OnCloseRequest() {
    const CSetting& s = m_option.Setting();
    const bool exitRequested = m_exitRequested;
    // Cleared at once, so that an exit refused in a question below does not make the next ordinary
    // close skip the tray.
    m_exitRequested = false;
    if (TrayInEffect() && s.closeToTray && !exitRequested) {
        MinimizeToTray();
        return false;
    }
    const int running = m_runningOps ? m_runningOps() : 0;
    if (running > 0) {
        const QString text =
            QString::fromUtf8("파일 복사 및 이동 등의 작업이 현재 %1개가 처리되고 있습니다.").arg(running) +
            QString::fromUtf8("\n처리하는 중에는 종료하지 않기를 권장합니다.") +
            QString::fromUtf8("\n\n그래도 종료하시겠습니까?\n");
        if (IPrompt::Current().Ask(text, IPrompt::YesNo, IPrompt::Warning) != IPrompt::AnswerYes)
            return false;
    }
    if (s.confirmExit && IPrompt::Current().Ask(QStringLiteral("정말로 종료하시겠습니까?"), IPrompt::YesNo,
                                                IPrompt::Question, true) != IPrompt::AnswerYes)
        return false;
    // Running operations are stopped at a safe point before anything is saved: a move never
    // loses its source half-way.
    if (running > 0 && m_cancelOps)
        m_cancelOps();
    SaveState();
    return true;
}

// Writes the window's state to the profile; the split mode goes into the options object, which
// Shutdown saves later.
void CExplorerApp::SaveState() {
    if (!m_frame)
        return;
    CSetting& s = m_option.Setting();
    // Folder panes, the panes' last folders and view styles, the bar layout; then the split mode.
    m_frame->SaveLayout();
    s.splitView = m_frame->SplitMode();
    Profile& profile = Profile::Instance();
    // Maximised is tested first because a window minimised from that state carries both flags, and
    // it should open maximised again. A stored 2 opens as a normal window.
    int status = 1;
    if (m_frame->isMaximized())
        status = 3;
    else if (m_frame->isMinimized())
        status = 2;
    profile.SetInt(kFrameWnd, QStringLiteral("Status"), status);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect();
    // normalGeometry gives the restored rectangle even while the window is maximised, so both
    // facts are kept.
    profile.SetString(kFrameWnd, QStringLiteral("Position"),
                      FormatWindowPosition(m_frame->normalGeometry(), workArea));
    profile.Sync();
    m_stateSaved = true;
}

// Serves the session manager and the termination signals. Unlike OnCloseRequest it asks nothing,
// since nobody may be there to answer. SaveState is called outright because Shutdown skips it once
// m_stateSaved is set. The Shutdown call in main then finds the work done.
void CExplorerApp::OnSessionEnd() {
    if (m_shutDown)
        return;
    if (m_cancelOps && m_runningOps && m_runningOps() > 0)
        m_cancelOps();
    SaveState();
    m_option.SaveLayout();
    Shutdown();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// Replaces the engine hooks set in the constructor. Either function may be empty, as callers test
// before use. cancelAndWait must not return before the operations have ended, because Shutdown
// goes on to remove the undo folder and may close the image library.
void CExplorerApp::SetOperationHooks(std::function<int()> running, std::function<void()> cancelAndWait) {
    m_runningOps = std::move(running);
    m_cancelOps = std::move(cancelAndWait);
}

QString CExplorerApp::NormalizeCommandLineFolder(const QString& arg, const QString& currentDir) {
    QString path = arg;
    if (path.startsWith('"'))
        path.remove(0, 1);
    if (path.endsWith('"'))
        path.chop(1);
    // A file:// URL (desktop launchers pass folders so, "Exec=Orvane %U"): its percent-encoded
    // bytes are the path, whatever they are; a URL of another host names no folder here.
    if (path.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
        QByteArray url = PathCodec::Encode(path.mid(7));
        for (const char end : {'?', '#'}) // a query or fragment is no part of the path
            if (const qsizetype at = url.indexOf(end); at >= 0)
                url.truncate(at);
        if (url.startsWith("localhost/"))
            url.remove(0, 9);
        if (!url.startsWith('/'))
            return {};
        // Exact: a "\" in a URL is part of a name, never a separator.
        path = PathCodec::Decode(QByteArray::fromPercentEncoding(url));
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        return fs::IsDir(path) ? path : QString();
    }
    if (path.isEmpty())
        return {};
    if (!fs::IsAbsolute(path))
        path = fs::Join(currentDir, path);
    path = fs::Clean(path);
    return fs::IsDir(path) ? path : QString();
}

// Clears the stored text after reading it, so only the first pane that asks gets the folder.
QString CExplorerApp::TakeCommandLineFolder() {
    const QString folder = NormalizeCommandLineFolder(m_commandLine, QDir::currentPath());
    m_commandLine.clear();
    return folder;
}

// The tip window does not block, so it lives on the heap and deletes itself on closing; the about
// and options dialogs block in exec and can live on the stack.
void CExplorerApp::ShowTip() {
    auto* dlg = new CTipDlg(Profile::Instance(), m_frame);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
}

void CExplorerApp::ShowAbout() {
    CAboutDlg dlg(m_frame);
    dlg.exec();
}

void CExplorerApp::ShowOptions() {
    CConfigurationDlg dlg(m_option, m_frame);
    // The cleared list is saved at once, so it stays cleared however the dialog is closed.
    connect(&dlg, &CConfigurationDlg::clearRecentFilesRequested, this, [this] {
        m_recent.Clear();
        m_recent.Save(Profile::Instance());
    });
    dlg.exec();
}

void CExplorerApp::OpenHelp(const QString& page) {
    if (m_frame && m_frame->Help()->Open(page))
        return;
    const QString path = AppPaths::DataDir() + QStringLiteral("/help/") + page;
    if (QFileInfo::exists(path))
        launcher::OpenUrl(QUrl::fromLocalFile(path).toString());
}

// Without a "Homepage" value in the profile the local help index opens instead.
void CExplorerApp::OpenHomepage() {
    const QString url = Profile::Instance().GetString(QStringLiteral("Settings"), QStringLiteral("Homepage"));
    if (!url.isEmpty())
        launcher::OpenUrl(url);
    else
        OpenHelp(QStringLiteral("index.html"));
}

// An entry whose file no longer exists is dropped from the list rather than opened; a file is
// added again only after it was launched successfully.
void CExplorerApp::OpenRecentFile(int index) {
    const QString path = m_recent.Path(index);
    if (path.isEmpty())
        return;
    if (!fs::Exists(path)) {
        m_recent.Remove(index);
        return;
    }
    if (launcher::OpenItem(path))
        m_recent.Add(path);
}

void CExplorerApp::AddToRecentFiles(const QString& path) {
    m_recent.Add(path);
}

void CExplorerApp::ApplyAdvanced() {
    const CSetting& s = m_option.Setting();
    UpdateTrayIcon();
    EnableSingleInstance(s.singleInstance != 0);
    launcher::SetRunScriptsWithoutAsking(s.runScriptsWithoutAsking != 0);
}

// Call it after the application object exists, since the notifier belongs to qApp and needs its
// event loop. A second call returns at once because the sockets are already open.
void CExplorerApp::InstallSignalHandlers() {
    if (g_signalFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_signalFds[1], &c, 1);
        // One signal is enough to end the program; further ones are not handled while the exit is
        // under way.
        notifier->setEnabled(false);
        if (g_app)
            g_app->OnSessionEnd();
        else
            QCoreApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = OnTerminateSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets interrupted system calls resume where the system supports it, instead of
    // failing with EINTR in unrelated code.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}
