#pragma once

#include "COptionPage.h"

class QLabel;
class QListWidget;
class QPushButton;

// Page "썸네일": thumbnail size, cache, worker priority, and the list of picture formats the
// image library reads; the commands that tidy ("캐쉬 정리") and clear ("캐쉬 지우기") the thumbnail
// cache act at once. Group 5. UI thread.
class CThumbnailPage : public COptionPage {
    Q_OBJECT
public:
    explicit CThumbnailPage(QWidget* parent = nullptr);

    QListWidget* FormatList() const { return m_formats; }
    QLabel* FormatCountLabel() const { return m_count; }
    QPushButton* PurgeButton() const { return m_purge; }
    QPushButton* ClearButton() const { return m_clear; }

private:
    void FillFormats();

    QListWidget* m_formats;
    QLabel* m_count;
    QPushButton* m_purge;
    QPushButton* m_clear;
};
