/*
 * Runs one pane of the window: picks the folder shown first, passes navigation commands on to the
 * list and positions the bars, the panel and the list by hand. Commands merely ask the list to
 * open a folder. The list's navigated signal then leads to OnNavigated, which brings the history,
 * the address bar, the path bar, a following tree and the panel in line. Settings that exist once
 * per pane come in pairs ending in 1 and 2 and are chosen by m_pane. No layout manager is used, so
 * a changed bar or panel style must be followed by Relayout.
 */
#include "CExplorerView.h"

#include "CInfoPanel.h"
#include "CPaneBars.h"
#include "app/FirstFolder.h"
#include "app/SystemFolders.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/ui/CExplorerListView.h"
#include "foldertree/FolderNodes.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/ui/CAddressBar.h"
#include "navigation/ui/CDriveDlg.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "settings/COption.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>

namespace {

// Hands out the shared settings by reference: an assignment through it, as in SetBarVisible,
// changes them for the whole program.
CSetting& Options() {
    return COption::Current().Setting();
}

// Chooses a theme icon by the id's root and a style icon for themes that lack that name. Fs ids
// keep the defaults set before the switch, and Documents replaces just the name, so without a
// theme icon it looks like a plain directory.
QIcon FolderIcon(const ns::ItemIdList& id) {
    const char* name = "folder";
    QStyle::StandardPixmap fallback = QStyle::SP_DirIcon;
    switch (id.root()) {
    case ns::Root::Desktop:
        name = "user-desktop";
        fallback = QStyle::SP_DesktopIcon;
        break;
    case ns::Root::Documents:
        name = "folder-documents";
        break;
    case ns::Root::Computer:
        name = "computer";
        fallback = QStyle::SP_ComputerIcon;
        break;
    case ns::Root::Network:
        name = "folder-remote";
        fallback = QStyle::SP_DriveNetIcon;
        break;
    case ns::Root::Trash:
        name = "user-trash";
        fallback = QStyle::SP_TrashIcon;
        break;
    case ns::Root::Fs:
        break;
    }
    QIcon icon = QIcon::fromTheme(QLatin1String(name));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

} // namespace

// An index other than 1 becomes 0, so m_pane is 0 or 1 and can be used to choose between the
// paired settings. ApplyOptions has to come last, because Relayout and UpdatePanel use the
// children created here.
CExplorerView::CExplorerView(int paneIndex, QWidget* parent)
    : QWidget(parent), m_pane(paneIndex == 1 ? 1 : 0) {
    setObjectName(QStringLiteral("ExplorerView%1").arg(m_pane + 1));
    setMinimumSize(0, 0);
    setAutoFillBackground(true);
    m_address = new CAddressBar(this);
    m_paneBars = new CPaneBars(m_pane, this);
    connect(m_paneBars, &CPaneBars::locationChosen, this, [this](const ns::ItemIdList& folder) {
        if (ns::Bind(folder) && Navigate(folder))
            FocusList();
    });
    m_activateBar = new QWidget(this);
    m_activateBar->setObjectName(QStringLiteral("ActivateBar"));
    m_activateBar->setAutoFillBackground(true);
    m_panel = new CInfoPanel(this);
    m_listView = new CExplorerListView(m_pane, this);
    m_listView->setMinimumSize(0, 0);

    const CSetting& o = Options();
    m_addressVisible = (m_pane == 0 ? o.addressBar1 : o.addressBar2) != 0;
    m_activateVisible = (m_pane == 0 ? o.activateBar1 : o.activateBar2) != 0;

    CExplorerCtrl* list = m_listView->Ctrl();
    // The list's "드라이브" row opens the drive box.
    list->SetDriveChooser([this] { return CDriveDlg::ChooseDrive(this); });
    connect(list, &CExplorerCtrl::navigated, this, &CExplorerView::OnNavigated);
    // The panel describes the selection, so a status change of the list also rebuilds it before
    // the text is passed on to the frame.
    connect(list->Status(), &CListStatus::statusChanged, this,
            [this](const QString& text, const QString& size) {
                UpdatePanel();
                emit statusChanged(text, size);
            });
    connect(m_address, &CAddressBar::locationEntered, this, &CExplorerView::OnLocationEntered);
    connect(&COption::Current(), &COption::optionsApplied, this, [this] { ApplyOptions(); });
    SetActive(false);
    ApplyOptions();
}

CExplorerView::~CExplorerView() = default;

CExplorerCtrl* CExplorerView::List() const {
    return m_listView->Ctrl();
}

// The tree is held in a QPointer, which turns null when the tree is destroyed, so the null tests
// here and in OnNavigated are enough. If the list has no folder loaded yet, the selection is left
// to the first OnNavigated.
void CExplorerView::SetFolderCtrl(CFolderCtrl* tree, bool follow) {
    m_tree = tree;
    m_treeFollows = follow;
    // A tree not filled yet is filled down to the pane's folder, linked or not.
    if (m_tree && (m_treeFollows || !m_tree->IsBuilt()) && List()->Loaded())
        m_tree->SelectId(CurrentId());
}

// The panel gets its style before Relayout, which reads PanelStyle to divide the space, and
// UpdatePanel follows to fill a panel that may just have appeared.
void CExplorerView::ApplyOptions() {
    m_panel->SetStyle(Options().contents);
    m_paneBars->ApplyOptions();
    Relayout();
    UpdatePanel();
}

// ---- first folder and saving -----------------------------------------------------------------

void CExplorerView::InitialUpdate(const std::function<QString()>& commandLine,
                                  const std::optional<ns::ItemIdList>& folder) {
    const CSetting& o = Options();
    // A folder handed in counts if it both binds and opens. In that case the command line callback
    // is not called; otherwise the normal choice below goes ahead.
    if (folder && ns::Bind(*folder) && Navigate(*folder)) {
        ApplyStoredViewStyle();
        return;
    }
    FirstFolderInput in;
    if (m_pane == 0 && commandLine)
        in.commandLine = commandLine();
    in.initFolder = m_pane == 0 ? o.initFolder1 : o.initFolder2;
    in.initFolderPath = m_pane == 0 ? o.initFolderPath1 : o.initFolderPath2;
    in.lastFolder = m_pane == 0 ? o.lastFolder1 : o.lastFolder2;
    in.noNetworkLastFolder = (m_pane == 0 ? o.noNetworkLastFolder1 : o.noNetworkLastFolder2) != 0;
    const FirstFolderChoice choice = ChooseFirstFolder(in);
    // The chosen folder may still fail to open, for instance when it has been removed since; the
    // pane then tries the documents folder.
    if (!Navigate(choice.folder))
        Navigate(ns::ItemIdList::Virtual(ns::Root::Documents));
    ApplyStoredViewStyle();
}

// Applies the pane's stored style when styles are not kept for each folder and saving is switched
// on. A stored value of 1 leaves the list's style as it is. InitialUpdate calls this after
// navigating, on both of its paths.
void CExplorerView::ApplyStoredViewStyle() {
    const CSetting& o = Options();
    if (!o.eachFolderViewSetup && o.saveViewStyle) {
        const int style = m_pane == 0 ? o.viewStyle1 : o.viewStyle2;
        if (style != 1)
            List()->Columns()->SetViewStyle(style);
    }
}

void CExplorerView::SaveState() {
    List()->RememberFolderAndStyle(true);
}

// ---- navigation ----------------------------------------------------------------------------

const ns::ItemIdList& CExplorerView::CurrentId() const {
    return List()->CurrentId();
}

QString CExplorerView::CurrentPath() const {
    return List()->GetCurrentPath();
}

// Empty means "no file-system folder", and callers such as CanGoRoot and GoRoot rely on that. The
// desktop is ruled out before FsPath is asked, so it counts as virtual whatever path its folder
// object has.
QString CExplorerView::CurrentFsPath() const {
    const ns::NsFolderPtr f = List()->CurrentFolder();
    if (!f || CurrentId().IsDesktop())
        return {};
    return f->FsPath();
}

QString CExplorerView::CurrentDisplayName() const {
    const ns::NsFolderPtr f = List()->CurrentFolder();
    return f ? f->DisplayName() : QString();
}

// Works from the id alone without binding the folder, so menu texts can also be made for history
// entries whose folder no longer exists. "/" is answered separately, as it has no last component
// to show.
QString CExplorerView::DisplayNameOf(const ns::ItemIdList& id) {
    if (id.IsVirtual())
        return ns::VirtualDisplayName(id.root());
    if (id.path() == QLatin1String("/"))
        return QStringLiteral("/");
    return fs::FileName(id.path());
}

// The history comes first, so that receivers of navigated already see the new CanGoBack and
// CanGoForward. A move made from the history is passed to Entered with false as its second
// argument, other moves with true.
void CExplorerView::OnNavigated(const ns::ItemIdList& id, bool fromHistory) {
    m_history.Entered(id, !fromHistory);
    m_address->SetFolder(id, CurrentDisplayName());
    m_paneBars->SetLocation(id);
    if (m_tree && (m_treeFollows || !m_tree->IsBuilt()))
        m_tree->SelectId(id);
    UpdatePanel();
    emit navigated(id);
}

bool CExplorerView::Navigate(const ns::ItemIdList& folder) {
    return List()->Navigate(folder, false);
}

bool CExplorerView::NavigateAndSelect(const ns::ItemIdList& folder, const QString& itemPath) {
    if (!Navigate(folder))
        return false;
    if (!itemPath.isEmpty()) {
        // The folder may still be coming in from its reader: the item is selected once it is all there.
        CExplorerCtrl* list = List();
        // The callback may run after this method has returned, so it holds its own copy of the
        // path. A result of true therefore says that the folder opened, not that the item was
        // found; a missing item leaves the selection alone.
        list->WhenListed([list, itemPath] {
            const int row = list->FindRowByPath(itemPath);
            if (row >= 0) {
                list->SelectRow(row);
                emit list->scrollToRow(row);
            }
        });
    }
    return true;
}

bool CExplorerView::NavigateNoRecord(const ns::ItemIdList& folder) {
    // A folder of the history that has gone meanwhile leads to its nearest existing ancestor.
    return List()->NavigateNearest(folder);
}

// An entry the history does not have yields an empty optional, and the method returns false
// without touching the list. GoForward works the same way.
bool CExplorerView::GoBack(int entry) {
    const auto target = m_history.Back(entry);
    return target && NavigateNoRecord(*target);
}

bool CExplorerView::GoForward(int entry) {
    const auto target = m_history.Forward(entry);
    return target && NavigateNoRecord(*target);
}

bool CExplorerView::CanGoUp() const {
    return List()->Loaded() && CurrentId().HasParent();
}

bool CExplorerView::GoUp() {
    return List()->GoUp();
}

bool CExplorerView::GoUpMenu(int entry) {
    // The menu is computed afresh from the current folder by the same call UpMenuTexts uses, so an
    // entry number matches the text at that position as long as the folder has not changed in
    // between.
    const std::vector<ns::ItemIdList> menu = CNavigationHistory::UpMenu(CurrentId());
    if (entry < 0 || entry >= int(menu.size()))
        return false;
    return Navigate(menu[size_t(entry)]);
}

bool CExplorerView::CanGoRoot() const {
    return !CurrentFsPath().isEmpty();
}

// Leads to the mount point of the volume: from /media/disk/photos on a volume mounted at
// /media/disk it opens /media/disk. Called again there, it returns false because the id equals the
// current one, and no second visit is recorded. An unknown volume falls back to "/".
bool CExplorerView::GoRoot() {
    const QString path = CurrentFsPath();
    if (path.isEmpty())
        return false;
    // The root of a folder is the mount point of its volume (never its first three characters).
    const QString root = vol::CVolumeTable::Instance().RootOf(path);
    const ns::ItemIdList id = ns::ItemIdList::FromPath(root.isEmpty() ? QStringLiteral("/") : root);
    return id != CurrentId() && Navigate(id);
}

// Finds the current folder among its parent's subfolders and opens the neighbour in the order of
// that listing. A listing that fails or does not finish within the wait gives false, and so does
// one that leaves the current folder out.
bool CExplorerView::GoSibling(bool next) {
    const ns::ItemIdList cur = CurrentId();
    if (!cur.HasParent())
        return false;
    std::vector<foldertree::Node> siblings;
    if (foldertree::ListSubFoldersWithin(cur.Parent(), Options().hidden == 0, siblings,
                                         foldertree::kListWait) != 0)
        return false;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].id != cur)
            continue;
        // Signed arithmetic lets the step before the first entry become -1 instead of wrapping to
        // a huge index. With three siblings, next from index 2 gives 3 and is refused; the ends
        // are not joined.
        const long j = long(i) + (next ? 1 : -1);
        if (j < 0 || j >= long(siblings.size()))
            return false;
        return Navigate(siblings[size_t(j)].id);
    }
    return false;
}

