/*
 * Fills the right-hand part of the status bar from one folder id list. Update is the single path
 * for data: it finds the folder's volume, turns it and its cached space into a status, and writes
 * text, bar, icons and location from that. The folder is remembered so that signals from the
 * volume table can run the same path again without the caller. The status kept from the last run
 * also decides which space signals matter and which slot a double click reports.
 */
#include "CStatusPanes.h"

#include "platform/PathCodec.h"
#include "platform/namespace/NsFolder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>

namespace {

QIcon Themed(const char* name, QStyle::StandardPixmap fallback) {
    const QIcon icon = QIcon::fromTheme(QLatin1String(name));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

QIcon RootIcon(ns::Root root) {
    switch (root) {
    case ns::Root::Desktop:
        return Themed("user-desktop", QStyle::SP_DesktopIcon);
    case ns::Root::Documents:
        return Themed("folder-documents", QStyle::SP_DirIcon);
    case ns::Root::Network:
        return Themed("folder-remote", QStyle::SP_DriveNetIcon);
    case ns::Root::Trash:
        return Themed("user-trash", QStyle::SP_TrashIcon);
    default:
        return Themed("computer", QStyle::SP_ComputerIcon);
    }
}

// Hands back the two labels through the reference parameters. The layout makes them children of
// the returned box, which itself has no parent until the status bar takes it.
QWidget* IconAndText(QLabel*& icon, QLabel*& text, int minWidth) {
    auto* box = new QWidget;
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(2, 0, 2, 0);
    l->setSpacing(3);
    icon = new QLabel;
    icon->setFixedSize(16, 16);
    text = new QLabel;
    l->addWidget(icon);
    l->addWidget(text, 1);
    box->setMinimumWidth(minWidth);
    return box;
}

} // namespace

CStatusPanes::CStatusPanes(QStatusBar* bar) : QObject(bar), m_bar(bar) {
    // Panes 2-4 have no border.
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px; }"));
    m_driveBox = IconAndText(m_driveIcon, m_drive, 70);
    m_driveBox->setObjectName(QStringLiteral("statusDrive"));
    m_usage = new QProgressBar;
    m_usage->setObjectName(QStringLiteral("statusUsage"));
    m_usage->setRange(0, 100);
    m_usage->setTextVisible(false);
    m_usage->setFixedWidth(70);
    m_usage->setMaximumHeight(14);
    QPalette pal = m_usage->palette();
    pal.setColor(QPalette::Highlight, QColor(100, 100, 100));
    m_usage->setPalette(pal);
    m_locationBox = IconAndText(m_locationIcon, m_location, 120);
    m_locationBox->setObjectName(QStringLiteral("statusLocation"));
    bar->addPermanentWidget(m_driveBox);
    bar->addPermanentWidget(m_usage);
    bar->addPermanentWidget(m_locationBox);
    // The filter sits on the box as well as on the text, so a double click on the icon, which the
    // label passes up to its parent, is caught too.
    for (QWidget* w :
         {static_cast<QWidget*>(m_driveBox), static_cast<QWidget*>(m_drive), static_cast<QWidget*>(m_usage)})
        w->installEventFilter(this);
    // Space answers arrive per slot, and only the one for the slot on display causes a redraw.
    // With slot 2 shown, a signal for slot 3 is dropped.
    connect(&vol::CVolumeTable::Instance(), &vol::CVolumeTable::spaceChanged, this, [this](int slot) {
        if (slot == m_status.slot)
            Update(m_folder);
    });
    // A change in the set of volumes can put the same folder on another volume, so this one
    // updates whatever the slot.
    connect(&vol::CVolumeTable::Instance(), &vol::CVolumeTable::volumesChanged, this,
            [this] { Update(m_folder); });
}

void CStatusPanes::Update(const ns::ItemIdList& folder) {
    m_folder = folder;
    vol::CVolumeTable& table = vol::CVolumeTable::Instance();
    QString path = QStringLiteral("/");
    if (folder.IsFs())
        path = folder.path();
    else if (folder.root() == ns::Root::Documents)
        path = ns::DocumentsPath();
    // The lookup falls back to the root volume, and even that may give null; everything below
    // therefore handles a null volume, with an empty Space and icon key -1.
    const vol::Volume* v = table.VolumeOf(path);
    if (!v)
        v = table.VolumeOf(QStringLiteral("/"));
    m_status = drivetext::StatusFor(v, v ? table.SpaceOf(v->slot) : vol::Space{});
    m_drive->setText(PathCodec::DisplayForm(m_status.text));
    // The icons change only with the drive or the location (this runs on every selection change).
    const int iconKey = v ? int(v->type) : -1;
    // The key starts at -2 in the header, so even a first update without a volume (-1) sets an
    // icon.
    if (iconKey != m_driveIconKey) {
        m_driveIconKey = iconKey;
        m_driveIcon->setPixmap(
            Themed(v ? drivetext::IconName(v->type) : "drive-harddisk", QStyle::SP_DriveHDIcon)
                .pixmap(16, 16));
    }
    // The pane is as wide as its text and 25 pixels.
    m_driveBox->setFixedWidth(m_drive->fontMetrics().horizontalAdvance(m_drive->text()) + 25 + 16);
    m_usage->setValue(m_status.percent);
    const ns::Root top = drivetext::TopLevelOf(folder, v && v->IsNetwork());
    if (int(top) != m_locationKey) {
        m_locationKey = int(top);
        m_locationIcon->setPixmap(RootIcon(top).pixmap(16, 16));
        m_location->setText(ns::VirtualDisplayName(top));
    }
}

QString CStatusPanes::LocationText() const {
    return m_location->text();
}

bool CStatusPanes::eventFilter(QObject* watched, QEvent* event) {
    // Without a drive the slot is negative and the click goes on as usual. Otherwise true ends its
    // handling here, so the signal is sent once and not again from the enclosing box.
    if (event->type() == QEvent::MouseButtonDblClick && m_status.slot >= 0) {
        emit driveDetailsRequested(m_status.slot);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
