/*
 * Shows the picture selected in the active file list, in a small window that floats or sits docked
 * in a pane. A selection, a resize or a change of mode leads to Request, which picks a box and has
 * m_loader decode; the answer arrives queued in OnLoaded, where m_lastSerial sorts out stale ones.
 * m_lock, m_lockRealSize and m_ratio decide whether picture or window gives way. Code that sizes
 * the window sets m_adjusting so that resizeEvent does not take it for the user's doing. The
 * options live in the profile, and the viewer deletes itself when closed.
 */
#include "CPicViewer.h"

#include "filelist/CExplorerCtrl.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "settings/COption.h"
#include "settings/StoredRect.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

namespace {
const QString kSection = QStringLiteral("Settings\\PicViewer");
constexpr int kMinSide = 70;
} // namespace

// The text holds left, top, right and bottom, with right and bottom just outside the window,
// whereas QRect's corner points are inside; hence the - 1. "100,100,300,290" gives 200 x 190.
// Unreadable text or a side under 70 gives an invalid rectangle, which the constructor replaces by
// the default.
QRect CPicViewer::ParseWindow(const QString& text) {
    int v[4];
    if (!storedrect::ParseFour(text, v))
        return {};
    if (v[2] - v[0] < kMinSide || v[3] - v[1] < kMinSide)
        return {};
    return QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
}

// The reverse of ParseWindow: QRect::right() is the last column inside, so 1 is added back and a
// rectangle survives the round trip.
QString CPicViewer::FormatWindow(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

QRect CPicViewer::DefaultRect(const QRect& mainWindow) {
    return QRect(mainWindow.left() + 20, mainWindow.top() + 20, 200, 190);
}

// With the size locked, the minimum follows the picture's shape. For 400 x 200 the width is 70 *
// 400 / 200 = 140, and the height, 35 by the same rule, is raised to 70. Without the lock, or
// without a picture, it is 70 x 70. The inner max keeps the upper limit from falling below the
// lower one, which std::clamp does not allow.
QSize CPicViewer::MinimumFor(bool lock, QSize image, QSize screen) {
    if (!lock || image.isEmpty())
        return QSize(kMinSide, kMinSide);
    // A long thin picture would ask for a window thousands of pixels long: the screen is the limit.
    const qint64 w = qint64(kMinSide) * image.width() / image.height();
    const qint64 h = qint64(kMinSide) * image.height() / image.width();
    return QSize(int(std::clamp<qint64>(w, kMinSide, std::max(kMinSide, screen.width()))),
                 int(std::clamp<qint64>(h, kMinSide, std::max(kMinSide, screen.height()))));
}

QString CPicViewer::WallpaperUnavailable() {
    return wallpaper::Unavailable(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), wallpaper::InstalledTools());
}

