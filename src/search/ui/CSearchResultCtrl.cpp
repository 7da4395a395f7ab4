/*
 * Shows search hits in a table and in an icon list that share one model and one selection model,
 * so a change of view keeps both the rows and the selection. Commands enter through Execute, which
 * asks CanExecute first and then hands the selected paths to the file command functions; opening
 * goes through OpenRow, which tells folders, link files, desktop entries and ordinary files apart.
 * The event filter sees keys, mouse and menu requests before the views do. The dialogs for folder,
 * program, parameters and name patterns are callbacks that the constructor fills in. Work that
 * ends later finds its rows again by serial or by path, because row numbers may have moved
 * meanwhile.
 */
#include "CSearchResultCtrl.h"

#include "collection/CollectionRequest.h"
#include "filelist/ColumnState.h"
#include "filelist/SelectByName.h"
#include "filelist/ui/CFlatHeaderView.h"
#include "filelist/ui/COpenWithDlg.h"
#include "filelist/ui/CSelNameDlg.h"
#include "filelist/ui/ViewStyles.h"
#include "fileops/FileCommands.h"
#include "fileops/ui/CPropertiesDlg.h"
#include "platform/ApplicationDatabase.h"
#include "platform/DesktopEntry.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "platform/ProgramLookup.h"
#include "settings/COption.h"
#include "tools/ui/CParamExecDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const CSetting& Options() {
    return COption::Settings();
}

// Least widths in pixels, in the order of the resultcol columns; the constructor may widen them
// but never goes below. A column added to resultcol without an entry here would start from 0.
constexpr int kColumnWidths[resultcol::Count] = {200, 200, 100, 100, 100};

} // namespace

// Edits a hit's name in place: the box starts with the whole name; the rename runs once the box
// has closed, and a refusal is told (the name then stays as it was).
class CSearchResultCtrl::CNameDelegate : public QStyledItemDelegate {
public:
    explicit CNameDelegate(CSearchResultCtrl* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        // No editor for the other columns: with a null result the view opens no edit box.
        if (index.column() != resultcol::Name)
            return nullptr;
        auto* edit = new QLineEdit(parent);
        // Counts UTF-16 units, not bytes: 255 Hangul letters pass here though they take 765 bytes
        // in UTF-8, so whether a name fits the file system is left to the rename itself.
        edit->setMaxLength(255);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
    }

    // Nothing is written to the model here. The text and the row's serial are copied, and a zero
    // timer runs the rename after control is back in the event loop. The serial is kept instead of
    // the index because rows may be sorted, added or removed in between; a serial that is no
    // longer in the list drops the rename silently.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        const std::uint32_t serial = index.data(CSearchResultModel::SerialRole).toUInt();
        QPointer<CSearchResultCtrl> owner = m_owner;
        // With the owner as the timer's context, the call is dropped when the owner is destroyed
        // first.
        QTimer::singleShot(0, m_owner, [owner, serial, text] {
            if (!owner)
                return;
            const int row = owner->Model()->RowOfSerial(serial);
            if (row < 0)
                return;
            QString why;
            if (owner->CommitRename(row, text, &why) != 0)
                IPrompt::Current().Tell(why, IPrompt::Warning);
        });
    }

    // The base class places the box over the cell, then it is widened to at least 160 pixels so
    // that a narrow cell leaves room to type: a box of 90 becomes 160, one of 300 stays.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        QRect r = editor->geometry();
        r.setWidth(std::max(r.width(), 160));
        editor->setGeometry(r);
    }

private:
    CSearchResultCtrl* m_owner;
};

