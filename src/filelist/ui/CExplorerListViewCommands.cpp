// The file list window's side of the row commands: name editing in place, the context menus,
// dragging rows out and dropping items in, and the dialogs the commands need (new item names,
// the folder browser, properties).
#include "CExplorerListView.h"

#include "CPropertiesDlg.h"
#include "ListToolDialogs.h"
#include "fileops/FileCommands.h"
#include "fileops/ui/CNewItemDlg.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>

#include <cmath>

namespace {

const CSetting& Options() {
    return COption::Settings();
}

int DragDistance() {
    const int d = Options().dragDistance;
    return d < 8 || d > 100 ? 8 : d;
}

int DragScrollTime() {
    const int t = Options().dragScrollTime;
    return t < 100 || t > 5000 ? 200 : t;
}

} // namespace

// Draws the drop highlight and edits names: the edit box starts with the name for editing (the
// extension held back with "Rename Keep Ext"); a rename that fails opens the box again with the
// text typed and its selection.
class CExplorerListView::CNameDelegate : public QStyledItemDelegate {
public:
    explicit CNameDelegate(CExplorerListView* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    // The view is going away: an editor still open is closed by Qt during the destruction and
    // would commit into a half-destroyed owner. Its text is dropped, as Esc would.
    void Detach() { m_owner = nullptr; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        if (m_owner && index.row() == m_owner->m_dropRow)
            opt.state |= QStyle::State_Selected;
        const QString text = index.data(Qt::EditRole).toString();
        if (!PathCodec::NeedsDisplayForm(text)) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        PaintMarked(painter, opt, index, text);
    }

    // A name with escapes: the item as usual without its text, then the display form with each
    // escape ("\xE9", "↵") in a colour halfway to the background, so it cannot be taken for
    // characters of the name. Cut at the right end with "…" when it does not fit.
    void PaintMarked(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index,
                     const QString& text) const {
        initStyleOption(&opt, index);
        QList<PathCodec::Mark> marks;
        const QString shown = PathCodec::DisplayForm(text, &marks);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        opt.text = shown;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect r = textRect.adjusted(margin, 0, -margin, 0);
        const QString elided = opt.fontMetrics.elidedText(shown, Qt::ElideRight, r.width());
        const qsizetype kept = elided == shown ? shown.size() : std::max<qsizetype>(0, elided.size() - 1);

        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor fore = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor back = opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        QColor muted;
        muted.setRgbF((fore.redF() + back.redF()) / 2, (fore.greenF() + back.greenF()) / 2,
                      (fore.blueF() + back.blueF()) / 2);

        QTextLayout layout(elided, opt.font, painter->device());
        QList<QTextLayout::FormatRange> formats;
        for (const PathCodec::Mark& m : marks) {
            if (m.start >= kept)
                break;
            QTextLayout::FormatRange f;
            f.start = int(m.start);
            f.length = int(std::min(m.start + m.length, kept) - m.start);
            f.format.setForeground(muted);
            formats.append(f);
        }
        layout.setFormats(formats);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(r.width());
        layout.endLayout();

        const qreal width = line.naturalTextWidth();
        qreal x = r.left();
        if (opt.displayAlignment & Qt::AlignRight)
            x = r.right() + 1 - width;
        else if (opt.displayAlignment & Qt::AlignHCenter)
            x = r.left() + (r.width() - width) / 2;
        const qreal y = r.top() + (r.height() - line.height()) / 2;
        painter->save();
        painter->setClipRect(textRect);
        painter->setPen(fore);
        layout.draw(painter, QPointF(x, y));
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() != 0)
            return nullptr;
        auto* edit = new QLineEdit(parent);
        edit->setFrame(true);
        edit->setMaxLength(255);
        Q_UNUSED(option);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (!m_owner)
            return;
        auto* edit = static_cast<QLineEdit*>(editor);
        CExplorerCtrl* ctrl = m_owner->m_ctrl;
        if (m_retry.active && m_retry.serial == ctrl->Model()->Row(index.row()).serial) {
            edit->setText(m_retry.text);
            edit->setSelection(m_retry.selStart, m_retry.selLength);
            m_kept = m_retry.kept;
            m_retry.active = false;
            return;
        }
        const bool ctrlHeld = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        edit->setText(ctrl->EditTextFor(index.row(), ctrlHeld, &m_kept));
        edit->selectAll();
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        if (!m_owner)
            return;
        auto* edit = static_cast<QLineEdit*>(editor);
        const std::uint32_t serial = m_owner->m_ctrl->Model()->Row(index.row()).serial;
        Retry attempt{
            true, serial, edit->text(), m_kept, edit->selectionStart(), int(edit->selectedText().size())};
        if (attempt.selStart < 0) {
            attempt.selStart = edit->cursorPosition();
            attempt.selLength = 0;
        }
        // The rename runs once the editor has closed: it lists the folder again.
        QPointer<CExplorerListView> owner = m_owner;
        QTimer::singleShot(0, m_owner, [this, owner, attempt] {
            if (!owner)
                return;
            CExplorerCtrl* ctrl = owner->m_ctrl;
            const int row = ctrl->Model()->RowOfSerial(attempt.serial);
            if (row < 0)
                return;
            QString why;
            if (ctrl->CommitRename(row, attempt.text, attempt.kept, &why) != 0) {
                // Say why, then open the box again with the text typed.
                IPrompt::Current().Tell(why, IPrompt::Warning);
                if (!owner)
                    return;
                const int again = owner->m_ctrl->Model()->RowOfSerial(attempt.serial);
                if (again < 0)
                    return;
                m_retry = attempt;
                owner->EditRow(again);
            }
        });
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index); // beside the icon
        QRect r = editor->geometry();
        r.setWidth(std::max(r.width(), 160));
        editor->setGeometry(r);
    }