// The tree is refreshed just when its selection is this pane's folder; an unlinked tree standing
// elsewhere is left alone. The result speaks for the list, not for the tree.
bool CExplorerView::Refresh() {
    if (m_tree && m_tree->SelectedId() == CurrentId())
        m_tree->RefreshSelected(false);
    return List()->Refresh();
}

// The order of the tests matters: an index without a folder stops before Prepare, and a folder
// that cannot be prepared is never navigated to.
bool CExplorerView::GoSystemFolder(int index) {
    const auto folder = sysfolder::Folder(index);
    return folder && sysfolder::Prepare(index) && Navigate(*folder);
}

bool CExplorerView::GoProgramFolder() {
    return Navigate(ns::ItemIdList::FromPath(QCoreApplication::applicationDirPath()));
}

// The position of a text is the entry number that GoBack expects. Leaving out or sorting entries
// here would send the menu to the wrong folder; the same holds for the forward and up texts.
QStringList CExplorerView::BackMenuTexts() const {
    QStringList out;
    for (const ns::ItemIdList& id : m_history.BackMenu())
        out << DisplayNameOf(id);
    return out;
}

QStringList CExplorerView::ForwardMenuTexts() const {
    QStringList out;
    for (const ns::ItemIdList& id : m_history.ForwardMenu())
        out << DisplayNameOf(id);
    return out;
}

