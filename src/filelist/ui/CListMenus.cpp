#include "CListMenus.h"

#include "CExplorerListView.h"
#include "CFlatHeaderView.h"
#include "COpenWithDlg.h"
#include "ViewStyles.h"
#include "collection/CollectionRequest.h"
#include "controls/ui/MenuEntry.h"
#include "filelist/CListCommands.h"
#include "filelist/SortMenuEntries.h"
#include "fileops/FileCommands.h"
#include "fileops/ui/ItemMenu.h"
#include "settings/COption.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

CListMenus::CListMenus(CExplorerListView& view) : QObject(&view), m_view(view), m_ctrl(view.Ctrl()) {}

void CListMenus::AddCommand(QMenu& menu, const char* text, ListCommand c) {
    AddMenuEntry(menu, QString::fromUtf8(text), m_view.CanExecute(c), this, [this, c] { m_view.Execute(c); });
}

void CListMenus::Attach(QAbstractItemView* view) {
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->viewport()->installEventFilter(this);
}

bool CListMenus::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ContextMenu && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
    if (!view || view->viewport() != watched)
        return false;
    if (type == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // The window system asks for the menu as the right button goes down, but over a row that
        // press may begin a drag: the menu then waits for the button to come up where it went down.
        if (e->reason() == QContextMenuEvent::Mouse && (QGuiApplication::mouseButtons() & Qt::RightButton) &&
            COption::Settings().dragType != 0 && view->indexAt(e->pos()).isValid()) {
            m_pendingView = view;
            m_pendingPos = e->pos();
            return true;
        }
        m_pendingView = nullptr;
        ShowContextMenu(view, e->pos(), e->reason() != QContextMenuEvent::Mouse);
        return true;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::RightButton)
            m_pendingView = nullptr;
        return false;
    }
    if (mouse->button() != Qt::RightButton || m_pendingView != view)
        return false;
    m_pendingView = nullptr;
    // A drag that began took the release with it; a release far from the press is no click.
    if ((mouse->position().toPoint() - m_pendingPos).manhattanLength() > QApplication::startDragDistance())
        return false;
    ShowContextMenu(view, m_pendingPos, false);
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
        const QModelIndex mark = m_ctrl->SelectionModel()->currentIndex();
        if (mark.isValid() && m_ctrl->SelectionModel()->isRowSelected(mark.row(), {}))
            global = view->viewport()->mapToGlobal(view->visualRect(mark).center());
        else
            global = view->mapToGlobal(QPoint(0, 0));
    }
    if (!m_ctrl->GetSelectedRows().empty()) {
        ShowItemMenu(global);
        return;
    }
    // Only a special row chosen: the "[..]" row stands for the folder above, a drive row for its
    // drive; each gets the item menu of that folder.
    const QModelIndex mark = m_ctrl->SelectionModel()->currentIndex();
    const int special =
        mark.isValid() && m_ctrl->SelectionModel()->isRowSelected(mark.row(), {}) ? mark.row() : -1;
    const FileItem* row = special >= 0 ? &m_ctrl->Model()->Row(special) : nullptr;
    if (row && (row->kind == rowkind::ParentFolder || row->IsDrive()))
        ShowSpecialRowMenu(special, global);
    else
        ShowBackgroundMenu(global);
}

void CListMenus::ShowSpecialRowMenu(int row, const QPoint& globalPos) {
    QMenu menu(&m_view);
    const int generation = m_ctrl->Generation();
    itemmenu::Fill(menu, m_ctrl->Commands()->FolderOfSpecialRow(row), &m_view, this, [this, row, generation] {
        if (m_ctrl->Generation() == generation)
            m_ctrl->ActivateItem(row);
    });
    menu.exec(globalPos);
}

void CListMenus::ShowItemMenu(const QPoint& globalPos) {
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
    AddSortEntries(menu.addMenu(QStringLiteral("아이콘 정렬(&I)")));
    connect(menu.addAction(QStringLiteral("새로 고침(&E)")), &QAction::triggered, this,
            [this] { m_ctrl->Refresh(); });
    auto add = [&](QMenu* into, const char* text, ListCommand c) { AddCommand(*into, text, c); };
    if (ordinary) {
        menu.addSeparator();
        add(&menu, "붙여넣기(&P)", ListCommand::Paste);
        add(&menu, "바로 가기 붙여넣기(&K)", ListCommand::PasteShortcut);
        if (COption::Settings().fileCollection) {
            menu.addSeparator();
            add(&menu, "수집한 파일을 현재 위치로 복사(&J)", ListCommand::CollectionCopyHere);
            add(&menu, "수집한 파일을 현재 위치로 이동(&X)", ListCommand::CollectionMoveHere);
            const bool any = collection::Count() > 0;
            auto request = [&](const char* text, collection::RequestType type, bool enabled) {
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
        add(newMenu, "일괄적 새로 만들기(&R)...", ListCommand::NewBatch);
    }
    menu.addSeparator();
    add(&menu, "등록 정보(&R)", ListCommand::Properties);
    menu.exec(globalPos);
}

void CListMenus::AddSortEntries(QMenu* sort) {
    CListColumns* columns = m_ctrl->Columns();
    const columns::Set set = m_ctrl->Model()->ColumnSet();
    auto check = [&](QAction* a, bool on) {
        a->setCheckable(true);
        a->setChecked(on);
    };
    if (set == columns::Set::Ordinary) {
        // Choosing the column already sorted turns its direction round, as a header click does.
        for (const sortmenu::Entry& e : sortmenu::SortEntries()) {
            const int c = e.column;
            QAction* a = AddMenuEntry(*sort, QString::fromUtf8(e.label), true, this,
                                      [columns, c] { columns->SortByClick(c); });
            check(a, columns->SortColumn() == c);
        }
    } else {
        // Other folders have columns of their own: one entry per column shown, by its header.
        const auto& cols = m_ctrl->Model()->Columns();
        for (int c = 0; c < int(cols.size()); ++c) {
            if (!columns->IsColumnVisible(c))
                continue;
            QAction* a = AddMenuEntry(*sort, cols[size_t(c)].header, true, this,
                                      [columns, c] { columns->SortByClick(c); });
            check(a, columns->SortColumn() == c);
        }
    }
    sort->addSeparator();
    const auto directions = sortmenu::DirectionEntries();
    for (size_t i = 0; i < directions.size(); ++i) {
        const bool ascending = i == 0;
        QAction* a =
            AddMenuEntry(*sort, QString::fromUtf8(directions[i].label), true, this,
                         [columns, ascending] { columns->SortBy(columns->SortColumn(), ascending); });
        check(a, columns->SortAscending() == ascending);
    }
}

void CListMenus::ShowHeaderMenu(const QPoint& pos) {
    QMenu menu(&m_view);
    const auto& cols = m_ctrl->Model()->Columns();
    const columns::Set set = m_ctrl->Model()->ColumnSet();
    const auto entries = sortmenu::ColumnEntries();
    for (int c = 0; c < int(cols.size()); ++c) {
        const QString text = set == columns::Set::Ordinary && c < int(entries.size())
                                 ? QString::fromUtf8(entries[size_t(c)].label)
                                 : cols[size_t(c)].header;
        QAction* a = menu.addAction(text);
        a->setCheckable(true);
        a->setChecked(m_ctrl->Columns()->IsColumnVisible(c));
        a->setEnabled(c != 0); // the name column always shows
        connect(a, &QAction::triggered, this, [this, c] { m_ctrl->Columns()->ToggleColumn(c); });
    }
    menu.exec(m_view.Header()->mapToGlobal(pos));
}
