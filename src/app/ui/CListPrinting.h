#pragma once

#include "tools/CListCtrlPrint.h"

#include <QObject>

#include <memory>

class CExplorerView;
class CMainFrame;
class QPrinter;

// Printing the active pane's list: "인쇄" (the print dialog, then the pages), "인쇄 미리 보기" (the
// program's preview) and "인쇄 설정" (page and printer). One printer for the window, so that the
// set-up holds for the next print; with no printer installed it prints to a PDF file. An empty
// list prints nothing and says so. UI thread; a child of the frame.
class CListPrinting : public QObject {
    Q_OBJECT
public:
    explicit CListPrinting(CMainFrame* frame);
    ~CListPrinting() override;

    // The list of a pane as it prints: the folder, the visible columns in the header's order with
    // their widths and alignments, every row's texts as the list shows them.
    static PrintTable TableOf(const CExplorerView* pane);

    void Print();
    void Preview();
    void Setup();
    QPrinter* Printer();

private:
    // The active pane's table; nullopt (and a message) when there is nothing to print.
    bool TakeTable(PrintTable* table);

    CMainFrame* m_frame;
    std::unique_ptr<QPrinter> m_printer;
};
