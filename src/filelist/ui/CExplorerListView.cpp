/*
 * Shows one model through two stacked views, a table and an icon list, which work on one selection
 * model, so a switch of view keeps the selected and current rows. The constructor builds the
 * views, connects the signals and installs the command support before it applies the first view
 * style and the display options. Clicks come in through OnActivated and key presses through
 * eventFilter, and opening a row ends in the controller's ActivateItem either way. In the other
 * direction, column, style, sort, scroll and refresh signals from the controller and its columns
 * update the header and the views.
 */
#include "CExplorerListView.h"

#include "CFlatHeaderView.h"
#include "CListMenus.h"
#include "COpenWithDlg.h"
#include "CThumbnailPainter.h"
#include "ViewStyles.h"
#include "filelist/DisplayFormats.h"
#include "settings/COption.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

// The icon theme of the desktop; a bare session (no theme set) gets the stock one when it is
// installed, and the style's own icons otherwise.
void CExplorerListView::EnsureIconTheme() {
    // "hicolor" is the fallback theme of the icon theme standard, so finding it counts as having
    // no theme set.
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
        return;
    // The first name whose index.theme exists wins, so the order of the list is the order of
    // preference. When none is found the theme name stays as it was.
    for (const char* theme : {"Adwaita", "breeze", "gnome"}) {
        if (QFileInfo::exists(QStringLiteral("/usr/share/icons/") + QLatin1String(theme) +
                              QStringLiteral("/index.theme"))) {
            QIcon::setThemeName(QLatin1String(theme));
            return;
        }
    }
}

namespace {

// The detail table. Its rows are what the keys move over: Home and End (with or without Ctrl,
// Shift extending the selection as usual) go to the first and last row and keep the column, so
// the view never scrolls sideways for them.
class CDetailTable : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Handles Home and End itself and leaves every other move to QTableView. It only returns the
    // target index; the base class then applies the modifiers to the selection. An empty table
    // gives an invalid index.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action != MoveHome && action != MoveEnd)
            return QTableView::moveCursor(action, modifiers);
        const int rows = model() ? model()->rowCount(rootIndex()) : 0;
        if (rows == 0)
            return {};
        const QModelIndex current = currentIndex();
        // With no current row the leftmost column on screen is taken: logicalIndex(0) turns visual
        // position 0 into its column identifier.
        const int column = current.isValid() ? current.column() : horizontalHeader()->logicalIndex(0);
        int row = action == MoveHome ? 0 : rows - 1;
        const int step = action == MoveHome ? 1 : -1;
        // Hidden rows are stepped over towards the other end. With 5 rows of which 3 and 4 are
        // hidden, End starts at 4 and stops at 2; when all are hidden the row leaves the range and
        // the result is an invalid index.
        while (row >= 0 && row < rows && isRowHidden(row))
            row += step;
        return row >= 0 && row < rows ? model()->index(row, column, rootIndex()) : QModelIndex();
    }
};

// The icon views (large icons, thumbnails, small icons, list). Home and End go to the first and
// last row also before any row is current (QListView would take the first row for either), and
// a row is scrolled into view with its whole grid cell: the picture, its frame and its name.
class CIconList : public QListView {
public:
    using QListView::QListView;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        // The base class scrolls first, so the rectangle measured below is the row's place after
        // that move and only the remainder is corrected.
        QListView::scrollTo(index, hint);
        const QSize grid = gridSize();
        if (!index.isValid() || !grid.isValid() || viewMode() != IconMode)
            return;
        // The row's cell: its grid cell, of which the row's own rectangle is the top middle part.
        const QRect own = visualRect(index);
        // The cell is centred on the row's own rectangle: with a grid 78 wide and a centre at x =
        // 100 it starts at 61. It shares the top edge of that rectangle and takes the full grid
        // height.
        const QRect cell(own.center().x() - grid.width() / 2, own.top(), grid.width(), grid.height());
        const QRect room = viewport()->rect();
        QScrollBar* bar = verticalScrollBar();
        // A cell that sticks out below moves the bar by the overhang: bottom 620 in a viewport
        // ending at 599 adds 21. A cell taller than the viewport is not aligned at its bottom,
        // since that would push its top out of view; it is only pulled down when its top lies
        // above the edge.
        if (cell.bottom() > room.bottom() && cell.height() <= room.height())
            bar->setValue(bar->value() + cell.bottom() - room.bottom());
        else if (cell.top() < room.top())
            bar->setValue(bar->value() + cell.top() - room.top());
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action != MoveHome && action != MoveEnd)
            return QListView::moveCursor(action, modifiers);
        // No separate test for an empty model is needed here: with 0 rows Home starts at 0 and End
        // at -1, both outside the range, so the result is an invalid index.
        const int rows = model() ? model()->rowCount(rootIndex()) : 0;
        int row = action == MoveHome ? 0 : rows - 1;
        const int step = action == MoveHome ? 1 : -1;
        while (row >= 0 && row < rows && isRowHidden(row))
            row += step;
        return row >= 0 && row < rows ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
    }
};

} // namespace

