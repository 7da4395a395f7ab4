#pragma once

#include "IFileOperationSink.h"

// The panes' copy, move and delete requests carried out by the file-operation engine: each request
// runs on a CFileOpThread of its own with the progress window, the questions and the undo journal;
// 'done' is called on the UI thread when it has ended. The application installs one with the
// progress window and questions; without that, the engine runs without questions (an existing
// name is never replaced, failures are skipped and told afterwards).
class CFileOpSink : public IFileOperationSink {
public:
    bool Copy(const QStringList& sources, const QString& destFolder, Done done = {}) override;
    bool Move(const QStringList& sources, const QString& destFolder, Done done = {}) override;
    bool Delete(const QStringList& paths, bool toTrash = true, Done done = {}) override;
};
