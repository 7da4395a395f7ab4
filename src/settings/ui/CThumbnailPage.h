#pragma once

#include "COptionPage.h"

class QLabel;
class QListWidget;

// Page "썸네일": thumbnail size, cache, worker priority, and the list of picture formats the
// image library reads. Group 5. UI thread.
class CThumbnailPage : public COptionPage {
    Q_OBJECT
public:
    explicit CThumbnailPage(QWidget* parent = nullptr);

    QListWidget* FormatList() const { return m_formats; }
    QLabel* FormatCountLabel() const { return m_count; }

private:
    void FillFormats();

    QListWidget* m_formats;
    QLabel* m_count;
};
