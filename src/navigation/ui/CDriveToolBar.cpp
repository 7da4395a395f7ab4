/*
 * Keeps one tool button per mounted volume and reports clicks as slot numbers. A change in the
 * volume table and a change of text length both end in RebuildDriveButtons, which drops the old
 * actions and makes new ones from the table. Each action carries its slot as data; tooltips and
 * the context menu look the volume up again by that slot, so a drive that has gone meanwhile shows
 * up as a null pointer and not as stale data.
 */
#include "CDriveToolBar.h"

#include "fileops/ui/ItemMenu.h"
#include "navigation/DriveTexts.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace {

// The desktop theme's icon comes first; a theme without it gives a null icon, and then the widget
// style's own drive picture is used, with the hard disk for types other than network and CD.
QIcon DriveIcon(vol::DriveType type) {
    QIcon icon = QIcon::fromTheme(QLatin1String(drivetext::IconName(type)));
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(type == vol::Network ? QStyle::SP_DriveNetIcon
                                                   : type == vol::CdRom ? QStyle::SP_DriveCDIcon
                                                                        : QStyle::SP_DriveHDIcon);
    return icon;
}

} // namespace

CDriveToolBar::CDriveToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    connect(&vol::CVolumeTable::Instance(), &vol::CVolumeTable::volumesChanged, this,
            &CDriveToolBar::RebuildDriveButtons);
    RebuildDriveButtons();
}

void CDriveToolBar::SetShortText(bool shortText) {
    if (m_short == shortText)
        return;
    m_short = shortText;
    RebuildDriveButtons();
}

QString CDriveToolBar::ToolTipFor(int slot) {
    vol::CVolumeTable& table = vol::CVolumeTable::Instance();
    const vol::Volume* v = table.InSlot(slot);
    if (!v)
        return {};
    const QString name = PathCodec::DisplayForm(v->LongText());
    // Network volumes answer from the cache only; the table reads them off the UI thread.
    const vol::Space space = table.SpaceOf(slot);
    if (!space.known)
        return name;
    // Both values go in with one arg call, so a percent sign and digit inside a drive's name are
    // not taken for a place marker.
    return QStringLiteral("%1\n(사용 가능한 용량: %2)").arg(name, drivetext::ShortSize(space.free));
}

void CDriveToolBar::RebuildDriveButtons() {
    // actions() returns a copy of the list, so removing while looping is allowed. removeAction
    // only detaches the action, and deleteLater keeps it alive until the event loop runs again,
    // because a rebuild can start inside a signal of that same action.
    for (QAction* a : actions()) {
        removeAction(a);
        a->deleteLater();
    }
    ++m_generation;
    for (const vol::Volume& v : vol::CVolumeTable::Instance().Volumes()) {
        const QString text = PathCodec::DisplayForm(m_short ? v.ShortText() : v.LongText());
        QAction* a = addAction(DriveIcon(v.type), text);
        // Slot and mount point are copied for the lambdas below: v belongs to the table's list,
        // which may have changed by the time the mouse comes.
        const int slot = v.slot;
        const QString mountPoint = v.mountPoint;
        a->setData(slot);
        // The command number follows from the slot: slot 3 gives 40003.
        a->setProperty("commandId", 40000 + slot);
        a->setToolTip(PathCodec::DisplayForm(v.LongText()));
        connect(a, &QAction::hovered, this, [this, a, slot, mountPoint] {
            // The tooltip and the status tip are made when the mouse comes, from the cached space.
            a->setToolTip(ToolTipFor(slot));
            const QString remembered = rememberedFolder ? rememberedFolder(mountPoint) : QString();
            const QString name = PathCodec::DisplayForm(a->text());
            a->setStatusTip(remembered.isEmpty() ? QStringLiteral("%1 드라이브로 이동합니다.").arg(name)
                                                 : QStringLiteral("%1 드라이브로 이동합니다. (기억: %2)")
                                                       .arg(name, PathCodec::DisplayForm(remembered)));
        });
        connect(a, &QAction::triggered, this, [this, slot] { emit driveChosen(slot); });
    }
}

QAction* CDriveToolBar::ActionOfSlot(int slot) const {
    for (QAction* a : actions())
        if (a->data().toInt() == slot)
            return a;
    return nullptr;
}

void CDriveToolBar::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // With Ctrl, the item menu of the drive under the pointer; its button shows pressed meanwhile.
    QAction* action = (event->modifiers() & Qt::ControlModifier) ? actionAt(event->pos()) : nullptr;
    // Without Ctrl, between the buttons, or when the drive has just gone, volume is null and the
    // ordinary bars menu is asked for.
    const vol::Volume* volume =
        action ? vol::CVolumeTable::Instance().InSlot(action->data().toInt()) : nullptr;
    if (!volume) {
        emit menuRequested(event->globalPos());
        return;
    }
    const int slot = action->data().toInt();
    // The menu runs its own event loop, in which a volume change may rebuild the bar and delete
    // this button; the QPointer then turns null. For the same reason volume is used only before
    // exec, and the lambda keeps the slot.
    QPointer<QToolButton> button = qobject_cast<QToolButton*>(widgetForAction(action));
    if (button)
        button->setDown(true);
    QMenu menu(this);
    itemmenu::Fill(menu, volume->mountPoint, this, this, [this, slot] { emit driveChosen(slot); });
    menu.exec(event->globalPos());
    if (button)
        button->setDown(false);
}
