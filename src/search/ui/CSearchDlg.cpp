/*
 * Builds the search pane, turns its fields into search criteria and runs them through a worker
 * whose hits go into the results model. StartSearch checks the input, announces the search,
 * empties the model and starts the worker; hits arrive through the sink set in the constructor,
 * and OnFinished puts the controls back. The location box mirrors m_entries index for index, so
 * entries are added to both through AppendEntry. Folder completion runs beside this: names are
 * read on a pool thread and handed to the UI thread, where outdated answers are dropped.
 */
#include "CSearchDlg.h"

#include "platform/Detached.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "platform/namespace/NsFolder.h"
#include "search/CSearchResultModel.h"
#include "search/CSearchWorker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kMaxField = 256;
// Holds an entry's indent in steps; the delegate shifts by it and WidenPopup allows for it.
constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kMaxCompletions = 2000;

// Tries the icon theme first and falls back to the style's own icons, where a name starting with
// "drive" gets the hard disk and an unknown one the folder. An empty name gives an empty icon.
QIcon EntryIcon(const QString& name) {
    QIcon icon = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
    if (icon.isNull() && !name.isEmpty())
        icon = QApplication::style()->standardIcon(
            name == QLatin1String("computer")         ? QStyle::SP_ComputerIcon
            : name == QLatin1String("document-open")  ? QStyle::SP_DialogOpenButton
            : name.startsWith(QLatin1String("drive")) ? QStyle::SP_DriveHDIcon
                                                      : QStyle::SP_DirIcon);
    return icon;
}

// The drop-down's entries, the drives and added folders indented one step.
class CIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        // Moves the left edge only, 14 pixels a step, so an indent of 2 starts 28 pixels in.
        // WidenPopup uses the same 14; change both together.
        opt.rect.adjust(index.data(kIndentRole).toInt() * 14, 0, 0, 0);
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

} // namespace

// The turning indicator: a dot going round a circle of radius 20 pixels, 10 degrees every 100
// milliseconds, drawn from a small bitmap whose magenta is transparent.
class CSearchIndicator : public QWidget {
public:
    explicit CSearchIndicator(QWidget* parent) : QWidget(parent) {
        // 2 * 20 + 8 + 4 = 52 pixels square, which leaves 2 pixels free around the dot at the ends
        // of its circle.
        setFixedSize(2 * kRadius + kDot + 4, 2 * kRadius + kDot + 4);
        QImage image(kDot, kDot, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 255));
        QPainter p(&image);
        // Smoothed edges would mix the dot's colour with the magenta, and such pixels would no
        // longer equal the colour the mask is made from.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Highlight));
        p.drawEllipse(QRect(0, 0, kDot, kDot));
        // The painter has to let go of the image before it is converted.
        p.end();
        m_bitmap = QPixmap::fromImage(image);
        m_bitmap.setMask(QBitmap::fromImage(image.createMaskFromColor(qRgb(255, 0, 255))));
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle += 10;
            // Keeps the angle within 0 to 350; a full turn takes 36 ticks, or 3.6 seconds.
            if (m_angle >= 360)
                m_angle = 0;
            update();
        });
    }
    void Start() {
        m_angle = 0;
        m_timer.start();
        update();
    }
    void Stop() {
        // The repaint that follows finds the timer stopped and draws nothing, which wipes the last
        // dot.
        m_timer.stop();
        update();
    }
    bool IsRunning() const { return m_timer.isActive(); }
    double Angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_timer.isActive())
            return;
        QPainter p(this);
        // Screen y grows downwards, so y is subtracted and the angle reversed, which makes the dot
        // go clockwise. At angle 0 it is at the right, x = 26 - 4 + 20 = 42; at 90 the sine is -1
        // and it is at the bottom.
        const double theta = (360.0 - m_angle) * 3.141592 / 180.0;
        const int x = width() / 2 - kDot / 2 + int(std::lround(kRadius * std::cos(theta)));
        const int y = height() / 2 - kDot / 2 - int(std::lround(kRadius * std::sin(theta)));
        p.drawPixmap(x, y, m_bitmap);
    }

