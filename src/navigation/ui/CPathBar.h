#pragma once

#include "navigation/PathComponents.h"

#include <QWidget>

// The path bar of a pane: one line that shows where the pane is, as its file-system path ("PathBar
// RealPath") or as its virtual tree path. Moving the mouse over it underlines the path up to the
// component under the cursor; a click opens that ancestor; a click on a separator drops down the
// sub-folders of the folder before it; a right click shows the ancestors. The targets come from
// the components' identifiers, never from the text. UI thread.
class CPathBar : public QWidget {
    Q_OBJECT
public:
    explicit CPathBar(QWidget* parent = nullptr);

    void SetLocation(const ns::ItemIdList& folder);
    void SetRealPath(bool on);
    // The font of the options ("Custom Font"), else the menu font; and its underlined twin.
    void ApplyFont();
    bool RealPath() const { return m_realPath; }
    const pathbar::Layout& Layout() const { return m_layout; }
    const ns::ItemIdList& Location() const { return m_folder; }
    // The component under x (widget coordinates), -1 when none; onSeparator tells a separator.
    int ComponentAtX(int x, bool* onSeparator = nullptr) const;
    // The horizontal span of a component's text (tests click there).
    QRect ComponentRect(int component) const;
    int Highlighted() const { return m_hover; }
    // The menus' entries (tests): the sub-folders after a separator, the ancestors.
    QList<QPair<QString, ns::ItemIdList>> SubFolderEntries(int component) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void locationChosen(const ns::ItemIdList& folder);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PopupSubFolders(int component, const QPoint& globalPos);
    ns::ItemIdList m_folder;
    pathbar::Layout m_layout;
    bool m_realPath = false;
    int m_hover = -1;
    bool m_hoverSeparator = false;
    int m_pressed = -1;
    QFont m_underlined;
};
