/*
 * Builds the options page for one of the two panes. The constructor picks the fields for pane 1 or
 * 2 and binds them through COptionPage, which then does the loading and storing. The two browse
 * buttons merely write the chosen path into the bound line edits, so a choice takes the same route
 * to the dirty flag and the record as typing. UpdateEnabled greys the picture and colour controls
 * without the custom check box, and the path controls unless the start-folder radio button is
 * chosen.
 */
#include "CPanePage.h"

#include "CColorButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int StartFolder = 1; // "Init Folder" value of the start-folder radio button
constexpr int MaxPictureLength = 256;
constexpr int MaxPathLength = 4096;
} // namespace

QString CPanePage::PictureFilter() {
    return QStringLiteral("All Format Files (*.bmp *.jpg *.gif)");
}

CPanePage::CPanePage(int pane, QWidget* parent) : COptionPage(2, parent) {
    // Any pane number other than 1 selects the second set of fields.
    const bool first = pane == 1;
    // Key and field are chosen by the same test and must stay paired: the key becomes the object
    // name, the field is what is loaded and stored.
    m_custom =
        BindCheck(QStringLiteral("사용자 정의 탐색창"), first ? "Custom Folder #1" : "Custom Folder #2",
                  first ? &CSetting::customFolder1 : &CSetting::customFolder2);
    m_picture = BindText(first ? "Background #1" : "Background #2",
                         first ? &CSetting::background1 : &CSetting::background2, MaxPictureLength);
    m_backColor = BindColor(QStringLiteral("배경색"), first ? "Back Color #1" : "Back Color #2",
                            first ? &CSetting::backColor1 : &CSetting::backColor2);
    m_textColor = BindColor(QStringLiteral("글자색"), first ? "Text Color #1" : "Text Color #2",
                            first ? &CSetting::textColor1 : &CSetting::textColor2);
    // The numbers are both the stored values and the button ids. The layout below fetches the
    // buttons by these ids, and button() returns null for an unknown one, so the two places must
    // agree.
    m_initFolder = BindRadios({{QStringLiteral("초기 폴더 설정 안함"), 0},
                               {QStringLiteral("시작 폴더"), StartFolder},
                               {QStringLiteral("마지막 폴더 기억하기"), 2}},
                              first ? "Init Folder #1" : "Init Folder #2",
                              first ? &CSetting::initFolder1 : &CSetting::initFolder2);
    m_initPath = BindText(first ? "Init Folder Path #1" : "Init Folder Path #2",
                          first ? &CSetting::initFolderPath1 : &CSetting::initFolderPath2, MaxPathLength);

    // The browse buttons have no binding and are not checkable, so WatchControls passes them over.
    m_pictureBrowse = new QPushButton(QStringLiteral("..."), this);
    m_pictureBrowse->setObjectName(QStringLiteral("browsePicture"));
    m_pictureBrowse->setToolTip(QStringLiteral("배경 그림 찾아보기"));
    connect(m_pictureBrowse, &QPushButton::clicked, this, &CPanePage::BrowsePicture);
    m_initBrowse = new QPushButton(QStringLiteral("..."), this);
    m_initBrowse->setObjectName(QStringLiteral("browseFolder"));
    m_initBrowse->setToolTip(QStringLiteral("시작 폴더 찾아보기"));
    connect(m_initBrowse, &QPushButton::clicked, this, &CPanePage::BrowseFolder);
    // The width follows the font: four dots plus 24 pixels, the same for both buttons.
    for (QPushButton* browse : {m_pictureBrowse, m_initBrowse})
        browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 24);

    QBoxLayout* page = PageLayout();
    auto* look = new QVBoxLayout(AddGroup(page, QStringLiteral("탐색창 모양")));
    look->addWidget(m_custom);
    auto* grid = new QGridLayout;
    // The same 22 pixels as IndentStep in COptionPage.cpp, which is local to that file; keep the
    // two equal so that sub-options line up.
    grid->setContentsMargins(22, 0, 0, 0);
    const auto label = [](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        // The buddy link is also what lets SetControlEnabled grey the label together with its
        // control.
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("배경 그림"), m_picture), 0, 0);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(m_picture, 1);
    pictureRow->addWidget(m_pictureBrowse);
    // The picture row spans columns 1 and 2, while the colour buttons sit in column 1 and leave
    // the stretching column 2 empty beside them.
    grid->addLayout(pictureRow, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("배경색"), m_backColor), 1, 0);
    grid->addWidget(m_backColor, 1, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("글자색"), m_textColor), 2, 0);
    grid->addWidget(m_textColor, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    // The labels have no parent until this call. Joining the box's layout makes them descendants
    // of the page, where SetControlEnabled looks for them.
    look->addLayout(grid);

    auto* start = new QVBoxLayout(AddGroup(page, QStringLiteral("초기 폴더")));
    start->addWidget(m_initFolder->button(0));
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(m_initFolder->button(StartFolder));
    startRow->addWidget(m_initPath, 1);
    startRow->addWidget(m_initBrowse);
    start->addLayout(startRow);
    start->addWidget(m_initFolder->button(2));
    page->addStretch();

    // Has to follow the creation of the controls, since it connects those it finds at this moment.
    WatchControls();
}

void CPanePage::UpdateEnabled() {
    const bool custom = m_custom->isChecked();
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(m_picture), static_cast<QWidget*>(m_pictureBrowse),
                       static_cast<QWidget*>(m_backColor), static_cast<QWidget*>(m_textColor)})
        SetControlEnabled(w, custom);
    // checkedId is -1 when the stored value matched no button, and the path controls are then
    // disabled as well.
    const bool startFolder = m_initFolder->checkedId() == StartFolder;
    // The path edit has no buddy label, its radio button names it, so a plain setEnabled is
    // enough.
    m_initPath->setEnabled(startFolder);
    m_initBrowse->setEnabled(startFolder);
}

void CPanePage::BrowsePicture() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("배경 그림"), m_picture->text(), PictureFilter());
    // A cancelled dialog returns an empty string, and the present path is then kept.
    if (!file.isEmpty())
        m_picture->setText(file);
}

void CPanePage::BrowseFolder() {
    // The dialog starts from the folder now in the edit, even if that has not been stored yet.
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("시작 폴더"), m_initPath->text());
    if (!folder.isEmpty())
        m_initPath->setText(folder);
}
