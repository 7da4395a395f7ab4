#pragma once

#include "app/FolderCompareMarks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <thread>

class CExplorerView;
class CMainFrame;
class QProgressDialog;

// Runs "폴더 비교하기" for a main frame: compares the folders of pane #1 and pane #2 (subfolders
// not included) and marks the result as the panes' selections (see foldercompare::Marks).
//
// The comparison runs on a worker thread of its own, so the window never freezes while large
// equal files are read; when it takes longer than half a second a small progress window offers
// "취소". The result is applied on the UI thread, and only when both panes still show the folders
// that were compared (a pane that moved on meanwhile would be marked with another folder's result).
// At most one comparison runs per frame: the runner is a child of the frame and deletes itself
// when done; destroying it (with the frame) stops the worker and waits for it.
class CFolderCompareRunner : public QObject {
    Q_OBJECT
public:
    // Split, both panes show file-system folders, and no comparison is running.
    static bool CanStart(const CMainFrame& frame);
    // Starts the comparison; null when CanStart is false.
    static CFolderCompareRunner* Start(CMainFrame* frame);
    // The command as the user gives it: in a single pane it says that two panes are needed, and
    // with a pane that shows no file-system folder that there is nothing to tell apart ("원본과
    // 대상이 동일합니다."), instead of doing nothing; otherwise it starts. Null when not started.
    static CFolderCompareRunner* StartOrSayWhy(CMainFrame* frame);
    // Whether the command can be given at all: a pane, and no comparison running.
    static bool CanAsk(const CMainFrame& frame);
    static QString NeedsTwoPanesText();
    // The comparison running for frame, or null.
    static CFolderCompareRunner* Running(const CMainFrame& frame);

    ~CFolderCompareRunner() override;

    // Stops the comparison: nothing is marked and nothing is said.
    void Stop();
    // The progress window while it is shown, else null.
    QProgressDialog* ProgressDialog() const;

    // How long a comparison runs before its progress window appears.
    static constexpr int ProgressDelayMs = 500;

signals:
    // On the UI thread, after the result was applied (or dropped); the runner goes right after.
    void finished(foldercompare::Outcome outcome);
    // The progress window has just been shown.
    void progressShown();

private:
    CFolderCompareRunner(CMainFrame* frame, const QString& first, const QString& second);
    void Run();
    void ShowProgress();
    void UpdateProgress();
    void Finish(const foldercompare::Marks& marks);
    bool PanesUnchanged() const;
    static void Mark(CExplorerView* pane, const QStringList& paths);

    QPointer<CMainFrame> m_frame;
    QPointer<CExplorerView> m_panes[2];
    QString m_folders[2];
    std::atomic<std::uint64_t> m_bytesDone{0};
    std::atomic<std::uint64_t> m_bytesTotal{0};
    QTimer m_showTimer;
    QTimer m_progressTimer;
    QPointer<QProgressDialog> m_dialog;
    bool m_stopped = false;
    bool m_done = false;
    std::jthread m_worker; // last: stopped and joined before the members it uses go
};
