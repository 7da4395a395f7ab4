#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;

// "인쇄 미리 보기": the pages as they will print, with the program's own bar: "인쇄", "이전 페이지",
// "다음 페이지", two zoom buttons and "닫기". The pages are drawn by paint (on the preview's
// printer, which is the one printing uses); "인쇄" calls print and closes. Modal; UI thread.
class CPrintPreviewDlg : public QDialog {
    Q_OBJECT
public:
    CPrintPreviewDlg(QPrinter* printer, std::function<void(QPrinter*)> paint, std::function<void()> print,
                     QWidget* parent = nullptr);

    QPrintPreviewWidget* Preview() const { return m_preview; }
    int CurrentPage() const;
    int PageCount() const;
    QString PageText() const;
    void GoPage(int delta);

private:
    void UpdateBar();

    QPrintPreviewWidget* m_preview;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_page;
};
