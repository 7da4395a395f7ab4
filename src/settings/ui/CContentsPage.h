#pragma once

#include "COptionPage.h"

class QButtonGroup;
class QCheckBox;

// Page "컨텐츠": the information panel beside the file list and its link items. Group 1.
// UI thread.
class CContentsPage : public COptionPage {
    Q_OBJECT
public:
    explicit CContentsPage(QWidget* parent = nullptr);

protected:
    void UpdateEnabled() override;

private:
    QButtonGroup* m_contents;
    QCheckBox* m_link;
    QCheckBox* m_popup;
};
