#pragma once

#include "rename/CRenameApply.h"
#include "rename/CRenameEngine.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class CRename0Dlg;
class CRename1Dlg;
class CRename2Dlg;
class CRename3Dlg;
class CRename4Dlg;
class CRename5Dlg;
class CRenameRowModel;
class CRenameTipDlg;
class CSaveStateInDialog;
class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeView;

// "일괄적 이름 바꾸기": renames many files (or many folders) in one go. Every item is a row with
// its old and its new name; the five rule pages, the batch format (with undo, redo and the tags
// recorded as rules are applied), hand edits and row moves shape the new names, and the preview
// marks at once every name that cannot be used and every other item that is in the way. OK checks
// all new names and renames on a worker (CRenameApply) that never replaces anything: an item in
// the way is kept under the backup name, so names can be swapped or passed round. The whole batch
// is one entry of the undo journal. Stop ends the worker at its next row; the dialog cannot be
// closed while it runs.
//
// Modal; made by the file list (one folder) or the search results (several folders). UI thread;
// the worker reads its own copy of the rows and reports through queued calls.
class CRenameDlg : public QDialog {
    Q_OBJECT
public:
    // sourceMode 0: the items come from one folder; 1: from several. Paths are full paths.
    CRenameDlg(int sourceMode, bool foldersOnly, const QStringList& paths, QWidget* parent = nullptr);
    ~CRenameDlg() override;

    // ---- what the pages and the tool bar do (also for tests) ------------------------------
    void ApplyRule(const RenameRule& rule);
    // "적용": the batch format replayed over the first names; false (with the message) on a
    // syntax error, the names then as they were.
    bool ApplyBatch();
    void Undo();
    void Redo();
    void FirstList();
    void SetKeepExtension(bool on);
    void SetFromResult(bool on);
    void SetRecordTags(bool on);
    bool KeepExtension() const { return m_keepExtension; }
    bool FromResult() const { return m_fromResult; }
    bool RecordTags() const { return m_recordTags; }
    // Moves a row (both names and its item) to another place; false when the place is the same or
    // outside the list.
    bool MoveRow(int from, int to);
    void MoveCurrent(int delta);
    void MoveCurrentTo();
    // "개별 입력": asks for the current row's new name.
    void EditCurrent();
    // "직접 입력": all new names as text.
    void EditAll();
    // Sets one row's new name as typed (checked as Linux will take it); Refresh shows it.
    void SetNewName(int row, const QString& name);
    // Draws the preview again with its marks (the names that cannot be used, the items in the way).
    void Refresh();
    // OK: starts the worker; while it runs, stops it.
    void StartOrStop();

    // ---- state (tests) --------------------------------------------------------------------
    bool IsBusy() const { return m_busy; }
    CRenameEngine& Engine() { return m_engine; }
    CRenameRowModel* Model() const { return m_model; }
    QTreeView* List() const { return m_list; }
    QLineEdit* BatchField() const { return m_batch; }
    QLineEdit* BackupField() const { return m_backup; }
    QLineEdit* PathField() const { return m_path; }
    QTabWidget* Tabs() const { return m_tabs; }
    CRename0Dlg* Page(int number) const; // 1..5
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QToolBar* ToolBar() const { return m_tools; }
    QString CountText() const;
    QStringList NewNames() const { return m_engine.NewNames(); }
    QStringList OldNames() const;
    QStringList SourcePaths() const;
    int UndoDepth() const { return int(m_undo.size()); }
    // Every item the dialog's runs moved (where it was, where it is), for the caller's lists.
    const std::vector<fileop::RenameStep>& Moved() const { return m_moved; }
    int RedoDepth() const { return int(m_redo.size()); }

    static constexpr int kMaxBatchLength = 1000;
    static constexpr int kMaxBackupLength = 256;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    struct Progress {
        std::atomic<int> row{0};
        std::atomic<bool> checking{true};
    };

    void BuildUi();
    void BuildToolBar();
    void RestoreState();
    void SaveState();
    void RecordTag(const QString& tag);
    void WriteModeTags();
    void ReplayField();
    void UpdateActions();
    void SetBusy(bool busy);
    void ShowProgress();
    void Finished(const RenameJobResult& result);
    void SourceMoved(int row, const QString& source);
    int CurrentRow() const;
    void SelectRow(int row);

    int m_sourceMode;
    bool m_foldersOnly;
    QString m_folderPath;
    CRenameEngine m_engine;
    CRenameRowModel* m_model = nullptr;
    std::vector<QString> m_undo, m_redo;
    bool m_resetFormatOnRecord = true;
    bool m_keepExtension = true;
    bool m_fromResult = true;
    bool m_recordTags = true;
    bool m_busy = false;

    QTabWidget* m_tabs = nullptr;
    std::vector<CRename0Dlg*> m_pages;
    CRename1Dlg* m_page1 = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_backup = nullptr;
    QLineEdit* m_batch = nullptr;
    QPushButton* m_batchApply = nullptr;
    QToolBar* m_tools = nullptr;
    QAction* m_actFirst = nullptr;
    QAction* m_actUndo = nullptr;
    QAction* m_actRedo = nullptr;
    QAction* m_actUp = nullptr;
    QAction* m_actDown = nullptr;
    QAction* m_actGoto = nullptr;
    QAction* m_actResult = nullptr;
    QAction* m_actRecord = nullptr;
    QAction* m_actKeepExt = nullptr;
    QTreeView* m_list = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_editOne = nullptr;
    QPushButton* m_editAll = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    CRenameTipDlg* m_tip = nullptr;
    std::unique_ptr<CSaveStateInDialog> m_state;
    std::vector<fileop::RenameStep> m_moved;

    // The worker of one OK.
    std::jthread m_worker;
    Progress m_progressState;
    int m_total = 0;
    QTimer m_progressTimer;
};
