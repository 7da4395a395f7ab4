#pragma once

#include "app/IFileOperationSink.h"

// The panes' copy, move and delete requests carried out by the file-operation engine: each request
// runs on a CFileOpThread of its own with the progress window, the questions and the undo journal;
// 'done' is called on the UI thread when it has ended. Installed by the application at start-up.
class CFileOpSink : public IFileOperationSink {
public:
    bool Copy(const QStringList& sources, const QString& destFolder, Done done = {}) override;
    bool Move(const QStringList& sources, const QString& destFolder, Done done = {}) override;
    bool Delete(const QStringList& paths, bool toTrash = true, Done done = {}) override;
};
