#include "CListRowSync.h"

#include "CExplorerCtrl.h"
#include "CListStatus.h"
#include "platform/fileop/UniqueName.h"
#include "platform/namespace/FsFolder.h"
#include "settings/COption.h"

#include <QSet>

namespace {

// The file data a row shows or sorts by changed.
bool SameData(const ns::NsItem& a, const ns::NsItem& b) {
    return a.hasStat == b.hasStat && a.attributes == b.attributes && a.fileAttributes == b.fileAttributes &&
           a.st.kind == b.st.kind && a.st.targetKind == b.st.targetKind && a.st.mode == b.st.mode &&
           a.st.size == b.st.size && a.st.mtime == b.st.mtime && a.st.ino == b.st.ino;
}

} // namespace

CListRowSync::CListRowSync(CExplorerCtrl& list) : QObject(&list), m_list(list) {
    m_reconciler = new CFolderReader(this);
    connect(m_reconciler, &CFolderReader::arrived, this, &CListRowSync::OnReconciled);
}

void CListRowSync::NoteTouched(const QString& name) {
    if (m_reconciler->Running())
        m_touchedWhileReconciling.append(name);
}

void CListRowSync::StartReconcile(const ns::ItemIdList& id, const CFolderReader::Binder& binder,
                                  unsigned flags) {
    // Read whole on a worker; meanwhile the rows follow single events as usual, and the names
    // those touch are looked at again once the reading is applied.
    m_touchedWhileReconciling.clear();
    m_reconcileItems.clear();
    m_reconciler->Start(id, binder, flags);
}

bool CListRowSync::PassesListFilter(const ns::NsItem& item) const {
    const CSetting& o = COption::Settings();
    const bool folder = item.hasStat ? item.st.IsDirLike() : item.IsFolder();
    if (o.listType == 1 && !folder)
        return false;
    if (o.listType == 2 && folder)
        return false;
    if (o.hidden != 0 && (item.fileAttributes & ns::fattr::Hidden))
        return false;
    return true;
}

void CListRowSync::ApplyNames(const QStringList& names,
                              const std::vector<std::pair<QString, QString>>& renames) {
    const QString folder = fs::Clean(m_list.m_folder->FsPath());
    // The row each name has, as the batch goes on: a rename hands its row to the new name. No
    // row moves before the end, so the model's name index serves every lookup.
    QHash<QString, int> rowOf;
    auto lookup = [&](const QString& name) {
        const auto it = rowOf.constFind(name);
        if (it != rowOf.cend())
            return *it;
        int row = m_list.m_model->RowOfName(name);
        if (row >= 0 && m_list.m_model->Row(row).item.origin != ns::ItemOrigin::Child)
            row = -1;
        rowOf.insert(name, row);
        return row;
    };
    for (const auto& [from, to] : renames) {
        const int row = lookup(from);
        if (row >= 0 && lookup(to) < 0) {
            rowOf[to] = row;
            rowOf[from] = -1;
        }
    }
    const bool writable = ns::IsWritableFolder(folder);
    const QStringList hiddenList = ns::ReadHiddenList(folder);
    const QSet<QString> listedHidden(hiddenList.begin(), hiddenList.end());
    const bool includeHidden = COption::Settings().hidden == 0;

    std::vector<std::pair<int, ns::NsItem>> updates;
    std::vector<int> removed;
    std::vector<ns::NsItem> created;
    for (const QString& name : names) {
        const int row = lookup(name);
        const std::optional<fs::Stat> st = fs::LStat(fs::Join(folder, name));
        std::optional<ns::NsItem> item;
        if (st && !fileop::IsPartName(name)) {
            const bool hidden = listedHidden.contains(name);
            if (includeHidden || !(hidden || name.startsWith(u'.')))
                item = ns::MakeFsItem(name, *st, writable, hidden);
            if (item && !PassesListFilter(*item))
                item.reset();
        }
        if (row >= 0) {
            if (!item)
                removed.push_back(row);
            else if (m_list.m_model->Row(row).item.name != name ||
                     !SameData(m_list.m_model->Row(row).item, *item))
                updates.emplace_back(row, std::move(*item));
        } else if (item) {
            created.push_back(std::move(*item));
        }
    }
    ApplyRowChanges(std::move(updates), std::move(removed), std::move(created));
}

