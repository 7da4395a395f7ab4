/*
 * Paints a small square that collects the files dropped on it and shows how many are held. Drops
 * and the collection commands leave as collection requests, while the count, the folder chooser
 * and the group dialogs are reached directly on the service, whose changed signal triggers a
 * repaint. Dragging the window is a small state machine spread over the press, move and release
 * handlers, which share the pressed and dragging flags. Place, topmost state and translucency are
 * read from the profile in the constructor and written back when the window closes.
 */
#include "CFileCltDropDlg.h"

#include "CCollectionService.h"
#include "collection/CollectionRequest.h"
#include "fileops/FileCommands.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace {

const QString kTopMost = QStringLiteral("Always Top Most");
const QString kTransparent = QStringLiteral("Transparent");
const QString kPercent = QStringLiteral("Transparent Percent");
constexpr int kSide = 44;

// The lower limit keeps the window from fading out of sight: 0 becomes 10.
int ClampPercent(int pct) {
    return std::clamp(pct, 10, 100);
}

} // namespace

QString CFileCltDropDlg::Section() {
    return QStringLiteral("Settings\\FileCltDrop");
}

CFileCltDropDlg::CFileCltDropDlg(CCollectionService& service, std::function<QString()> currentFolder,
                                 QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_service(service),
      m_currentFolder(std::move(currentFolder)) {
    setObjectName(QStringLiteral("FileCltDrop"));
    setWindowTitle(QStringLiteral("수집함"));
    // Closing also destroys the object, so whoever keeps a pointer to this window must expect it
    // to go.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setFixedSize(kSide, kSide);
    setToolTip(QStringLiteral("수집함: 파일을 끌어다 놓으면 수집합니다."));
    Profile& p = Profile::Instance();
    m_topMost = p.GetInt(Section(), kTopMost, 0) != 0;
    m_translucent = p.GetInt(Section(), kTransparent, 0) != 0;
    m_percent = p.GetInt(Section(), kPercent, 60);
    // The stored number is clamped only when it is in use. With translucency off it stays as read,
    // and SaveState writes it back unchanged.
    if (m_translucent)
        m_percent = ClampPercent(m_percent);
    setWindowFlag(Qt::WindowStaysOnTopHint, m_topMost);
    // setFixedSize has run by now, so size() is the final one that PlaceOnScreen needs to keep the
    // whole square visible.
    move(PlaceOnScreen(
        QPoint(p.GetInt(Section(), QStringLiteral("left"), 0), p.GetInt(Section(), QStringLiteral("top"), 0)),
        size()));
    ApplyOpacity();
    // update has several overloads, so the one without arguments is picked explicitly. The repaint
    // brings the badge up to date.
    connect(&service, &CCollectionService::changed, this, qOverload<>(&QWidget::update));
}

CFileCltDropDlg::~CFileCltDropDlg() = default;

// Finds the screen that holds the saved point, or else the nearest one, then pulls the point in so
// that the window fits. On a single screen spanning 0 to 1919 across, a saved x of 2500 lies 581
// pixels outside; for a width of 44 it is clamped to 1919 - 44 + 1 = 1876.
QPoint CFileCltDropDlg::PlaceOnScreen(const QPoint& saved, const QSize& size) {
    QScreen* screen = QGuiApplication::screenAt(saved);
    if (!screen) {
        // The nearest screen (a monitor may have been removed since).
        qint64 best = -1;
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->availableGeometry();
            // Distance to the rectangle along one axis, 0 while the point is within its span. The
            // squares below are summed in 64 bits, as a far-off saved position could overflow an
            // int.
            const int dx = std::max({g.left() - saved.x(), 0, saved.x() - g.right()});
            const int dy = std::max({g.top() - saved.y(), 0, saved.y() - g.bottom()});
            const qint64 d = qint64(dx) * dx + qint64(dy) * dy;
            if (best < 0 || d < best) {
                best = d;
                screen = s;
            }
        }
    }
    // With no screen at all there is nothing to fit into, and the saved point is returned
    // unchanged.
    if (!screen)
        return saved;
    // screenAt goes by the full screen area but the clamp by the available one, so a point
    // underneath a panel is moved as well.
    const QRect g = screen->availableGeometry();
    // The inner max covers a screen smaller than the window: std::clamp requires that the upper
    // bound is not below the lower one.
    return QPoint(std::clamp(saved.x(), g.left(), std::max(g.left(), g.right() - size.width() + 1)),
                  std::clamp(saved.y(), g.top(), std::max(g.top(), g.bottom() - size.height() + 1)));
}

// The integer division cuts the alpha down to a whole step: 60 gives 15300 / 100 = 153 and an
// opacity of 0.6, while 50 gives 127 and about 0.498.
double CFileCltDropDlg::OpacityFor(int pct) {
    return double(ClampPercent(pct) * 255 / 100) / 255.0;
}

