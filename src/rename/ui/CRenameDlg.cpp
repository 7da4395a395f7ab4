/*
 * Shows a list of files with their old and proposed names, lets rules, a batch format or typing
 * change the proposals, and then renames the files on a worker thread. Rules from the five pages
 * go through ApplyRule to the engine, which holds the rows; Refresh then validates them and gives
 * the model its marks. The batch field doubles as the history: undo and redo swap its text and
 * replay it over the old names. During a run m_busy blocks changes, and the worker reaches the
 * rows only through calls queued to the UI thread, ending in Finished.
 */
#include "CRenameDlg.h"

#include "CInputDlg.h"
#include "CRenameEditDlg.h"
#include "CRenamePages.h"
#include "CRenameRowModel.h"
#include "CRenameTipDlg.h"

#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/fileop/Errors.h"
#include "rename/RenameFormat.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Rows as tall as the file list's: the font's height and two pixels above and below it, so that
// descenders, accents over capitals and Hangul (drawn in a fallback font) are never cut.
class CRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height is only ever raised, so a style that asks for more keeps it. With a font height
    // of 17 a row gets at least 21 pixels.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), option.fontMetrics.height() + 4));
        return s;
    }
};

const QString kStateName = QStringLiteral("Rename");
// The names under which the settings are stored. Changing one makes the value saved under the
// former name go unread, and the default applies.
const QString kKeepExtension = QStringLiteral("Not Replace Extension");
const QString kResultApply = QStringLiteral("Result Apply");
const QString kWriteSerial = QStringLiteral("Write Serial Format");
const QString kActiveTab = QStringLiteral("Active Tab");

// A theme without the named icon yields a null one, and the style's standard pixmap takes its
// place so that the button is not blank.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
    QIcon icon = QIcon::fromTheme(QLatin1String(name));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

// For display only: the result may contain escapes and must not be used as a file name or path.
QString Shown(const QString& name) {
    return PathCodec::NeedsDisplayForm(name) ? PathCodec::DisplayForm(name) : name;
}

// Walks up from w, which counts as inside itself; a null w, as when nothing has the focus, gives
// false.
bool IsWithin(const QWidget* w, const QWidget* area) {
    for (; w; w = w->parentWidget())
        if (w == area)
            return true;
    return false;
}

} // namespace

// The order matters: the rows exist before the model and the widgets read them, the widgets before
// the filters and the saved state are attached, and the state before the first preview, which uses
// the backup text.
CRenameDlg::CRenameDlg(int sourceMode, bool foldersOnly, const QStringList& paths, QWidget* parent)
    : QDialog(parent), m_sourceMode(sourceMode), m_foldersOnly(foldersOnly) {
    setWindowTitle(QStringLiteral("일괄적 이름 바꾸기"));
    setSizeGripEnabled(true);
    for (QString p : paths) {
        // Trailing slashes would leave an empty last component: "/a/b//" becomes "/a/b". The size
        // test keeps "/" itself whole.
        while (p.size() > 1 && p.endsWith(u'/'))
            p.chop(1);
        // In folders-only mode the folder flag stays false for the rows, so code that cares about
        // folders has to test m_foldersOnly as well, as EditCurrent does.
        m_engine.AddRow(p, !m_foldersOnly && fs::IsDir(p));
    }
    // Mode 0 takes the parent of the first path as the folder of the whole list; otherwise
    // m_folderPath is not set here.
    if (m_sourceMode == 0 && !paths.isEmpty())
        m_folderPath = fs::Parent(m_engine.Rows().front().fullPath);
    m_engine.SetFolderPath(m_folderPath);
    m_engine.SetFoldersOnly(m_foldersOnly);
    m_model = new CRenameRowModel(&m_engine, this);

    BuildUi();
    // The dialog's own keys win over the text fields' (Ctrl+U and Ctrl+E edit a line on X11).
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);
    for (QComboBox* combo : findChildren<QComboBox*>()) // they hand the keys to their line edit
        combo->installEventFilter(this);
    RestoreState();
    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, &CRenameDlg::ShowProgress);
    Refresh();
    UpdateActions();
}

// The worker's closure uses this, so it is stopped and joined while the members still exist. The
// join waits for the job to notice the stop request.
CRenameDlg::~CRenameDlg() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

// ---- building ---------------------------------------------------------------------------------------

