#pragma once

#include "app/AccelTable.h"

#include <QObject>
#include <QString>

#include <vector>

class CMainFrame;
class QKeyEvent;
class QWidget;

// The main frame's keys: the shortcut table in use and its editor, and the keys and extra mouse
// buttons taken before the widgets see them through one application event filter: Alt+D to the address bar,
// Tab cycling through a pane's list, address bar and folder pane (and on to the other pane), Alt+Enter for
// properties, then the shortcut table ("accel.qac", the first entry for a key in table order), and the back
// and forward mouse buttons. Text entry keeps every key. Owned by the frame. UI thread.
class CFrameKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit CFrameKeyFilter(CMainFrame& frame);
    ~CFrameKeyFilter() override;

    // Tab focus cycling: list -> address bar -> folder pane -> other pane.
    void CycleFocus(bool backwards, bool ctrl);
    // Whether a key goes to the focused editor untouched (text entry keeps every key).
    static bool IsEditor(const QWidget* w);

    // The shortcut table in use (loaded from "accel.qac" at creation).
    const std::vector<AccelEntry>& Table() const { return m_accel; }
    // Takes a new table and saves it; false when it was not taken (empty) or not saved.
    bool SetTable(const std::vector<AccelEntry>& entries);
    // "단축키 설정": edits a copy of the table; on OK it is taken.
    void EditShortcuts();
    // The first shortcut of a command ("Alt+Left"), "" when none.
    QString ShortcutText(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event);

    CMainFrame& m_frame;
    std::vector<AccelEntry> m_accel;
};