CSearchResultCtrl::CSearchResultCtrl(QWidget* parent)
    : QWidget(parent), m_model(new CSearchResultModel(this)) {
    QStyle* st = style();
    m_model->SetFallbackIcons(st->standardIcon(QStyle::SP_DirIcon), st->standardIcon(QStyle::SP_FileIcon));
    // One selection model for both views. It has to be built on the same model the views get, or
    // they would refuse it.
    m_selection = new QItemSelectionModel(m_model, this);

    m_table = new QTableView;
    m_header = new CFlatHeaderView(m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->setModel(m_model);
    // Must follow setModel, which gives the view a fresh selection model of its own and would undo
    // the sharing. The same order holds for the list below.
    m_table->setSelectionModel(m_selection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    // Tab leaves the table for the next widget instead of walking through the cells.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    // Fixed row heights spare the table from measuring contents, which counts when a search brings
    // many rows. A font 16 pixels high gives rows of 20.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_table->setIconSize(QSize(16, 16));
    m_header->setStretchLastSection(false);
    m_header->setSectionsClickable(true);
    // The widths of the program's list, widened where the texts of this font would be cut.
    const QFontMetrics fm = m_table->fontMetrics();
    // Room for the cell margins on both sides plus some air. With a margin of 2 the pad is 16, so
    // a size text 110 pixels wide asks for 126 and wins over the 100 of kColumnWidths. The first
    // two columns ask for 0 and so keep their 200.
    const int pad = 2 * st->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const int wanted[resultcol::Count] = {0, 0, fm.horizontalAdvance(QStringLiteral("999,999,999 KB")) + pad,
                                          fm.horizontalAdvance(QStringLiteral("일반 텍스트 문서")) + pad,
                                          fm.horizontalAdvance(QStringLiteral("0000-00-00 오후 00:00")) +
                                              pad};
    for (int c = 0; c < resultcol::Count; ++c)
        m_table->setColumnWidth(c, std::max(kColumnWidths[c], wanted[c]));

    m_list = new QListView;
    m_list->setModel(m_model);
    m_list->setSelectionModel(m_selection);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Equal item sizes and batched layout keep the window responsive with long results: 5000 hits
    // are laid out in three passes of 2000, 2000 and 1000, with events handled in between.
    m_list->setUniformItemSizes(true);
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(2000);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(false);

    m_stack = new QStackedWidget;
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_list);
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->addTab(m_stack, QStringLiteral("검색 결과"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_list)}) {
        // Each view gets its own delegate, since a shared one would send its editor signals to
        // both views. Views do not own their delegates, so the pane is the parent and deletes
        // them.
        view->setItemDelegate(new CNameDelegate(this));
        // Clicks and keys never open the name box by themselves; EditRow does it with an explicit
        // edit call, which this setting does not block.
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The views' own dragging is off because eventFilter watches the mouse and calls
        // StartDrag.
        view->setDragDropMode(QAbstractItemView::NoDragDrop);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        // Both objects are watched because keys arrive at the view while mouse events arrive at
        // its viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
            if (i.isValid())
                OpenRow(i.row());
        });
    }
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (Options().noSort)
            return;
        // The model decides column and direction from the click, so the header mark is read back
        // from it and not worked out here.
        m_model->SortByClick(column);
        m_header->SetSortMark(m_model->SortColumn(), m_model->SortAscending());
    });
    // A model reset takes the sort mark off the header, so the mark does not outlive the sorting
    // it stood for.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_header->SetSortMark(-1, true); });
    connect(&COption::Current(), &COption::optionsApplied, this, [this] { ApplyOptions(); });
    m_chooseFolder = [this](const QString& title) {
        return QFileDialog::getExistingDirectory(this, title, QString(), QFileDialog::ShowDirsOnly);
    };
    m_openWith = [this](const QString& path) { return COpenWithDlg::Run(path, this); };
    m_askParameters = [this](const QString& program) { return CParamExecDlg::Ask(program, window()); };
    m_askName = [this](bool select) -> std::optional<NameChoice> {
        const std::optional<CSelNameDlg::Result> r = CSelNameDlg::Ask(select, window());
        if (!r)
            return std::nullopt;
        return NameChoice{r->text, r->onlyThese};
    };
    // Focus given to the pane lands in the table; SetViewStyle moves the proxy along with the
    // shown view.
    setFocusProxy(m_table);
    ApplyOptions();
}

CSearchResultCtrl::~CSearchResultCtrl() = default;

// Only the date options are pushed into the model. The sorting, collecting and drag image options
// are read at the moment they are needed, so they need no step here.
void CSearchResultCtrl::ApplyOptions() {
    const CSetting& o = Options();
    m_model->SetDateOptions(o.year2Date != 0, o.hour24Time != 0);
}

QAbstractItemView* CSearchResultCtrl::CurrentView() const {
    return m_stack->currentWidget() == m_table ? static_cast<QAbstractItemView*>(m_table)
                                               : static_cast<QAbstractItemView*>(m_list);
}

