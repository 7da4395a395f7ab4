#pragma once

#include <QObject>

class QCoreApplication;

// Shift+F10 opens the context menu of the focused control, as the Menu key does (Qt on X11 knows
// only the latter). The key is first offered to the control as the Menu key (the lists open their
// item menu for it); when nothing takes it, the control gets a keyboard context-menu request.
// One filter for the whole application, made by Install; UI thread.
class CContextMenuKey : public QObject {
    Q_OBJECT
public:
    static void Install(QCoreApplication& app);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool m_sending = false;
};
