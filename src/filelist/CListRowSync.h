#pragma once

#include "CFolderReader.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class CExplorerCtrl;

// Brings the rows of a list's folder in line with the disk, row by row: the names a change
// touched are looked at again (created, removed, re-read, renamed in place keeping selection
// and focus), or the whole folder is read again on a worker and compared with the rows. One
// insert and one removal per batch, and at most one sort ("Refresh Sort"). Idempotent: each row
// is compared with what is on disk. Owned by the list's CExplorerCtrl. UI thread.
class CListRowSync : public QObject {
    Q_OBJECT
public:
    explicit CListRowSync(CExplorerCtrl& list);

    // Applies what is on disk now to the rows of these names of the folder shown; renames
    // (old, new) inside it keep their rows.
    void ApplyNames(const QStringList& names, const std::vector<std::pair<QString, QString>>& renames);
    // Reads the folder shown whole on a worker; the rows change when the reading is done. Names
    // touched meanwhile (NoteTouched) are looked at again after it.
    void StartReconcile(const ns::ItemIdList& id, const CFolderReader::Binder& binder, unsigned flags);
    bool Reconciling() const { return m_reconciler->Running(); }
    void NoteTouched(const QString& name);
    void Abandon() { m_reconciler->Abandon(); }

private:
    void OnReconciled();
    // Settles a batch: removes and inserts rows, sorts once with "Refresh Sort".
    void ApplyRowChanges(std::vector<std::pair<int, ns::NsItem>> updates, std::vector<int> removed,
                         std::vector<ns::NsItem> created);
    bool PassesListFilter(const ns::NsItem& item) const;

    CExplorerCtrl& m_list;
    CFolderReader* m_reconciler = nullptr;
    QStringList m_touchedWhileReconciling;
    std::vector<ns::NsItem> m_reconcileItems;
};
