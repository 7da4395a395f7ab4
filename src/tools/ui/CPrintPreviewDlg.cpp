#include "CPrintPreviewDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

CPrintPreviewDlg::CPrintPreviewDlg(QPrinter* printer, std::function<void(QPrinter*)> paint,
                                   std::function<void()> print, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("인쇄 미리 보기"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton;
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    QToolButton* printButton = button(QStringLiteral("인쇄"), QStyle::SP_DialogSaveButton);
    m_previous = button(QStringLiteral("이전 페이지"), QStyle::SP_ArrowLeft);
    m_next = button(QStringLiteral("다음 페이지"), QStyle::SP_ArrowRight);
    QToolButton* zoomIn = button(QStringLiteral("확대"), QStyle::SP_ArrowUp);
    QToolButton* zoomOut = button(QStringLiteral("축소"), QStyle::SP_ArrowDown);
    QToolButton* close = button(QStringLiteral("닫기"), QStyle::SP_DialogCloseButton);
    bar->addStretch(1);
    m_page = new QLabel;
    bar->addWidget(m_page);
    layout->addLayout(bar);

    m_preview = new QPrintPreviewWidget(printer, this);
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [paint](QPrinter* p) { paint(p); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &CPrintPreviewDlg::UpdateBar);
    layout->addWidget(m_preview, 1);

    connect(printButton, &QToolButton::clicked, this, [this, print] {
        accept();
        print();
    });
    connect(m_previous, &QToolButton::clicked, this, [this] { GoPage(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { GoPage(1); });
    connect(zoomIn, &QToolButton::clicked, this, [this] { m_preview->zoomIn(); });
    connect(zoomOut, &QToolButton::clicked, this, [this] { m_preview->zoomOut(); });
    connect(close, &QToolButton::clicked, this, &CPrintPreviewDlg::reject);
    resize(720, 820);
    m_preview->updatePreview();
    m_preview->fitInView();
    UpdateBar();
}

int CPrintPreviewDlg::CurrentPage() const {
    return m_preview->currentPage();
}

int CPrintPreviewDlg::PageCount() const {
    return m_preview->pageCount();
}

QString CPrintPreviewDlg::PageText() const {
    return m_page->text();
}

void CPrintPreviewDlg::GoPage(int delta) {
    m_preview->setCurrentPage(m_preview->currentPage() + delta);
    UpdateBar();
}

void CPrintPreviewDlg::UpdateBar() {
    const int page = m_preview->currentPage(), pages = m_preview->pageCount();
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < pages);
    m_page->setText(QStringLiteral("페이지 %1 / %2").arg(page).arg(pages));
}
