#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

class CCollectionService;
class QMenu;

// "수집함": a small frameless window showing the collection's icon, parked anywhere on the screen
// (dragged by its body), optionally kept above other windows and translucent. Files and folders
// dropped on it from Orvane or any other program (text/uri-list) are added to the collection;
// nothing is done to the sources. Double-click opens the manager; the context menu carries the
// collection and group commands. Its place and state are kept in the profile under
// "Settings\FileCltDrop" and restored on the screen nearest to where it was. Owned by the main
// window while open. UI thread.
class CFileCltDropDlg : public QWidget {
    Q_OBJECT
public:
    // currentFolder: the active pane's folder, for "현재 폴더 수집 그룹 추가".
    CFileCltDropDlg(CCollectionService& service, std::function<QString()> currentFolder,
                    QWidget* parent = nullptr);
    ~CFileCltDropDlg() override;

    bool AlwaysOnTop() const { return m_topMost; }
    bool Translucent() const { return m_translucent; }
    int Percent() const { return m_percent; }
    void SetAlwaysOnTop(bool on);
    // pct 0 turns translucency off (the percentage is kept for the next time).
    void SetTranslucency(bool on, int pct);
    // The menu of the window (built afresh each time).
    void FillMenu(QMenu& menu);
    // Whether the display can show a translucent window (X11 needs a compositing manager).
    static bool DisplayCanBlend();
    // The opacity for a percentage: integer alpha of 255 as the program has always computed it.
    static double OpacityFor(int pct);
    // The position kept in the profile, moved onto the nearest screen when it is off every screen.
    static QPoint PlaceOnScreen(const QPoint& saved, const QSize& size);
    void SaveState() const;

    static QString Section();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyOpacity();
    void Send(int type, const QString& folder = {});
    void CopyOrMoveTo(bool copy);

    CCollectionService& m_service;
    std::function<QString()> m_currentFolder;
    bool m_topMost = false;
    bool m_translucent = false;
    int m_percent = 60;
    QPoint m_pressAt;
    QPoint m_dragFrom;
    bool m_pressed = false;
    bool m_dragging = false;
    QString m_lastFolder; // the folder chosen the previous time during this run
};
