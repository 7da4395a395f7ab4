/*
 * Builds and runs the list's context menus: for selected items, for the background and for the
 * column header. Attach puts a filter on a view's viewport; its context menu events go to
 * ShowContextMenu, which first settles the selection and then picks the item or background menu by
 * what is selected. Entries made by AddCommand go to the list view as ListCommand values, while
 * others call the controller, its helpers or the collection directly. The menus are built anew
 * when they open, so ticks and enabled states show that moment.
 */
#include "CListMenus.h"

#include "CExplorerListView.h"
#include "CFlatHeaderView.h"
#include "COpenWithDlg.h"
#include "ViewStyles.h"
#include "collection/CollectionRequest.h"
#include "controls/ui/MenuEntry.h"
#include "fileops/FileCommands.h"
#include "settings/COption.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMenu>

CListMenus::CListMenus(CExplorerListView& view) : QObject(&view), m_view(view), m_ctrl(view.Ctrl()) {}

// Asks CanExecute while the menu is being built, so the selection must be settled before this
// runs. The command is captured by value because the entry runs it later.
void CListMenus::AddCommand(QMenu& menu, const char* text, ListCommand c) {
    AddMenuEntry(menu, QString::fromUtf8(text), m_view.CanExecute(c), this, [this, c] { m_view.Execute(c); });
}

void CListMenus::Attach(QAbstractItemView* view) {
    // With this policy the view raises no menu of its own; the filter on the viewport handles the
    // event instead.
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->viewport()->installEventFilter(this);
}

bool CListMenus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu)
        return false;
    auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
    if (!view || view->viewport() != watched)
        return false;
    auto* e = static_cast<QContextMenuEvent*>(event);
    // Any reason but the mouse counts as keyboard, and the event's position then does not decide
    // where the menu opens.
    ShowContextMenu(view, e->pos(), e->reason() != QContextMenuEvent::Mouse);
    return true;
}

void CListMenus::ShowContextMenu(QAbstractItemView* view, const QPoint& viewportPos, bool fromKeyboard) {
    QPoint global = view->viewport()->mapToGlobal(viewportPos);
    if (!fromKeyboard) {
        // A click on an unselected row selects it first, as everywhere.
        const QModelIndex at = view->indexAt(viewportPos);
        if (at.isValid() && !m_ctrl->SelectionModel()->isRowSelected(at.row(), {}))
            m_ctrl->SelectRow(at.row());
        else if (!at.isValid())
            m_ctrl->Commands()->SelectNone();
    } else {
        // From the keyboard the selection is left as it is. The menu opens at the middle of the
        // current row when that row is selected, otherwise at the view's top left corner.
        const QModelIndex mark = m_ctrl->SelectionModel()->currentIndex();
        if (mark.isValid() && m_ctrl->SelectionModel()->isRowSelected(mark.row(), {}))
            global = view->viewport()->mapToGlobal(view->visualRect(mark).center());
        else
            global = view->mapToGlobal(QPoint(0, 0));
    }
    // Tested after the step above: a click on blank space has just cleared the selection, so it
    // leads to the background menu.
    if (!m_ctrl->GetSelectedRows().empty())
        ShowItemMenu(global);
    else
        ShowBackgroundMenu(global);
}

void CListMenus::ShowItemMenu(const QPoint& globalPos) {
    // The menu lives on the stack and exec blocks until it closes, so its actions and their
    // connections end with it.
    QMenu menu(&m_view);
    auto add = [&](const char* text, ListCommand c) { AddCommand(menu, text, c); };
    QAction* open = menu.addAction(QStringLiteral("열기(&O)"));
    connect(open, &QAction::triggered, this, [this] { m_view.ActivateSelection(false); });
    menu.setDefaultAction(open);
    // One selected file can also be opened in a program of the user's choosing.
    if (const std::vector<int> rows = m_ctrl->GetSelectedRows(); rows.size() == 1) {
        const FileItem* it = m_ctrl->GetItem(rows.front());
        if (it && (it->item.attributes & ns::attr::FileSystem) && !it->item.IsFolder() &&
            m_ctrl->CurrentId().root() != ns::Root::Trash) {
            // The path is taken now and copied into the handler, so row numbers that change while
            // the menu is open cannot change which file is meant.
            const QString path = m_ctrl->ParsingPathOf(rows.front());
            QAction* with = menu.addAction(QStringLiteral("연결 프로그램(&H)..."));
            connect(with, &QAction::triggered, this, [this, path] { COpenWithDlg::Run(path, &m_view); });
        }
    }
    if (m_ctrl->CurrentId().root() == ns::Root::Trash)
        add("복원", ListCommand::Restore);
    menu.addSeparator();
    add("잘라내기(&T)", ListCommand::Cut);
    add("복사(&C)", ListCommand::Copy);
    // Paste into the one selected folder.
    if (const QString folder = m_ctrl->Commands()->PasteFolderOfSelection(); !folder.isEmpty()) {
        // Unlike the background menu's paste command, this one passes its target folder along; the
        // entry is left out when the selection gives none.
        QAction* paste = menu.addAction(QStringLiteral("붙여넣기(&P)"));
        paste->setEnabled(filecmd::CanPaste());
        connect(paste, &QAction::triggered, this,
                [this, folder] { m_ctrl->Commands()->Paste(filecmd::PasteMode::Normal, folder); });
    }
    menu.addSeparator();
    add("바로 가기 만들기(&S)", ListCommand::CreateShortcut);
    add("삭제(&D)", ListCommand::Delete);
    add("이름 바꾸기(&M)", ListCommand::Rename);
    if (COption::Settings().fileCollection) {
        menu.addSeparator();
        add("수집하기(&F)", ListCommand::Collect);
    }
    menu.addSeparator();
    add("등록 정보(&R)", ListCommand::Properties);
    menu.exec(globalPos);
}