private:
    struct Retry {
        bool active = false;
        std::uint32_t serial = 0;
        QString text, kept;
        int selStart = 0, selLength = 0;
    };
    CExplorerListView* m_owner;
    mutable QString m_kept;
    mutable Retry m_retry;
};

void CExplorerListView::DetachCommandSupport() {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_list)})
        if (auto* delegate = dynamic_cast<CNameDelegate*>(view->itemDelegate()))
            delegate->Detach();
}

void CExplorerListView::InstallCommandSupport() {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_list)}) {
        view->setItemDelegate(
            new CNameDelegate(this)); // one each: a delegate reports to every view it serves
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Drags start here, by the options, and drops are judged here (the mode first: it would
        // switch drops off again).
        view->setDragDropMode(QAbstractItemView::NoDragDrop);
        view->setDragEnabled(false);
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
        view->setContextMenuPolicy(Qt::NoContextMenu);
    }
    connect(m_ctrl, &CExplorerCtrl::editRequested, this, &CExplorerListView::EditRow);
    connect(m_ctrl, &CExplorerCtrl::focusRequested, this, [this] { CurrentView()->setFocus(); });
    m_ctrl->SetNameAsker([this](bool folder) -> std::optional<QString> {
        const QIcon icon =
            QIcon::fromTheme(folder ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
        CNewItemDlg dlg(
            folder ? QStringLiteral("새로 만들 폴더명을 적으십시오.")
                   : QStringLiteral("새로 만들 텍스트 파일명을 적으십시오."),
            icon.isNull() ? style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon) : icon,
            folder ? QString() : QStringLiteral(".txt"), window());
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Name();
    });
    m_ctrl->SetFolderChooser([this](const QString& title) {
        return QFileDialog::getExistingDirectory(this, title, m_ctrl->GetCurrentPath(),
                                                 QFileDialog::ShowDirsOnly);
    });
    m_scrollTimer.setSingleShot(true);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] {
        QAbstractItemView* v = m_scrollView;
        if (!v)
            return;
        QScrollBar* bar = m_scrollDirection <= 1 ? v->verticalScrollBar() : v->horizontalScrollBar();
        bar->triggerAction(m_scrollDirection == 0 || m_scrollDirection == 2
                               ? QAbstractSlider::SliderSingleStepSub
                               : QAbstractSlider::SliderSingleStepAdd);
    });
}