// Details shows the table, the other accepted styles the list. Thumbnails, and any style
// ApplyToIconView turns down, return early and leave the shown view and m_viewStyle as they were.
void CSearchResultCtrl::SetViewStyle(int style) {
    // Read before the switch, because hiding the focused view takes the focus away from it.
    const bool hadFocus = CurrentView()->hasFocus();
    if (style == viewstyle::Details)
        m_stack->setCurrentWidget(m_table);
    else if (style != viewstyle::Thumbnails && viewstyles::ApplyToIconView(m_list, style))
        m_stack->setCurrentWidget(m_list);
    else
        return;
    m_viewStyle = style;
    setFocusProxy(CurrentView());
    if (hadFocus)
        CurrentView()->setFocus();
}

// ---- rows ------------------------------------------------------------------------------------

std::vector<int> CSearchResultCtrl::SelectedRows() const {
    // One flag per row is turned into row numbers: {0,1,0,1} gives {1,3}. The result is ascending
    // in list order, not in the order of clicking, and the path lists and OpenSelection follow
    // that order.
    const std::vector<char> mask = selname::SelectedRows(m_selection, m_model->Count());
    std::vector<int> rows;
    for (int i = 0; i < int(mask.size()); ++i)
        if (mask[size_t(i)])
            rows.push_back(i);
    return rows;
}

bool CSearchResultCtrl::CollectAll() {
    QStringList paths;
    paths.reserve(m_model->Count());
    for (int row = 0; row < m_model->Count(); ++row)
        paths << m_model->PathOf(row);
    // Override cursors form a stack, so each set needs exactly one restore; an early return
    // between the two would leave the wait cursor on for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = collection::Collect(paths, collection::RequestType::AddPaths);
    QApplication::restoreOverrideCursor();
    return done;
}

QStringList CSearchResultCtrl::SelectedPaths() const {
    QStringList out;
    for (int row : SelectedRows())
        out << m_model->PathOf(row);
    return out;
}

// The row of the current item (the focus mark), or -1 when there is none. It need not be selected,
// which is why callers treat the mark and the selection separately.
int CSearchResultCtrl::MarkRow() const {
    const QModelIndex mark = m_selection->currentIndex();
    return mark.isValid() && mark.row() < m_model->Count() ? mark.row() : -1;
}

void CSearchResultCtrl::Clear() {
    m_model->Clear();
}

int CSearchResultCtrl::Refresh() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = m_model->Refresh();
    QApplication::restoreOverrideCursor();
    return n;
}

// Checks the disk for each path instead of relying on the operation's outcome, so a move that was
// cancelled halfway drops just the files that are really gone. The row numbers are gathered first
// and removed in one call, since removing inside the loop would shift the later ones.
void CSearchResultCtrl::DropGone(const QStringList& paths) {
    std::vector<int> gone;
    for (const QString& p : paths)
        if (const int row = m_model->RowOfPath(p); row >= 0 && !fs::Exists(p))
            gone.push_back(row);
    m_model->RemoveRowsAt(std::move(gone));
}

void CSearchResultCtrl::EditRow(int row) {
    if (row < 0 || row >= m_model->Count())
        return;
    QAbstractItemView* view = CurrentView();
    const QModelIndex index = m_model->index(row, resultcol::Name);
    view->setFocus();
    // The row is brought into sight before the editor opens, as the box is placed over the visible
    // cell.
    view->scrollTo(index);
    view->edit(index);
}

// Returns 0 or an error number. The file is renamed first and the row follows only on success, so
// the list keeps the old name after a refusal. A row out of range gives EINVAL and leaves the
// reason text untouched.
int CSearchResultCtrl::CommitRename(int row, const QString& newName, QString* why) {
    if (row < 0 || row >= m_model->Count())
        return EINVAL;
    const QString path = m_model->PathOf(row);
    const int rc = filecmd::RenameInPlace(path, newName, why);
    if (rc == 0 && newName != m_model->Row(row).name)
        m_model->SetRowName(row, newName);
    return rc;
}