// The base class reads host.mainWindow before host is moved into m_host; bases are initialised
// first, so the order holds.
CPicViewer::CPicViewer(Host host)
    : QWidget(host.mainWindow, Qt::Tool), m_host(std::move(host)), m_loader(new CPicLoader(this)) {
    setObjectName(QStringLiteral("PicViewer"));
    // The file list keeps the keyboard focus when the viewer appears, so the user can go on moving
    // through the files.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(false);
    // Read once and captured by value: a later change of this setting reaches only a viewer
    // created afterwards.
    const unsigned flags = COption::Settings().thumbLoadOnlyExt ? CImageLib::LoadByExtension : 0u;
    m_loader->SetDecoder([flags](const QString& path, QSize box, bool realSize, QImage& out, QSize& full) {
        return CPicLoader::Decode(path, box, realSize, flags, out, full);
    });
    // Queued, so OnLoaded runs after Show has returned and Request has stored the new serial to
    // compare with.
    connect(m_loader, &CPicLoader::loaded, this, &CPicViewer::OnLoaded, Qt::QueuedConnection);
    // Each resize restarts the 80 ms, so dragging an edge causes one new decode when the movement
    // pauses, not one per step.
    m_resizeTimer.setSingleShot(true);
    m_resizeTimer.setInterval(80);
    connect(&m_resizeTimer, &QTimer::timeout, this, [this] {
        // With "크기 고정" only a docked viewer follows its size; with "100% 크기로 고정" never.
        if ((m_lock && m_docked) || (!m_lock && !m_lockRealSize))
            Request(false);
    });

    const Profile& p = Profile::Instance();
    m_ratio = p.GetInt(kSection, QStringLiteral("Ratio"), 0) != 0;
    m_lock = p.GetInt(kSection, QStringLiteral("Lock"), 0) != 0;
    m_lockRealSize = p.GetInt(kSection, QStringLiteral("Lock Real Size"), 0) != 0;
    m_autoHide = p.GetInt(kSection, QStringLiteral("Auto Hide"), 0) != 0;
    m_showFileName = p.GetInt(kSection, QStringLiteral("Show File Name"), 0) != 0;
    m_floatRect = ParseWindow(p.GetString(kSection, QStringLiteral("Window")));
    if (!m_floatRect.isValid())
        m_floatRect = DefaultRect(m_host.mainWindow ? m_host.mainWindow->geometry() : QRect(0, 0, 800, 600));
    UpdateTitle();
    const bool dock = p.GetInt(kSection, QStringLiteral("Docking"), 0) != 0;
    // Dock can refuse, for example when the panes are split; the viewer then floats at the stored
    // rectangle.
    if (!dock || !Dock())
        Float(m_floatRect);
    // Follows the user from one list to another. m_lastActive keeps focus changes within the same
    // list from loading the picture again.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        CExplorerCtrl* active = m_host.activeList ? m_host.activeList() : nullptr;
        if (active && active != m_lastActive) {
            m_lastActive = active;
            ShowActiveSelection();
        }
    });
}

// The options are also saved when they change; this save catches a window that was only moved or
// resized.
CPicViewer::~CPicViewer() {
    SaveOptions();
}

void CPicViewer::SaveOptions() const {
    Profile& p = Profile::Instance();
    p.SetInt(kSection, QStringLiteral("Docking"), m_docked ? 1 : 0);
    p.SetInt(kSection, QStringLiteral("Ratio"), m_ratio ? 1 : 0);
    p.SetInt(kSection, QStringLiteral("Lock"), m_lock ? 1 : 0);
    p.SetInt(kSection, QStringLiteral("Lock Real Size"), m_lockRealSize ? 1 : 0);
    p.SetInt(kSection, QStringLiteral("Auto Hide"), m_autoHide ? 1 : 0);
    p.SetInt(kSection, QStringLiteral("Show File Name"), m_showFileName ? 1 : 0);
    p.SetString(kSection, QStringLiteral("Window"), FormatWindow(FloatingRect()));
}

// While docked, geometry() is relative to the pane, so the remembered floating rectangle is the
// one to save.
QRect CPicViewer::FloatingRect() const {
    return m_docked ? m_floatRect : geometry();
}

void CPicViewer::WatchList(CExplorerCtrl* list) {
    if (!list)
        return;
    // A list must be connected only once, or each change would be handled several times. QPointer
    // clears itself when its list is deleted, so a new list at the same address is not mistaken
    // for the old one.
    for (const QPointer<CExplorerCtrl>& l : m_lists)
        if (l == list)
            return;
    m_lists.append(list);
    QItemSelectionModel* sel = list->SelectionModel();
    // One click can raise both signals and so request the picture twice; the serial check in
    // OnLoaded then uses only the later answer.
    connect(sel, &QItemSelectionModel::selectionChanged, this, [this, list] { OnSelectionChanged(list); });
    connect(sel, &QItemSelectionModel::currentChanged, this, [this, list] { OnSelectionChanged(list); });
}

// Changes in a list that is not active are ignored. One selected row is shown; several rows hide a
// docked viewer but leave a floating one as it is, and an empty selection changes nothing.
void CPicViewer::OnSelectionChanged(CExplorerCtrl* list) {
    if (!m_host.activeList || m_host.activeList() != list)
        return;
    const std::vector<int> rows = list->GetSelectedRows();
    if (rows.size() == 1) {
        ShowPicture(list->ParsingPathOf(rows[0]), false);
    } else if (m_docked && !rows.empty()) {
        hide();
    }
}

