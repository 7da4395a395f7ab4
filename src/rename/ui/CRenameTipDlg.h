#pragma once

#include <QDateTime>
#include <QDialog>

// "형식 보기": a small window beside the rename dialog listing the codes of the name format and
// what each one gives. Not modal; one per rename dialog, which owns it. UI thread.
class CRenameTipDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRenameTipDlg(QWidget* parent);
    // Shows it against the right edge of the window beside.
    void ShowBeside(QWidget* window);
    // The text of the list (code, tab, meaning; one line each). The examples of today's date and
    // the time are what the codes give at now.
    static QString CodesText(const QDateTime& now = QDateTime::currentDateTime());
};
