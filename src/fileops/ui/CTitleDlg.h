#pragma once

#include <QDialog>
#include <QIcon>

// A dialog with a description band across its top: a white area with an etched line under it,
// a word-wrapped text and optionally an icon (32 x 32) on its left or right. Derived dialogs lay
// their controls out below BandHeight(). UI thread.
class CTitleDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTitleDlg(QWidget* parent = nullptr);

    // The band's height in pixels; 0 (the default) gives the standard 50.
    void SetBandHeight(int height);
    int BandHeight() const;
    void SetDescription(const QString& text);
    QString Description() const { return m_text; }
    void SetIcon(const QIcon& icon, bool onLeft = true, bool bold = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Room for the band above the dialog's layout.
    void ReserveBand();

private:
    int m_height = 0;
    QString m_text;
    QIcon m_icon;
    bool m_iconLeft = true;
    bool m_bold = false;
};
