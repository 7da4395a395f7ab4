#pragma once

#include "COptionPage.h"

class QComboBox;
class QSpinBox;

// Page "드래그 드롭": when a drag starts, the drop settings and the timings of folder expansion
// and scrolling while dragging. Group 3. UI thread.
class CDragDropPage : public COptionPage {
    Q_OBJECT
public:
    explicit CDragDropPage(QWidget* parent = nullptr);

    // "Drag Type" of the distance mode: only then the distance is used.
    static constexpr int DistanceMode = 3;

protected:
    void UpdateEnabled() override;

private:
    QComboBox* m_dragType;
    QSpinBox* m_distance;
};
