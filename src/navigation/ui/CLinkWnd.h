#pragma once

#include "navigation/LinkItems.h"

#include <QWidget>

// One link item as a hyperlink (the panes' contents area): its name underlined in "Link Color"
// on a transparent background, with the hand cursor, as wide as its text; with "Popup" a
// tooltip names the path and the hot key. A press and release on it opens the item. UI thread.
class CLinkWnd : public QWidget {
    Q_OBJECT
public:
    CLinkWnd(int position, const LinkItem& item, QWidget* parent = nullptr);
    int Position() const { return m_position; }
    QString Text() const { return m_text; }
    QSize sizeHint() const override;

signals:
    void clicked(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_position;
    QString m_text;
    bool m_pressed = false;
};