QStringList CExplorerView::UpMenuTexts() const {
    QStringList out;
    for (const ns::ItemIdList& id : CNavigationHistory::UpMenu(CurrentId()))
        out << DisplayNameOf(id);
    return out;
}

void CExplorerView::TellInaccessible(const QString& text) {
    IPrompt::Current().Ask(
        QStringLiteral("{%1} 폴더를 액세스할 수 없습니다.\n\n이 폴더가 옮겨졌거나 삭제되었습니다.").arg(text),
        IPrompt::Ok, IPrompt::Error);
}

// The address bar still holds what the user typed. After a failure it is set back to the folder
// the list is showing, and the focus stays off the list.
void CExplorerView::OnLocationEntered(const ns::ItemIdList& folder, const QString& text) {
    if (!ns::Bind(folder) || !Navigate(folder)) {
        TellInaccessible(text);
        m_address->SetFolder(CurrentId(), CurrentDisplayName());
        return;
    }
    FocusList();
}

// ---- panel ---------------------------------------------------------------------------------

void CExplorerView::UpdatePanel() {
    if (m_panel->PanelStyle() == CInfoPanel::None || !List()->Loaded())
        return;
    CExplorerCtrl* list = List();
    infopanel::Input in;
    in.folderName = PathCodec::DisplayForm(CurrentDisplayName());
    in.arhsStyle = Options().attributesArhsStyle != 0;
    const ns::ItemIdList& id = CurrentId();
    if (id.IsFs()) {
        vol::CVolumeTable& volumes = vol::CVolumeTable::Instance();
        // VolumeOf finds the volume a path lies on, so the comparison with the mount point is what
        // tells the drive's root from a folder inside it. Only a root gets the space figures.
        if (const vol::Volume* v = volumes.VolumeOf(id.path()); v && v->mountPoint == id.path()) {
            const vol::Space space = volumes.SpaceOf(v->slot);
            in.driveRoot = true;
            in.driveSpaceKnown = space.known;
            in.driveTotal = space.total;
            in.driveFree = space.free;
        }
    }
    const std::vector<int> rows = list->GetSelectedRows();
    const bool detailed = int(rows.size()) <= infopanel::kMaxSummed;
    const bool ordinary = list->Model()->ColumnSet() == columns::Set::Ordinary;
    // The vector has the full number of selected rows even above kMaxSummed, where the entries
    // stay blank. Compose can still tell the count, while the cost of reading each row is avoided.
    in.selected.resize(rows.size());
    if (detailed) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const FileItem* row = list->GetItem(rows[i]);
            if (!row)
                continue;
            infopanel::Item& it = in.selected[i];
            it.name = PathCodec::DisplayForm(row->folder->DisplayNameOf(row->item));
            if (const ns::TypeInfo* type = list->Model()->TypeOf(rows[i]))
                it.type = type->name;
            // An item marked as a folder is taken as one unless its stat result is present and
            // says otherwise; without a stat result the mark decides.
            it.folder = row->item.IsFolder() && !(row->item.hasStat && !row->item.st.IsDirLike());
            it.fileSystem = (row->item.attributes & ns::attr::FileSystem) && row->item.hasStat;
            it.size = row->item.st.size;
            it.fileAttributes = row->item.fileAttributes;
            if (ordinary)
                it.modified = list->GetCellText(rows[i], 3);
        }
    }
    m_panel->SetContents(infopanel::Compose(in), FolderIcon(id));
}

