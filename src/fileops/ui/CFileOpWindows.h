#pragma once

#include <QPointer>
#include <QWidget>

// Gives file operations their windows: installs into CFileOpThread a factory that makes, for each
// operation, a progress window (unless the request is silent) and a question path that carries
// each question from the worker to the UI thread (AskOnUiThread) and shows it over the owner
// window. Stopping the operation (Cancel, or the program's exit) ends a pending question. Call
// once on the UI thread, after the main window exists.
class CFileOpWindows {
public:
    static void Install(QWidget* owner);
};
