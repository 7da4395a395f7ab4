#pragma once

#include <QHeaderView>

// The list's header: flat sections, and a small filled triangle (6 pixels high, in the
// button-shadow colour) near the right edge of the sorted column, pointing up when ascending and
// down when descending; that section's text is narrowed to leave room for it. UI thread.
class CFlatHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit CFlatHeaderView(QWidget* parent = nullptr);
    // The column (logical index) and direction to mark; column -1 marks none.
    void SetSortMark(int column, bool ascending);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_sortColumn = -1;
    bool m_ascending = true;
};