int CSearchResultCtrl::SelectByName(const QString& text, bool select, bool onlyThese) {
    const QStringList patterns = selname::SplitPatterns(text);
    const int n = m_model->Count();
    // Starts from the present selection and works on flags, one per row; the selection model is
    // changed once afterwards. The "only these" choice counts when selecting and is ignored when
    // deselecting.
    const selname::Outcome out = selname::Apply(
        n, [this](int row) { return &m_model->Row(row).name; }, selname::SelectedRows(m_selection, n),
        patterns, select, select && onlyThese);
    selname::SetSelectedRows(m_selection, m_model, out.selected);
    if (select && out.firstMatch >= 0) {
        const QModelIndex first = m_model->index(out.firstMatch, 0);
        // Moves the mark to the first match with NoUpdate, so the selection just set stays whole.
        m_selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        CurrentView()->scrollTo(first);
    }
    return out.matched;
}

// ---- opening ---------------------------------------------------------------------------------

void CSearchResultCtrl::TellGone(const QString& path) {
    IPrompt::Current().Ask(
        QStringLiteral("{%1} 폴더를 액세스할 수 없습니다.\n\n이 폴더가 옮겨졌거나 삭제되었습니다.")
            .arg(PathCodec::DisplayForm(path)),
        IPrompt::Ok, IPrompt::Error);
}

// Returns true when the entry has been dealt with, even if it only led to a message or held an
// empty URL. False tells OpenRow to go on and open the path like an ordinary file.
bool CSearchResultCtrl::OpenDesktopEntry(const QString& path) {
    const QHash<QString, QString> entry = launcher::ReadFileGroup(path, QLatin1String("Desktop Entry"));
    const QString type = entry.value(QStringLiteral("Type"));
    if (type == QLatin1String("Link")) {
        const QString url = launcher::Unescape(entry.value(QStringLiteral("URL")));
        const QUrl u(url);
        // A link to a local folder is shown inside the program through the host; any other
        // address, a local file included, goes to the launcher.
        if (u.isLocalFile() && fs::IsDir(u.toLocalFile())) {
            if (!m_host.browse || !m_host.browse(u.toLocalFile(), {}))
                TellGone(u.toLocalFile());
            return true;
        }
        if (!url.isEmpty())
            launcher::ILauncher::Current().OpenUrl(url);
        return true;
    }
    // An application entry runs only when it may; any other opens as the text it is.
    if (type == QLatin1String("Application") && launcher::IsTrustedDesktopEntry(path)) {
        QString error;
        if (!launcher::RunDesktopEntry(path, fs::Parent(path), &error))
            IPrompt::Current().Ask(error, IPrompt::Ok, IPrompt::Error);
        return true;
    }
    return false;
}

// The parameters matter for program files only; other files ignore the flag. When the parameter
// question is cancelled, nothing is started and the result is false.
bool CSearchResultCtrl::OpenFile(const QString& path, bool withParameters) {
    const QString folder = fs::Parent(path);
    if (launcher::IsProgramFile(path)) {
        if (withParameters) {
            const std::optional<QStringList> args = m_askParameters ? m_askParameters(path) : std::nullopt;
            if (!args)
                return false;
            return launcher::ILauncher::Current().Run(path, *args, folder);
        }
        // A program found by a search is opened as a document (a script in its editor), never
        // run by a double click: running it is "파라미터 실행".
        QString error;
        // A missing default application and a failed start both fall through to the program
        // chooser below.
        if (const auto app = launcher::DefaultApplicationForFile(path))
            if (launcher::OpenWith(*app, path, folder, &error))
                return true;
        return m_openWith && m_openWith(path);
    }
    if (launcher::ILauncher::Current().Open(path, folder))
        return true;
    return m_openWith && m_openWith(path);
}

