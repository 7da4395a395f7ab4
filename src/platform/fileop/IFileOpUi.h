#pragma once

#include "platform/Fs.h"

#include <QList>
#include <QString>

#include <mutex>

// The questions a file operation asks while it runs. The engine calls Ask on its worker thread
// and waits for the answer; the window implementation (src/fileops/ui) carries the question to
// the UI thread, the tool answers from its options, tests answer from a script.
namespace fileop {

struct FileOpQuestion {
    enum Kind {
        Replace,           // a file of that name exists: Yes replace, YesToAll, No skip, NoToAll, Cancel
        Merge,             // a folder of that name exists: Yes merge, YesToAll, No skip, NoToAll, Cancel
        ConfirmDelete,     // delete these items? (permanent says for good): Yes, No (= cancel)
        DeletePermanently, // the trash is impossible here; delete for good? Yes, YesToAll, No, NoToAll,
                           // Cancel
        Error,             // an error: Retry, No skip, NoToAll skip all, Cancel
    };
    Kind kind = Error;
    QString path;   // the item concerned (the source; for ConfirmDelete the first item)
    QString target; // Replace/Merge: the existing item
    fs::Stat sourceStat;
    fs::Stat targetStat;
    int error = 0;           // Error: the code (fileop::ErrorText)
    int count = 1;           // ConfirmDelete: how many items
    bool permanent = false;  // ConfirmDelete: for good rather than to the trash
    bool moreToCome = false; // the "all" answers make sense (more items follow)
    // ConfirmDelete while a copy is undone: the items are the copies it made, in folder ("" when
    // they lie in several folders).
    bool ofCopies = false;
    QString folder;
};

enum class FileOpAnswer { Yes, YesToAll, No, NoToAll, Retry, Cancel };

class IFileOpUi {
public:
    virtual ~IFileOpUi() = default;
    // Called on the engine's thread. Must return (the window implementation returns Cancel when
    // the operation is stopped while the question is open).
    virtual FileOpAnswer Ask(const FileOpQuestion& question) = 0;
};

// Answers from a queue and records every question (tests; the tool's fixed policy). When the
// queue is empty it answers fallback. Thread-safe.
class CScriptedFileOpUi : public IFileOpUi {
public:
    explicit CScriptedFileOpUi(FileOpAnswer fallback = FileOpAnswer::Cancel) : m_fallback(fallback) {}
    FileOpAnswer Ask(const FileOpQuestion& question) override {
        std::lock_guard lock(m_mutex);
        asked.append(question);
        return answers.isEmpty() ? m_fallback : answers.takeFirst();
    }
    QList<FileOpAnswer> answers;
    QList<FileOpQuestion> asked;

private:
    std::mutex m_mutex;
    FileOpAnswer m_fallback;
};

} // namespace fileop
