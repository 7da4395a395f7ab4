/*
 * Builds the options dialog and moves settings between its pages and one COption. Selecting a tree
 * item leads to ShowPage(), which creates the page on first use, loads it from the record and puts
 * it in the stack. Edits stay in the page widgets until ApplyChanges() stores the dirty pages,
 * applies their groups and saves. RestoreDefaults() goes the other way: it resets the record,
 * applies the groups and reloads the pages that exist. The arrays m_pages, m_items and m_holders
 * and the table Pages are all indexed by PageId, so their order must stay the same.
 */
#include "CConfigurationDlg.h"

#include "platform/AtomicFile.h"

#include "CAdvancedPage.h"
#include "CCheckListPage.h"
#include "CContentsPage.h"
#include "CDisplayPage.h"
#include "CDragDropPage.h"
#include "CExplorerPage.h"
#include "CFeaturePage.h"
#include "CFilterPage.h"
#include "CGeneralPage.h"
#include "CListDisplayPage.h"
#include "CPanePage.h"
#include "CThumbnailPage.h"
#include "CWindowStylePage.h"
#include "platform/IPrompt.h"
#include "settings/COption.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

namespace {

struct PageEntry {
    const char* title;
    // An index into the same table: 2 is ExplorerPage and 9 is FeaturePage. Inserting a page
    // before one of these shifts the numbers, and a parent must stand before its children because
    // the constructor looks up its tree item while building theirs.
    int parent; // PageId of the parent in the tree, -1 for a top-level page
};

// Titles and tree places, indexed by PageId.
constexpr PageEntry Pages[CConfigurationDlg::PageCount] = {
    {"일반", -1},   {"컨텐츠", -1},   {"탐색창", -1},    {"창 #1", 2}, {"창 #2", 2},     {"표시", 2},
    {"필터링", 2},  {"썸네일", 2},    {"표시", -1},      {"기능", -1}, {"자동 갱신", 9}, {"드래그 드롭", 9},
    {"분할 창", 9}, {"파일 수집", 9}, {"창 스타일", -1}, {"고급", -1},
};

// Page titles with some air between them.
class CPageItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Adds 6 pixels to the height the style asks for; the width is left alone.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rheight() += 6;
        return size;
    }
};

// The groups re-applied after the record was reset to its defaults (group 4 is never used).
constexpr int AllGroups[] = {0, 1, 2, 3, 5};

} // namespace

CConfigurationDlg::CConfigurationDlg(QWidget* parent) : CConfigurationDlg(COption::Current(), parent) {}