private:
    static constexpr int kRadius = 20;
    static constexpr int kDot = 8;
    QPixmap m_bitmap;
    QTimer m_timer;
    double m_angle = 0;
};

CSearchDlg::CSearchDlg(CSearchResultModel* results, QWidget* parent)
    : QWidget(parent), m_results(results), m_worker(new CSearchWorker(this)) {
    setObjectName(QStringLiteral("SearchPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto field = [&](const char* label, QWidget* edit) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        // The buddy makes the label's "&" shortcut move the focus to the field.
        l->setBuddy(edit);
        layout->addWidget(l);
        layout->addWidget(edit);
    };
    m_names = new QLineEdit(this);
    m_names->setMaxLength(kMaxField);
    field("검색할 파일 및 폴더(&N):", m_names);
    m_text = new QLineEdit(this);
    m_text->setMaxLength(kMaxField);
    field("포함하는 텍스트(&P):", m_text);

    m_location = new QComboBox(this);
    m_location->setEditable(true);
    // Enter must not add the typed text as an item: the box would then have a row that m_entries
    // lacks, and the indices would no longer agree.
    m_location->setInsertPolicy(QComboBox::NoInsert);
    m_location->setMaxVisibleItems(20);
    // Long paths must not force the pane wide; the drop-down gets its own width in WidenPopup.
    m_location->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_location->setMinimumContentsLength(10);
    m_location->lineEdit()->setMaxLength(kMaxField);
    m_location->setItemDelegate(new CIndentDelegate(m_location));
    // Drops the box's built-in completion over its entries, leaving the folder completion below as
    // the one at work.
    m_location->setCompleter(nullptr);
    m_completions = new QStringListModel(this);
    m_completer = new QCompleter(m_completions, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    // Attached with setWidget, the completer does not follow the typing by itself: ListFoldersFor
    // sets the prefix and opens the popup, and the activated signal brings the choice back.
    m_completer->setWidget(m_location->lineEdit());
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& text) { m_location->setEditText(text); });
    // textEdited reports the user's typing but not text set by code, so accepting a completion
    // does not start another listing.
    connect(m_location->lineEdit(), &QLineEdit::textEdited, this, &CSearchDlg::ListFoldersFor);
    field("찾는 위치(&L):", m_location);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_start = new QPushButton(QStringLiteral("검색 시작(&S)"), this);
    m_stop = new QPushButton(QStringLiteral("검색 중지(&Q)"), this);
    m_start->setAutoDefault(false);
    m_stop->setAutoDefault(false);
    m_stop->setEnabled(false);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    layout->addLayout(buttons);

    auto* advanced = new QGroupBox(QStringLiteral("고급 옵션(&O)"), this);
    auto* grid = new QGridLayout(advanced);
    m_subfolders = new QCheckBox(QStringLiteral("하위 폴더 검색(&C)"), advanced);
    m_subfolders->setChecked(true);
    m_case = new QCheckBox(QStringLiteral("대/소문자 구분(&U)"), advanced);
    m_exact = new QCheckBox(QStringLiteral("해당 파일 및 폴더 검색(&X)"), advanced);
    m_kind = new QComboBox(advanced);
    m_kind->addItems({QStringLiteral("폴더 및 파일"), QStringLiteral("폴더만"), QStringLiteral("파일만")});
    auto* kindLabel = new QLabel(QStringLiteral("종류(&K):"), advanced);
    kindLabel->setBuddy(m_kind);
    grid->addWidget(m_subfolders, 0, 0, 1, 2);
    grid->addWidget(m_case, 1, 0, 1, 2);
    grid->addWidget(m_exact, 2, 0, 1, 2);
    grid->addWidget(kindLabel, 3, 0);
    grid->addWidget(m_kind, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(advanced);

    auto* status = new QGridLayout;
    status->addWidget(new QLabel(QStringLiteral("검색 결과:"), this), 0, 0);
    m_countText = new QLabel(SearchCountText(0), this);
    // An explicit minimum replaces the one derived from the text, so a long message cannot stop
    // the pane from being made narrower.
    m_countText->setMinimumWidth(1);
    status->addWidget(m_countText, 1, 0);
    status->addWidget(new QLabel(QStringLiteral("검색 시간:"), this), 2, 0);
    m_timeText = new QLabel(QStringLiteral("0초 걸렸습니다."), this);
    m_timeText->setMinimumWidth(1);
    status->addWidget(m_timeText, 3, 0);
    m_indicator = new CSearchIndicator(this);
    status->addWidget(m_indicator, 0, 1, 4, 1, Qt::AlignRight | Qt::AlignVCenter);
    status->setColumnStretch(0, 1);
    layout->addLayout(status);
    layout->addStretch(1);

    connect(m_start, &QPushButton::clicked, this, &CSearchDlg::StartSearch);
    connect(m_stop, &QPushButton::clicked, this, &CSearchDlg::StopSearch);
    connect(m_location, qOverload<int>(&QComboBox::activated), this, &CSearchDlg::OnLocationChosen);
    connect(m_worker, &CSearchWorker::finished, this, &CSearchDlg::OnFinished);
    // The batch is moved into the model and the count then read from the model, so the label shows
    // the running total, not the batch size.
    m_worker->SetHitSink([this](std::vector<SearchHit>&& hits) {
        if (m_results)
            m_results->AddHits(std::move(hits));
        m_countText->setText(SearchCountText(m_results ? m_results->Count() : 0));
    });
    for (QWidget* w : std::initializer_list<QWidget*>{m_names, m_text, m_location, m_location->lineEdit(),
                                                      m_start, m_stop, m_subfolders, m_case, m_exact, m_kind})
        w->installEventFilter(this);
    // Kept as a replaceable function. An empty answer means the choice was cancelled, which
    // OnLocationChosen relies on.
    m_chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("검색할 폴더를 선택하여 주십시오."),
                                                 QString(), QFileDialog::ShowDirsOnly);
    };
    connect(&vol::CVolumeTable::Instance(), &vol::CVolumeTable::volumesChanged, this,
            [this] { FillLocations(); });
    FillLocations();
    setFocusProxy(m_names);
}

