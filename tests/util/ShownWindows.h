#pragma once

// Windows as the tests show them: the main frame shown and active, and the pop-up menus that
// open inside a test (each looked at, then closed at once so that its event loop ends). UI thread.
#include "app/ui/CMainFrame.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>

namespace testutil {

// Makes frame a new main window of that size, laid out, shown and active; returns it.
inline CMainFrame* ShowFrame(std::unique_ptr<CMainFrame>& frame, QSize size) {
    frame = std::make_unique<CMainFrame>();
    frame->resize(size);
    frame->InitialUpdate();
    frame->show();
    QApplication::setActiveWindow(frame.get());
    [[maybe_unused]] bool active = QTest::qWaitForWindowActive(frame.get());
    return frame.get();
}

// While it lives, every menu that shows is handed to look and closed. shown counts them.
class CPopupCatcher : public QObject {
public:
    explicit CPopupCatcher(std::function<void(QMenu*)> look) : m_look(std::move(look)) {
        qApp->installEventFilter(this);
    }
    ~CPopupCatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                ++shown;
                m_look(menu);
                QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
            }
        return false;
    }

private:
    std::function<void(QMenu*)> m_look;
};

} // namespace testutil