// The order matters: the tree, title, stack and apply button must all exist before ShowPage() is
// called near the end, since that call uses them directly or through the signals it connects.
CConfigurationDlg::CConfigurationDlg(COption& option, QWidget* parent) : QDialog(parent), m_option(option) {
    setWindowTitle(QStringLiteral("환경 설정"));
    setSizeGripEnabled(true);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("pageTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIndentation(16);
    m_tree->setItemDelegate(new CPageItemDelegate(m_tree));
    // Items are made in PageId order. For id 3 the parent index is 2, whose item is already in
    // m_items, so "창 #1" hangs under "탐색창".
    for (int id = 0; id < PageCount; ++id) {
        const PageEntry& entry = Pages[id];
        const QString title = QString::fromUtf8(entry.title);
        auto* item = entry.parent < 0 ? new QTreeWidgetItem(m_tree, {title})
                                      : new QTreeWidgetItem(m_items[entry.parent], {title});
        // OnTreeSelection() reads this id back to find the page of an item.
        item->setData(0, Qt::UserRole, id);
        m_items[id] = item;
    }
    m_tree->expandAll();
    // Wide enough for the longest title at its depth, so no title is cut.
    int treeWidth = 0;
    for (int id = 0; id < PageCount; ++id) {
        // A top-level title starts one indentation in, a child title two: with the indentation of
        // 16 that is 16 or 32 pixels plus the width of the text.
        const int depth = Pages[id].parent < 0 ? 1 : 2;
        treeWidth = qMax(treeWidth, depth * m_tree->indentation() +
                                        m_tree->fontMetrics().horizontalAdvance(PageTitle(PageId(id))));
    }
    m_tree->setFixedWidth(treeWidth + 2 * m_tree->frameWidth() + 48);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CConfigurationDlg::OnTreeSelection);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    m_stack = new QStackedWidget(this);

    auto* defaults = new QPushButton(QStringLiteral("기본값"), this);
    defaults->setObjectName(QStringLiteral("defaults"));
    // Push buttons in a QDialog are auto-default unless told otherwise and would take over the
    // Enter key when focused. Switching this off here and on the cancel and apply buttons keeps
    // Enter bound to "확인".
    defaults->setAutoDefault(false);
    connect(defaults, &QPushButton::clicked, this, &CConfigurationDlg::RestoreDefaults);
    auto* ok = new QPushButton(QStringLiteral("확인"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CConfigurationDlg::accept);
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CConfigurationDlg::reject);
    m_apply = new QPushButton(QStringLiteral("적용(&A)"), this);
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setAutoDefault(false);
    // Nothing can be dirty yet; UpdateApplyButton() switches it on once a page reports a change.
    m_apply->setEnabled(false);
    connect(m_apply, &QPushButton::clicked, this, &CConfigurationDlg::ApplyChanges);

    auto* right = new QVBoxLayout;
    right->addWidget(m_title);
    right->addWidget(rule);
    right->addWidget(m_stack, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch();
    for (QPushButton* b : {ok, cancel, m_apply}) {
        b->setMinimumWidth(qMax(b->sizeHint().width(), 88));
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Must come before the size computation below, which needs the page and its scroll area.
    ShowPage(GeneralPage);
    // Large enough for the first (and tallest) page without scrolling, within the screen; a
    // smaller window scrolls the page instead of squeezing it.
    setMinimumSize(560, 420);
    // What the dialog needs around the page: its whole size hint less the hint of the scroll area.
    const QSize chrome = sizeHint() - m_holders[GeneralPage]->sizeHint();
    // The page's own hint is used instead of the scroll area's, with 24 by 8 pixels to spare. For
    // example, a page of 600x700 with chrome of 200x100 gives 824x808, which exceeds the minimum
    // of 780x650. If the screen offers 1366x728, nine tenths of it is 1229x655 and the dialog
    // opens at 824x655.
    QSize size = (m_pages[GeneralPage]->sizeHint() + chrome + QSize(24, 8)).expandedTo(QSize(780, 650));
    if (const QScreen* where = screen())
        size = size.boundedTo(where->availableSize() * 9 / 10);
    resize(size);
}

CConfigurationDlg::~CConfigurationDlg() = default;

// The id is used as an index without a check, so it must be a real page, not PageCount.
QString CConfigurationDlg::PageTitle(PageId id) {
    return QString::fromUtf8(Pages[id].title);
}

// May be entered twice for one request: selecting the tree item at the end emits
// currentItemChanged, which calls OnTreeSelection() and then this method again. The second call
// finds the page built and the item current, and stops there.
void CConfigurationDlg::ShowPage(PageId id) {
    if (!m_pages[id]) {
        COptionPage* page = CreatePage(id);
        page->setObjectName(PageTitle(id));
        // Loaded before dirtyChanged is connected, so filling the controls for the first time does
        // not reach the apply button.
        page->Load(m_option.Setting());
        connect(page, &COptionPage::dirtyChanged, this, &CConfigurationDlg::UpdateApplyButton);
        // A page taller than the dialog scrolls instead of being squeezed.
        auto* holder = new QScrollArea(m_stack);
        holder->setFrameShape(QFrame::NoFrame);
        holder->setWidgetResizable(true);
        // The scroll area takes ownership of the page, which CreatePage() returned without a
        // parent.
        holder->setWidget(page);
        m_stack->addWidget(holder);
        m_pages[id] = page;
        m_holders[id] = holder;
    }
    m_current = id;
    m_stack->setCurrentWidget(m_holders[id]);
    const int parent = Pages[id].parent;
    // A child page is shown with its parent's title, such as "탐색창 - 창 #1"; a top-level page shows
    // its own title alone.
    m_title->setText(parent < 0 ? PageTitle(id)
                                : QStringLiteral("%1 - %2").arg(PageTitle(PageId(parent)), PageTitle(id)));
    if (m_tree->currentItem() != m_items[id])
        m_tree->setCurrentItem(m_items[id]);
}

// Returns a new page without a parent; ShowPage() hands it to a scroll area. The switch has no
// default branch, so a compiler can warn when a new PageId has no case.
COptionPage* CConfigurationDlg::CreatePage(PageId id) {
    using Check = CCheckListPage::Check;
    switch (id) {
    case GeneralPage:
        return new CGeneralPage;
    case ContentsPage:
        return new CContentsPage;
    case ExplorerPage:
        return new CExplorerPage;
    case Pane1Page:
        return new CPanePage(1);
    case Pane2Page:
        return new CPanePage(2);
    case ListDisplayPage:
        return new CListDisplayPage;
    case FilterPage:
        // Needs the whole COption, because the filter groups are read and written through it and
        // not through CSetting.
        return new CFilterPage(m_option);
    case ThumbnailPage:
        return new CThumbnailPage;
    case DisplayPage:
        return new CDisplayPage;
    case FeaturePage:
        return new CFeaturePage;
    case AutoRefreshPage:
        // The first argument is the option group that ApplyChanges() applies after this page was
        // stored.
        return new CCheckListPage(
            3, PageTitle(id),
            {Check{QStringLiteral("자동 갱신 사용 안함"), "No Refresh", &CSetting::noRefresh},
             Check{QStringLiteral("갱신시 자동 정렬하기"), "Refresh Sort", &CSetting::refreshSort}});
    case DragDropPage:
        return new CDragDropPage;
    case SplitViewPage:
        return new CCheckListPage(
            3, PageTitle(id),
            {Check{QStringLiteral("비율적인 크기 조절"), "Ratio Split View", &CSetting::ratioSplitView},
             Check{QStringLiteral("Tab키로 포커스 이동"), "SplitWnd TabKey", &CSetting::splitWndTabKey}});
    case FileCollectionPage:
        return new CCheckListPage(
            3, PageTitle(id),
            {Check{QStringLiteral("팝업 메뉴에 [수집하기] 표시하기"), "File Collection",
                   &CSetting::fileCollection},
             Check{QStringLiteral("종료시 수집한 파일 저장하기"), "Save File Collection",
                   &CSetting::saveFileCollection},
             Check{QStringLiteral("수집 그룹 사용하기"), "File Clt Group", &CSetting::fileCltGroup}});
    case WindowStylePage:
        return new CWindowStylePage;
    case AdvancedPage: {
        auto* page = new CAdvancedPage;
        // Relayed as the dialog's own signal, so a caller can connect before the page has been
        // built.
        connect(page, &CAdvancedPage::clearRecentFilesRequested, this,
                &CConfigurationDlg::clearRecentFilesRequested);
        return page;
    }
    case PageCount:
        break;
    }
    Q_UNREACHABLE();
    return nullptr;
}

void CConfigurationDlg::OnTreeSelection() {
    // There may be no current item, in which case the shown page stays.
    if (QTreeWidgetItem* item = m_tree->currentItem())
        ShowPage(PageId(item->data(0, Qt::UserRole).toInt()));
}

bool CConfigurationDlg::HasUnsavedChanges() const {
    // Entries of pages not shown yet are null and cannot hold edits.
    for (const COptionPage* page : m_pages) {
        if (page && page->IsDirty())
            return true;
    }
    return false;
}

void CConfigurationDlg::UpdateApplyButton() {
    m_apply->setEnabled(HasUnsavedChanges());
}

bool CConfigurationDlg::ApplyChanges() {
    // Every changed page is stored first and each group applied once afterwards, so a window
    // re-applying group 2 sees all pages of that group at once.
    std::set<int> groups;
    for (COptionPage* page : m_pages) {
        if (page && page->IsDirty()) {
            page->Store(m_option.Setting());
            // The set merges pages of the same group. If the pages "표시" (group 2), "기능" and "고급"
            // (both group 3) are dirty, the set is {2, 3} and Apply() runs twice, in ascending
            // order.
            groups.insert(page->Group());
        }
    }
    if (groups.empty())
        return false;
    for (int group : groups)
        m_option.Apply(group);
    // The options stay in effect for this run even when a file could not be written; that is said
    // once, and the old file is as it was.
    if (!m_option.SaveAll())
        atomicfile::ReportSaveFailures();
    // Asks the pages again instead of simply switching the button off.
    UpdateApplyButton();
    return true;
}

// Nothing is touched unless the answer is yes. The reset covers the whole record, including
// options of pages never opened.
bool CConfigurationDlg::RestoreDefaults() {
    const IPrompt::Answer answer = IPrompt::Current().Ask(
        QStringLiteral("지금 기본값으로 설정하면, 이전 설정값으로 되돌릴 수 없습니다.\n"
                       "그래도 환경 설정을 기본값으로 설정하시겠습니까?"),
        IPrompt::YesNo, IPrompt::Warning);
    if (answer != IPrompt::AnswerYes)
        return false;
    m_option.ResetToDefaults();
    for (int group : AllGroups)
        m_option.Apply(group);
    // Reloading replaces edits that were not applied. Pages not built yet need nothing, as
    // ShowPage() loads them from the reset record.
    for (COptionPage* page : m_pages) {
        if (page)
            page->Load(m_option.Setting());
    }
    UpdateApplyButton();
    IPrompt::Current().Tell(QStringLiteral("환경 설정의 모든 내용을 초기화하였습니다."),
                            IPrompt::Information);
    return true;
}

// The result of ApplyChanges() is not used: false only means that no page had changes, and the
// dialog closes either way.
void CConfigurationDlg::accept() {
    ApplyChanges();
    QDialog::accept();
}
