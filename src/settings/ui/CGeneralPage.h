#pragma once

#include "COptionPage.h"

class QButtonGroup;
class QCheckBox;
class QSpinBox;

// Page "일반": how items open, what the lists and titles show, renaming and new items.
// Group 0. UI thread.
class CGeneralPage : public COptionPage {
    Q_OBJECT
public:
    explicit CGeneralPage(QWidget* parent = nullptr);

    // "기본값 복원(&R)": the recommended values of this page (not all equal to the record's
    // defaults: extensions shown, tree item height 17).
    void RestorePageDefaults();

protected:
    void UpdateEnabled() override;

private:
    QButtonGroup* m_mouse;
    QCheckBox* m_hiddenShown;
    QCheckBox* m_titleFullPath;
    QCheckBox* m_addressFullPath;
    QCheckBox* m_toolTip;
    QCheckBox* m_toolTipFileName;
    QCheckBox* m_gridLines;
    QCheckBox* m_fullRowSelect;
    QCheckBox* m_itemHeight;
    QSpinBox* m_itemHeightSize;
    QCheckBox* m_extension;
    QCheckBox* m_renameKeepExt;
    QCheckBox* m_newItemDlg;
};
