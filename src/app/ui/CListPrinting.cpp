/*
 * Turns the active pane's list into a table of plain values and prints or previews it. Print and
 * Preview both start with TakeTable, which copies the list through TableOf, and pass the table to
 * a CListCtrlPrint that makes the pages. All of them, and Setup, share the one printer that
 * Printer creates at first use, so what a dialog sets on it holds for the next one.
 */
#include "CListPrinting.h"

#include "CExplorerView.h"
#include "CMainFrame.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/ui/CExplorerListView.h"
#include "filelist/ui/CFlatHeaderView.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "tools/ui/CPrintPreviewDlg.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

CListPrinting::CListPrinting(CMainFrame* frame) : QObject(frame), m_frame(frame) {}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
CListPrinting::~CListPrinting() = default;

// Created on first call and owned by this object; callers must not delete it. Whether a printer is
// installed is looked up only at that moment.
QPrinter* CListPrinting::Printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(QStringLiteral("Orvane"));
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            // No printer: the pages go to a PDF file (the print dialog lets the user choose it).
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setOutputFileName(QDir::home().filePath(QStringLiteral("Orvane.pdf")));
        }
    }
    return m_printer.get();
}

PrintTable CListPrinting::TableOf(const CExplorerView* pane) {
    PrintTable t;
    const QString path = pane->CurrentFsPath();
    // A place without a file-system path is titled by its display name.
    t.title = PathCodec::DisplayForm(path.isEmpty() ? pane->CurrentDisplayName() : path);
    t.footer = QStringLiteral("Orvane");
    const CExplorerListView* view = pane->ListView();
    const QHeaderView* header = view->Header();
    const QAbstractItemModel* model = view->Ctrl()->Model();
    std::vector<int> logical;
    for (int v = 0; v < header->count(); ++v) {
        // Walks the positions on screen and maps each to the model's column: if column 2 was
        // dragged to the front, position 0 gives 2. Hidden columns are left out.
        const int c = header->logicalIndex(v);
        if (c < 0 || header->isSectionHidden(c))
            continue;
        logical.push_back(c);
        PrintColumn col;
        col.header = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        col.screenWidth = header->sectionSize(c);
        const QVariant align = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        col.alignment = align.isValid() ? align.value<Qt::Alignment>() : Qt::Alignment(Qt::AlignLeft);
        t.columns.push_back(col);
    }
    const int rows = model->rowCount();
    t.rows.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        cells.reserve(qsizetype(logical.size()));
        // The same list of columns drives the cells, so cell k of each row belongs to columns[k].
        for (int c : logical)
            cells.append(model->data(model->index(r, c), Qt::DisplayRole).toString());
        t.rows.push_back(std::move(cells));
    }
    t.font = view->font();
    // The column widths are in screen pixels, so the resolution they were measured at goes with
    // them.
    t.screenDpi = view->logicalDpiX();
    return t;
}

// Returns false without a message when there is no pane, and with one when the list is empty. In
// the second case the table has already been filled in.
bool CListPrinting::TakeTable(PrintTable* table) {
    CExplorerView* pane = m_frame->GetPane(-1);
    if (!pane)
        return false;
    *table = TableOf(pane);
    if (table->rows.empty()) {
        IPrompt::Current().Ask(QStringLiteral("인쇄할 항목이 없습니다."), IPrompt::Ok, IPrompt::Information);
        return false;
    }
    return true;
}

void CListPrinting::Print() {
    PrintTable table;
    if (!TakeTable(&table))
        return;
    QPrinter* printer = Printer();
    CListCtrlPrint pages(table);
    // Has to come before the dialog, which needs the page count for its range; the lower limit of
    // 1 keeps that range valid.
    pages.Prepare(printer);
    QPrintDialog dialog(printer, m_frame);
    dialog.setWindowTitle(QStringLiteral("인쇄"));
    dialog.setMinMax(1, std::max(1, pages.PageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read after the dialog, which writes the choice to the printer. Pages 2 to 4 give 2 and 4;
    // any other choice gives 0 and 0, meaning no range.
    const int from = printer->printRange() == QPrinter::PageRange ? printer->fromPage() : 0;
    const int to = printer->printRange() == QPrinter::PageRange ? printer->toPage() : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = pages.Print(printer, from, to);
    // Restored before the error prompt, so that the wait cursor does not stay over it.
    QApplication::restoreOverrideCursor();
    if (!ok)
        IPrompt::Current().Ask(QStringLiteral("인쇄하지 못했습니다."), IPrompt::Ok, IPrompt::Error);
}

void CListPrinting::Preview() {
    PrintTable table;
    if (!TakeTable(&table))
        return;
    // Shared with the callback, so the pages live as long as the dialog can ask for them. Printing
    // from the preview runs Print, which takes the table afresh and shows its own dialog.
    auto pages = std::make_shared<CListCtrlPrint>(table);
    CPrintPreviewDlg dialog(
        Printer(), [pages](QPrinter* printer) { pages->Print(printer); }, [this] { Print(); }, m_frame);
    dialog.exec();
}

void CListPrinting::Setup() {
    // Works on the shared printer, so the page set-up reaches later prints and previews.
    QPageSetupDialog dialog(Printer(), m_frame);
    dialog.setWindowTitle(QStringLiteral("인쇄 설정"));
    dialog.exec();
}