void CExplorerListView::EditRow(int row) {
    if (!m_ctrl->CanRenameRow(row))
        return;
    QAbstractItemView* view = CurrentView();
    const QModelIndex index = m_ctrl->Model()->index(row, 0);
    view->setFocus();
    view->scrollTo(index);
    view->edit(index);
}

// ---- commands --------------------------------------------------------------------------------------

bool CExplorerListView::CanExecute(ListCommand command) const {
    const bool ordinary = m_ctrl->GetFolderKind() == CExplorerCtrl::Ordinary && m_ctrl->IsFileSystemFolder();
    const bool any = !m_ctrl->GetSelectedRows().empty();
    switch (command) {
    case ListCommand::NewFolder:
    case ListCommand::NewTextFile:
        return ordinary;
    case ListCommand::Paste:
    case ListCommand::PasteAsCopy:
    case ListCommand::PasteShortcut:
        return m_ctrl->CanPasteHere();
    case ListCommand::CopyName:
    case ListCommand::SendMail:
    case ListCommand::SelectNone:
        return any;
    case ListCommand::InvertSelection:
        return m_ctrl->Model()->Count() > 0;
    case ListCommand::CopyPath:
    case ListCommand::CopyDeveloperPath:
    case ListCommand::Copy:
    case ListCommand::CopyToFolder:
    case ListCommand::Duplicate:
        return !m_ctrl->GetSelectedRows(ns::attr::CanCopy).empty();
    case ListCommand::Cut:
    case ListCommand::MoveToFolder:
        return !m_ctrl->GetSelectedRows(ns::attr::CanMove).empty();
    case ListCommand::Delete:
    case ListCommand::DeleteForGood:
        return !m_ctrl->GetSelectedRows(ns::attr::CanDelete).empty() ||
               (any && m_ctrl->CurrentId().root() == ns::Root::Trash);
    case ListCommand::Restore:
        return any && m_ctrl->CurrentId().root() == ns::Root::Trash;
    case ListCommand::CreateShortcut:
        return ordinary && any;
    case ListCommand::Rename: {
        const std::vector<int> rows = m_ctrl->GetSelectedRows();
        return (rows.size() == 1 && m_ctrl->CanRenameRow(rows.front())) || listtools::CanBatchRename(this);
    }
    case ListCommand::NewBatch:
        return ordinary;
    case ListCommand::Attributes:
        return listtools::CanChangeAttributes(this);
    case ListCommand::Properties:
        return any || m_ctrl->IsFileSystemFolder();
    case ListCommand::SelectAll:
        return m_ctrl->Model()->Count() > 0;
    case ListCommand::SelectSameKind:
        return m_ctrl->SelectionModel()->currentIndex().isValid();
    }
    return false;
}

