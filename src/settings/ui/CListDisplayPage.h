#pragma once

#include "COptionPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// Page "표시" under "탐색창": what the file lists show (size unit, items, parent item, dates,
// drives, name case) and the custom icon strip. Group 2. UI thread.
class CListDisplayPage : public COptionPage {
    Q_OBJECT
public:
    explicit CListDisplayPage(QWidget* parent = nullptr);

    // The file-dialog filter of the icon strip browser.
    static QString IconStripFilter();
    // Takes a chosen icon strip file: puts it into the field when its header is a valid strip,
    // otherwise tells the user (the field keeps its text). Returns whether it was taken.
    bool AcceptIconStrip(const QString& path);

protected:
    void UpdateEnabled() override;

private:
    void BrowseIconStrip();

    QCheckBox* m_customIcon;
    QLineEdit* m_iconPath;
    QPushButton* m_iconBrowse;
};