void CPicViewer::ShowActiveSelection() {
    CExplorerCtrl* list = m_host.activeList ? m_host.activeList() : nullptr;
    if (!list)
        return;
    // Lists are picked up here as they become active, so the host need not register each one
    // first.
    WatchList(list);
    const std::vector<int> rows = list->GetSelectedRows();
    if (rows.size() == 1)
        ShowPicture(list->ParsingPathOf(rows[0]), false);
}

void CPicViewer::ShowPicture(const QString& path, bool realSize) {
    m_currentPath = path;
    Request(realSize);
}

void CPicViewer::Request(bool realSize) {
    const QSize box =
        ChooseDisplayBox(realSize, m_lock, m_docked, m_lockRealSize, m_picture.size(), contentsRect().size());
    // m_lockRealSize turns every request into a real-size one, even those made with false. Storing
    // the new serial makes the answers to earlier requests stale.
    m_lastSerial = m_loader->Show(m_currentPath, box, realSize || m_lockRealSize);
}

void CPicViewer::OnLoaded(int serial, const QString& path, const QImage& image, QSize full, bool ok) {
    if (serial != m_lastSerial)
        return; // an older request that finished after a newer one was made
    m_loaded = ok;
    if (ok) {
        m_picture = QPixmap::fromImage(image);
        m_imageSize = full;
        // Must come before the geometry below, which uses minimumSize(); with the size locked,
        // that depends on the new picture.
        UpdateMinimum();
        if (!m_docked) {
            QRect g = geometry();
            if (m_lockRealSize) // the window takes the picture's size
                g.setSize(m_picture.size().expandedTo(minimumSize()));
            // Brings a window that reaches past the left or top edge back to 0, unless the size is
            // locked: a left of -30 becomes 0.
            if (!m_lock && (g.left() < 0 || g.top() < 0))
                g.moveTo(std::max(0, g.left()), std::max(0, g.top()));
            if (g != geometry()) {
                // Without the flag, resizeEvent would start the timer for a size that came from
                // the picture itself.
                m_adjusting = true;
                setGeometry(g);
                m_adjusting = false;
            }
        }
        if (isHidden())
            show();
    } else if (m_autoHide || m_docked) {
        // A floating viewer without auto-hide stays open on failure. A hidden one comes back with
        // the next picture that loads.
        hide();
    }
    UpdateTitle();
    update();
    // Sent last, when picture, title and window are up to date; ShowRealSizeOnce relies on
    // m_picture being the new one.
    emit pictureShown(path, ok);
}

QString CPicViewer::Title() const {
    QString title = QStringLiteral("그림 보기");
    // The path is added only while the last load succeeded. With m_showFileName just the part
    // after the last slash is shown, so "/pics/a.png" reads "a.png".
    if (m_loaded && !m_currentPath.isEmpty()) {
        const QString shown = m_showFileName ? m_currentPath.section(u'/', -1) : m_currentPath;
        title += QStringLiteral(" - ") + PathCodec::DisplayForm(shown);
    }
    return title;
}

void CPicViewer::UpdateTitle() {
    setWindowTitle(Title());
}

// Has to be called again whenever the lock, the docking state or the picture changes, as the
// minimum depends on all three. Docked, the picture's shape does not count.
void CPicViewer::UpdateMinimum() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    setMinimumSize(m_docked ? QSize(kMinSide, kMinSide) : MinimumFor(m_lock, m_imageSize, area));
}

void CPicViewer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Painted here because the automatic background is switched off in the constructor.
    p.fillRect(rect(), Qt::white);
    if (m_picture.isNull())
        return;
    // A picture smaller than the window sits in its middle; a larger one (real size) from the corner.
    const QRect area = contentsRect();
    // A 100 pixel wide picture in a 200 pixel wide window starts at x 50; a wider one starts at 0
    // and is cut off on the right.
    const int x = m_picture.width() < area.width() ? (area.width() - m_picture.width()) / 2 : 0;
    const int y = m_picture.height() < area.height() ? (area.height() - m_picture.height()) / 2 : 0;
    p.drawPixmap(area.topLeft() + QPoint(x, y), m_picture);
}

void CPicViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_adjusting)
        return;
    if (!m_docked && m_ratio && !m_imageSize.isEmpty()) {
        // Keep the picture's aspect: the side the user moved more decides.
        const QSize now = size();
        // On the first event there is no earlier size, so both differences are 0 and the width
        // decides.
        const QSize before = m_lastSize.isValid() ? m_lastSize : now;
        QSize want = now;
        // For a 400 x 200 picture, dragging from 200 x 100 to 300 x 110 moves the width more, so
        // the height becomes 300 * 200 / 400 = 150.
        if (std::abs(now.width() - before.width()) >= std::abs(now.height() - before.height()))
            want.setHeight(int(qint64(now.width()) * m_imageSize.height() / m_imageSize.width()));
        else
            want.setWidth(int(qint64(now.height()) * m_imageSize.width() / m_imageSize.height()));
        // The minimum wins over the aspect, so a very small window may not match the picture's
        // shape.
        want = want.expandedTo(minimumSize());
        if (want != now) {
            // The nested resizeEvent returns at the check above, which keeps the correction from
            // correcting itself.
            m_adjusting = true;
            resize(want);
            m_adjusting = false;
        }
    }
    m_lastSize = size();
    if (!m_currentPath.isEmpty())
        m_resizeTimer.start();
}

void CPicViewer::keyPressEvent(QKeyEvent* event) {
    // Plus, minus and slash act only from the numeric keypad; the same characters on the main keys
    // go to the base class.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Passed on unhandled, the key would travel from a docked viewer to the pane around it.
        return; // swallowed
    case Qt::Key_Plus:
        if (keypad) {
            ZoomIn();
            return;
        }
        break;
    case Qt::Key_Minus:
        if (keypad) {
            ZoomOut();
            return;
        }
        break;
    case Qt::Key_Slash:
        if (keypad) {
            ShowRealSizeOnce();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CPicViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !m_docked && windowHandle()) {
        // The window has no content to click, so dragging anywhere moves it, with the window
        // system doing the move. A docked viewer leaves the press to the base class.
        windowHandle()->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CPicViewer::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_host.fillContextMenu)
        return;
    QMenu menu(this);
    m_host.fillContextMenu(&menu);
    menu.exec(event->globalPos());
}

void CPicViewer::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Closing destroys the viewer once control is back in the event loop, and the destructor then
    // saves the options. A plain pointer to it must not be used after that.
    deleteLater();
}

void CPicViewer::Zoom(int direction) {
    if (m_docked)
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize desk = screen ? screen->availableGeometry().size() : QSize(1000, 1000);
    // One step is a fiftieth of the screen: 38 x 21 on 1920 x 1080. m_adjusting is not set, so
    // resizeEvent applies the aspect and starts the reload timer as it does for a drag.
    const QSize step(desk.width() / 50, desk.height() / 50);
    const QSize s = direction > 0 ? size() + step : size() - step;
    resize(s.expandedTo(minimumSize()));
}

void CPicViewer::ShowRealSizeOnce() {
    if (m_docked || m_currentPath.isEmpty())
        return;
    // The window fits the picture once the real-size picture is there.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(this, &CPicViewer::pictureShown, this, [this, once](const QString&, bool ok) {
        // Removed before the result is looked at, so a failed load also uses up the one time.
        disconnect(*once);
        if (ok) {
            // A reload started by this resize would fetch a fitted picture and replace the
            // real-size one. As resizeEvent returns early, m_lastSize is updated by hand.
            m_adjusting = true;
            resize(m_picture.size().expandedTo(minimumSize()));
            m_adjusting = false;
            m_lastSize = size();
        }
    });
    Request(true);
}

void CPicViewer::ToggleRatio() {
    m_ratio = !m_ratio;
    SaveOptions();
}