bool CSearchResultCtrl::OpenRow(int row, bool withParameters) {
    if (row < 0 || row >= m_model->Count())
        return false;
    const QString path = m_model->PathOf(row);
    // Looks at the link itself, not its target. A dangling link therefore still counts as present
    // here, and the symlink branch further down can tell it apart.
    const std::optional<fs::Stat> st = fs::LStat(path);
    if (!st) {
        TellGone(path);
        return true;
    }
    if (st->IsDirLike()) {
        if (!m_host.browse || !m_host.browse(path, {}))
            TellGone(path);
        return true;
    }
    const QString& name = m_model->Row(row).name;
    if (name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive)) {
        const QString url = launcher::ReadFileGroup(path, QLatin1String("InternetShortcut")).value("URL");
        if (!url.isEmpty())
            launcher::ILauncher::Current().OpenUrl(url);
        return true;
    }
    // Case matters for this suffix, unlike for .url: "A.DESKTOP" is opened as an ordinary file. A
    // symlink with this suffix is not read as an entry but goes to the link branch below.
    if (name.endsWith(QLatin1String(".desktop")) && st->kind != fs::Kind::Symlink && OpenDesktopEntry(path))
        return true;
    if (st->kind == fs::Kind::Symlink) {
        // A link: what it points to is opened (a dangling one says so).
        if (!fs::StatFollow(path)) {
            TellGone(path);
            return true;
        }
        OpenFile(path, withParameters);
        return true;
    }
    OpenFile(path, withParameters);
    return false;
}

void CSearchResultCtrl::OpenSelection(bool withParameters) {
    for (int row : SelectedRows())
        if (OpenRow(row, withParameters))
            break;
}

bool CSearchResultCtrl::OpenContainingFolder() {
    // The marked row wins, selected or not; without a mark the first selected row is taken.
    const int row = MarkRow() >= 0 ? MarkRow() : (SelectedRows().empty() ? -1 : SelectedRows().front());
    if (row < 0 || !m_host.browse)
        return false;
    const SearchResultItem& r = m_model->Row(row);
    if (m_host.browse(r.folder, r.Path()))
        return true;
    TellGone(r.folder);
    return false;
}

// ---- commands --------------------------------------------------------------------------------

QString CSearchResultCtrl::NamesText() const {
    QStringList names;
    for (int row : SelectedRows())
        names << PathCodec::ShellQuoted(m_model->Row(row).name);
    return names.join(filecmd::CurrentSeparator());
}

// The developer form is used only for paths that quoting leaves unchanged. A path that had to be
// quoted is put in its quoted form even when the developer form was asked for, so one result can
// hold both kinds.
QString CSearchResultCtrl::PathsText(bool developer) const {
    QStringList paths;
    for (int row : SelectedRows()) {
        const QString path = m_model->PathOf(row);
        const QString text = PathCodec::ShellQuoted(path);
        paths << (developer && text == path ? filecmd::DeveloperPath(path) : text);
    }
    return paths.join(filecmd::CurrentSeparator());
}

// The one place that says what is possible now: the menu greys its entries by it and Execute
// refuses by it. A command added to Execute does nothing until it is listed here too.
bool CSearchResultCtrl::CanExecute(ListCommand command) const {
    const bool any = m_selection->hasSelection() && m_model->Count() > 0;
    switch (command) {
    case ListCommand::Cut:
    case ListCommand::Copy:
    case ListCommand::CopyToFolder:
    case ListCommand::MoveToFolder:
    case ListCommand::Delete:
    case ListCommand::DeleteForGood:
    case ListCommand::CopyName:
    case ListCommand::CopyPath:
    case ListCommand::CopyDeveloperPath:
    case ListCommand::SendMail:
    case ListCommand::Properties:
    case ListCommand::SelectNone:
    case ListCommand::Collect:
        return any;
    case ListCommand::Rename:
        return SelectedRows().size() == 1; // several go to the batch rename dialog, not built here
    case ListCommand::RunWithParameters:
        return MarkRow() >= 0 || any;
    case ListCommand::SelectAll:
    case ListCommand::InvertSelection:
    case ListCommand::SelectByName:
    case ListCommand::DeselectByName:
        return m_model->Count() > 0;
    default:
        // Paste, new items, shortcuts, duplicates and the rest make no sense on search hits.
        return false;
    }
}