void CListMenus::ShowBackgroundMenu(const QPoint& globalPos) {
    QMenu menu(&m_view);
    const bool ordinary = m_ctrl->IsOrdinaryFolder();
    QMenu* view = menu.addMenu(QStringLiteral("보기(&V)"));
    viewstyles::AddMenuEntries(view, m_ctrl->Columns()->ViewStyle(), true, this,
                               [this](int style) { m_ctrl->Columns()->SetViewStyle(style); });
    QMenu* sort = menu.addMenu(QStringLiteral("아이콘 정렬(&I)"));
    const auto& cols = m_ctrl->Model()->Columns();
    for (int c = 0; c < int(cols.size()); ++c) {
        // Hidden columns are skipped but c remains the model's index, which SortBy and SortColumn
        // use: with column 1 hidden the entries stand for 0, 2, 3 and so on.
        if (!m_ctrl->Columns()->IsColumnVisible(c))
            continue;
        QAction* a = sort->addAction(cols[size_t(c)].header);
        a->setCheckable(true);
        a->setChecked(m_ctrl->Columns()->SortColumn() == c);
        // A column entry keeps the present direction and a direction entry the present column,
        // both read on the click: sorted by 1 ascending, column 3 gives SortBy(3, true) and the
        // descending entry gives SortBy(1, false).
        connect(a, &QAction::triggered, this,
                [this, c] { m_ctrl->Columns()->SortBy(c, m_ctrl->Columns()->SortAscending()); });
    }
    sort->addSeparator();
    QAction* up = sort->addAction(QStringLiteral("오름 차순(&A)"));
    up->setCheckable(true);
    up->setChecked(m_ctrl->Columns()->SortAscending());
    connect(up, &QAction::triggered, this,
            [this] { m_ctrl->Columns()->SortBy(m_ctrl->Columns()->SortColumn(), true); });
    QAction* down = sort->addAction(QStringLiteral("내림 차순(&S)"));
    down->setCheckable(true);
    down->setChecked(!m_ctrl->Columns()->SortAscending());
    connect(down, &QAction::triggered, this,
            [this] { m_ctrl->Columns()->SortBy(m_ctrl->Columns()->SortColumn(), false); });
    connect(menu.addAction(QStringLiteral("새로 고침(&E)")), &QAction::triggered, this,
            [this] { m_ctrl->Refresh(); });
    auto add = [&](QMenu* into, const char* text, ListCommand c) { AddCommand(*into, text, c); };
    // Outside an ordinary folder the menu keeps to view, sorting, refresh and properties.
    if (ordinary) {
        menu.addSeparator();
        add(&menu, "붙여넣기(&P)", ListCommand::Paste);
        add(&menu, "바로 가기 붙여넣기(&K)", ListCommand::PasteShortcut);
        if (COption::Settings().fileCollection) {
            menu.addSeparator();
            add(&menu, "수집한 파일을 현재 위치로 복사(&J)", ListCommand::CollectionCopyHere);
            add(&menu, "수집한 파일을 현재 위치로 이동(&X)", ListCommand::CollectionMoveHere);
            // Counted once as the menu opens: with nothing collected, delete and clear are passed
            // as disabled, while managing depends on a service being there.
            const bool any = collection::Count() > 0;
            auto request = [&](const char* text, collection::RequestType type, bool enabled) {
                // type is copied because request's parameter is gone by the time the entry is
                // clicked.
                AddMenuEntry(menu, QString::fromUtf8(text), enabled, this, [type] {
                    collection::Request r;
                    r.type = type;
                    collection::Send(r);
                });
            };
            request("수집한 파일을 삭제(&D)", collection::RequestType::Delete, any);
            request("수집함 관리(&M)...", collection::RequestType::Manage, collection::Service() != nullptr);
            request("수집함 제거(&S)", collection::RequestType::Clear, any);
        }
        menu.addSeparator();
        QMenu* newMenu = menu.addMenu(QStringLiteral("새로 만들기(&W)"));
        add(newMenu, "폴더(&F)", ListCommand::NewFolder);
        add(newMenu, "텍스트 파일(&T)", ListCommand::NewTextFile);
        add(newMenu, "바로 가기(&S)...", ListCommand::NewShortcut);
    }
    menu.addSeparator();
    add(&menu, "등록 정보(&R)", ListCommand::Properties);
    menu.exec(globalPos);
}

void CListMenus::ShowHeaderMenu(const QPoint& pos) {
    // Captions with access keys, read by column number when the ordinary column set is shown, so
    // they must match that set in number and order. Other sets use the model's own headers.
    static const char* const ordinary[] = {"이름(&N)", "크기(&S)", "종류(&T)", "수정한 날짜(&D)", "속성(&A)"};
    QMenu menu(&m_view);
    const auto& cols = m_ctrl->Model()->Columns();
    const bool isOrdinary = m_ctrl->Model()->ColumnSet() == columns::Set::Ordinary;
    for (int c = 0; c < int(cols.size()); ++c) {
        QAction* a = menu.addAction(isOrdinary ? QString::fromUtf8(ordinary[c]) : cols[size_t(c)].header);
        a->setCheckable(true);
        a->setChecked(m_ctrl->Columns()->IsColumnVisible(c));
        a->setEnabled(c != 0); // the name column always shows
        connect(a, &QAction::triggered, this, [this, c] { m_ctrl->Columns()->ToggleColumn(c); });
    }
    // pos is in the header's coordinates, not in those of a list view.
    menu.exec(m_view.Header()->mapToGlobal(pos));
}