bool CExplorerListView::Execute(ListCommand command) {
    switch (command) {
    case ListCommand::NewFolder:
        CurrentView()->setFocus();
        return !m_ctrl->NewFolder().isEmpty();
    case ListCommand::NewTextFile:
        CurrentView()->setFocus();
        return !m_ctrl->NewTextFile().isEmpty();
    case ListCommand::CopyName:
        m_ctrl->CopyNames();
        return true;
    case ListCommand::CopyPath:
        m_ctrl->CopyPaths(false);
        return true;
    case ListCommand::CopyDeveloperPath:
        m_ctrl->CopyPaths(true);
        return true;
    case ListCommand::Cut:
    case ListCommand::Copy: {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = m_ctrl->CutOrCopy(command == ListCommand::Cut);
        QApplication::restoreOverrideCursor();
        return ok;
    }
    case ListCommand::Paste:
        return m_ctrl->Paste(filecmd::PasteMode::Normal);
    case ListCommand::PasteAsCopy:
        return m_ctrl->Paste(filecmd::PasteMode::AsCopy);
    case ListCommand::PasteShortcut:
        return m_ctrl->Paste(filecmd::PasteMode::Link);
    case ListCommand::MoveToFolder:
        return m_ctrl->MoveOrCopyToFolder(false);
    case ListCommand::CopyToFolder:
        return m_ctrl->MoveOrCopyToFolder(true);
    case ListCommand::Duplicate:
        return m_ctrl->Duplicate();
    case ListCommand::Delete:
        return m_ctrl->Delete(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    case ListCommand::DeleteForGood:
        return m_ctrl->Delete(true);
    case ListCommand::Restore:
        return m_ctrl->RestoreFromTrash();
    case ListCommand::CreateShortcut:
        return m_ctrl->CreateShortcuts();
    case ListCommand::Rename:
        return m_ctrl->StartRename() ||
               listtools::BatchRename(this, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    case ListCommand::NewBatch:
        return listtools::NewItems(this);
    case ListCommand::Attributes:
        return listtools::ChangeAttributes(this);
    case ListCommand::Properties:
        ShowProperties();
        return true;
    case ListCommand::SendMail:
        return m_ctrl->SendMail();
    case ListCommand::SelectAll:
        m_ctrl->SelectAll();
        return true;
    case ListCommand::SelectNone:
        m_ctrl->SelectNone();
        return true;
    case ListCommand::InvertSelection:
        m_ctrl->InvertSelection();
        return true;
    case ListCommand::SelectSameKind:
        return m_ctrl->SelectSameKind();
    }
    return false;
}

void CExplorerListView::ShowProperties() {
    QStringList paths = m_ctrl->GetSelectedPaths(ns::attr::FileSystem);
    if (paths.isEmpty() && m_ctrl->IsFileSystemFolder())
        paths.append(m_ctrl->GetCurrentPath());
    if (!paths.isEmpty())
        CPropertiesDlg::Show(paths, window());
}

// ---- context menus -----------------------------------------------------------------------------

void CExplorerListView::ShowContextMenu(QAbstractItemView* view, const QPoint& viewportPos,
                                        bool fromKeyboard) {
    QPoint global = view->viewport()->mapToGlobal(viewportPos);
    if (!fromKeyboard) {
        // A click on an unselected row selects it first, as everywhere.
        const QModelIndex at = view->indexAt(viewportPos);
        if (at.isValid() && !m_ctrl->SelectionModel()->isRowSelected(at.row(), {}))
            m_ctrl->SelectRow(at.row());
        else if (!at.isValid())
            m_ctrl->SelectNone();
    } else {
        const QModelIndex mark = m_ctrl->SelectionModel()->currentIndex();
        if (mark.isValid() && m_ctrl->SelectionModel()->isRowSelected(mark.row(), {}))
            global = view->viewport()->mapToGlobal(view->visualRect(mark).center());
        else
            global = view->mapToGlobal(QPoint(0, 0));
    }
    if (!m_ctrl->GetSelectedRows().empty())
        ShowItemMenu(global);
    else
        ShowBackgroundMenu(global);
}

void CExplorerListView::ShowItemMenu(const QPoint& globalPos) {
    QMenu menu(this);
    auto add = [&](const char* text, ListCommand c) {
        QAction* a = menu.addAction(QString::fromUtf8(text));
        a->setEnabled(CanExecute(c));
        connect(a, &QAction::triggered, this, [this, c] { Execute(c); });
        return a;
    };
    QAction* open = menu.addAction(QStringLiteral("열기(&O)"));
    connect(open, &QAction::triggered, this, [this] { ActivateSelection(false); });
    menu.setDefaultAction(open);
    if (m_ctrl->CurrentId().root() == ns::Root::Trash)
        add("복원", ListCommand::Restore);
    menu.addSeparator();
    add("잘라내기(&T)", ListCommand::Cut);
    add("복사(&C)", ListCommand::Copy);
    // Paste into the one selected folder.
    const std::vector<int> rows = m_ctrl->GetSelectedRows();
    if (rows.size() == 1) {
        const FileItem* it = m_ctrl->GetItem(rows.front());
        if (it && it->item.IsFolder() && (it->item.attributes & ns::attr::FileSystem)) {
            const QString folder = m_ctrl->ParsingPathOf(rows.front());
            QAction* paste = menu.addAction(QStringLiteral("붙여넣기(&P)"));
            paste->setEnabled(filecmd::CanPaste());
            connect(paste, &QAction::triggered, this,
                    [this, folder] { m_ctrl->Paste(filecmd::PasteMode::Normal, folder); });
        }
    }
    menu.addSeparator();
    add("바로 가기 만들기(&S)", ListCommand::CreateShortcut);
    add("삭제(&D)", ListCommand::Delete);
    add("이름 바꾸기(&M)", ListCommand::Rename);
    menu.addSeparator();
    add("등록 정보(&R)", ListCommand::Properties);
    menu.exec(globalPos);
}

void CExplorerListView::ShowBackgroundMenu(const QPoint& globalPos) {
    QMenu menu(this);
    const bool ordinary = m_ctrl->GetFolderKind() == CExplorerCtrl::Ordinary && m_ctrl->IsFileSystemFolder();
    QMenu* view = menu.addMenu(QStringLiteral("보기(&V)"));
    const struct {
        const char* text;
        int style;
    } styles[] = {{"큰 아이콘(&G)", viewstyle::LargeIcons},
                  {"작은 아이콘(&M)", viewstyle::SmallIcons},
                  {"간단히(&L)", viewstyle::List},
                  {"자세히(&D)", viewstyle::Details},
                  {"썸네일 이미지(&H)", viewstyle::Thumbnails}};
    for (const auto& s : styles) {
        QAction* a = view->addAction(QString::fromUtf8(s.text));
        a->setCheckable(true);
        a->setChecked(m_ctrl->ViewStyle() == s.style);
        const int style = s.style;
        connect(a, &QAction::triggered, this, [this, style] { m_ctrl->SetViewStyle(style); });
    }
    QMenu* sort = menu.addMenu(QStringLiteral("아이콘 정렬(&I)"));
    const auto& cols = m_ctrl->Model()->Columns();
    for (int c = 0; c < int(cols.size()); ++c) {
        if (!m_ctrl->IsColumnVisible(c))
            continue;
        QAction* a = sort->addAction(cols[size_t(c)].header);
        a->setCheckable(true);
        a->setChecked(m_ctrl->SortColumn() == c);
        connect(a, &QAction::triggered, this, [this, c] { m_ctrl->SortBy(c, m_ctrl->SortAscending()); });
    }
    sort->addSeparator();
    QAction* up = sort->addAction(QStringLiteral("오름 차순(&A)"));
    up->setCheckable(true);
    up->setChecked(m_ctrl->SortAscending());
    connect(up, &QAction::triggered, this, [this] { m_ctrl->SortBy(m_ctrl->SortColumn(), true); });
    QAction* down = sort->addAction(QStringLiteral("내림 차순(&S)"));
    down->setCheckable(true);
    down->setChecked(!m_ctrl->SortAscending());
    connect(down, &QAction::triggered, this, [this] { m_ctrl->SortBy(m_ctrl->SortColumn(), false); });
    connect(menu.addAction(QStringLiteral("새로 고침(&E)")), &QAction::triggered, this,
            [this] { m_ctrl->Refresh(); });
    auto add = [&](QMenu* into, const char* text, ListCommand c) {
        QAction* a = into->addAction(QString::fromUtf8(text));
        a->setEnabled(CanExecute(c));
        connect(a, &QAction::triggered, this, [this, c] { Execute(c); });
    };
    if (ordinary) {
        menu.addSeparator();
        add(&menu, "붙여넣기(&P)", ListCommand::Paste);
        add(&menu, "바로 가기 붙여넣기(&S)", ListCommand::PasteShortcut);
        menu.addSeparator();
        QMenu* newMenu = menu.addMenu(QStringLiteral("새로 만들기(&W)"));
        add(newMenu, "폴더(&F)", ListCommand::NewFolder);
        add(newMenu, "텍스트 파일(&T)", ListCommand::NewTextFile);
    }
    menu.addSeparator();
    add(&menu, "등록 정보(&R)", ListCommand::Properties);
    menu.exec(globalPos);
}

// ---- dragging out and dropping in ------------------------------------------------------------

QString CExplorerListView::DropFolderAt(const QPoint& viewportPos, int* rowOut) const {
    QAbstractItemView* view = CurrentView();
    const QModelIndex at = view->indexAt(viewportPos);
    if (rowOut)
        *rowOut = -1;
    if (at.isValid()) {
        const FileItem& r = m_ctrl->Model()->Row(at.row());
        QString folder;
        if (r.kind == rowkind::ParentFolder && m_ctrl->IsFileSystemFolder())
            folder = fs::Parent(m_ctrl->GetCurrentPath());
        else if (r.IsItem() && r.item.IsFolder() && (r.item.attributes & ns::attr::FileSystem))
            folder = m_ctrl->ParsingPathOf(at.row());
        if (!folder.isEmpty()) {
            if (rowOut)
                *rowOut = at.row();
            return folder;
        }
    }
    if (m_ctrl->IsFileSystemFolder() && m_ctrl->GetFolderKind() == CExplorerCtrl::Ordinary)
        return m_ctrl->GetCurrentPath();
    return {};
}

void CExplorerListView::SetDropRow(int row) {
    if (row == m_dropRow)
        return;
    m_dropRow = row;
    CurrentView()->viewport()->update();
}

filecmd::Effect CExplorerListView::AskDropEffect(const QPoint& globalPos, const QString& folder) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("여기에 복사(&C)"));
    QAction* move = menu.addAction(QStringLiteral("여기로 이동(&M)"));
    QAction* link = menu.addAction(QStringLiteral("여기에 바로 가기 만들기(&S)"));
    // Into the folder shown, a move by the list's own drag changes nothing.
    move->setEnabled(!(m_dragging && folder == m_ctrl->GetCurrentPath()));
    menu.addSeparator();
    menu.addAction(QStringLiteral("취소"));
    QAction* chosen = menu.exec(globalPos);
    return chosen == copy   ? filecmd::Effect::Copy
           : chosen == move ? filecmd::Effect::Move
           : chosen == link ? filecmd::Effect::Link
                            : filecmd::Effect::None;
}

