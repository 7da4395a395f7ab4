#pragma once

#include <QString>

#include <optional>

class QWidget;

// What the text tools (the joiner, the list export) share about the file they write: the save
// dialog, the question before an existing file is replaced, and the message when it cannot be
// written. UI thread.
namespace toolfiles {

// A save dialog for text files ("Text Files (*.txt)"); "" when cancelled. It does not ask about an
// existing file itself: MayReplace() does, through the prompt.
QString AskTextFile(QWidget* parent, const QString& title, const QString& proposed);
// For a file that is there already, asks whether to replace it. true: write (replacing it when it
// exists); false: the user said no.
bool MayReplace(const QString& path);
// The message for a file that could not be written (errno err), with the path as the list shows it.
void TellNotWritten(const QString& path, int err);

} // namespace toolfiles
