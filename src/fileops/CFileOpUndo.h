#pragma once

#include "UndoRecord.h"

#include "platform/fileop/FileOpRequest.h"
#include "platform/fileop/FileOpResult.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

// The undo journal: a stack of the file operations done in this run, one record file each
// ("undo%04d.dat", see UndoRecord) in a folder of this run alone ("undo%04d" under the data home,
// made 0700; a number taken by another run moves on to the next), removed at exit.
//
// Records hold what operations did, never what they meant to do: a copy lists only what it
// created (not what it skipped, failed or replaced; for a merged folder only the entries made in
// it), a move what it moved, a delete what went into the trash. Beside each record the journal
// keeps in memory what each listed path must still be when the record is undone (device, inode,
// and for copies size and modification time), and for moved and trashed items the exact place
// they went; the file format stays as it always was. Undo of a copy sends only untouched copies
// to the trash (never for good); undo of a move or a rename never replaces a name that has
// appeared since (the engine asks); undo of a delete restores from the trash and removes the
// trash record.
//
// One process-wide instance; every method takes the one lock (records come from the UI thread
// and may come from workers). The reversing operation runs on its own worker after the lock is
// released.
//
// A run holds an exclusive lock (flock) on the file "lock" in its folder for as long as it lives,
// so that a later run tells the folder of a run that ended without removing it (a crash, a kill)
// from that of a run still going: TakeEndedRuns hands over the former, for an interrupted batch
// rename to be finished or rolled back from its journal (CRenameJournal) and the folder removed.
class CFileOpThread;

// The journal folder of a run that has ended. Its lock is held by this process until the object
// goes away, so that no other run handles the same folder at the same time. UI thread.
class CEndedRun {
public:
    CEndedRun(QString folder, int lockFd) : m_folder(std::move(folder)), m_lockFd(lockFd) {}
    ~CEndedRun();
    CEndedRun(const CEndedRun&) = delete;
    CEndedRun& operator=(const CEndedRun&) = delete;
    const QString& Folder() const { return m_folder; }
    // Removes the folder with everything in it.
    void Remove();

private:
    QString m_folder;
    int m_lockFd;
};

class CFileOpUndo {
public:
    static CFileOpUndo& Instance();

    // What an operation leaves in memory beside its record.
    struct SideInfo {
        std::vector<fileop::ItemIdentity> ids; // per item of list A
        QStringList places;                    // move: where each item is now; delete: its trash file
    };
    // The record (and side information) an operation's outcome gives; nullopt when it did nothing
    // worth undoing or is not journalled (renames through the engine, permanent deletes).
    static std::optional<UndoRecord> RecordFor(const fileop::FileOpRequest& request,
                                               const fileop::FileOpResult& result, SideInfo* side);
    // The request that reverses a record; nullopt when nothing of it can be reversed.
    static std::optional<fileop::FileOpRequest> ReverseOf(const UndoRecord& record, const SideInfo* side);

    void RecordOperation(const fileop::FileOpRequest& request, const fileop::FileOpResult& result);
    // After an in-place rename of a file-system item (file list, folder tree).
    void RecordRename(const QString& oldPath, const QString& newPath);
    // After a batch rename: one record for all of it, so that one undo gives every item its old
    // path back (ids: each item's device and inode, beside the paths). Nothing for an empty list.
    void RecordRenames(const QStringList& oldPaths, const QStringList& newPaths,
                       const std::vector<fileop::ItemIdentity>& ids);

    bool CanUndo();
    // Drops the top record and returns the request that reverses it. A record file that is missing
    // (or was never written) is dropped on the way, so the records below stay reachable; a record
    // that fails validation is dropped and gives nothing. A record is dropped even when its
    // reversal later fails: it is undone at most once.
    std::optional<fileop::FileOpRequest> TakeUndoRequest();
    // TakeUndoRequest, run through the engine (without recording) on a worker. Returns the started
    // operation (it deletes itself when done), or null when there was nothing to reverse.
    CFileOpThread* Undo();

    // "복사", "이동", "이름 바꾸기", "삭제" for the top record, else "실행".
    QString GetLastOpName();
    // "<name> 취소(&U)" while there is something to undo, else "실행 취소(&U)".
    QString MenuLabel();

    // At exit: deletes this run's journal folder (only a folder this run made, named undoNNNN,
    // inside the data home, never through a symlink).
    void RemoveFolder();
    // The journal folders (undoNNNN beside this run's) of runs that have ended: their lock is free,
    // or, for a folder without one (written by an older version), it dates from before the
    // system started. Folders of runs still going are left alone.
    std::vector<std::unique_ptr<CEndedRun>> TakeEndedRuns();

    QString FolderPath();
    int TopNumber();
    // Tests: forget everything (the folder is removed first).
    void ResetForTesting();

private:
    CFileOpUndo() = default;
    bool EnsureFolderLocked();
    QString RecordPathLocked(int number) const;
    bool WriteLocked(const UndoRecord& record, SideInfo side);
    void RefreshLastKindLocked();

    std::mutex m_mutex;
    QString m_base;   // the folder the journal folder lives in
    QString m_folder; // this run's journal folder ("" before first use)
    int m_top = -1;
    int m_lastKind = -1;
    std::unordered_map<int, SideInfo> m_side;
    int m_lockFd = -1; // the lock on this run's folder, held while the folder exists
};
