/*
 * Supplies one list's thumbnails from the shared worker, using a state kept in each row to avoid
 * asking twice. Thumbnail returns a finished picture or marks the row Asked and queues a request;
 * OnReady later turns that into Made or Failed. KeepOnly and OnCacheReset put rows back to
 * NotAsked, so the next draw asks again. The pictures stay in the worker's cache, and a row
 * records only its state.
 */
#include "CThumbnailProvider.h"

#include "CExplorerCtrl.h"
#include "CIconWorker.h"
#include "CThumbWorker.h"
#include "platform/AppPaths.h"
#include "settings/CSetting.h"

#include <algorithm>

CThumbnailProvider::CThumbnailProvider(CExplorerCtrl* ctrl, QObject* parent)
    : QObject(parent), m_ctrl(ctrl), m_listId(CIconWorker::NewListId()) {
    CThumbWorker& worker = CThumbWorker::Instance();
    // Queued explicitly because ready is emitted on a worker thread, while the slot touches the
    // model.
    connect(&worker, &CThumbWorker::ready, this, &CThumbnailProvider::OnReady, Qt::QueuedConnection);
    connect(&worker, &CThumbWorker::cacheReset, this, &CThumbnailProvider::OnCacheReset);
}

CThumbnailProvider::~CThumbnailProvider() {
    CThumbWorker::Instance().Cancel(m_listId);
}

bool CThumbnailProvider::WantsPicture(int row) const {
    const FileItem* item = m_ctrl->GetItem(row);
    return item && !item->item.IsFolder() && (item->item.attributes & ns::attr::FileSystem) &&
           m_ctrl->Loaded();
}

QImage CThumbnailProvider::Thumbnail(int row) {
    if (!WantsPicture(row))
        return {};
    CFileListModel* model = m_ctrl->Model();
    const FileItem& item = model->Row(row);
    CThumbWorker& worker = CThumbWorker::Instance();
    switch (item.thumbnailIndex) {
    case Made:
        if (CThumbImgList* cache = worker.Cache()) {
            // Looked up by path each time, since Made says only that a picture was stored, not at
            // which index.
            const int index = cache->Find(m_ctrl->ParsingPathOf(row));
            if (index >= 0)
                return cache->Image(index);
        }
        break; // gone from the cache meanwhile: asked again
    case Asked:
    case Failed:
        return {};
    default:
        break;
    }
    // Marked before queuing, so further draws of this row return null instead of adding
    // duplicates.
    model->SetThumbnailState(row, Asked);
    worker.Enqueue({m_listId, m_ctrl->Generation(), item.serial, m_ctrl->ParsingPathOf(row)});
    return {};
}

void CThumbnailProvider::KeepOnly(const QSet<int>& visibleRows) {
    CFileListModel* model = m_ctrl->Model();
    QSet<quint32> keep;
    for (int row : visibleRows)
        if (row >= 0 && row < model->Count())
            keep.insert(model->Row(row).serial);
    // A dropped request will never send ready, so its row must leave Asked or it would stay
    // without a picture.
    for (quint32 serial : CThumbWorker::Instance().Retain(m_listId, keep)) {
        const int row = model->RowOfSerial(serial);
        if (row >= 0 && model->Row(row).thumbnailIndex == Asked)
            model->SetThumbnailState(row, NotAsked);
    }
}

void CThumbnailProvider::OnReady(quint64 listId, int generation, quint32 serial, const QString& path,
                                 bool ok) {
    // The worker signals every list, so results of other lists and of earlier fills end here.
    if (listId != m_listId || generation != m_ctrl->Generation())
        return;
    CFileListModel* model = m_ctrl->Model();
    const int row = model->RowOfSerial(serial);
    if (row < 0 || m_ctrl->ParsingPathOf(row) != path)
        return;
    model->SetThumbnailState(row, ok ? Made : Failed, true);
    emit rowChanged(row);
}

void CThumbnailProvider::OnCacheReset() {
    CFileListModel* model = m_ctrl->Model();
    // Old requests go first, as each row set to NotAsked queues a new one when it is next drawn.
    CThumbWorker::Instance().Cancel(m_listId);
    for (int row = 0; row < model->Count(); ++row)
        if (model->Row(row).thumbnailIndex != NotAsked)
            model->SetThumbnailState(row, NotAsked);
    model->RepaintAll();
}

namespace thumbconfig {

Values FromOptions(const CSetting& s) {
    Values v;
    // Out-of-range options are pulled to the nearest limit: 20 becomes 50 and 400 becomes 300.
    v.width = std::clamp(s.thumbWidth, 50, 300);
    v.height = std::clamp(s.thumbHeight, 50, 300);
    v.priority = s.thumbPriority;
    v.saveCache = s.thumbSaveCache != 0;
    v.byExtension = s.thumbLoadOnlyExt != 0;
    return v;
}

void Apply(const CSetting& setting) {
    const Values v = FromOptions(setting);
    // Starts from the current settings so that the thread count, which the options do not carry,
    // is kept.
    CThumbWorker::Config c = CThumbWorker::Instance().CurrentConfig();
    c.size = QSize(v.width, v.height);
    c.priority = v.priority;
    c.saveCache = v.saveCache;
    c.byExtension = v.byExtension;
    c.cacheDir = AppPaths::CacheDir();
    CThumbWorker::Instance().Configure(c);
}

} // namespace thumbconfig