CExplorerListView::CExplorerListView(int paneIndex, QWidget* parent)
    : QWidget(parent), m_ctrl(new CExplorerCtrl(paneIndex, this)) {
    EnsureIconTheme();
    QStyle* st = style();
    // These icons come from the widget style and not from the icon theme, so the model has
    // something to show for folders, files, drives and the parent row without a theme.
    m_ctrl->Model()->SetFallbackIcons(
        st->standardIcon(QStyle::SP_DirIcon), st->standardIcon(QStyle::SP_FileIcon),
        st->standardIcon(QStyle::SP_DriveHDIcon), st->standardIcon(QStyle::SP_FileDialogToParent));

    m_table = new CDetailTable;
    m_header = new CFlatHeaderView(m_table);
    // The header is replaced before the horizontalHeader() settings below, which would otherwise
    // go to the header being discarded.
    m_table->setHorizontalHeader(m_header);
    m_table->setModel(m_ctrl->Model());
    // This has to follow setModel, which gives the view a fresh selection model of its own. The
    // same holds for the icon list; in the other order the two views would stop sharing their
    // selection.
    m_table->setSelectionModel(m_ctrl->SelectionModel());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    // Fixed keeps the user from dragging row heights; the height comes from ApplyDisplayOptions.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setIconSize(QSize(16, 16));

    m_list = new CIconList;
    m_list->setModel(m_ctrl->Model());
    m_list->setSelectionModel(m_ctrl->SelectionModel());
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setLayoutMode(QListView::Batched); // 100,000 items lay out in steps
    m_list->setBatchSize(2000);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(false);
    m_thumbs = new CThumbnailPainter(m_ctrl, m_list);

    m_stack = new QStackedWidget;
    // The views are created without a parent; the stack takes them over here and the layout hands
    // the stack to this widget, so they are deleted with it.
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    setFocusProxy(m_table);

    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_list)}) {
        // The filter sits on the views themselves and not on their viewports, because key presses
        // are delivered to the view that has the focus.
        view->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& i) { OnActivated(i, false); });
        connect(view, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& i) { OnActivated(i, true); });
    }
    connect(m_header, &QHeaderView::sectionClicked, m_ctrl->Columns(), &CListColumns::SortByClick);
    // m_menus is still null at this point. The lambda reads the member only when the signal comes,
    // after InstallCommandSupport has set it.
    connect(m_header, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menus->ShowHeaderMenu(pos); });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Only widths the user drags, or an automatic fit outside ApplyColumns, are stored. Hiding
        // a section reports size 0, which would replace the stored width if it were passed on
        // while ApplyColumns runs.
        if (!m_applyingColumns)
            m_ctrl->Columns()->SetColumnWidth(logical, size);
    });
    connect(m_ctrl->Columns(), &CListColumns::columnsChanged, this, &CExplorerListView::ApplyColumns);
    // While a folder is being read the pointer says so over the list (Esc stops the read).
    connect(m_ctrl, &CExplorerCtrl::readingChanged, this, [this](bool reading) {
        for (QAbstractItemView* v :
             {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_list)}) {
            if (reading)
                v->viewport()->setCursor(Qt::BusyCursor);
            else
                v->viewport()->unsetCursor();
        }
    });
    connect(m_ctrl->Columns(), &CListColumns::viewStyleChanged, this, &CExplorerListView::ApplyViewStyle);
    connect(m_ctrl->Columns(), &CListColumns::sortChanged, m_header, &CFlatHeaderView::SetSortMark);
    // A refresh keeps where the user was: both views' scroll positions come back with the rows.
    connect(m_ctrl, &CExplorerCtrl::refreshing, this, [this] {
        // Cleared first, so positions from a refresh that never reported its end are not mixed
        // with the new ones.
        m_scrollKept.clear();
        for (QAbstractItemView* v :
             {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_list)})
            m_scrollKept.push_back({v, v->horizontalScrollBar()->value(), v->verticalScrollBar()->value()});
    });
    connect(m_ctrl, &CExplorerCtrl::refreshed, this, [this] {
        for (const KeptScroll& k : m_scrollKept) {
            k.view->doItemsLayout(); // the scroll ranges of the new rows
            // A scroll bar limits the value to its range: a kept position of 900 in a list that
            // now scrolls to 400 at most ends at 400.
            k.view->horizontalScrollBar()->setValue(k.x);
            k.view->verticalScrollBar()->setValue(k.y);
        }
        m_scrollKept.clear();
    });
    // The target is looked up when the signal comes, so only the view on screen scrolls.
    connect(m_ctrl, &CExplorerCtrl::scrollToRow, this,
            [this](int row) { CurrentView()->scrollTo(m_ctrl->Model()->index(row, 0)); });
    connect(&COption::Current(), &COption::optionsApplied, this, [this] { ApplyDisplayOptions(); });
    m_ctrl->SetOpenWithHandler([this](const QString& path) { return COpenWithDlg::Run(path, this); });

    // Sets m_dragDrop and m_menus, which the event filter, the header menu and the drop queries
    // use without a null check, so it must run before the constructor ends.
    InstallCommandSupport();
    ApplyViewStyle(m_ctrl->Columns()->ViewStyle());
    ApplyDisplayOptions();
}