void CExplorerListView::ArmAutoScroll(QAbstractItemView* view, const QPoint& pos) {
    const QRect r = view->viewport()->rect();
    int direction = -1;
    if (pos.y() < r.top() + 40)
        direction = 0;
    else if (pos.y() > r.bottom() - 40)
        direction = 1;
    else if (pos.x() < r.left() + 40)
        direction = 2;
    else if (pos.x() > r.right() - 40)
        direction = 3;
    if (direction < 0) {
        m_scrollTimer.stop();
        return;
    }
    m_scrollView = view;
    m_scrollDirection = direction;
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start(DragScrollTime());
}

QPixmap CExplorerListView::DragImage(QAbstractItemView* view, int count) const {
    QPixmap image(200, 200);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 200, 16), palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(QRect(5, 0, 154, 16), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("%1 개체 드래그 중...").arg(count));
    // The icons of the selected rows as they lie on screen, from the first one shown.
    int top = -1;
    for (const QModelIndex& i : m_ctrl->SelectionModel()->selectedRows()) {
        const QRect rect = view->visualRect(i);
        if (!rect.intersects(view->viewport()->rect()))
            continue;
        if (top < 0)
            top = rect.top();
        const QIcon icon = i.data(Qt::DecorationRole).value<QIcon>();
        const QPoint at(rect.left(), 18 + rect.top() - top);
        if (at.y() > 200)
            break;
        icon.paint(&p, QRect(at, view->iconSize()));
    }
    return image;
}