void CPicViewer::ToggleAutoHide() {
    m_autoHide = !m_autoHide;
    SaveOptions();
}

void CPicViewer::LockSize() {
    if (m_docked)
        return;
    // The two size locks exclude each other: this command and LockRealSize each clear the other's
    // flag, and FitToWindow clears both. No new decode is needed here, as the picture shown stays.
    m_lock = true;
    m_lockRealSize = false;
    UpdateMinimum();
    SaveOptions();
}

void CPicViewer::FitToWindow() {
    if (m_docked)
        return;
    m_lock = false;
    m_lockRealSize = false;
    UpdateMinimum();
    SaveOptions();
    Request(false);
}

void CPicViewer::LockRealSize() {
    if (m_docked)
        return;
    m_lockRealSize = true;
    m_lock = false;
    UpdateMinimum();
    SaveOptions();
    Request(true);
}

void CPicViewer::ToggleShowFileName() {
    m_showFileName = !m_showFileName;
    UpdateTitle();
    SaveOptions();
}

bool CPicViewer::ToggleDock() {
    if (m_docked) {
        // Leaving the dock cannot be refused, so false is returned only when docking was.
        Float(m_floatRect);
        SaveOptions();
        return true;
    }
    const bool ok = Dock();
    SaveOptions();
    return ok;
}

// The checks come before any change, so a refusal leaves the viewer as it was. A host function for
// panes or contents that is not set counts as permission, but without an active pane docking fails
// with no message.
bool CPicViewer::Dock() {
    if (m_host.singlePane && !m_host.singlePane()) {
        IPrompt::Current().Tell(QStringLiteral("단일 분할창에서만 도킹이 가능합니다."), IPrompt::Error);
        return false;
    }
    if (m_host.contents && m_host.contents() != 1) {
        IPrompt::Current().Tell(
            QStringLiteral("컨텐츠 모드가 표준으로 설정되어 있을 경우에만 도킹을 지원합니다.\t\t\t\n"
                           "환경 설정의 컨텐츠에 가셔서 표준을 설정하시면 도킹을 사용하실 수 "
                           "있습니다."),
            IPrompt::Error);
        return false;
    }
    QWidget* pane = m_host.activePane ? m_host.activePane() : nullptr;
    if (!pane)
        return false;
    // Read before setParent, while the geometry is still in screen terms; when already docked it
    // would be relative to the pane and spoil the remembered place.
    if (!m_docked)
        m_floatRect = geometry();
    m_docked = true;
    m_adjusting = true;
    setParent(pane, Qt::Widget);
    // Set before the geometry, because a larger minimum left from a locked picture would stop the
    // viewer from taking 190 x 170.
    setMinimumSize(kMinSide, kMinSide);
    setGeometry(5, 250, 190, 170);
    m_adjusting = false;
    // setParent hides a widget, so it has to be shown again; raise puts it above the pane's other
    // children.
    show();
    raise();
    ShowActiveSelection();
    return true;
}

void CPicViewer::Float(const QRect& rect) {
    // Cleared first, because UpdateMinimum and Request below choose their sizes by it.
    m_docked = false;
    m_adjusting = true;
    setParent(m_host.mainWindow, Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    UpdateMinimum();
    setGeometry(rect);
    m_adjusting = false;
    // resizeEvent ignored the change, so without this the next drag would be compared with the
    // docked size.
    m_lastSize = size();
    show();
    // The picture was decoded for the previous size, so it is requested again; at construction
    // there is no path yet.
    if (!m_currentPath.isEmpty())
        Request(false);
}

// Needs a picture whose last load succeeded, and otherwise returns false without a message. When
// setting it fails, the reason that wallpaper::Set wrote to why is shown.
bool CPicViewer::SetWallpaper(wallpaper::Style style) {
    if (m_currentPath.isEmpty() || !m_loaded)
        return false;
    QString why;
    if (!wallpaper::Set(m_currentPath, style, &why)) {
        IPrompt::Current().Tell(why, IPrompt::Error);
        return false;
    }
    return true;
}
