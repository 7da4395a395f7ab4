#pragma once

#include <QtGlobal>

// Showing a program's first window minimised or maximised, as a link item's "프로그램" setting
// asks: once a top-level window of the process (or of a process it started) is listed by the
// window manager, within ten seconds, the window manager is asked to iconify or maximise it. Where
// there is no X11 display or no window manager that lists its clients, nothing happens. UI thread.
namespace winstate {

enum State { Minimised = 1, Maximised = 2 };

void ApplyWhenShown(qint64 pid, State state);

// Whether process is pid or one of its descendants (through /proc's parent links).
bool IsSameOrDescendant(qint64 process, qint64 pid);

} // namespace winstate
