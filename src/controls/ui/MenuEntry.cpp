/*
 * Creates a menu action owned by the menu, with its state set and its callback connected.
 */
#include "MenuEntry.h"

#include <QAction>
#include <QMenu>

QAction* AddMenuEntry(QMenu& menu, const QString& text, bool enabled, QObject* context,
                      std::function<void()> run) {
    QAction* a = menu.addAction(text);
    a->setEnabled(enabled);
    QObject::connect(a, &QAction::triggered, context, std::move(run));
    return a;
}
