/*
 * Builds the two status texts of a list, the description and the size, and sends them out with
 * statusChanged. UpdateStatus starts from the selection: none gives the folder's counts, one row
 * gives its details, several give a count and a sum. A read in progress then replaces or extends
 * that result. The selected count and total are set before the signal goes out, so a receiver that
 * asks for them gets values matching the texts.
 */
#include "CListStatus.h"

#include "CExplorerCtrl.h"
#include "DisplayFormats.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"

CListStatus::CListStatus(CExplorerCtrl& list) : QObject(&list), m_list(list) {
    // Selection changes come in bursts (a drag, select all); the status is recomputed once
    // they have been quiet for 10 ms.
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setInterval(10);
    connect(&m_quietTimer, &QTimer::timeout, this, &CListStatus::UpdateStatus);
    // Calling start() on a running timer begins its interval anew: changes at 0, 6 and 12 ms give
    // one update at 22 ms.
    connect(list.SelectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_quietTimer.start(); });
}

void CListStatus::UpdateStatus() {
    const CFileListModel* model = m_list.Model();
    const bool fsFolder = m_list.IsFileSystemFolder();
    const std::vector<int> selected = m_list.GetSelectedRows();
    m_selectedCount = int(selected.size());
    m_selectedTotal = 0;
    for (int row : selected) {
        const FileItem* item = m_list.GetItem(row);
        // Folders add nothing to the total. In a file system folder, an item flagged as a folder
        // still adds its size when its stat says it is not like a directory.
        if (!item->item.IsFolder() || (fsFolder && item->item.hasStat && !item->item.st.IsDirLike()))
            m_selectedTotal += item->item.st.size;
    }
    if (selected.empty()) {
        int folders = 0, files = 0;
        quint64 total = 0;
        for (const FileItem& r : model->Rows()) {
            if (!r.IsItem())
                continue;
            // An item flagged as a folder is counted as a file when it belongs to the file system
            // and its stat says it is not like a directory.
            const bool counted =
                r.item.IsFolder() && !(fsFolder && r.item.hasStat && !r.item.st.IsDirLike() &&
                                       (r.item.attributes & ns::attr::FileSystem));
            if (counted) {
                ++folders;
            } else {
                ++files;
                // Outside a file system folder these items are only counted; their sizes are not
                // added and no size is shown.
                if (fsFolder)
                    total += r.item.st.size;
            }
        }
        const QString other = fsFolder ? QStringLiteral("파일") : QStringLiteral("기타");
        const int listType = COption::Settings().listType;
        // The list filter leaves only folders (1) or only non-folders (2), so the text names just
        // the kind that can appear.
        if (listType == 1)
            m_statusText = QStringLiteral("%1 개체(폴더 %2)").arg(folders + files).arg(folders);
        else if (listType == 2)
            m_statusText = QStringLiteral("%1 개체(%2 %3)").arg(folders + files).arg(other).arg(files);
        else
            m_statusText = QStringLiteral("%1 개체(폴더 %2, %3 %4)")
                               .arg(folders + files)
                               .arg(folders)
                               .arg(other)
                               .arg(files);
        // Only files have a size to add up: a folder of folders shows none rather than "0 바이트".
        m_statusSize = fsFolder && files > 0 ? fmt::StatusSizeText(total) : QString();
    } else if (selected.size() == 1) {
        const int row = selected.front();
        const FileItem* item = m_list.GetItem(row);
        const bool folder = item->item.IsFolder() && !(item->item.hasStat && !item->item.st.IsDirLike());
        if (folder) {
            m_statusText = QStringLiteral("1 개체가 선택됨");
            m_statusSize.clear();
        } else {
            const int set = int(model->ColumnSet());
            // Columns 3 and 4 are read as date and attributes only in the ordinary column set.
            const bool ordinary = set == int(columns::Set::Ordinary);
            const QString type = model->TypeOf(row) ? model->TypeOf(row)->name : QString();
            const QString date = ordinary ? model->CellText(row, 3) : QString();
            const QString attrs = ordinary ? model->CellText(row, 4) : QString();
            // Views whose columns carry no date or attributes (the trash) leave those parts out
            // rather than showing them empty.
            m_statusText = QStringLiteral("종류: %1").arg(type);
            if (!date.isEmpty())
                m_statusText += QStringLiteral(", 수정된 날짜: %1").arg(date);
            if (!attrs.isEmpty())
                m_statusText += QStringLiteral(", 속성: %1").arg(attrs);
            m_statusSize = fmt::StatusSizeText(item->item.st.size);
        }
    } else {
        // The count includes folders but the size does not: two folders and a file of 500 bytes
        // give 3 items and the size text for 500.
        m_statusText = QStringLiteral("%1 개체가 선택됨").arg(selected.size());
        m_statusSize = fmt::StatusSizeText(m_selectedTotal);
    }
    // This comes last because it works on the text built above: it overwrites it while the old
    // rows are still shown, and appends to it once the new ones are.
    if (m_list.IsReading()) {
        // Still reading: the folder asked for, when its rows are not shown yet, or a mark that the
        // counts are not final.
        if (!m_list.ReadingShown()) {
            const ns::ItemIdList t = m_list.ReadingTarget();
            m_statusText = QStringLiteral("%1 읽는 중... (Esc: 중지)")
                               .arg(PathCodec::DisplayForm(t.IsFs() ? t.path() : t.ParsingName()));
            m_statusSize.clear();
        } else {
            m_statusText += QStringLiteral(" - 읽는 중...");
        }
    }
    emit statusChanged(m_statusText, m_statusSize);
}
