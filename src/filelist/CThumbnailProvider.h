#pragma once

#include <QImage>
#include <QObject>
#include <QSet>

class CExplorerCtrl;

// The thumbnails of one file list: what the thumbnail view draws for a row, asked of the
// process's thumbnail worker once per row and remembered in the row (FileItem::thumbnailIndex:
// not asked, asked, made, failed). A row whose picture failed is drawn as a plain icon and never
// asked again until its file changes. Results are matched by list id, generation and serial on
// the UI thread, so a refill, a sort or a delete meanwhile cannot put a picture on the wrong row.
// UI thread.
class CThumbnailProvider : public QObject {
    Q_OBJECT
public:
    // Row states kept in FileItem::thumbnailIndex.
    enum State { NotAsked = -1, Asked = -2, Failed = -3, Made = 1 };

    explicit CThumbnailProvider(CExplorerCtrl* ctrl, QObject* parent = nullptr);
    ~CThumbnailProvider() override;

    // True when the row is an item the thumbnail view draws a picture for (an ordinary file of a
    // file-system folder).
    bool WantsPicture(int row) const;
    // The picture of a row when it is made; otherwise null, and the row is asked for (once).
    QImage Thumbnail(int row);
    // Rows in view: requests of other rows still queued are dropped (they are asked again when
    // they come into view).
    void KeepOnly(const QSet<int>& visibleRows);
    quint64 ListId() const { return m_listId; }

signals:
    void rowChanged(int row);

private:
    void OnReady(quint64 listId, int generation, quint32 serial, const QString& path, bool ok);
    void OnCacheReset();

    CExplorerCtrl* m_ctrl;
    quint64 m_listId;
};

struct CSetting;
namespace thumbconfig {
// The worker's settings from the options ("Thumbnail" section) and the cache folder.
struct Values {
    int width = 100, height = 100, priority = 0;
    bool saveCache = false, byExtension = true;
};
Values FromOptions(const CSetting& setting);
// Hands them to the process's worker (emptying the cache when the size changed).
void Apply(const CSetting& setting);
} // namespace thumbconfig
