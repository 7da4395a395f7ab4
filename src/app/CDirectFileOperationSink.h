#pragma once

#include "IFileOperationSink.h"

// A small synchronous file-operation sink that works straight on the file-system layer, used
// until the file-operation engine (with its progress window, questions and undo journal) is
// installed in its place. Copy never replaces (an existing name fails the item), symlinks are
// copied as symlinks, a move is a rename without replacing (across devices: a whole copy, then
// the source is removed), delete goes to the trash unless told otherwise. A folder is never
// copied or moved into itself or below itself. Failures are reported once through IPrompt.
// UI thread; 'done' is called before the method returns.
class CDirectFileOperationSink : public IFileOperationSink {
public:
    bool Copy(const QStringList& sources, const QString& destFolder, Done done = {}) override;
    bool Move(const QStringList& sources, const QString& destFolder, Done done = {}) override;
    bool Delete(const QStringList& paths, bool toTrash = true, Done done = {}) override;

    // Copies one item (recursively for folders) to 'target', which must not exist. 0 or errno.
    static int CopyItem(const QString& source, const QString& target);
    // Removes one item for good, never following symlinks. 0 or errno.
    static int RemoveItem(const QString& path);

    // When false, failures are only counted (tests and the tool).
    bool reportFailures = true;

private:
    void Report(const QStringList& failures);
};