// Detaches the delegates while the views still exist; as child widgets they are deleted later, in
// the base class destructor.
CExplorerListView::~CExplorerListView() {
    DetachCommandSupport();
}

QAbstractItemView* CExplorerListView::CurrentView() const {
    return m_stack->currentWidget() == m_table ? static_cast<QAbstractItemView*>(m_table)
                                               : static_cast<QAbstractItemView*>(m_list);
}

void CExplorerListView::ApplyViewStyle(int style) {
    const CSetting& o = COption::Settings();
    // Read before the page changes: hiding the focused view takes the focus away from it, and the
    // answer would be lost.
    const bool hadFocus = CurrentView()->hasFocus();
    setUpdatesEnabled(false);
    // Set on every change of style, so the thumbnail painter is also switched off when another
    // style follows.
    m_thumbs->SetActive(style == viewstyle::Thumbnails);
    if (style == viewstyle::Details) {
        m_stack->setCurrentWidget(m_table);
        // Fits the name column after the table has become the current page. This runs outside the
        // m_applyingColumns guard, so the fitted width is also passed to SetColumnWidth.
        if (o.autoColumnWidth)
            m_table->resizeColumnToContents(0);
    } else if (viewstyles::ApplyToIconView(m_list, style, QSize(o.thumbWidth, o.thumbHeight))) {
        m_stack->setCurrentWidget(m_list);
    }
    // The proxy follows the visible page, so that setFocus on this widget reaches the view the
    // user sees. When ApplyToIconView returns false the page, and with it the proxy, stays the
    // same.
    setFocusProxy(CurrentView());
    setUpdatesEnabled(true);
    if (hadFocus)
        CurrentView()->setFocus();
}

void CExplorerListView::ApplyColumns() {
    // Held for the whole pass, so the resizes made here are not taken for the user's and written
    // back.
    m_applyingColumns = true;
    const int count = m_ctrl->Model()->columnCount();
    for (int c = 0; c < count; ++c) {
        // Visible columns stand in identifier order.
        const int visual = m_header->visualIndex(c);
        // Going upwards, the sections before c are already in place and a move does not disturb
        // them. From the order 2, 0, 1: column 0 moves to the front (0, 2, 1), then column 1 to
        // position 1 (0, 1, 2).
        if (visual != c)
            m_header->moveSection(visual, c);
        m_header->setSectionHidden(c, !m_ctrl->Columns()->IsColumnVisible(c));
        const int w = m_ctrl->Columns()->ColumnWidth(c);
        // A width of 0 or less leaves the section as it is. For a hidden section Qt keeps the size
        // for when it is shown again.
        if (w > 0)
            m_header->resizeSection(c, w);
    }
    // Comes after the loop, so the automatic fit overrides the stored width of the name column.
    if (COption::Settings().autoColumnWidth && m_stack->currentWidget() == m_table)
        m_table->resizeColumnToContents(0);
    m_header->SetSortMark(m_ctrl->Columns()->SortColumn(), m_ctrl->Columns()->SortAscending());
    m_applyingColumns = false;
}

