#pragma once

#include <QString>

#include <functional>

class QMenu;
class QObject;
class QWidget;

// The item menu of one item named by its path, where the window showing it has no rows of its own
// for it: the "[..]" and drive rows of a list, a link-item button, a drive button. "열기(&O)" runs
// open (the caller's way of opening it); copying it to the clipboard, pasting into it (a folder),
// copying its path, collecting it, the processes that hold it and its properties work on the path. A path
// that is "" (a virtual place) gets the open entry alone. UI thread.
namespace itemmenu {

void Fill(QMenu& menu, const QString& path, QWidget* owner, QObject* context, std::function<void()> open);

} // namespace itemmenu
