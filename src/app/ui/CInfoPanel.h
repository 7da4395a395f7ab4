#pragma once

#include "app/InfoPanelText.h"

#include <QIcon>
#include <QWidget>

#include <vector>

class CLinkWnd;

// The information panel of a pane ("Contents"): in standard mode a 200-pixel column at the left
// of the list with the folder's title block and the texts of the selection; in basic mode a
// 36-pixel band above the list with the icon and the title on one line. In standard mode, with
// "Link" on, the link items stand at the foot of the column as hyperlinks. UI thread.
class CInfoPanel : public QWidget {
    Q_OBJECT
public:
    enum Style { None = 0, Standard = 1, Basic = 2 };
    explicit CInfoPanel(QWidget* parent = nullptr);

    void SetStyle(int style);
    int PanelStyle() const { return m_style; }
    void SetContents(const infopanel::Texts& texts, const QIcon& icon);
    const infopanel::Texts& Contents() const { return m_texts; }
    // The caption over the link items, drawn while the folder itself is described.
    static QString LinksCaption();
    bool LinksCaptionShown() const { return m_linksTop >= 0; }

    // The list margins the panel needs: left 200 (standard) or top 36 (basic).
    static constexpr int kStandardWidth = 200;
    static constexpr int kBasicHeight = 36;
    // The hyperlinks shown (tests).
    const std::vector<CLinkWnd*>& LinkWindows() const { return m_links; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintStandard(QPainter& p);
    void PaintBasic(QPainter& p);
    void RebuildLinks();
    void PlaceLinks();
    std::vector<CLinkWnd*> m_links;
    int m_style = Standard;
    infopanel::Texts m_texts;
    int m_linksTop = -1; // the top of the first link shown, -1 when none is
    QIcon m_icon;
    QFont m_normal, m_bold, m_title;
};