CSearchDlg::~CSearchDlg() = default;

// ---- locations -------------------------------------------------------------------------------

void CSearchDlg::FillLocations() {
    // The folders added so far stay, after the new fixed entries; the selection stays on its text.
    const std::vector<searchloc::Entry> added(
        m_entries.begin() + std::min<size_t>(m_fixedEntries, m_entries.size()), m_entries.end());
    // Copied now, since clearing the box below loses it. It stays empty when nothing is selected,
    // as on the first call.
    const QString selectedText = m_location->currentIndex() >= 0 ? m_location->currentText() : QString();
    // Without a desktop path the home folder stands in. The list must not come back empty, because
    // its last entry is taken off right below.
    std::vector<searchloc::Entry> fixed =
        searchloc::InitialEntries(vol::CVolumeTable::Instance().Volumes(),
                                  ns::DesktopPath().isEmpty() ? QDir::homePath() : ns::DesktopPath(),
                                  ns::DocumentsPath(), QDir::homePath());
    // "찾아보기..." stays the last entry.
    searchloc::Entry browse = fixed.back();
    fixed.pop_back();
    m_entries.clear();
    m_location->clear();
    for (const searchloc::Entry& e : fixed)
        AppendEntry(e);
    // Counted before the added folders and the browse entry go in, as the next call takes
    // everything from this index on as added. With 5 fixed entries and 2 folders that slice holds
    // the 2 folders and the browse entry, which the test for Kind::Folder below filters out.
    m_fixedEntries = int(m_entries.size());
    for (const searchloc::Entry& e : added)
        if (e.kind == searchloc::Kind::Folder)
            AppendEntry(e);
    AppendEntry(browse);
    WidenPopup();
    // Looked up by text because the indices may have moved when volumes came or went. A text that
    // matches no entry falls back to the local drives.
    int select = m_location->findText(selectedText);
    if (selectedText.isEmpty() || select < 0)
        select = searchloc::kLocalDrivesIndex;
    m_location->setCurrentIndex(select);
    m_lastLocation = select;
}