// False means refused, cancelled or not started. The branches rely on the check below for a
// selection or a non-empty list, which is why some call front() without testing.
bool CSearchResultCtrl::Execute(ListCommand command) {
    if (!CanExecute(command))
        return false;
    switch (command) {
    case ListCommand::Collect:
        return collection::Collect(SelectedPaths(), collection::RequestType::AddPaths);
    case ListCommand::Cut:
    case ListCommand::Copy:
        filecmd::SetClipboardFiles(SelectedPaths(), command == ListCommand::Cut ? filecmd::Effect::Move
                                                                                : filecmd::Effect::Copy);
        return true;
    case ListCommand::CopyToFolder:
    case ListCommand::MoveToFolder: {
        const bool copy = command == ListCommand::CopyToFolder;
        const QStringList paths = SelectedPaths();
        const QString folder =
            m_chooseFolder ? m_chooseFolder(copy ? QStringLiteral("선택한 항목을 다음의 폴더에 복사: ")
                                                 : QStringLiteral("선택한 항목을 다음의 폴더에 이동: "))
                           : QString();
        if (folder.isEmpty())
            return false;
        // The callback holds a guarded pointer and its own copy of the paths, so it depends
        // neither on the pane still existing nor on what is selected when the operation ends.
        // After a copy the sources still exist, so DropGone removes nothing.
        QPointer<CSearchResultCtrl> self = this;
        return filecmd::MoveOrCopyTo(paths, folder, copy, this,
                                     [self, paths](const FileOpDoneInfo&) {
                                         if (self)
                                             self->DropGone(paths);
                                     })
            .ok;
    }
    case ListCommand::Delete:
    case ListCommand::DeleteForGood: {
        const QStringList paths = SelectedPaths();
        // Shift is read when the command runs, so holding it while picking the ordinary delete
        // entry also makes the deletion permanent.
        const bool forGood = command == ListCommand::DeleteForGood ||
                             (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        QPointer<CSearchResultCtrl> self = this;
        return filecmd::Delete(paths, forGood, this,
                               [self, paths](const FileOpDoneInfo&) {
                                   if (self)
                                       self->DropGone(paths);
                               })
            .ok;
    }
    case ListCommand::CopyName:
        filecmd::PutText(NamesText());
        return true;
    case ListCommand::CopyPath:
    case ListCommand::CopyDeveloperPath:
        filecmd::PutText(PathsText(command == ListCommand::CopyDeveloperPath));
        return true;
    case ListCommand::SendMail: {
        // Folders are left out, so a selection of folders alone hands over an empty list.
        QStringList files;
        for (int row : SelectedRows())
            if (!m_model->Row(row).isFolder)
                files << m_model->PathOf(row);
        return filecmd::SendMail(files, this);
    }
    case ListCommand::Properties:
        CPropertiesDlg::Show(SelectedPaths(), window());
        return true;
    case ListCommand::Rename:
        EditRow(SelectedRows().front());
        return true;
    case ListCommand::RunWithParameters: {
        // CanExecute let this through with a mark or a selection, so without a mark there is at
        // least one selected row. The command counts as done even when the parameter question is
        // cancelled.
        const int row = MarkRow() >= 0 ? MarkRow() : SelectedRows().front();
        OpenRow(row, true);
        return true;
    }
    case ListCommand::SelectAll: {
        const int mark = MarkRow();
        // One range from the first to the last cell instead of a step per row: with 3 rows it
        // spans rows 0 to 2. It needs at least one row, which CanExecute has made sure of.
        m_selection->select(
            QItemSelection(m_model->index(0, 0), m_model->index(m_model->Count() - 1, resultcol::Count - 1)),
            QItemSelectionModel::ClearAndSelect);
        if (mark >= 0)
            CurrentView()->setFocus();
        return true;
    }
    case ListCommand::SelectNone:
        m_selection->clearSelection();
        return true;
    case ListCommand::InvertSelection: {
        // Flips one flag per row, so {1,0,0} becomes {0,1,1}.
        std::vector<char> mask = selname::SelectedRows(m_selection, m_model->Count());
        for (char& c : mask)
            c = !c;
        selname::SetSelectedRows(m_selection, m_model, mask);
        return true;
    }
    case ListCommand::SelectByName:
    case ListCommand::DeselectByName: {
        const bool select = command == ListCommand::SelectByName;
        const std::optional<NameChoice> choice = m_askName ? m_askName(select) : std::nullopt;
        if (!choice)
            return false;
        SelectByName(choice->text, select, choice->onlyThese);
        CurrentView()->setFocus();
        return true;
    }
    default:
        return false;
    }
}

// ---- menus -----------------------------------------------------------------------------------

void CSearchResultCtrl::ShowContextMenu(QAbstractItemView* view, const QPoint& viewportPos,
                                        bool fromKeyboard) {
    QPoint global = view->viewport()->mapToGlobal(viewportPos);
    // The selection is settled before a menu is chosen. A right click on a row not selected as a
    // whole makes it the only selection, one on a fully selected row keeps the others, and one on
    // empty space clears all and so leads to the background menu.
    if (!fromKeyboard) {
        const QModelIndex at = view->indexAt(viewportPos);
        if (at.isValid() && !m_selection->isRowSelected(at.row(), {}))
            m_selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else if (!at.isValid())
            m_selection->clearSelection();
    } else if (const int mark = MarkRow(); mark >= 0 && m_selection->isRowSelected(mark, {})) {
        // For the menu key the menu opens at the middle of the marked row if that row is selected,
        // otherwise at the view's top left corner, since the pointer may be anywhere.
        global = view->viewport()->mapToGlobal(view->visualRect(m_model->index(mark, 0)).center());
    } else {
        global = view->mapToGlobal(QPoint(0, 0));
    }
    if (m_selection->hasSelection())
        ShowItemMenu(global);
    else
        ShowBackgroundMenu(global);
}

void CSearchResultCtrl::ShowItemMenu(const QPoint& globalPos) {
    QMenu menu(this);
    // Ties each entry to one command: CanExecute sets whether it is enabled, and Execute checks
    // again when it is chosen.
    auto add = [&](const char* text, ListCommand c) {
        QAction* a = menu.addAction(QString::fromUtf8(text));
        a->setEnabled(CanExecute(c));
        connect(a, &QAction::triggered, this, [this, c] { Execute(c); });
        return a;
    };
    connect(menu.addAction(QStringLiteral("상위 폴더 열기(&I)")), &QAction::triggered, this,
            [this] { OpenContainingFolder(); });
    menu.addSeparator();
    QAction* open = menu.addAction(QStringLiteral("열기(&O)"));
    connect(open, &QAction::triggered, this, [this] { OpenSelection(false); });
    menu.setDefaultAction(open);
    add("파라미터 실행(&X)", ListCommand::RunWithParameters);
    const std::vector<int> rows = SelectedRows();
    if (rows.size() == 1 && !m_model->Row(rows.front()).isFolder) {
        // The path is captured, not the row number, so the entry still means the same file if the
        // list changes while the menu is open.
        const QString path = m_model->PathOf(rows.front());
        connect(menu.addAction(QStringLiteral("연결 프로그램(&H)...")), &QAction::triggered, this,
                [this, path] {
                    if (m_openWith)
                        m_openWith(path);
                });
    }
    menu.addSeparator();
    add("잘라내기(&T)", ListCommand::Cut);
    add("복사(&C)", ListCommand::Copy);
    menu.addSeparator();
    add("폴더에 복사(&V)...", ListCommand::CopyToFolder);
    add("폴더에 이동(&B)...", ListCommand::MoveToFolder);
    menu.addSeparator();
    add("삭제(&D)", ListCommand::Delete);
    add("이름 바꾸기(&M)", ListCommand::Rename);
    if (Options().fileCollection) {
        menu.addSeparator();
        add("수집하기(&F)", ListCommand::Collect);
    }
    menu.addSeparator();
    add("등록 정보(&R)", ListCommand::Properties);
    menu.exec(globalPos);
}

void CSearchResultCtrl::ShowBackgroundMenu(const QPoint& globalPos) {
    QMenu menu(this);
    QMenu* view = menu.addMenu(QStringLiteral("보기(&V)"));
    viewstyles::AddMenuEntries(view, m_viewStyle, false, this, [this](int style) { SetViewStyle(style); });
    connect(menu.addAction(QStringLiteral("새로 고침(&R)")), &QAction::triggered, this,
            [this] { Refresh(); });
    QAction* clear = menu.addAction(QStringLiteral("검색 결과 목록 지우기(&D)"));
    clear->setEnabled(m_model->Count() > 0);
    connect(clear, &QAction::triggered, this, [this] { Clear(); });
    // This menu shows when no row is selected: "모두" collects every row of the list.
    QAction* collectAll = menu.addAction(QStringLiteral("모두 수집하기(&F)"));
    collectAll->setEnabled(m_model->Count() > 0 && collection::Service());
    connect(collectAll, &QAction::triggered, this, [this] { CollectAll(); });
    // The results are dropped first; the pane does not hide itself but leaves that to whoever
    // listens to the signal.
    connect(menu.addAction(QStringLiteral("닫기(&C)")), &QAction::triggered, this, [this] {
        Clear();
        emit closeRequested();
    });
    menu.exec(globalPos);
}

// ---- dragging and keys -----------------------------------------------------------------------

void CSearchResultCtrl::StartDrag(QAbstractItemView* view) {
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return;
    // Qt deletes the drag object itself once the drag is over, so there is no delete here.
    auto* drag = new QDrag(this);
    drag->setMimeData(filecmd::MakeMimeData(paths, filecmd::Effect::Copy));
    if (!Options().dragNoContents) {
        QPixmap image(200, 18);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.fillRect(image.rect(), palette().color(QPalette::Highlight));
        p.setPen(palette().color(QPalette::HighlightedText));
        p.drawText(image.rect().adjusted(5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("%1 개체 드래그 중...").arg(paths.size()));
        p.end();
        drag->setPixmap(image);
        // A negative x puts the pointer left of the image, so the label floats 20 pixels to its
        // right and does not cover the drop target.
        drag->setHotSpot(QPoint(-20, 0));
    }
    Q_UNUSED(view);
    // Blocks until the drop or a cancel, running events meanwhile. Copy is the default among the
    // offered actions.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

// Finds the view from either the view or its viewport, the viewport's parent being the view.
// Returning true keeps the event from the view; leaving the switch passes it on, so the view still
// does its own selecting and key handling.
bool CSearchResultCtrl::eventFilter(QObject* watched, QEvent* event) {
    auto* view = qobject_cast<QAbstractItemView*>(watched);
    if (!view && watched->parent())
        view = qobject_cast<QAbstractItemView*>(watched->parent());
    if (!view || (view != m_table && view != m_list))
        return QWidget::eventFilter(watched, event);
    const bool onViewport = watched == view->viewport();
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (onViewport)
            break;
        auto* e = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier; with it masked out, that key acts
        // like a plain Return.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        // Return that ends a name edit comes up here from the edit box once it has passed it
        // on: it confirms the name and opens nothing.
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != view && view->isAncestorOf(focus))
            break;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (mods == Qt::NoModifier) {
                OpenSelection(false);
                return true;
            }
            if (mods == Qt::ControlModifier) {
                Execute(ListCommand::RunWithParameters);
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        if (!onViewport)
            break;
        auto* e = static_cast<QMouseEvent*>(event);
        m_pressPos = e->position().toPoint();
        m_pressButton = e->button();
        // A left or right press on a row arms a drag. The press itself is passed on, so the view
        // updates the selection as usual.
        m_pressOnRow = (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) &&
                       view->indexAt(m_pressPos).isValid();
        break;
    }
    case QEvent::MouseMove: {
        if (!onViewport || !m_pressOnRow)
            break;
        auto* e = static_cast<QMouseEvent*>(event);
        if (!(e->buttons() & m_pressButton))
            break;
        // Below the drag distance the move is swallowed when the pressed row is selected, so that
        // the view does not change the selection while a drag may be starting. With a distance of
        // 10, a move of 4 and 3 pixels counts 7 and waits, while 6 and 5 counts 11 and starts the
        // drag.
        if ((e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return m_selection->isRowSelected(view->indexAt(m_pressPos).row(), {});
        // Disarmed before StartDrag, because the drag runs its own event loop and a further move
        // must not start a second one.
        m_pressOnRow = false;
        const QModelIndex at = view->indexAt(m_pressPos);
        // Makes sure the drag carries the row under the press, not an older selection elsewhere.
        if (at.isValid() && !m_selection->isRowSelected(at.row(), {}))
            m_selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        StartDrag(view);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressOnRow = false;
        break;
    case QEvent::ContextMenu: {
        // A click arrives at the viewport, the menu key at the view itself.
        auto* e = static_cast<QContextMenuEvent*>(event);
        const bool keyboard = e->reason() != QContextMenuEvent::Mouse;
        if (!onViewport && !keyboard)
            break;
        // ShowContextMenu expects viewport coordinates; a position that came to the view itself is
        // offset by its frame and header, so it is mapped first.
        ShowContextMenu(view, onViewport ? e->pos() : view->viewport()->mapFrom(view, e->pos()), keyboard);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