void CRenameDlg::BuildUi() {
    auto* layout = new QVBoxLayout(this);

    m_tabs = new QTabWidget;
    m_page1 = new CRename1Dlg;
    // The position in this list is the page number less one; the titles below, Page and the saved
    // tab number rely on the same order.
    m_pages = {m_page1, new CRename2Dlg, new CRename3Dlg, new CRename4Dlg, new CRename5Dlg};
    const char* const titles[] = {"&1: 형식", "&2: 교체", "&3: 삽입", "&4: 삭제", "&5: 대/소"};
    for (int i = 0; i < 5; ++i) {
        m_pages[std::size_t(i)]->SetApplyHandler([this](const RenameRule& rule) { ApplyRule(rule); });
        m_tabs->addTab(m_pages[std::size_t(i)], QString::fromUtf8(titles[i]));
    }
    m_page1->SetTipHandler([this] {
        // The tip window is made on the first request and used again afterwards; as its parent,
        // the dialog deletes it.
        if (!m_tip)
            m_tip = new CRenameTipDlg(this);
        m_tip->ShowBeside(this);
    });
    layout->addWidget(m_tabs);

    auto* fields = new QGridLayout;
    m_path = new QLineEdit(m_sourceMode == 1 ? QStringLiteral("다양한 폴더") : Shown(m_folderPath));
    m_path->setReadOnly(true);
    m_backup = new QLineEdit(QStringLiteral("[원본] "));
    m_backup->setMaxLength(kMaxBackupLength);
    m_batch = new QLineEdit;
    m_batch->setMaxLength(kMaxBatchLength);
    m_batchApply = new QPushButton(QStringLiteral("적용"));
    // An auto-default button would consume Enter itself. With this off the key travels up to
    // keyPressEvent, which runs the batch when this button has the focus.
    m_batchApply->setAutoDefault(false);
    connect(m_batchApply, &QPushButton::clicked, this, &CRenameDlg::ApplyBatch);
    auto caption = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(caption("경로명(&P):", m_path), 0, 0);
    fields->addWidget(m_path, 0, 1, 1, 2);
    fields->addWidget(caption("중복시 원본 보관(&Y):", m_backup), 1, 0);
    fields->addWidget(m_backup, 1, 1, 1, 2);
    fields->addWidget(caption("일괄적 형식(&F):", m_batch), 2, 0);
    fields->addWidget(m_batch, 2, 1);
    fields->addWidget(m_batchApply, 2, 2);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);

    m_list = new QTreeView;
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setItemDelegate(new CRowDelegate(m_list));
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->resizeSection(0, 249);
    m_list->header()->resizeSection(1, 249);
    m_list->setMinimumHeight(200);
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex&) { EditCurrent(); });

    // Has to follow the creation of m_list, because the toolbar code adds the move actions to the
    // list.
    BuildToolBar();
    layout->addWidget(m_tools);
    layout->addWidget(m_list, 1);

    auto* status = new QHBoxLayout;
    m_count = new QLabel;
    m_progress = new QProgressBar;
    // A range of 0 to 0 would turn the bar into an endless busy indicator, so an empty list still
    // gets a maximum of 1.
    m_progress->setRange(0, std::max(1, int(m_engine.Rows().size())));
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(180);
    status->addWidget(m_count, 1);
    status->addWidget(m_progress);
    layout->addLayout(status);

    auto* buttons = new QHBoxLayout;
    m_editOne = new QPushButton(QStringLiteral("개별 입력(&E)"));
    m_editAll = new QPushButton(QStringLiteral("직접 입력(&D)"));
    m_ok = new QPushButton(QStringLiteral("확인"));
    m_cancel = new QPushButton(QStringLiteral("취소"));
    // Enter on one of these buttons is left to keyPressEvent as well, so a plain Enter cannot
    // start the renaming; Ctrl+Enter or a click does.
    for (QPushButton* b : {m_editOne, m_editAll, m_ok, m_cancel})
        b->setAutoDefault(false);
    connect(m_editOne, &QPushButton::clicked, this, &CRenameDlg::EditCurrent);
    connect(m_editAll, &QPushButton::clicked, this, &CRenameDlg::EditAll);
    connect(m_ok, &QPushButton::clicked, this, &CRenameDlg::StartOrStop);
    connect(m_cancel, &QPushButton::clicked, this, &CRenameDlg::reject);
    buttons->addWidget(m_editOne);
    buttons->addWidget(m_editAll);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    resize(600, 660);
}

