#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;

// Adds an entry to a context menu: its text, whether it can be chosen now, and what choosing it
// runs (while context lives). Returns the entry. UI thread.
QAction* AddMenuEntry(QMenu& menu, const QString& text, bool enabled, QObject* context,
                      std::function<void()> run);