bool CFileCltDropDlg::DisplayCanBlend() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true; // other platforms blend windows themselves
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    // On X11 a compositing manager makes itself known by owning this selection; the trailing 0 is
    // the screen number, so only screen 0 is asked about.
    const QByteArray name = "_NET_WM_CM_S0";
    // The 0 for only_if_exists creates the atom when it is missing, so a display without a
    // compositor shows up below as a selection with no owner. Each reply call waits for the
    // server.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool composited = owner && owner->owner != XCB_NONE;
    // xcb hands over its replies as malloc'ed memory that the caller frees; owner may be null
    // here, which free accepts.
    free(owner);
    free(atom);
    return composited;
}

void CFileCltDropDlg::ApplyOpacity() {
    setWindowOpacity(m_translucent ? OpacityFor(m_percent) : 1.0);
}

void CFileCltDropDlg::SetAlwaysOnTop(bool on) {
    m_topMost = on;
    // Changing the flag makes the native window anew: its place is kept.
    const QPoint at = pos();
    // setWindowFlag hides a visible window, so the visibility is noted beforehand and the window
    // shown again afterwards.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(at);
    if (shown)
        show();
    ApplyOpacity();
}

// The on flag alone decides: a pct passed with false is ignored and the old percentage stays,
// while with true a pct of 5 is stored as 10.
void CFileCltDropDlg::SetTranslucency(bool on, int pct) {
    m_translucent = on;
    if (on)
        m_percent = ClampPercent(pct);
    ApplyOpacity();
}

void CFileCltDropDlg::SaveState() const {
    Profile& p = Profile::Instance();
    p.SetInt(Section(), kTopMost, m_topMost ? 1 : 0);
    p.SetInt(Section(), kTransparent, m_translucent ? 1 : 0);
    p.SetInt(Section(), kPercent, m_percent);
    p.SetInt(Section(), QStringLiteral("left"), pos().x());
    p.SetInt(Section(), QStringLiteral("top"), pos().y());
}

// Saving depends on the close event, not on destruction: code that deletes the window without
// closing it has to call SaveState itself.
void CFileCltDropDlg::closeEvent(QCloseEvent* event) {
    SaveState();
    QWidget::closeEvent(event);
}

void CFileCltDropDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().mid().color());
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom edges, so the
    // rectangle is shrunk to keep it inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QIcon icon =
        QIcon::fromTheme(QStringLiteral("folder-download"), style()->standardIcon(QStyle::SP_DirLinkIcon));
    icon.paint(&p, rect().adjusted(6, 6, -6, -6));
    if (const int n = m_service.Count(); n > 0) {
        QFont f = font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        // Capped so that the badge fits the small square: 999 is shown as it is, 1000 as "999+".
        // The badge is sized to its text and sits 2 pixels from the lower right corner.
        const QString text = n > 999 ? QStringLiteral("999+") : QString::number(n);
        const QRect badge = p.fontMetrics().boundingRect(text).adjusted(-2, 0, 2, 0);
        QRect r(width() - badge.width() - 2, height() - badge.height() - 2, badge.width(), badge.height());
        p.fillRect(r, QColor(200, 40, 40));
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text);
    }
}

void CFileCltDropDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->globalPosition().toPoint();
    // The grab point within the window. With the window at (500, 300), a press at (510, 310) gives
    // (10, 10), and subtracting that from later mouse positions keeps the same spot under the
    // pointer.
    m_dragFrom = m_pressAt - pos();
}

void CFileCltDropDlg::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return;
    const QPoint at = event->globalPosition().toPoint();
    if (!m_dragging) {
        // A move starts only past the drag distance, so that a double-click stays a double-click.
        if ((at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        // The window manager moves the window as if its caption were dragged; without one (a bare
        // X server), the window follows the mouse itself.
        if (windowHandle() && windowHandle()->startSystemMove()) {
            // From here the window manager runs the drag and the release may not arrive, so the
            // flag is dropped now; otherwise later mouse moves would drag the window again.
            m_pressed = false;
            return;
        }
    }
    // Reached only when no system move could be started. Later moves skip the distance test
    // because m_dragging is set.
    move(at - m_dragFrom);
}

void CFileCltDropDlg::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// The base handler is left out on purpose: it forwards to mousePressEvent, which would arm a drag
// while the manager opens.
void CFileCltDropDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Send(int(collection::RequestType::Manage));
}

void CFileCltDropDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    FillMenu(menu);
    menu.exec(event->globalPos());
}

// The type travels as an int, so callers must pass a value that came from RequestType.
void CFileCltDropDlg::Send(int type, const QString& folder) {
    collection::Request r;
    r.type = collection::RequestType(type);
    r.folder = folder;
    collection::Send(r);
}

