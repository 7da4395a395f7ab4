/*
 * Shows the details of one drive at a time, with a list of drives on the left and a stack of pages
 * on the right. Selecting a drive calls Show, which builds its page on the first visit, keeps it
 * in m_byslot under the slot and then has Fill write the current values. Fill also runs when the
 * volume table reports new space for a slot whose page exists. Pages hold widgets and no volume
 * data, so each visit reads the table afresh.
 */
#include "CDriveInfoDlg.h"

#include "CDriveInfo.h"
#include "navigation/DriveTexts.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>

namespace {
QIcon DriveIcon(vol::DriveType type) {
    const QIcon icon = QIcon::fromTheme(QLatin1String(drivetext::IconName(type)));
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon) : icon;
}
} // namespace

CDriveInfoDlg::CDriveInfoDlg(int slot, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("드라이브 상세 정보"));
    setObjectName(QStringLiteral("DriveInfoDlg"));
    m_tree = new QTreeWidget;
    m_tree->setRootIsDecorated(false);
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(190);
    for (const vol::Volume& v : vol::CVolumeTable::Instance().Volumes()) {
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(0, QStringLiteral("%1 드라이브").arg(PathCodec::DisplayForm(v.ShortText())));
        item->setToolTip(0, PathCodec::DisplayForm(v.LongText()));
        item->setIcon(0, DriveIcon(v.type));
        item->setData(0, Qt::UserRole, v.slot);
    }
    m_pages = new QStackedWidget;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addWidget(m_pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    // Connected before SelectSlot below, so that the first selection already builds and shows a
    // page. The item is null when the tree loses its current one.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            Show(item->data(0, Qt::UserRole).toInt());
    });
    // A network volume's space arrives later: its page is filled again then.
    connect(&vol::CVolumeTable::Instance(), &vol::CVolumeTable::spaceChanged, this, [this](int s) {
        // A slot without a page needs nothing now: Show fills the page when the drive is first
        // selected.
        if (auto it = m_byslot.find(s); it != m_byslot.end())
            Fill(s, it->second);
    });
    resize(640, 420);
    // A negative slot is taken as slot 0; if no drive has the slot asked for, the first in the
    // list is selected instead.
    SelectSlot(slot < 0 ? 0 : slot);
    if (!m_tree->currentItem() && m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

int CDriveInfoDlg::CurrentSlot() const {
    return m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole).toInt() : -1;
}

void CDriveInfoDlg::SelectSlot(int slot) {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == slot)
            m_tree->setCurrentItem(m_tree->topLevelItem(i));
}

// Null until the drive has been selected once, because pages are built on demand.
const CDriveInfoDlg::Page* CDriveInfoDlg::PageOf(int slot) const {
    const auto it = m_byslot.find(slot);
    return it == m_byslot.end() ? nullptr : &it->second;
}

void CDriveInfoDlg::Show(int slot) {
    auto it = m_byslot.find(slot);
    if (it == m_byslot.end()) {
        Page page;
        page.widget = new QWidget;
        auto* g = new QGridLayout(page.widget);
        page.icon = new QLabel;
        page.title = new QLabel;
        QFont big = page.title->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 1.2);
        page.title->setFont(big);
        g->addWidget(page.icon, 0, 0);
        g->addWidget(page.title, 0, 1, 1, 2);
        int row = 1;
        auto add = [&](const QString& caption, QWidget* value, QWidget* second = nullptr) {
            auto* label = new QLabel(caption);
            // An ampersand marks a shortcut letter, which a label can act on only through a buddy:
            // Alt+L then moves the focus to the value.
            if (caption.contains(u'&'))
                label->setBuddy(value);
            g->addWidget(label, row, 0);
            // A value with no second widget spans columns 1 and 2, so that it lines up with the
            // rows that show an exact and a short size.
            g->addWidget(value, row, 1, 1, second ? 1 : 2);
            if (second)
                g->addWidget(second, row, 2);
            ++row;
        };
        page.label = new QLineEdit;
        page.label->setReadOnly(true);
        add(QStringLiteral("레이블(&L):"), page.label);
        page.type = new QLabel;
        add(QStringLiteral("종류:"), page.type);
        page.fileSystem = new QLabel;
        add(QStringLiteral("파일 시스템:"), page.fileSystem);
        const char* captions[3] = {"사용 가능한 용량:", "사용 중인 용량:", "총 용량:"};
        for (int i = 0; i < 3; ++i) {
            page.exact[i] = new QLabel(QStringLiteral("0 바이트"));
            page.exact[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            page.exact[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
            page.shortText[i] = new QLabel;
            page.shortText[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            page.shortText[i]->setMinimumWidth(80);
            add(QString::fromUtf8(captions[i]), page.exact[i], page.shortText[i]);
        }
        page.usage = new QProgressBar;
        page.usage->setRange(0, 100);
        page.usage->setValue(0);
        g->addWidget(page.usage, row++, 0, 1, 3);
        page.chart = new CDriveInfo;
        page.chart->setFont(font());
        g->addWidget(page.chart, row++, 0, 1, 3);
        g->setColumnStretch(1, 1);
        // The captioned rows take 1 to 6, the bar 7 and the chart 8, so row is 9 here and row - 1
        // gives the spare height to the chart.
        g->setRowStretch(row - 1, 1);
        // The stack becomes the parent of the page and deletes it with the dialog; the copy of
        // Page put in the map just holds pointers.
        m_pages->addWidget(page.widget);
        it = m_byslot.emplace(slot, page).first;
    }
    m_pages->setCurrentWidget(it->second.widget);
    // Runs on every visit, not just the first, so a page shown again picks up a changed label or
    // size.
    Fill(slot, it->second);
}

void CDriveInfoDlg::Fill(int slot, Page& page) {
    vol::CVolumeTable& table = vol::CVolumeTable::Instance();
    const vol::Volume* v = table.InSlot(slot);
    if (!v)
        return; // gone: the page keeps its last values
    page.title->setText(QStringLiteral("%1 드라이브").arg(PathCodec::DisplayForm(v->LongText())));
    page.icon->setPixmap(DriveIcon(v->type).pixmap(32, 32));
    page.label->setText(v->label.isEmpty() ? QStringLiteral("알 수 없음") : PathCodec::DisplayForm(v->label));
    page.type->setText(drivetext::TypeText(v->type));
    page.fileSystem->setText(v->fsType.isEmpty() ? QStringLiteral("알 수 없음") : v->fsType);
    const vol::Space space = table.SpaceOf(slot);
    // The page keeps its zeros or the sizes from an earlier fill, while the texts above are
    // already up to date. A later spaceChanged for this slot comes back here.
    if (!space.known)
        return;
    // Used is what files take (total less what is not in use); what is available to the user
    // is less than what is not in use by the blocks kept for the superuser.
    const std::uint64_t used = space.Used();
    const std::uint64_t values[3] = {std::min(space.free, space.total), used, space.total};
    for (int i = 0; i < 3; ++i) {
        page.exact[i]->setText(drivetext::ExactSize(values[i]));
        page.shortText[i]->setText(drivetext::ShortSize(values[i]));
    }
    // Passes what is not in use, kept blocks included, and not what the user can take. With total
    // 100, used 70 and free 25 that is 30, while the chart shows the missing 5 as kept.
    page.usage->setValue(drivetext::UsagePercent(space.total, space.total - used));
    page.chart->SetSpace(space.total, used, space.free);
}
