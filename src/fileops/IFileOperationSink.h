#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Where the panes hand their copy, move and delete requests: the file-operation engine. One
// interface, so the frame and the tree never care who carries a request out. An implementation
// may run the request on a worker; 'done' is then called on the UI thread when it has ended.
// Requests are validated by the caller (see CrossPanePlan): a folder is never copied or moved
// into itself or below itself. UI thread.
class IFileOperationSink {
public:
    struct Outcome {
        int done = 0;   // items handled
        int failed = 0; // items refused or failed (the engine has told the user)
        bool cancelled = false;
        QStringList changedFolders; // folders whose contents changed (lists showing them refresh)
    };
    using Done = std::function<void(const Outcome&)>;

    virtual ~IFileOperationSink() = default;
    // Copies sources (absolute paths) into destFolder; an existing item there is never replaced.
    // Returns false when the request was not accepted at all.
    virtual bool Copy(const QStringList& sources, const QString& destFolder, Done done = {}) = 0;
    // Moves sources into destFolder, never replacing.
    virtual bool Move(const QStringList& sources, const QString& destFolder, Done done = {}) = 0;
    // Deletes paths: into the trash, or for good when toTrash is false.
    virtual bool Delete(const QStringList& paths, bool toTrash = true, Done done = {}) = 0;

    // The sink in use: the one installed, else the engine without a window (CFileOpSink). Never
    // null.
    static IFileOperationSink& Current();
    static void Install(IFileOperationSink* sink); // not owned; nullptr restores the default
};
