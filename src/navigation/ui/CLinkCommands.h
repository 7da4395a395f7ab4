#pragma once

#include "navigation/LinkItems.h"

#include <QIcon>
#include <QObject>

#include <functional>

class COption;
class QMenu;
class QWidget;

// What the link items do: open one, add one, edit the list, fill the popup menu and answer
// Ctrl+0 ... Ctrl+9. The list itself is the option object's; every change writes "link.qvl" and
// is announced with COption::linksChanged, on which the bar and the other link views rebuild.
// The frame gives it the way to open a folder in the active pane. UI thread.
class CLinkCommands : public QObject {
    Q_OBJECT
public:
    explicit CLinkCommands(COption& option, QObject* parent = nullptr);

    const QList<LinkItem>& Items() const;

    // Opens the folder in the active pane; false when it could not be shown.
    std::function<bool(const ns::ItemIdList&)> navigate;
    // Edits a new or existing item (the item dialog); false on Cancel. Tests replace it.
    std::function<bool(LinkItem& item, QWidget* parent)> editItem;
    // The list dialog; tests replace it.
    std::function<void(QWidget* parent)> editList;
    // Offers the programs that open a file ("연결 프로그램") when its own application would not
    // open it; true when one did. Unset: nothing is offered.
    std::function<bool(const QString& path, QWidget* parent)> openWith;

    // Opens item i: a folder in the active pane, anything else through the launcher (a program
    // runs with its parameter in its startup folder, a file in its application). Positions out of
    // range are ignored. A target that cannot be reached says so.
    void Open(int position, QWidget* parent = nullptr);
    // Ctrl+digit: opens the first item with that hot key; false when none has it.
    bool OpenHotKey(int digit);
    // Adds an item for id at position (-1 or past the end: appended) through the item dialog.
    // Returns -1 when the list is full (after saying so), 1 when added, 0 when cancelled.
    int Add(const ns::ItemIdList& id, int position, QWidget* parent = nullptr);
    // The new list replaces the old one (the list dialog's OK); false when it has more than 100
    // items (nothing changes) or could not be saved (the list is kept for the run).
    bool Replace(const QList<LinkItem>& items);
    void EditList(QWidget* parent);

    // The item menu of item i's target at globalPos (Ctrl with a right click on its button).
    void ShowItemMenu(int position, const QPoint& globalPos, QWidget* parent);
    // The file-system path of item i's target; "" for a virtual place or one that cannot be found.
    QString TargetPath(int position) const;

    // One entry per item (icon, name, "\tCtrl+&d"), each opening its item.
    void FillMenu(QMenu* menu, QWidget* parent);
    // The icon of an item: a custom icon file (png, svg, xpm, ico at its index), else the target's
    // type icon, else the default link icon. Theme icons only (no file is read here).
    static QIcon PlaceholderIcon(const LinkItem& item);
    // Reads a custom icon file (any thread): the picture at index, 16 x 16 or larger.
    static QImage ReadIconImage(const QString& file, int index);

    static QString LimitText();
    static QString InaccessibleText(const QString& path);

private:
    bool Save();
    COption& m_option;
};
