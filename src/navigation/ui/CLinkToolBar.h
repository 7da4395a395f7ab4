#pragma once

#include "navigation/LinkItems.h"

#include <QPointer>
#include <QToolBar>

class CLinkCommands;
class QToolButton;

// The link bar: one button per link item (command 40026 + position) with its icon and, with
// "LinkBar Text", its name; tooltips name the path and the hot key. Its buttons wrap onto
// several rows with "LinkBar Multi Line". Three drop zones: dropping files on a folder's button
// copies (Ctrl) or moves them there through the file-operation engine; on a program's button runs
// the program once per file, the file its one argument; between buttons (or after the last) adds
// each dropped item as a new link at that place. While something is dragged over it, the hint
// signal carries the status text.
//
// Buttons are made at once with theme icons; custom icon files are read on a pool thread and
// handed back with the bar's generation, so an answer for a bar rebuilt meanwhile is dropped and
// no worker ever touches a widget. UI thread.
class CLinkToolBar : public QToolBar {
    Q_OBJECT
public:
    CLinkToolBar(CLinkCommands& links, QWidget* parent = nullptr);
    ~CLinkToolBar() override;

    void SetShowText(bool on);
    void SetMultiLine(bool on);
    bool MultiLine() const { return m_multiLine; }
    // Builds the buttons again from the list.
    void Rebuild();
    // The button of an item (tests).
    QToolButton* Button(int position) const;
    int ButtonCount() const;
    quint64 Generation() const { return m_generation; }

    // What a drop at pos (in the bar's coordinates) does.
    struct DropTarget {
        enum Kind { None, Folder, Program, Insert } kind = None;
        int position = -1; // the item (Folder, Program) or the insertion place (Insert)
        QString path;      // the item's folder or program
    };
    DropTarget TargetAt(const QPoint& pos) const;
    static QString HintFor(const DropTarget& target, bool copy, const QList<LinkItem>& items);

signals:
    // The status text while something is dragged over the bar ("" when it leaves).
    void hint(const QString& text);
    // Right click: the bar's own menu.
    void menuRequested(const QPoint& globalPos);
    // Custom icons are in place (tests).
    void iconsLoaded(quint64 generation);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class CStrip;
    void LoadIcons();
    void OnIcons(quint64 generation, const QList<QPair<int, QImage>>& images);

    CLinkCommands& m_links;
    CStrip* m_strip = nullptr;
    bool m_showText = true;
    bool m_multiLine = false;
    quint64 m_generation = 0;
};