void CSearchDlg::WidenPopup() {
    // The drop-down shows whole entries even when the pane is narrow.
    QAbstractItemView* view = m_location->view();
    int widest = 0;
    for (int i = 0; i < m_location->count(); ++i)
        widest = std::max(widest, view->fontMetrics().horizontalAdvance(m_location->itemText(i)) +
                                      m_location->itemData(i, kIndentRole).toInt() * 14);
    view->setMinimumWidth(widest + m_location->iconSize().width() + 40);
}

// Inserts at the same index in the vector and the box, and returns that index. With 8 entries
// ending in the browse one, the new entry goes to 7 and the browse entry moves to 8; earlier
// entries keep their indices.
int CSearchDlg::AppendEntry(const searchloc::Entry& entry) {
    // Before "찾아보기...", which stays last.
    int at = int(m_entries.size());
    if (!m_entries.empty() && m_entries.back().kind == searchloc::Kind::Browse)
        --at;
    m_entries.insert(m_entries.begin() + at, entry);
    m_location->insertItem(at, EntryIcon(entry.iconName), entry.text);
    m_location->setItemData(at, entry.indent, kIndentRole);
    return at;
}

// Offers a folder without selecting it; an empty path or one already listed changes nothing.
void CSearchDlg::AddFolder(const QString& path) {
    if (path.isEmpty() || searchloc::FindFolder(m_entries, path) >= 0)
        return;
    AppendEntry(searchloc::FolderEntry(path));
    WidenPopup();
}

void CSearchDlg::SelectFolder(const QString& path) {
    if (path.isEmpty())
        return;
    int at = searchloc::FindFolder(m_entries, path);
    if (at < 0) {
        at = AppendEntry(searchloc::FolderEntry(path));
        WidenPopup();
    }
    m_location->setCurrentIndex(at);
    // Set by hand, since setCurrentIndex does not emit activated and so OnLocationChosen is not
    // called.
    m_lastLocation = at;
}

int CSearchDlg::SelectedEntry() const {
    const int i = m_location->currentIndex();
    // Typing over an entry leaves the current index where it was, so the text is compared too; a
    // difference means the index no longer says what the user wants.
    if (i < 0 || i >= int(m_entries.size()) || m_location->currentText() != m_location->itemText(i))
        return -1; // the user typed a location
    return i;
}

void CSearchDlg::OnLocationChosen(int index) {
    if (index < 0 || index >= int(m_entries.size()))
        return;
    if (m_entries[size_t(index)].kind != searchloc::Kind::Browse) {
        // Remembers the last real location, for a cancelled folder choice and for Escape. The
        // browse entry is not recorded here.
        m_lastLocation = index;
        return;
    }
    // "찾아보기...": a folder picked is found among the entries or added; cancelling changes nothing.
    const QString folder = m_chooseFolder ? m_chooseFolder() : QString();
    // The box already shows the browse entry by now, so the earlier location has to be put back.
    if (folder.isEmpty()) {
        m_location->setCurrentIndex(m_lastLocation >= 0 ? m_lastLocation : searchloc::kLocalDrivesIndex);
        return;
    }
    SelectFolder(fs::Clean(folder));
}

