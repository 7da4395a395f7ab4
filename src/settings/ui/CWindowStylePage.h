#pragma once

#include "COptionPage.h"

class QCheckBox;
class QRadioButton;

// Page "창 스타일": the ordinary layout or the advanced one with its three choices (commander
// style, a single folder pane, that pane following the active pane). Group 3. UI thread.
class CWindowStylePage : public COptionPage {
    Q_OBJECT
public:
    explicit CWindowStylePage(QWidget* parent = nullptr);

protected:
    void LoadExtra(const CSetting& setting) override;
    void StoreExtra(CSetting& setting) override;
    void UpdateEnabled() override;

private:
    QRadioButton* m_plain;
    QRadioButton* m_advanced;
    QCheckBox* m_commander;
    QCheckBox* m_oneFolderBar;
    QCheckBox* m_linkage;
};
