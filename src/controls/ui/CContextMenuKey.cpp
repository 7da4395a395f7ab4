#include "CContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

void CContextMenuKey::Install(QCoreApplication& app) {
    if (!app.findChild<CContextMenuKey*>(QString(), Qt::FindDirectChildrenOnly))
        app.installEventFilter(new CContextMenuKey(&app));
}

bool CContextMenuKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || m_sending)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
        return false;
    QWidget* focus = QApplication::focusWidget();
    // The key on its way to the focused control (not yet to its parents), outside open menus.
    if (!focus || watched != focus || QApplication::activePopupWidget())
        return false;
    m_sending = true;
    // A control that takes Shift+F10 itself (the shortcut editor's key field) keeps it.
    key->setAccepted(true);
    QApplication::sendEvent(focus, key);
    if (!key->isAccepted()) {
        QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
        const bool taken = QApplication::sendEvent(focus, &menuKey) && menuKey.isAccepted();
        if (!taken) {
            // Where Qt puts a menu asked for from the keyboard: the text cursor, else the middle.
            const QRect cursor = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const QPoint at = cursor.isValid() ? cursor.center() : focus->rect().center();
            QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at),
                                      Qt::NoModifier);
            QApplication::sendEvent(focus, &request);
        }
    }
    m_sending = false;
    key->accept(); // delivered here once: not again to the control's parents
    return true;
}