void CSearchDlg::ListFoldersFor(const QString& text) {
    // Completion of folder names below the folder being typed, read on a pool thread.
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash < 0)
        return;
    // For "/usr/lo" this is "/usr/", and a folder found there is offered as "/usr/local".
    QString folder = text.left(slash + 1);
    // Expanded for reading only. The names offered keep the typed "~/", or they would not match
    // the prefix being completed.
    if (folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    if (!fs::IsAbsolute(folder))
        return;
    folder = fs::Clean(folder);
    // The list for this folder is already there or on its way, so only the prefix moves on. The
    // folder is not read again until a different one has been typed.
    if (folder == m_completedFolder) {
        m_completer->setCompletionPrefix(text);
        // Right after a "/" the popup stays closed; it opens with the first letter of a name.
        if (!text.endsWith(u'/'))
            m_completer->complete();
        return;
    }
    m_completedFolder = folder;
    // Numbers each listing, so that a slow answer for an earlier folder can be told from the
    // current one.
    const quint64 run = ++m_completionRun;
    const QString shownFolder = text.left(slash + 1);
    // The pane may be destroyed during the read. The pool thread only carries this pointer along;
    // it is tested and used on the UI thread.
    QPointer<CSearchDlg> self(this);
    detached::Run([self, run, folder, shownFolder] {
        QStringList names;
        fs::ListDir(folder, [&](const fs::DirEntry& e) {
            if (e.st.IsDirLike())
                names << shownFolder + e.name;
            return names.size() < kMaxCompletions;
        });
        // The cap of 2000 counts names in the order they are read, before this sort, so a larger
        // folder does not necessarily offer its alphabetically first ones.
        names.sort(Qt::CaseInsensitive);
        detached::PostToUi([self, run, names] {
            if (!self || run != self->m_completionRun)
                return;
            self->m_completions->setStringList(names);
            int widest = 0;
            for (const QString& n : names)
                widest = std::max(widest, self->fontMetrics().horizontalAdvance(n));
            // Wide enough for the longest name but at most 600 pixels: 300 gives 340, while 700
            // gives 600.
            self->m_completer->popup()->setMinimumWidth(std::min(widest + 40, 600));
            // Read afresh, as the user may have typed on during the listing. The focus test below
            // keeps the popup from opening after they have moved to another field.
            const QString now = self->m_location->lineEdit()->text();
            self->m_completer->setCompletionPrefix(now);
            if (self->m_location->lineEdit()->hasFocus() && !now.endsWith(u'/'))
                self->m_completer->complete();
        });
    });
}

// ---- running ---------------------------------------------------------------------------------

searchloc::PaneInput CSearchDlg::CurrentInput() const {
    searchloc::PaneInput in;
    in.names = m_names->text();
    in.containedText = m_text->text();
    const int entry = SelectedEntry();
    // Points into m_entries, so it holds only until an entry is added or the list is refilled.
    // StartSearch is done with it before SelectFolder can insert one.
    in.selected = entry >= 0 ? &m_entries[size_t(entry)] : nullptr;
    in.typedLocation = m_location->currentText().left(260);
    in.includeSubfolders = m_subfolders->isChecked();
    in.caseSensitive = m_case->isChecked();
    in.exactNames = m_exact->isChecked();
    in.kind = m_kind->currentIndex();
    return in;
}

bool CSearchDlg::IsRunning() const {
    return m_worker->IsRunning();
}

