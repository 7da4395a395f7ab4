#pragma once

#include "COptionPage.h"

class QCheckBox;
class QComboBox;

// Page "탐색창": per-folder view memory and the defaults a folder opens with, and how the
// panes behave when going up or creating a text file. Group 2. UI thread.
class CExplorerPage : public COptionPage {
    Q_OBJECT
public:
    explicit CExplorerPage(QWidget* parent = nullptr);

protected:
    void UpdateEnabled() override;

private:
    QCheckBox* m_eachFolder;
    QComboBox* m_viewStyle;
    QComboBox* m_sort;
    QComboBox* m_sortOrder;
    QCheckBox* m_saveViewStyle;
};