void CExplorerListView::ApplyDisplayOptions() {
    const CSetting& o = COption::Settings();
    m_ctrl->ApplyOptions();
    // Font and palette both start from the application's own each time, so switching a custom
    // setting off brings the defaults back.
    QFont font = QApplication::font(this);
    if (o.customFont && !o.customFontName.trimmed().isEmpty()) {
        const fmt::CustomFont chosen = fmt::ParseCustomFontName(o.customFontName);
        // An empty face or a size that is not positive keeps the application's value, while weight
        // and the other styles are set either way.
        if (!chosen.face.isEmpty())
            font.setFamily(chosen.face);
        if (chosen.pointSize > 0)
            font.setPointSize(chosen.pointSize);
        font.setWeight(chosen.bold ? QFont::Bold : QFont::Normal);
        font.setItalic(chosen.italic);
        font.setStrikeOut(chosen.strikeOut);
        font.setUnderline(chosen.underline);
    }
    m_table->setFont(font);
    m_list->setFont(font);
    m_table->setShowGrid(o.gridLines != 0);
    // A chosen height is held within 10 to 50, so 64 gives 50; otherwise the font decides, and a
    // font 15 high gives rows of 19.
    const int height = o.itemHeight ? std::clamp(o.itemHeightSize, 10, 50) : QFontMetrics(font).height() + 4;
    // The header's own minimum can be more than a small row needs, so it is lowered before the
    // default size is set.
    m_table->verticalHeader()->setMinimumSectionSize(1);
    m_table->verticalHeader()->setDefaultSectionSize(height);

    // Colours of the pane's list ("Custom Folder #n").
    const bool custom = m_ctrl->PaneIndex() == 0 ? o.customFolder1 : o.customFolder2;
    // Pane 0 uses the first set of colours and every other index the second. An invalid colour
    // leaves the application's colour for that role.
    QPalette pal = QApplication::palette(this);
    if (custom) {
        const QColor back = m_ctrl->PaneIndex() == 0 ? o.backColor1 : o.backColor2;
        const QColor text = m_ctrl->PaneIndex() == 0 ? o.textColor1 : o.textColor2;
        if (back.isValid())
            pal.setColor(QPalette::Base, back);
        if (text.isValid())
            pal.setColor(QPalette::Text, text);
    }
    m_table->setPalette(pal);
    m_list->setPalette(pal);
}

// Both click signals come here, and the one that does not fit the setting is dropped. A double
// click also sends clicked: with "Mouse" at 1 that call has singleClick true against single false
// and returns, and only the doubleClicked call opens the row.
void CExplorerListView::OnActivated(const QModelIndex& index, bool singleClick) {
    // "Mouse" 0: a single click activates; otherwise a double click does.
    const bool single = COption::Settings().mouse == 0;
    if (!index.isValid() || singleClick != single)
        return;
    if (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        return; // extending a selection
    m_ctrl->ActivateItem(index.row());
}

void CExplorerListView::ActivateSelection(bool withParameters) {
    if (withParameters) {
        const QModelIndex current = m_ctrl->SelectionModel()->currentIndex();
        if (current.isValid())
            m_ctrl->ActivateItem(current.row(), true);
        return;
    }
    // The selected rows in order; the first that enters a folder or opens a shortcut ends it.
    std::vector<int> rows;
    for (const QModelIndex& i : m_ctrl->SelectionModel()->selectedRows())
        rows.push_back(i.row());
    // selectedRows promises no order, so the rows are sorted to open from top to bottom. They are
    // plain numbers copied beforehand, as activating a row can change the selection.
    std::sort(rows.begin(), rows.end());
    // Row numbers mean something only within one listing. When the generation differs after a
    // call, the remaining numbers belong to a list that is gone and the loop ends.
    const int generation = m_ctrl->Generation();
    for (int row : rows) {
        const FileItem* item = m_ctrl->GetItem(row);
        // Decided before the call, because activation can replace the listing the item belongs to.
        // A null item also ends the loop after its own call.
        const bool stops = !item || (item->item.attributes & (ns::attr::Folder | ns::attr::Link));
        m_ctrl->ActivateItem(row);
        if (stops || m_ctrl->Generation() != generation)
            break;
    }
}

bool CExplorerListView::eventFilter(QObject* watched, QEvent* event) {
    // The system colours changed: the lists take the new window colours (unless the pane has its own).
    if (event->type() == QEvent::ApplicationPaletteChange && watched == m_table)
        QTimer::singleShot(0, this, &CExplorerListView::ApplyDisplayOptions);
    if (event->type() == QEvent::KeyPress && (watched == m_table || watched == m_list)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys the name editor passed on (Return after it committed) are not the list's.
        if (QWidget* focus = QApplication::focusWidget();
            focus && focus != watched && static_cast<QWidget*>(watched)->isAncestorOf(focus))
            return QWidget::eventFilter(watched, event);
        // The empty point and the true flag mark a menu asked for by key, with no pointer
        // position.
        if (key->key() == Qt::Key_Menu) {
            auto* view = static_cast<QAbstractItemView*>(watched);
            m_menus->ShowContextMenu(view, QPoint(), true);
            return true;
        }
        // Alt is tested before Ctrl, so Alt+Ctrl+Return shows the properties. Ctrl alone opens the
        // current row with parameters, and no modifier opens the selection.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::AltModifier) {
                Execute(ListCommand::Properties);
                return true;
            }
            ActivateSelection(key->modifiers() & Qt::ControlModifier);
            return true;
        }
        // Only the bare key goes up a folder; with any modifier it goes on to the view.
        if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
            m_ctrl->GoUp();
            return true;
        }
        // Escape is consumed only during a read and otherwise keeps its usual meaning in the view.
        if (key->key() == Qt::Key_Escape && m_ctrl->IsReading()) {
            m_ctrl->StopReading(); // what is shown stays; a folder not shown yet is not entered
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