void CListRowSync::OnReconciled() {
    CFolderReader::Taken t = m_reconciler->Take();
    if (m_reconcileItems.empty())
        m_reconcileItems = std::move(t.items);
    else
        m_reconcileItems.insert(m_reconcileItems.end(), std::make_move_iterator(t.items.begin()),
                                std::make_move_iterator(t.items.end()));
    if (!t.done)
        return;
    std::vector<ns::NsItem> items;
    items.swap(m_reconcileItems);
    const QStringList touched = m_touchedWhileReconciling;
    m_touchedWhileReconciling.clear();
    if (!m_list.m_loaded || m_list.m_read)
        return;
    if (!t.folder || t.rc != 0) {
        m_list.Refresh();
        return;
    }
    QHash<QString, ns::NsItem> fresh;
    fresh.reserve(qsizetype(items.size()));
    QStringList order;
    order.reserve(qsizetype(items.size()));
    for (ns::NsItem& item : items) {
        order.append(item.name);
        fresh.insert(item.name, std::move(item));
    }
    std::vector<std::pair<int, ns::NsItem>> updates;
    std::vector<int> removed;
    const auto& rows = m_list.m_model->Rows();
    for (int i = 0; i < int(rows.size()); ++i) {
        const FileItem& r = rows[size_t(i)];
        if (!r.IsItem() || r.item.origin != ns::ItemOrigin::Child)
            continue;
        auto it = fresh.find(r.item.name);
        if (it == fresh.end()) {
            removed.push_back(i);
            continue;
        }
        if (!SameData(r.item, *it))
            updates.emplace_back(i, std::move(*it));
        fresh.erase(it);
    }
    // A row whose name is gone while a new name has its file (same device and inode, same
    // kind) was renamed: the row takes the new name instead of being removed and added again.
    QHash<QPair<quint64, quint64>, QString> newByIdentity;
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
        if (it->hasStat)
            newByIdentity.insert({it->st.dev, it->st.ino}, it.key());
    if (!newByIdentity.isEmpty()) {
        std::vector<int> stillRemoved;
        for (int row : removed) {
            const ns::NsItem& was = rows[size_t(row)].item;
            const auto match =
                was.hasStat ? newByIdentity.constFind({was.st.dev, was.st.ino}) : newByIdentity.cend();
            auto it = match != newByIdentity.cend() ? fresh.find(*match) : fresh.end();
            if (it != fresh.end() && it->st.kind == was.st.kind) {
                updates.emplace_back(row, std::move(*it));
                fresh.erase(it);
                newByIdentity.erase(match);
            } else {
                stillRemoved.push_back(row);
            }
        }
        removed.swap(stillRemoved);
    }
    std::vector<ns::NsItem> created;
    for (const QString& name : order)
        if (auto it = fresh.find(name); it != fresh.end())
            created.push_back(std::move(*it));
    ApplyRowChanges(std::move(updates), std::move(removed), std::move(created));
    if (!touched.isEmpty())
        ApplyNames(touched, {});
}

void CListRowSync::ApplyRowChanges(std::vector<std::pair<int, ns::NsItem>> updates, std::vector<int> removed,
                                   std::vector<ns::NsItem> created) {
    if (updates.empty() && removed.empty() && created.empty())
        return;
    // Rows updated in place keep their index, and so their selection and focus. A row that got
    // another name is remembered by its serial, to be put where the sort puts its new name.
    std::vector<std::uint32_t> renamed;
    for (auto& [row, item] : updates) {
        const FileItem& r = m_list.m_model->Row(row);
        if (r.item.name != item.name)
            renamed.push_back(r.serial);
        m_list.m_model->UpdateItem(row, std::move(item));
    }
    m_list.m_model->RemoveRowsAt(std::move(removed));
    if (!created.empty()) {
        const int count = int(created.size());
        const int first = m_list.AppendItems(std::move(created));
        m_list.QueueIconWork(first, first + count - 1);
        if (m_list.m_read)
            m_list.m_rowsAddedWhileReading = true;
    }
    // With "Refresh Sort" the list is sorted again once; otherwise new rows stay where they were
    // put until the next sort.
    const CSetting& o = COption::Settings();
    if (o.refreshSort && !o.noSort) {
        m_list.m_model->Sort(m_list.m_model->SortColumn(), m_list.m_model->SortAscending());
    } else if (!renamed.empty() && !o.noSort) {
        // A renamed row keeps its sorted place: the header's order stays true.
        std::vector<int> rows;
        for (std::uint32_t serial : renamed)
            if (const int row = m_list.m_model->RowOfSerial(serial); row >= 0)
                rows.push_back(row);
        m_list.m_model->PlaceRowsSorted(rows);
    }
    m_list.Status()->UpdateSoon(); // the status texts follow
}