void CRenameDlg::BuildToolBar() {
    m_tools = new QToolBar;
    m_tools->setIconSize(QSize(16, 16));
    // Makes one action, puts it on the toolbar and also on the widget that its shortcut belongs
    // to. A window shortcut is attached to the dialog and works wherever the focus is inside it.
    auto action = [this](const QIcon& icon, const char* tip, const QKeySequence& key,
                         Qt::ShortcutContext context, auto slot) {
        auto* a = new QAction(icon, QString::fromUtf8(tip), this);
        a->setToolTip(QString::fromUtf8(tip));
        a->setShortcut(key);
        a->setShortcutContext(context);
        connect(a, &QAction::triggered, this, slot);
        m_tools->addAction(a);
        if (context == Qt::WidgetShortcut)
            m_list->addAction(a); // only while the list has the focus
        else
            addAction(a);
        return a;
    };
    m_actFirst = action(ThemeIcon("go-first", QStyle::SP_MediaSkipBackward), "처음 목록(Ctrl+U)",
                        QKeySequence(Qt::CTRL | Qt::Key_U), Qt::WindowShortcut, [this] { FirstList(); });
    m_actUndo = action(ThemeIcon("edit-undo", QStyle::SP_ArrowBack), "되돌리기(Alt+←)",
                       QKeySequence(Qt::ALT | Qt::Key_Left), Qt::WindowShortcut, [this] { Undo(); });
    m_actRedo = action(ThemeIcon("edit-redo", QStyle::SP_ArrowForward), "되살리기(Alt+→)",
                       QKeySequence(Qt::ALT | Qt::Key_Right), Qt::WindowShortcut, [this] { Redo(); });
    m_tools->addSeparator();
    m_actUp = action(ThemeIcon("go-up", QStyle::SP_ArrowUp), "위로 이동(Ctrl+↑)",
                     QKeySequence(Qt::CTRL | Qt::Key_Up), Qt::WidgetShortcut, [this] { MoveCurrent(-1); });
    m_actDown = action(ThemeIcon("go-down", QStyle::SP_ArrowDown), "아래로 이동(Ctrl+↓)",
                       QKeySequence(Qt::CTRL | Qt::Key_Down), Qt::WidgetShortcut, [this] { MoveCurrent(1); });
    m_actGoto = action(ThemeIcon("go-jump", QStyle::SP_FileDialogContentsView), "해당 위치로 이동(Ctrl+G)",
                       QKeySequence(Qt::CTRL | Qt::Key_G), Qt::WidgetShortcut, [this] { MoveCurrentTo(); });
    m_tools->addSeparator();
    // The slot flips the dialog's flag rather than reading the action's check state. The setter
    // may refuse while a run is on, and the UpdateActions call connected after it then puts the
    // check mark back.
    m_actResult = action(QIcon(), "결과 내에서 바꾸기(Ctrl+R)", QKeySequence(Qt::CTRL | Qt::Key_R),
                         Qt::WindowShortcut, [this] { SetFromResult(!m_fromResult); });
    m_actRecord = action(QIcon(), "일괄적 포멧에 기록하기(Ctrl+W)", QKeySequence(Qt::CTRL | Qt::Key_W),
                         Qt::WindowShortcut, [this] { SetRecordTags(!m_recordTags); });
    m_actKeepExt = action(QIcon(), "확장자 변경 안함(Ctrl+E)", QKeySequence(Qt::CTRL | Qt::Key_E),
                          Qt::WindowShortcut, [this] { SetKeepExtension(!m_keepExtension); });
    const struct {
        QAction* a;
        const char* text;
    } toggles[] = {{m_actResult, "결과 내에서"}, {m_actRecord, "기록"}, {m_actKeepExt, "확장자 유지"}};
    for (const auto& t : toggles) {
        t.a->setCheckable(true);
        t.a->setText(QString::fromUtf8(t.text));
        // These three have no icon, so their buttons are set to show the short text; the tooltip
        // set earlier keeps the long one with the key.
        if (auto* button = qobject_cast<QToolButton*>(m_tools->widgetForAction(t.a)))
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    // The check state follows the dialog's own flag, never the click alone.
    for (QAction* a : {m_actResult, m_actRecord, m_actKeepExt})
        connect(a, &QAction::triggered, this, [this] { UpdateActions(); });
}

// ---- state ------------------------------------------------------------------------------------------

void CRenameDlg::RestoreState() {
    // The helper stays alive as a member because SaveState writes through the same registrations.
    // Everything to be restored has to be registered before Restore is called.
    m_state = std::make_unique<CSaveStateInDialog>(this);
    m_state->AttachList(m_list->header());
    m_state->AddEdit(m_backup);
    m_state->AddEdit(m_batch);
    m_state->AddValue(kKeepExtension, 1);
    m_state->AddValue(kResultApply, 1);
    m_state->AddValue(kWriteSerial, 1);
    m_state->AddValue(kActiveTab, 1);
    m_state->Restore(kStateName);
    int v = 0;
    // A value that was not stored counts as on, so all three switches start on at first use; only
    // a stored 0 turns one off.
    m_keepExtension = !m_state->GetValue(kKeepExtension, &v) || v != 0;
    m_fromResult = !m_state->GetValue(kResultApply, &v) || v != 0;
    m_recordTags = !m_state->GetValue(kWriteSerial, &v) || v != 0;
    int tab = 1;
    // The tab is stored counting from 1. With five pages a stored 0 or 6, or none at all, selects
    // the first page.
    if (!m_state->GetValue(kActiveTab, &tab) || tab < 1 || tab > int(m_pages.size()))
        tab = 1;
    m_tabs->setCurrentIndex(tab - 1);
    for (CRename0Dlg* page : m_pages)
        page->RestoreState();
    // The restored batch text is kept only while recording is on. An empty field then gets the
    // current modes, "<n><r>" when both switches are on, so that a later replay starts in the same
    // modes.
    if (!m_recordTags)
        m_batch->clear();
    else if (m_batch->text().isEmpty())
        WriteModeTags();
}

// Called from done, thus on cancel as well as on OK. The tab index is raised by one to match what
// RestoreState expects.
void CRenameDlg::SaveState() {
    m_state->SetValue(kKeepExtension, m_keepExtension ? 1 : 0);
    m_state->SetValue(kResultApply, m_fromResult ? 1 : 0);
    m_state->SetValue(kWriteSerial, m_recordTags ? 1 : 0);
    m_state->SetValue(kActiveTab, m_tabs->currentIndex() + 1);
    m_state->Save(kStateName);
    for (CRename0Dlg* page : m_pages)
        page->SaveState();
}

// Pages are numbered from 1; any number outside the list gives nullptr.
CRename0Dlg* CRenameDlg::Page(int number) const {
    return number >= 1 && number <= int(m_pages.size()) ? m_pages[std::size_t(number - 1)] : nullptr;
}

QString CRenameDlg::CountText() const {
    return m_count->text();
}

QStringList CRenameDlg::OldNames() const {
    QStringList out;
    for (const RenameRow& r : m_engine.Rows())
        out.append(r.oldName);
    return out;
}

// The paths are the current ones in row order: after a run that renamed items but left the dialog
// open they name the items where they are now.
QStringList CRenameDlg::SourcePaths() const {
    QStringList out;
    for (const RenameRow& r : m_engine.Rows())
        out.append(r.fullPath);
    return out;
}

// ---- the batch format ---------------------------------------------------------------------------

void CRenameDlg::WriteModeTags() {
    // Appends the two modes to the text already there: "<n>" keeps the extension and "<e>" does
    // not, "<r>" works on the result and "<o>" on the old names.
    if (!m_recordTags)
        return;
    m_batch->setText(m_batch->text() + (m_keepExtension ? QStringLiteral("<n>") : QStringLiteral("<e>")) +
                     (m_fromResult ? QStringLiteral("<r>") : QStringLiteral("<o>")));
}

// Adds one applied rule to the batch text. With recording off neither the field nor the undo stack
// changes, so the rule leaves no step to go back to.
void CRenameDlg::RecordTag(const QString& tag) {
    if (!m_recordTags)
        return;
    if (m_resetFormatOnRecord) {
        m_batch->clear();
        WriteModeTags();
        m_resetFormatOnRecord = false;
    }
    // An undo step is the whole field text from before the tag, not the names, since the names can
    // be computed again from the text. A new rule starts another line of history, hence the
    // clearing of the redo stack.
    m_undo.push_back(m_batch->text());
    m_batch->setText(m_batch->text() + tag);
    m_batch->setCursorPosition(int(m_batch->text().size()));
    m_redo.clear();
    UpdateActions();
}

// The rule is applied with the same two switches that the mode tags describe, so replaying the
// recorded text repeats it under the same conditions.
void CRenameDlg::ApplyRule(const RenameRule& rule) {
    if (m_busy)
        return;
    m_engine.ApplyRule(rule, m_keepExtension, m_fromResult);
    RecordTag(RenameTag(rule));
    Refresh();
}

// Returns false when a run is on or the format does not parse. The text of the field is left as
// typed in both cases, so that it can be corrected.
bool CRenameDlg::ApplyBatch() {
    if (m_busy)
        return false;
    // The format says everything done to the first names, so it is replayed over them.
    const QStringList before = m_engine.NewNames();
    for (RenameRow& r : m_engine.Rows())
        r.newName = r.oldName;
    // The names were already reset to the old ones for the replay, so a format that does not parse
    // has to put the saved proposals back, row by row.
    if (!m_engine.ApplyBatchFormat(m_batch->text())) {
        for (std::size_t i = 0; i < m_engine.Rows().size(); ++i)
            m_engine.Rows()[i].newName = before.at(qsizetype(i));
        IPrompt::Current().Ask(RenameBatchSyntaxMessage(), IPrompt::Ok, IPrompt::Error);
        m_batch->setFocus();
        return false;
    }
    Refresh();
    return true;
}

// Rebuilds the proposals for Undo and Redo after they have exchanged the field text. Starting
// again from the old names is what lets a shorter text take a rule back.
void CRenameDlg::ReplayField() {
    for (RenameRow& r : m_engine.Rows())
        r.newName = r.oldName;
    if (!m_engine.ApplyBatchFormat(m_batch->text()))
        IPrompt::Current().Ask(RenameBatchSyntaxMessage(), IPrompt::Ok, IPrompt::Error);
    Refresh();
}

// With "<n><r>X" in the field and "<n><r>" on top of the undo stack, the longer text moves to the
// redo stack, the shorter one enters the field and the names are replayed from it.
void CRenameDlg::Undo() {
    if (m_busy || m_undo.empty())
        return;
    m_redo.push_back(m_batch->text());
    m_batch->setText(m_undo.back());
    m_undo.pop_back();
    ReplayField();
    UpdateActions();
}

// Pushes to the undo stack directly instead of through RecordTag, which would clear the redo steps
// that still remain.
void CRenameDlg::Redo() {
    if (m_busy || m_redo.empty())
        return;
    m_undo.push_back(m_batch->text());
    m_batch->setText(m_redo.back());
    m_redo.pop_back();
    ReplayField();
    UpdateActions();
}

void CRenameDlg::FirstList() {
    if (m_busy)
        return;
    // The names come from fullPath, which follows the disk after a run. The first list is
    // therefore what the items are called now, not what they were called when the dialog opened.
    for (RenameRow& r : m_engine.Rows()) {
        r.oldName = fs::FileName(r.fullPath);
        r.newName = r.oldName;
    }
    m_model->Reset();
    m_batch->clear();
    WriteModeTags();
    m_resetFormatOnRecord = false;
    Refresh();
}

// Affects later rules only; the present proposals stay. The tag goes into the text at this point
// so that a replay changes mode between the same two rules. It is not an undo step of its own: the
// next recorded rule saves it as part of the text before it.
void CRenameDlg::SetKeepExtension(bool on) {
    if (m_busy)
        return;
    m_keepExtension = on;
    if (m_recordTags)
        m_batch->setText(m_batch->text() + (on ? QStringLiteral("<n>") : QStringLiteral("<e>")));
    UpdateActions();
}

// Chooses whether the next rules start from the proposed or the old names, and is recorded in the
// same way as the extension switch.
void CRenameDlg::SetFromResult(bool on) {
    if (m_busy)
        return;
    m_fromResult = on;
    if (m_recordTags)
        m_batch->setText(m_batch->text() + (on ? QStringLiteral("<r>") : QStringLiteral("<o>")));
    UpdateActions();
}

// Keeps the text already in the field; it is cleared only when the dialog is next opened with
// recording off.
void CRenameDlg::SetRecordTags(bool on) {
    if (m_busy)
        return;
    m_recordTags = on;
    UpdateActions();
}

// ---- rows ---------------------------------------------------------------------------------------

int CRenameDlg::CurrentRow() const {
    // Gives -1 when the list has no current item; callers test for that before they index the
    // rows.
    const QModelIndex i = m_list->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Gives the list the focus too, because the move shortcuts work only there and the next Ctrl+Up or
// Ctrl+Down should act on the same row.
void CRenameDlg::SelectRow(int row) {
    const QModelIndex i = m_model->index(row, 0);
    m_list->setCurrentIndex(i);
    m_list->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(i);
    m_list->setFocus();
}

// Both indexes count from 0, and to is where the row ends up. Moves past either end are refused
// here, which lets MoveCurrent pass row + delta unchecked.
bool CRenameDlg::MoveRow(int from, int to) {
    const int n = int(m_engine.Rows().size());
    if (m_busy || from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    m_model->MoveRow(from, to);
    SelectRow(to);
    return true;
}

void CRenameDlg::MoveCurrent(int delta) {
    const int row = CurrentRow();
    if (row >= 0)
        MoveRow(row, row + delta);
}

void CRenameDlg::MoveCurrentTo() {
    const int row = CurrentRow();
    if (row < 0 || m_busy)
        return;
    const auto typed =
        CInputDlg::Ask(this, QStringLiteral("몇 번째로 이동하시겠습니까?"), QString::number(row + 1));
    if (!typed)
        return;
    // The user counts from 1: "3" moves the row to index 2. "0" becomes -1 and is refused by
    // MoveRow, and text that is not a number is ignored.
    bool ok = false;
    const int place = typed->trimmed().toInt(&ok);
    if (ok)
        MoveRow(row, place - 1);
}

// Stores a typed name after the same check for length and characters; a name that fails is
// replaced in the row by its error text. The caller has to call Refresh afterwards, so that
// EditAll can set many rows with one validation.
void CRenameDlg::SetNewName(int row, const QString& name) {
    if (row < 0 || std::size_t(row) >= m_engine.Rows().size())
        return;
    QString n = name;
    n.remove(u'\r');
    m_engine.Rows()[std::size_t(row)].newName = CheckRenameName(n);
}

void CRenameDlg::EditCurrent() {
    const int row = CurrentRow();
    if (row < 0 || m_busy)
        return;
    const RenameRow& r = m_engine.Rows()[std::size_t(row)];
    QString oldShown = r.oldName;
    QString proposed = r.newName;
    QString extension;
    // With the extension kept, only the part before the last dot is offered: "a.tar.gz" shows
    // "a.tar" and ".gz" is put back afterwards. Folders are edited whole, since a dot in their
    // name starts no extension.
    if (m_keepExtension && !m_foldersOnly && !r.folder) {
        if (const qsizetype dot = oldShown.lastIndexOf(u'.'); dot >= 0)
            oldShown.truncate(dot);
        // An error text is not split: the one for length ends in a dot, which would be taken for
        // an extension and added to whatever is typed.
        if (const qsizetype dot = proposed.lastIndexOf(u'.'); dot >= 0 && !IsRenameErrorText(proposed)) {
            extension = proposed.mid(dot);
            proposed.truncate(dot);
        }
    }
    const auto typed = CInputDlg::Ask(
        this, QStringLiteral("새로운 이름을 입력하십시오. (이전: %1)").arg(Shown(oldShown)), proposed);
    if (!typed)
        return;
    // The extension is joined before the check, so it counts towards the 255 bytes.
    SetNewName(row, *typed + extension);
    Refresh();
}

void CRenameDlg::EditAll() {
    if (m_busy)
        return;
    // Names that hold line breaks or bytes that are not UTF-8 are shown as escapes; a line left as
    // it was shown keeps the name it stands for.
    QStringList oldShown, newShown;
    for (const RenameRow& r : m_engine.Rows()) {
        oldShown.append(Shown(r.oldName));
        newShown.append(Shown(r.newName));
    }
    CRenameEditDlg dlg(oldShown, newShown, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QStringList lines = dlg.Names();
    // Lines and rows are matched by position. Surplus lines are ignored, and rows without a line
    // keep their proposal.
    for (int i = 0; i < int(m_engine.Rows().size()) && i < lines.size(); ++i)
        if (lines.at(i) != newShown.at(i))
            SetNewName(i, lines.at(i));
    Refresh();
}

// ---- the preview ----------------------------------------------------------------------------------

void CRenameDlg::Refresh() {
    // Builds a job as StartOrStop does, but only to validate it and compute the targets; nothing
    // on the disk is changed. It has to run after every change of a proposal, because one new name
    // can clash with another row's.
    RenameJob job;
    job.backupText = m_backup->text();
    for (const RenameRow& r : m_engine.Rows()) {
        job.sources.append(r.fullPath);
        job.newNames.append(r.newName);
    }
    const std::vector<RenameProblem> problems = ValidateRenameJob(job);
    const QStringList targets = RenameTargets(job);
    const QSet<QString> sources(job.sources.cbegin(), job.sources.cend());
    std::vector<CRenameRowModel::Mark> marks(problems.size());
    int bad = 0;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        marks[i].problem = problems[i];
        if (problems[i] != RenameProblem::None) {
            ++bad;
            continue;
        }
        // Something of the new name that is not one of the rows will be kept under the backup name.
        const QString& target = targets.at(qsizetype(i));
        // A target that is the present path of some row is not marked, as that item belongs to the
        // same job: exchanging the names of a.txt and b.txt marks neither. The disk is asked last,
        // so only for paths outside the list.
        if (target != job.sources.at(qsizetype(i)) && !sources.contains(target) && fs::Exists(target))
            marks[i].keptAside = true;
    }
    m_model->SetBackupText(job.backupText);
    m_model->SetMarks(std::move(marks));
    // During a run the label belongs to ShowProgress and is left alone.
    if (!m_busy) {
        QString text = QStringLiteral("총 %1개의 파일이 있습니다.").arg(m_engine.Rows().size());
        if (bad)
            text += QStringLiteral(" (쓸 수 없는 새로운 이름 %1개)").arg(bad);
        m_count->setText(text);
    }
}

// Puts the actions in line with the flags and the history; called after each change of either.
void CRenameDlg::UpdateActions() {
    m_actUndo->setEnabled(!m_busy && !m_undo.empty());
    m_actRedo->setEnabled(!m_busy && !m_redo.empty());
    for (QAction* a : {m_actFirst, m_actUp, m_actDown, m_actGoto, m_actResult, m_actRecord, m_actKeepExt})
        a->setEnabled(!m_busy);
    m_actResult->setChecked(m_fromResult);
    m_actRecord->setChecked(m_recordTags);
    m_actKeepExt->setChecked(m_keepExtension);
}

// ---- keys and closing -----------------------------------------------------------------------------

bool CRenameDlg::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this event to the focused field before it tries shortcuts, and a field that accepts
    // it gets the key as ordinary input. Returning true keeps the field from seeing it, and the
    // ignored event lets the shortcut go ahead.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // The three move actions are absent because their shortcuts belong to the list, not to the
        // text fields.
        for (const QAction* a : {m_actFirst, m_actResult, m_actRecord, m_actKeepExt, m_actUndo, m_actRedo}) {
            if (a->shortcut() == pressed) {
                event->ignore(); // not the field's: the dialog's shortcut takes it
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CRenameDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* focus = QApplication::focusWidget();
        if (event->modifiers() & Qt::ControlModifier) {
            // StartOrStop would stop a running job, so the key combination is limited to starting
            // one.
            if (!m_busy)
                StartOrStop();
        } else if (!m_busy && (focus == m_batch || focus == m_batchApply)) {
            // Plain Enter depends on the focus: in the batch field or on its button it runs the
            // whole format, inside the visible page it applies that page's rule.
            ApplyBatch();
        } else if (!m_busy && IsWithin(focus, m_tabs->currentWidget())) {
            if (auto* page = qobject_cast<CRename0Dlg*>(m_tabs->currentWidget()))
                page->Apply();
        }
        event->accept(); // Enter elsewhere does nothing
        return;
    }
    if (key == Qt::Key_Escape && m_busy) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Every way out (OK, Esc, the close button) ends here: while the worker runs only its stop
// button works, and the dialog stays (a close event is then refused by QDialog itself).
void CRenameDlg::done(int result) {
    if (m_busy)
        return;
    if (m_tip)
        m_tip->close();
    SaveState();
    QDialog::done(result);
}

// ---- the worker ---------------------------------------------------------------------------------

void CRenameDlg::SetBusy(bool busy) {
    // The OK button is left out of the widgets disabled below, because during a run it is the stop
    // button.
    m_busy = busy;
    m_ok->setText(busy ? QStringLiteral("중지") : QStringLiteral("확인"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_tabs, m_backup, m_batch, m_batchApply, m_list,
                                                      m_cancel, m_editOne, m_editAll, m_tools})
        w->setEnabled(!busy);
    // Disabling the toolbar does not disable its actions, whose shortcuts hang on the dialog
    // itself; they are switched off here.
    UpdateActions();
}

void CRenameDlg::StartOrStop() {
    if (m_busy) {
        // Only asks the job to stop. The dialog stays busy until the worker has returned and
        // Finished has run.
        m_worker.request_stop();
        return;
    }
    const QString backup = m_backup->text();
    if (backup.isEmpty()) {
        IPrompt::Current().Ask(
            QStringLiteral("새로운 이름이 이미 존재하였을 때 백업 받을 이름을 입력하십시오."), IPrompt::Ok,
            IPrompt::Error);
        m_backup->setFocus();
        return;
    }
    if (backup.contains(u'/') || backup.contains(QChar(0))) {
        // It becomes part of a name: a "/" would put the kept item into another folder.
        IPrompt::Current().Ask(QStringLiteral("중복시 원본 보관 이름에는 '/' 문자를 쓸 수 없습니다."),
                               IPrompt::Ok, IPrompt::Error);
        m_backup->setFocus();
        return;
    }
    // The job is a copy of the paths and names, moved into the worker's closure, so the thread
    // does not read the engine's rows while the UI may update them.
    RenameJob job;
    job.backupText = backup;
    job.moveAsideOutsiders = true;
    // A run killed part-way is offered for finishing or rolling back at the next start.
    job.journalFolder = CFileOpUndo::Instance().FolderPath();
    for (const RenameRow& r : m_engine.Rows()) {
        job.sources.append(r.fullPath);
        job.newNames.append(r.newName);
    }
    m_total = int(job.sources.size());
    // Reset before the thread starts, so that the first ShowProgress does not display the numbers
    // of an earlier run.
    m_progressState.row = 0;
    m_progressState.checking = true;
    m_progress->setRange(0, std::max(1, m_total));
    m_progress->setValue(0);
    SetBusy(true);
    ShowProgress();
    m_progressTimer.start();
    // The jthread supplies the stop token as the argument. Finished has joined any earlier worker,
    // so this assignment does not have to wait for one.
    m_worker = std::jthread([this, job = std::move(job)](std::stop_token stop) {
        RenameJobCallbacks callbacks;
        // Runs on the worker, so it only stores two atomics, which the timer reads every 50 ms.
        // Relaxed order is enough as they are just displayed; a mismatched pair lasts until the
        // next tick.
        callbacks.onRow = [this](bool checking, int row) {
            m_progressState.checking.store(checking, std::memory_order_relaxed);
            m_progressState.row.store(row, std::memory_order_relaxed);
        };
        // Rows and model belong to the UI thread, hence the queued call. The path is captured by
        // value because the call runs after this callback has returned.
        callbacks.onSourceMoved = [this](int row, const QString& source) {
            QMetaObject::invokeMethod(
                this, [this, row, source] { SourceMoved(row, source); }, Qt::QueuedConnection);
        };
        RenameJobResult result = RunRenameJob(job, stop, callbacks);
        // Posted last, so the SourceMoved calls queued before it are handled first and do not
        // overwrite the paths that Finished sets.
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)] { Finished(result); }, Qt::QueuedConnection);
    });
}

void CRenameDlg::ShowProgress() {
    if (!m_busy)
        return;
    const int row = m_progressState.row.load(std::memory_order_relaxed);
    // The 64-bit product cannot overflow for int row numbers. Row 3 of 8 gives 37, and an empty
    // total gives 0 instead of a division by zero.
    const int percent = m_total > 0 ? int(qint64(row) * 100 / m_total) : 0;
    // Checking shows in the text only; the bar stays at 0 until the renaming itself advances.
    if (m_progressState.checking.load(std::memory_order_relaxed)) {
        m_count->setText(QStringLiteral("%1 / %2 유효성 검사 중... %3%").arg(row).arg(m_total).arg(percent));
    } else {
        m_count->setText(QStringLiteral("%1 / %2 처리 중... %3%").arg(row).arg(m_total).arg(percent));
        m_progress->setValue(row);
    }
}

// Takes over a source path that changed during the run. The proposed name is kept, and the row
// index is checked before use.
void CRenameDlg::SourceMoved(int row, const QString& source) {
    if (row < 0 || std::size_t(row) >= m_engine.Rows().size())
        return;
    RenameRow& r = m_engine.Rows()[std::size_t(row)];
    r.fullPath = source;
    r.oldName = fs::FileName(source);
    m_model->RowChanged(row);
}

void CRenameDlg::Finished(const RenameJobResult& result) {
    // The worker posted this call as its last step, so the join is short. It also leaves m_worker
    // ready for another run.
    if (m_worker.joinable())
        m_worker.join();
    m_progressTimer.stop();
    const int n = int(m_engine.Rows().size());

    // SetBusy comes before Refresh, which writes the usual count only when not busy; the message
    // for this outcome is set after it, or it would be overwritten.
    if (result.status == RenameJobResult::Invalid) {
        SetBusy(false);
        Refresh();
        IPrompt::Current().Ask(
            QStringLiteral("새로운 이름이 비어 있거나 새로운 이름을 중복되게 구성할 수 없습니다.\n"
                           "새로운 이름을 다시 구성해 주십시오."),
            IPrompt::Ok, IPrompt::Error);
        m_count->setText(QStringLiteral("새로운 이름을 다시 구성해 주십시오."));
        return;
    }
    if (result.set.outcomes.empty()) { // stopped while checking: nothing was renamed
        SetBusy(false);
        Refresh();
        m_count->setText(QStringLiteral("%1 / %2 중지됨!!!").arg(result.validated).arg(result.total));
        return;
    }

    // What was done is one entry of the undo journal, and the lists showing the folders hear of it.
    if (!result.moved.empty()) {
        QStringList before, after;
        std::vector<fileop::ItemIdentity> ids;
        QSet<QString> folders;
        // Both parents are collected because an item may end in another folder than it came from.
        // The set makes sure that each folder is announced once.
        for (const fileop::RenameStep& s : result.moved) {
            before.append(s.from);
            after.append(s.to);
            ids.push_back(s.id);
            folders.insert(fs::Parent(s.from));
            folders.insert(fs::Parent(s.to));
        }
        CFileOpUndo::Instance().RecordRenames(before, after, ids);
        // Appended rather than replaced, since the dialog can stay open after a run and be started
        // again.
        m_moved.insert(m_moved.end(), result.moved.begin(), result.moved.end());
        for (const QString& f : folders)
            CFileOpThread::Announce(f);
    }
    // The rows follow the disk: a renamed item's name is now its old name.
    std::vector<int> errors(std::size_t(n), 0);
    // Name and code of the first failure for the closing message. The error codes are gathered
    // apart from the marks, because the Refresh below builds new marks.
    QString firstFailure;
    int firstError = 0;
    for (int i = 0; i < n && i < int(result.set.outcomes.size()); ++i) {
        RenameRow& r = m_engine.Rows()[std::size_t(i)];
        switch (result.set.outcomes[std::size_t(i)]) {
        case fileop::RenamePairOutcome::Done:
            r.fullPath = result.targets.at(i);
            r.oldName = fs::FileName(r.fullPath);
            break;
        case fileop::RenamePairOutcome::Failed:
        case fileop::RenamePairOutcome::Skipped:
            // An item that was not renamed takes its path from the result, not from the row.
            r.fullPath = result.set.sources.at(i);
            r.oldName = fs::FileName(r.fullPath);
            errors[std::size_t(i)] = result.set.errors[std::size_t(i)];
            // A code of 0 leaves the place open, so the next failed or skipped row replaces both
            // values and name and code stay a pair.
            if (!firstError) {
                firstError = errors[std::size_t(i)];
                firstFailure = r.oldName;
            }
            break;
        // Any other outcome leaves the row's path and old name as they are.
        default:
            break;
        }
    }
    SetBusy(false);
    Refresh();
    // Refresh has just set marks without errors, so the codes are added to a copy of them and the
    // copy is handed back.
    std::vector<CRenameRowModel::Mark> marks = m_model->Marks();
    for (int i = 0; i < n && std::size_t(i) < marks.size(); ++i)
        marks[std::size_t(i)].error = errors[std::size_t(i)];
    m_model->SetMarks(std::move(marks));

    const int failed = result.Failed();
    // After a stop the bar and the text show how far the job got. The dialog stays open with the
    // rows already updated.
    if (result.status == RenameJobResult::Stopped) {
        m_progress->setValue(result.set.reached);
        m_count->setText(QStringLiteral("%1 / %2 중지됨!!!").arg(result.set.reached).arg(result.total));
        return;
    }
    m_progress->setValue(n);
    if (failed == 0) {
        m_count->setText(QStringLiteral("모두 완료 되었습니다."));
        // Closes through done, which would refuse if SetBusy(false) had not been called above.
        accept();
        return;
    }
    // Something could not be renamed: that is said, the rows show which, and the dialog stays.
    m_count->setText(
        QStringLiteral("모두 완료 되었습니다. (성공 %1, 실패 %2)").arg(result.Succeeded()).arg(failed));
    // The name and the error text are filled in by one arg call, so a file name containing "%4" is
    // shown as it is and not taken for the next placeholder.
    IPrompt::Current().Ask(QStringLiteral("이름을 바꾸지 못한 항목이 있습니다. (성공 %1, 실패 %2)\n%3: %4")
                               .arg(result.Succeeded())
                               .arg(failed)
                               .arg(Shown(firstFailure), fileop::ErrorText(firstError)),
                           IPrompt::Ok, IPrompt::Error);
}