// ---- bars, activation, layout --------------------------------------------------------------

void CExplorerView::SetBarVisible(Bar bar, bool visible) {
    // The address and activation bars keep their state twice: in the member that Relayout reads
    // and in the setting a new pane starts from. Both must change together. The path bar's state
    // belongs to m_paneBars.
    CSetting& s = Options();
    if (bar == AddressBarId) {
        m_addressVisible = visible;
        (m_pane == 0 ? s.addressBar1 : s.addressBar2) = visible ? 1 : 0;
    } else if (bar == PathBarId) {
        m_paneBars->SetPathBarVisible(visible);
    } else {
        m_activateVisible = visible;
        (m_pane == 0 ? s.activateBar1 : s.activateBar2) = visible ? 1 : 0;
    }
    Relayout();
}

bool CExplorerView::IsBarVisible(Bar bar) const {
    if (bar == PathBarId)
        return m_paneBars->PathBarVisible();
    return bar == AddressBarId ? m_addressVisible : m_activateVisible;
}

void CExplorerView::SetActive(bool active) {
    m_active = active;
    // The bar fills its background from the Window role, so changing that one colour in a copy of
    // its palette is enough. The colour is read at this call, not kept.
    QPalette pal = m_activateBar->palette();
    pal.setColor(QPalette::Window,
                 active ? Options().activateColor : QApplication::palette().color(QPalette::Button));
    m_activateBar->setPalette(pal);
    m_activateBar->update();
}

void CExplorerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

// Stacks the parts from the top, with y as the first free row. For an address bar 30 pixels high,
// placed at -2, y becomes 28; CPaneBars::Layout then returns the next free row, and a visible
// activation bar adds 5.
void CExplorerView::Relayout() {
    const int w = width();
    int y = 0;
    m_address->setVisible(m_addressVisible);
    if (m_addressVisible) {
        // Two pixels beyond the pane on the left, right and top: the bar's own border is not seen.
        const int h = m_address->sizeHint().height();
        m_address->setGeometry(-2, -2, w + 4, h);
        y = h - 2;
    }
    y = m_paneBars->Layout(y, w);
    m_activateBar->setVisible(m_activateVisible);
    if (m_activateVisible) {
        m_activateBar->setGeometry(0, y, w, 5);
        y += 5;
    }
    // Bars taller than the pane would make the remaining height negative; the list and panel then
    // get 0.
    const int rest = std::max(0, height() - y);
    // A local copy is lowered to None for a narrow pane. The panel keeps its own style, so it
    // comes back when the pane is widened.
    int style = m_panel->PanelStyle();
    // A pane too narrow for the standard panel and a usable list shows the list alone.
    if (style == CInfoPanel::Standard && w < CInfoPanel::kStandardWidth + kMinListWidth)
        style = CInfoPanel::None;
    m_panel->setVisible(style != CInfoPanel::None);
    switch (style) {
    case CInfoPanel::Standard: {
        const int left = std::min(CInfoPanel::kStandardWidth, w);
        m_panel->setGeometry(0, y, left, rest);
        m_listView->setGeometry(left, y, w - left, rest);
        break;
    }
    case CInfoPanel::Basic: {
        // Capping the panel at the remaining height keeps the list's height, rest - top, from
        // falling below zero in a low pane.
        const int top = std::min(CInfoPanel::kBasicHeight, rest);
        m_panel->setGeometry(0, y, w, top);
        m_listView->setGeometry(0, y + top, w, rest - top);
        break;
    }
    default:
        m_listView->setGeometry(0, y, w, rest);
        break;
    }
}

QRect CExplorerView::ListGeometry() const {
    return m_listView->geometry();
}

// The focus goes to the item view inside the list widget, which may not exist.
void CExplorerView::FocusList() {
    if (QAbstractItemView* v = m_listView->CurrentView())
        v->setFocus(Qt::OtherFocusReason);
}

void CExplorerView::FocusAddressBar() {
    if (!m_addressVisible)
        return;
    m_address->setFocus(Qt::ShortcutFocusReason);
    m_address->lineEdit()->selectAll();
}