// The chooser starts in the folder picked last time. A cancel returns an empty string, sends
// nothing and keeps the remembered folder.
void CFileCltDropDlg::CopyOrMoveTo(bool copy) {
    const QString folder =
        m_service.ChooseFolder(QStringLiteral("아래에서 대상을 선택하여 주십시요."), m_lastFolder);
    if (folder.isEmpty())
        return;
    m_lastFolder = folder;
    Send(int(copy ? collection::RequestType::CopyHere : collection::RequestType::MoveHere), folder);
}

void CFileCltDropDlg::FillMenu(QMenu& menu) {
    using T = collection::RequestType;
    // Read once, so the enabled entries reflect the moment the menu was built.
    const bool any = m_service.Count() > 0;
    auto add = [&](const char* text, bool enabled, std::function<void()> run) {
        QAction* a = menu.addAction(QString::fromUtf8(text));
        a->setEnabled(enabled);
        // With this window as the context, the connection ends when the window is destroyed.
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    add("복사하기(&F)", any, [this] { CopyOrMoveTo(true); });
    add("이동하기(&V)", any, [this] { CopyOrMoveTo(false); });
    add("삭제(&D)", any, [this] { Send(int(T::Delete)); });
    menu.addSeparator();
    add("클립보드로 잘라내기(&T)", any, [this] { Send(int(T::CutToClipboard)); });
    add("클립보드로 복사(&C)", any, [this] { Send(int(T::CopyToClipboard)); });
    menu.addSeparator();
    add("수집함 관리(&M)...", true, [this] { Send(int(T::Manage)); });
    add("수집함 목록 제거(&R)", any, [this] { Send(int(T::Clear)); });
    menu.addSeparator();
    // Taken when the menu is built and captured by value, so the command uses this folder even if
    // the active pane changes meanwhile. An empty folder, or one not starting with "/", disables
    // the entry.
    const QString folder = m_currentFolder ? m_currentFolder() : QString();
    add("현재 폴더 수집 그룹 추가(&A)...", folder.startsWith(QLatin1Char('/')),
        [this, folder] { m_service.AddCurrentFolderGroup(folder); });
    add("수집 그룹 관리(&G)...", true, [this] { m_service.ManageGroups(); });
    menu.addSeparator();
    QAction* top = add("항상 최상위 유지(&O)", true, [this] { SetAlwaysOnTop(!m_topMost); });
    top->setCheckable(true);
    top->setChecked(m_topMost);
    QMenu* blend = menu.addMenu(QStringLiteral("투명 처리(&P)"));
    const bool canBlend = DisplayCanBlend();
    for (int pct : {20, 40, 60, 80}) {
        // For 20 this yields "&20%": the last percent sign has no digit after it, so arg leaves it
        // alone.
        QAction* a = blend->addAction(QStringLiteral("&%1%").arg(pct));
        a->setCheckable(true);
        // Only an exact match is ticked: a stored percentage of 50 leaves all four entries
        // unticked.
        a->setChecked(m_translucent && m_percent == pct);
        connect(a, &QAction::triggered, this, [this, pct] { SetTranslucency(true, pct); });
    }
    QAction* off = blend->addAction(QStringLiteral("투명 처리 안함(&N)"));
    off->setCheckable(true);
    off->setChecked(!m_translucent);
    connect(off, &QAction::triggered, this, [this] { SetTranslucency(false, m_percent); });
    if (!canBlend) {
        // Without a compositing manager X11 draws every window opaque: the choice is kept, and
        // the menu says why nothing shows.
        blend->addSeparator();
        blend->addAction(QStringLiteral("(창 합성 관리자가 없어 투명하게 보이지 않습니다)"))
            ->setEnabled(false);
    }
    menu.addSeparator();
    // Passes through closeEvent, so the state is saved before the window is deleted.
    add("닫기(&X)", true, [this] { close(); });
}

void CFileCltDropDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (filecmd::ReadMimeData(event->mimeData()).IsEmpty())
        return event->ignore();
    // A link is offered when the source allows it; some programs offer only a copy. The sources
    // are never changed either way.
    event->setDropAction(event->possibleActions() & Qt::LinkAction ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
}

// The contents are not examined again, since Qt sends move events only after dragEnterEvent
// accepted the drag. The action is set each time because every event brings its own.
void CFileCltDropDlg::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(event->possibleActions() & Qt::LinkAction ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
}

void CFileCltDropDlg::dropEvent(QDropEvent* event) {
    // Read afresh, as nothing is kept from the drag's entry, and only the paths are used.
    const QStringList paths = filecmd::ReadMimeData(event->mimeData()).paths;
    if (paths.isEmpty())
        return event->ignore();
    event->setDropAction(event->possibleActions() & Qt::LinkAction ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
    collection::Collect(paths);
}
