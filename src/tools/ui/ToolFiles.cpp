/*
 * Wraps the file dialog and the prompt, so that callers choose a file, ask before replacing it and
 * report a failed write in the same words.
 */
#include "ToolFiles.h"

#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"

#include <QFileDialog>

namespace toolfiles {

QString AskTextFile(QWidget* parent, const QString& title, const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, title, proposed, QStringLiteral("Text Files (*.txt)"),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

bool MayReplace(const QString& path) {
    // With no file there, nothing can be lost and no question is put.
    if (!fs::Exists(path))
        return true;
    // Only AnswerYes counts as consent; on a different answer the caller must not write.
    return IPrompt::Current().Ask(QStringLiteral("'%1' 파일이 이미 있습니다.\n바꾸시겠습니까?")
                                      .arg(PathCodec::DisplayForm(path)),
                                  IPrompt::YesNo, IPrompt::Question) == IPrompt::AnswerYes;
}

void TellNotWritten(const QString& path, int err) {
    IPrompt::Current().Ask(QStringLiteral("'%1' 파일을 만들 수 없습니다.\n\n%2")
                               .arg(PathCodec::DisplayForm(path), fs::ErrorText(err)),
                           IPrompt::Ok, IPrompt::Error);
}

} // namespace toolfiles
