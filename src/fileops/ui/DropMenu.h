#pragma once

#include "fileops/FileCommands.h"

#include <QPoint>

class QWidget;

// The choice a drop made with the right mouse button offers where it lands: "여기에 복사(&C)",
// "여기로 이동(&M)", "여기에 바로 가기 만들기(&S)" and "취소". The list and the folder tree ask
// with it. UI thread.
namespace dropmenu {

// Shows the menu at globalPos; the effect chosen, Effect::None for "취소" or a menu closed without
// a choice. canMove false shows the move entry disabled (a move that would change nothing);
// suggested (what the keys and the options would have done) stands out as the default.
filecmd::Effect Ask(QWidget* parent, const QPoint& globalPos, bool canMove = true,
                    filecmd::Effect suggested = filecmd::Effect::Copy);

} // namespace dropmenu