bool CSearchDlg::StartSearch() {
    if (m_worker->IsRunning())
        return false;
    const searchloc::PaneCriteria pc = searchloc::CriteriaOf(CurrentInput(), QDir::homePath());
    // Bad input ends here, before the old results are cleared or any signal is sent.
    if (!pc.criteria) {
        IPrompt::Current().Ask(pc.error, IPrompt::Ok, IPrompt::Error);
        m_location->setFocus();
        return false;
    }
    // A typed folder becomes an entry of the list, so it can be picked again later.
    if (!pc.typedFolder.isEmpty())
        SelectFolder(pc.typedFolder);
    // Sent before the worker starts, so that CSearchBars has the work dock showing and the search
    // dock locked when hits begin to arrive.
    emit searchStarting();
    if (m_results) {
        m_results->Clear();
        m_results->ResetSort();
        // Held off while hits come in; OnFinished turns it on again.
        m_results->SetBackgroundWork(false);
    }
    m_countText->setText(SearchCountText(0));
    m_timeText->setText(QStringLiteral("0초 걸렸습니다."));
    SetRunning(true);
    if (!m_worker->Start(*pc.criteria)) {
        SetRunning(false);
        return false;
    }
    return true;
}

void CSearchDlg::StopSearch() {
    // Leaves the controls alone; they change back in OnFinished, when the worker reports its end.
    m_worker->Stop();
}

void CSearchDlg::SetRunning(bool running) {
    // The name, text and location fields are not in this list and stay editable during a search.
    for (QWidget* w : std::initializer_list<QWidget*>{m_subfolders, m_case, m_exact, m_kind, m_start})
        w->setEnabled(!running);
    m_stop->setEnabled(running);
    // The constructor stores a CSearchIndicator in this member, which is what makes the unchecked
    // cast valid.
    auto* indicator = static_cast<CSearchIndicator*>(m_indicator);
    if (running)
        indicator->Start();
    else
        indicator->Stop();
}

// The first argument is left unused: the count shown and passed on is the model's, or 0 without a
// model.
void CSearchDlg::OnFinished(qint64, qint64 ms, bool stopped) {
    const qint64 count = m_results ? m_results->Count() : 0;
    if (m_results)
        m_results->SetBackgroundWork(true);
    // Asked before SetRunning disables the stop button, which takes the focus from it. The start
    // button can receive it only once enabled again.
    const bool hadFocus = m_stop->hasFocus();
    SetRunning(false);
    if (hadFocus)
        m_start->setFocus();
    m_countText->setText(SearchCountText(count));
    m_timeText->setText(SearchTimeText(ms));
    // Sent before the prompt, so the search dock is unlocked by the time the message appears.
    emit searchFinished(count, stopped);
    if (m_tellWhenDone)
        IPrompt::Current().Ask(SearchCountText(count), IPrompt::Ok, IPrompt::Information);
}

void CSearchDlg::FocusNames() {
    m_names->setFocus();
    // With the old pattern selected, typing replaces it.
    m_names->selectAll();
}

// ---- keys ------------------------------------------------------------------------------------

bool CSearchDlg::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the pane's input controls, it sees their keys before they do: true swallows a
    // key, false lets it through.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    const bool inLocation = watched == m_location->lineEdit();
    const bool popupOpen = (inLocation && m_completer->popup()->isVisible()) ||
                           (watched == m_kind && m_kind->view()->isVisible());
    // An open list needs Enter and Escape for itself, to accept or close.
    if (popupOpen)
        return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (IsRunning()) {
            StopSearch();
        } else if (inLocation && m_lastLocation >= 0 && m_lastLocation < m_location->count()) {
            // The entry that was chosen last comes back.
            m_location->setCurrentIndex(m_lastLocation);
            // The index may already be this one with other text typed over it, so the text is set
            // as well.
            m_location->setEditText(m_location->itemText(m_lastLocation));
        }
        return true; // the pane never closes on Escape
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        StartSearch(); // does nothing while a search runs
        // Swallowed for buttons too, so Enter on the stop button does not press it.
        return true;
    default:
        return false;
    }
}

// Gets the keys the child controls left unhandled. Enter and Escape are accepted even when they do
// nothing, for instance with Ctrl held, so they do not travel on to the parent window.
void CSearchDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            StartSearch(); // does nothing while a search runs
        event->accept();
        return;
    case Qt::Key_Escape:
        // The pane never closes on Escape; while a search runs it stops it.
        if (IsRunning())
            StopSearch();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