void CExplorerListView::StartDrag(QAbstractItemView* view) {
    const QStringList paths = m_ctrl->GetSelectedPaths(ns::attr::FileSystem);
    if (paths.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(filecmd::MakeMimeData(paths, filecmd::Effect::Copy));
    if (!Options().dragNoContents) {
        drag->setPixmap(DragImage(view, int(paths.size())));
        drag->setHotSpot(QPoint(-20, 0));
    }
    m_dragging = true;
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    m_dragging = false;
}

bool CExplorerListView::ViewportEvent(QAbstractItemView* view, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        m_pressPos = e->position().toPoint();
        m_pressOnRow = e->button() == Qt::LeftButton && view->indexAt(m_pressPos).isValid() &&
                       m_ctrl->GetItem(view->indexAt(m_pressPos).row());
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_pressOnRow || !(e->buttons() & Qt::LeftButton))
            return false;
        const int type = Options().dragType;
        const QPoint d = e->position().toPoint() - m_pressPos;
        bool start = false;
        if (type == 3)
            start = std::hypot(d.x(), d.y()) > DragDistance();
        else if (type == 1 || type == 2)
            start = d.manhattanLength() >= QApplication::startDragDistance() &&
                    (type == 1 || (e->modifiers() & Qt::ControlModifier));
        if (!start)
            return type != 0 && m_ctrl->SelectionModel()->isRowSelected(view->indexAt(m_pressPos).row(), {});
        m_pressOnRow = false;
        const QModelIndex at = view->indexAt(m_pressPos);
        if (at.isValid() && !m_ctrl->SelectionModel()->isRowSelected(at.row(), {}))
            m_ctrl->SelectRow(at.row());
        StartDrag(view);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressOnRow = false;
        return false;
    case QEvent::ContextMenu: {
        auto* e = static_cast<QContextMenuEvent*>(event);
        ShowContextMenu(view, e->pos(), e->reason() != QContextMenuEvent::Mouse);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        const filecmd::FileData data = filecmd::ReadMimeData(e->mimeData());
        int row = -1;
        const QString folder = data.IsEmpty() ? QString() : DropFolderAt(e->position().toPoint(), &row);
        filecmd::Effect effect = folder.isEmpty() ? filecmd::Effect::None
                                                  : m_ctrl->DropEffectFor(data.paths, folder, e->modifiers());
        if (m_dragging) {
            // Onto a row of our own selection: nothing; a move into the folder shown: nothing
            // (with the right button the menu offers a copy instead).
            if (row >= 0 && m_ctrl->SelectionModel()->isRowSelected(row, {}))
                effect = filecmd::Effect::None;
            else if (row < 0 && effect == filecmd::Effect::Move)
                effect = (e->buttons() & Qt::RightButton) ? filecmd::Effect::Copy : filecmd::Effect::None;
        }
        SetDropRow(effect == filecmd::Effect::None ? -1 : row);
        ArmAutoScroll(view, e->position().toPoint());
        const Qt::DropAction action = filecmd::DropActionOf(effect);
        if (action == Qt::IgnoreAction || !(e->possibleActions() & action)) {
            e->ignore();
        } else {
            e->setDropAction(action);
            e->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        SetDropRow(-1);
        m_scrollTimer.stop();
        return false;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        m_scrollTimer.stop();
        SetDropRow(-1);
        const filecmd::FileData data = filecmd::ReadMimeData(e->mimeData());
        const QString folder = data.IsEmpty() ? QString() : DropFolderAt(e->position().toPoint());
        if (folder.isEmpty()) {
            e->ignore();
            return true;
        }
        filecmd::Effect effect = filecmd::EffectOf(e->dropAction());
        if (effect == filecmd::Effect::None)
            effect = filecmd::Effect::Copy;
        // The items are carried by us: the source must not delete them after a "move".
        e->setDropAction(Qt::CopyAction);
        e->accept();
        if (e->buttons() & Qt::RightButton) {
            // A drag with the right button: the user chooses what the drop does.
            effect = AskDropEffect(view->viewport()->mapToGlobal(e->position().toPoint()), folder);
            if (effect == filecmd::Effect::None)
                return true;
        }
        m_ctrl->DropItems(data.paths, folder, effect);
        return true;
    }
    default:
        return false;
    }
}
