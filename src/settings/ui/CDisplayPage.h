#pragma once

#include "COptionPage.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Top-level page "표시": the custom font of lists, trees, address and path bars, the colour of
// the active pane and real paths in the path bar. Group 2. UI thread.
class CDisplayPage : public COptionPage {
    Q_OBJECT
public:
    explicit CDisplayPage(QWidget* parent = nullptr);

    // The font as "Custom Font Name" holds it (empty while none was chosen).
    QString FontName() const { return m_fontName; }
    // Takes a font as if chosen in the font dialog.
    void SetChosenFont(const QFont& font);

protected:
    void LoadExtra(const CSetting& setting) override;
    void StoreExtra(CSetting& setting) override;
    void UpdateEnabled() override;

private:
    void ChooseFont();
    void ShowFontName();

    QCheckBox* m_customFont;
    QLabel* m_fontSample;
    QPushButton* m_fontButton;
    QString m_fontName;
};
