#pragma once

#include "platform/fileop/FileOpRequest.h"
#include "platform/fileop/RenameSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The journal of a batch rename while it runs ("rename.dat" in the run's undo journal folder), so
// that a run killed part-way, which leaves some items under their new names and some moved aside
// under "[원본] ...", can be finished or rolled back at the next start.
//
// Begin writes what the batch is to do (each row's path, new path and device and inode, the text
// that moves an item aside) and syncs it before the first rename; Before notes each rename right
// before it is tried (its paths and the identity of the item at its source); End removes the file
// when the run is over, whatever its outcome (that is then the dialog's to report and the undo
// journal's to keep). A file still there at the next start tells a run that was interrupted.
// Written on the rename's worker; one object per run.
//
// Read finds where each item is now among the places the journal names, by the item's identity: a
// rename noted but not done leaves the item where it was, and nothing that is not the item is
// taken for it. Finish and RollBack then rename from there, never replacing anything.
class CRenameJournal {
public:
    static constexpr char kFileName[] = "rename.dat";

    CRenameJournal() = default;
    ~CRenameJournal();
    CRenameJournal(const CRenameJournal&) = delete;
    CRenameJournal& operator=(const CRenameJournal&) = delete;

    // Starts the journal in folder. False when it cannot be written (the batch then runs without
    // one, as it would without a journal folder).
    bool Begin(const QString& folder, const QStringList& sources, const QStringList& targets,
               const QString& asideText, bool asideOutsiders);
    void Before(const QString& from, const QString& to);
    // The batch is over: the file goes.
    void End();

    // One item of an interrupted batch.
    struct Item {
        QString source;          // where it was before the batch
        QString target;          // a row: its new path; an item moved aside: its aside name
        fileop::ItemIdentity id; // device and inode
        QString now;             // where it is now ("" when it is in none of the places)
    };
    struct Interrupted {
        QString folder; // the journal folder
        QString asideText;
        bool asideOutsiders = false;
        std::vector<Item> rows;
        std::vector<Item> outsiders; // items that were not rows but were moved aside
        int Renamed() const;         // rows at their new path
        int Missing() const;         // rows found nowhere
    };

    // The journal's contents as written: the rows and the renames noted, in order. A record cut
    // short at the end (the run was killed while writing it) is left out; a damaged or foreign
    // file gives nullopt. Pure: callable on any bytes.
    struct Parsed {
        QString asideText;
        bool asideOutsiders = false;
        std::vector<Item> rows;                // source, target, id
        std::vector<fileop::RenameStep> steps; // from, to, identity of the item at from
    };
    static std::optional<Parsed> Parse(const QByteArray& bytes);
    // The interrupted batch in a journal folder, with where each item is now; nullopt when there
    // is none (or its journal cannot be read).
    static std::optional<Interrupted> Read(const QString& folder);

    struct Recovery {
        int renamed = 0;                       // items now where they were to go
        QStringList failed;                    // paths of items that could not be renamed
        std::vector<fileop::RenameStep> moved; // each item's path before the batch and now
    };
    // Gives the rows that have not reached their new path that path (an item in the way is moved
    // aside as the batch did).
    static Recovery Finish(const Interrupted& batch);
    // Gives every item the path it had before the batch: the rows, then the items moved aside.
    static Recovery RollBack(const Interrupted& batch);
    // The question asked at start-up: Yes finishes, No rolls back, Cancel asks again next time.
    static QString OfferText(const Interrupted& batch);

private:
    bool Write(const QByteArray& record);
    int m_fd = -1;
    QString m_path;
};
