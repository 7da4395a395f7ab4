#pragma once

#include <QColor>
#include <QPushButton>

// A push button that shows a colour as a swatch and lets the user pick another with the colour
// dialog. Used by the options pages for the pane, link and activation colours. UI thread.
class CColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit CColorButton(const QString& dialogTitle, QWidget* parent = nullptr);

    QColor Color() const { return m_color; }
    // Sets the colour without asking; emits colorChanged when it differs.
    void SetColor(const QColor& color);

    QSize sizeHint() const override;

signals:
    void colorChanged(const QColor& color);

private:
    void Choose();
    void UpdateSwatch();

    QString m_dialogTitle;
    QColor m_color;
};
