/*
 * Lets the user choose a custom font, the colour of the active pane and the path bar style. The
 * check boxes and the colour are bound to CSetting fields, while the font travels as a string in
 * m_fontName, through LoadExtra() and StoreExtra(). ChooseFont() opens the font dialog and passes
 * the result to SetChosenFont(), which updates the string, the sample and the dirty state
 * together. CustomFont converts between that string and a QFont.
 */
#include "CDisplayPage.h"

#include "CColorButton.h"
#include "settings/CustomFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDisplayPage::CDisplayPage(QWidget* parent) : COptionPage(2, parent) {
    // Kept as a member because UpdateEnabled() reads it later; the other two bound controls are
    // needed only while the layout is built.
    m_customFont = BindCheck(QStringLiteral("사용자 정의 글꼴 사용"), "Custom Font", &CSetting::customFont);
    CColorButton* activate =
        BindColor(QStringLiteral("활성화된 창 표시색"), "Activate Color", &CSetting::activateColor);
    QCheckBox* realPath = BindCheck(QStringLiteral("경로바에서 실제 경로로 표시"), "PathBar RealPath",
                                    &CSetting::pathBarRealPath);

    m_fontSample = new QLabel(this);
    m_fontSample->setObjectName(QStringLiteral("Custom Font Name"));
    m_fontSample->setTextFormat(Qt::PlainText);
    m_fontSample->setFrameShape(QFrame::StyledPanel);
    // Two text lines high, so the sample box keeps some room whatever it shows.
    m_fontSample->setMinimumHeight(m_fontSample->fontMetrics().height() * 2);
    m_fontSample->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_fontButton = new QPushButton(QStringLiteral("글꼴 선택(&F)..."), this);
    m_fontButton->setObjectName(QStringLiteral("chooseFont"));
    connect(m_fontButton, &QPushButton::clicked, this, &CDisplayPage::ChooseFont);

    QBoxLayout* page = PageLayout();
    auto* font = new QVBoxLayout(AddGroup(page, QStringLiteral("글꼴")));
    font->addWidget(m_customFont);
    auto* fontRow = new QHBoxLayout;
    // The left margin of 22 pixels sets the sample and the button in beneath the check box they
    // depend on.
    fontRow->setContentsMargins(22, 0, 0, 0);
    fontRow->addWidget(m_fontSample, 1);
    fontRow->addWidget(m_fontButton, 0, Qt::AlignTop);
    font->addLayout(fontRow);

    auto* colors = new QHBoxLayout(AddGroup(page, QStringLiteral("활성화된 창")));
    auto* activateLabel = new QLabel(QStringLiteral("활성화된 창 표시색"));
    activateLabel->setBuddy(activate);
    colors->addWidget(activateLabel);
    colors->addWidget(activate);
    colors->addStretch();

    auto* paths = new QVBoxLayout(AddGroup(page, QStringLiteral("경로바")));
    paths->addWidget(realPath);
    page->addStretch();

    WatchControls();
}

void CDisplayPage::LoadExtra(const CSetting& setting) {
    m_fontName = setting.customFontName;
    ShowFontName();
}

void CDisplayPage::StoreExtra(CSetting& setting) {
    // Written even when the custom font is switched off, so the chosen font is still there when it
    // is switched on again.
    setting.customFontName = m_fontName;
}

void CDisplayPage::UpdateEnabled() {
    m_fontSample->setEnabled(m_customFont->isChecked());
    m_fontButton->setEnabled(m_customFont->isChecked());
}

void CDisplayPage::SetChosenFont(const QFont& font) {
    // Fonts are compared in their stored form. Picking the font that is already set yields the
    // same string and does not mark the page dirty.
    const QString name = CustomFont::FromFont(font).ToString();
    if (name == m_fontName)
        return;
    m_fontName = name;
    ShowFontName();
    MarkDirty();
}

void CDisplayPage::ChooseFont() {
    // A name that cannot be parsed, as when no font was chosen yet, starts the dialog with the
    // application font.
    const std::optional<CustomFont> current = CustomFont::Parse(m_fontName);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current ? current->ToFont() : QApplication::font(), this,
                                              QStringLiteral("글꼴"));
    // On cancel getFont() returns the font it was given, so only the flag tells whether the user
    // chose one.
    if (ok)
        SetChosenFont(chosen);
}

// Must follow each change of m_fontName, because the label does not track the string by itself.
// Without a usable font it goes back to the default font and a fixed text.
void CDisplayPage::ShowFontName() {
    const std::optional<CustomFont> chosen = CustomFont::Parse(m_fontName);
    if (!chosen) {
        m_fontSample->setFont(QFont());
        m_fontSample->setText(QStringLiteral("(기본 글꼴)"));
        return;
    }
    QStringList styles;
    if (chosen->bold)
        styles << QStringLiteral("굵게");
    if (chosen->italic)
        styles << QStringLiteral("기울임꼴");
    if (chosen->strikeOut)
        styles << QStringLiteral("취소선");
    if (chosen->underline)
        styles << QStringLiteral("밑줄");
    // Builds for example "Sans, 12pt (굵게, 밑줄)" for a bold, underlined font of 12 points; with no
    // styles the brackets are left out.
    QString text = QStringLiteral("%1, %2pt").arg(chosen->face).arg(chosen->pointSize);
    if (!styles.isEmpty())
        text += QStringLiteral(" (%1)").arg(styles.join(QStringLiteral(", ")));
    // The sample shows the face and styles at the dialog's own size, so a large font does not
    // push the page apart.
    QFont sample = chosen->ToFont();
    sample.setPointSizeF(QFont().pointSizeF());
    m_fontSample->setFont(sample);
    m_fontSample->setText(text);
}
