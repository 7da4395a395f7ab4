#pragma once

#include "COptionPage.h"

class CColorButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Pages "창 #1" and "창 #2": one pane's own background picture and colours, and the folder it
// starts in. Group 2. UI thread.
class CPanePage : public COptionPage {
    Q_OBJECT
public:
    // pane is 1 or 2.
    CPanePage(int pane, QWidget* parent = nullptr);

    // The file-dialog filter of the background picture browser.
    static QString PictureFilter();

protected:
    void UpdateEnabled() override;

private:
    void BrowsePicture();
    void BrowseFolder();

    QCheckBox* m_custom;
    QLineEdit* m_picture;
    QPushButton* m_pictureBrowse;
    CColorButton* m_backColor;
    CColorButton* m_textColor;
    QButtonGroup* m_initFolder;
    QLineEdit* m_initPath;
    QPushButton* m_initBrowse;
};
