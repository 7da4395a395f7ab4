#pragma once

#include "COptionPage.h"

#include "settings/COption.h"

class QCheckBox;
class QRadioButton;
class QTreeWidget;

// Page "필터링": colouring rows by extension group ("Extension Color") and the list of the
// extension groups. The groups are shown as they are; they are not edited here. Group 2.
// UI thread.
class CFilterPage : public COptionPage {
    Q_OBJECT
public:
    // filters is the option object's list; it must outlive the page (it is shown again on Load).
    explicit CFilterPage(const QList<IniSectionData>& filters, QWidget* parent = nullptr);

    QTreeWidget* FilterList() const { return m_list; }

protected:
    void LoadExtra(const CSetting& setting) override;
    void StoreExtra(CSetting& setting) override;
    void UpdateEnabled() override;

private:
    void FillList();

    const QList<IniSectionData>& m_filters;

    QCheckBox* m_useColor;
    QRadioButton* m_textColor;
    QRadioButton* m_backColor;
    QTreeWidget* m_list;
};
