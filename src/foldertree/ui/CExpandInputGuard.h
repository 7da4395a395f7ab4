#pragma once

#include <QObject>

// Watches the whole application while "expand all" lets the event queue run: Escape (anywhere)
// sets cancelled, every other key, click, drop, shortcut and window-close request is dropped, so
// nothing can start another command (or delete the nodes being walked) meanwhile. It lives on the
// walk's stack, not in the tree, so that it outlives a tree destroyed meanwhile.
class CExpandInputGuard : public QObject {
public:
    CExpandInputGuard();
    ~CExpandInputGuard() override;
    bool cancelled = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override;
};
