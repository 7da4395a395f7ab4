#pragma once

class QWidget;

// The window side of emptying the trash: the count and the emptying run on a worker thread while
// a progress window (shown after half a second, with a stop button) keeps the program responsive.
// UI thread.
namespace trashui {

void EmptyTrash(QWidget* parent);

} // namespace trashui
