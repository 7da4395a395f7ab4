#pragma once

#include "pictures/CPicLoader.h"
#include "pictures/Wallpaper.h"

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class CExplorerCtrl;
class QMenu;

// "그림 보기": a small tool window that shows the picture selected in the active file list. It
// follows the list's selection (one selected item: shown; several: the last picture stays),
// decodes on its own low-priority loader where the newest request wins, and shows the picture
// fitted to the window (its aspect kept), at real size, or at a locked size. It floats above the
// main window or docks into the active pane, can hide itself when the selection is not a picture,
// keeps the picture's aspect while being resized ("비율적으로 크기 조정"), and sets the picture as
// the desktop's wallpaper where the desktop is known. Options and the floating rectangle live in
// the profile under "Settings\PicViewer". UI thread.
class CPicViewer : public QWidget {
    Q_OBJECT
public:
    // What the viewer needs of the main window.
    struct Host {
        QWidget* mainWindow = nullptr;
        std::function<CExplorerCtrl*()> activeList;
        std::function<QWidget*()> activePane; // where it docks
        std::function<bool()> singlePane;
        std::function<int()> contents;               // the "Contents" option
        std::function<void(QMenu*)> fillContextMenu; // the viewer's commands
    };

    explicit CPicViewer(Host host);
    ~CPicViewer() override;

    // Shows a picture (an empty path clears the current one).
    void ShowPicture(const QString& path, bool realSize = false);
    // Starts following a list's selection (lists of both panes; a list that goes away is dropped).
    void WatchList(CExplorerCtrl* list);
    // Shows the active list's single selected item.
    void ShowActiveSelection();

    // ---- the commands ----
    bool IsDocked() const { return m_docked; }
    bool CanZoom() const { return !m_docked; }
    void ZoomIn() { Zoom(1); }
    void ZoomOut() { Zoom(-1); }
    void ShowRealSizeOnce();
    void ToggleRatio();
    bool ToggleDock();
    void ToggleAutoHide();
    void LockSize();
    void FitToWindow();
    void LockRealSize();
    void ToggleShowFileName();
    bool SetWallpaper(wallpaper::Style style);
    // Why the wallpaper commands cannot be used here ("" when they can).
    static QString WallpaperUnavailable();

    bool Ratio() const { return m_ratio; }
    bool Lock() const { return m_lock; }
    bool LockRealSizeOn() const { return m_lockRealSize; }
    bool AutoHide() const { return m_autoHide; }
    bool ShowFileName() const { return m_showFileName; }
    QString CurrentPath() const { return m_currentPath; }
    bool Loaded() const { return m_loaded; }
    QSize ImageSize() const { return m_imageSize; }
    QSize DisplayedSize() const { return m_picture.size(); }
    CPicLoader* Loader() const { return m_loader; }
    QString Title() const;

    // "Window": left, top, right, bottom; an invalid rectangle when the text is not four numbers.
    static QRect ParseWindow(const QString& text);
    static QString FormatWindow(const QRect& rect);
    // The floating rectangle when none is saved: 200 x 190 at the main window's corner plus 20.
    static QRect DefaultRect(const QRect& mainWindow);
    // The minimum size: 70 x 70, or with "크기 고정" and a known picture, 70 scaled by its aspect,
    // never beyond the screen.
    static QSize MinimumFor(bool lock, QSize image, QSize screen);

signals:
    // A picture was shown or a request failed (tests and the title).
    void pictureShown(const QString& path, bool ok);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnLoaded(int serial, const QString& path, const QImage& image, QSize full, bool ok);
    void OnSelectionChanged(CExplorerCtrl* list);
    void Zoom(int direction);
    void Request(bool realSize);
    void Float(const QRect& rect);
    bool Dock();
    void UpdateTitle();
    void UpdateMinimum();
    void SaveOptions() const;
    QRect FloatingRect() const;

    Host m_host;
    CPicLoader* m_loader;
    QList<QPointer<CExplorerCtrl>> m_lists;
    QPointer<CExplorerCtrl> m_lastActive;
    QString m_currentPath;
    int m_lastSerial = 0;
    QPixmap m_picture;
    QSize m_imageSize;
    bool m_loaded = false;
    QRect m_floatRect;
    bool m_docked = false, m_ratio = false, m_lock = false, m_lockRealSize = false, m_autoHide = false,
         m_showFileName = false;
    bool m_adjusting = false;
    QSize m_lastSize;
    QTimer m_resizeTimer;
};
