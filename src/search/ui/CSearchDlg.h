#pragma once

#include "search/SearchLocations.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class CSearchResultModel;
class CSearchWorker;
class QCheckBox;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;

// The search pane ("검색창"): the name patterns, the contained text, the location list, start and
// stop, the advanced options (sub-folders, case, exact names, kind), and the count and time lines
// with a turning indicator while the search runs. The walk runs on the pane's worker
// (CSearchWorker); its hits go into the results model in batches, so the pane stays responsive.
// Enter starts a search, Esc or "검색 중지(&Q)" stops one; at the end the count is told in a message.
// UI thread.
class CSearchDlg : public QWidget {
    Q_OBJECT
public:
    explicit CSearchDlg(CSearchResultModel* results, QWidget* parent = nullptr);
    ~CSearchDlg() override;

    // The entry of a folder, added when the list has none, becomes the selected location (the pane
    // toggle does this with the active pane's folder).
    void SelectFolder(const QString& path);
    // Adds a folder's entry (when missing) without selecting it.
    void AddFolder(const QString& path);
    void FocusNames();

    // Starts a search with the pane's fields; false when it did not start (one runs, or the
    // location names no folder: that is told).
    bool StartSearch();
    void StopSearch();
    bool IsRunning() const;

    // What the fields say now (the typed location when the field's text is not the entry's).
    searchloc::PaneInput CurrentInput() const;
    const std::vector<searchloc::Entry>& Entries() const { return m_entries; }
    int SelectedEntry() const;

    QLineEdit* NamesEdit() const { return m_names; }
    QLineEdit* TextEdit() const { return m_text; }
    QComboBox* LocationCombo() const { return m_location; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* StopButton() const { return m_stop; }
    QCheckBox* SubfoldersBox() const { return m_subfolders; }
    QCheckBox* CaseBox() const { return m_case; }
    QCheckBox* ExactBox() const { return m_exact; }
    QComboBox* KindCombo() const { return m_kind; }
    QLabel* CountLabel() const { return m_countText; }
    QLabel* TimeLabel() const { return m_timeText; }
    QWidget* Indicator() const { return m_indicator; }

    // The folder picker of "찾아보기..." (tests replace it): the chosen folder or "".
    void SetFolderChooser(std::function<QString()> chooser) { m_chooseFolder = std::move(chooser); }
    // Whether the end of a search is told in a message box (on; the benchmark turns it off).
    void SetTellWhenDone(bool on) { m_tellWhenDone = on; }

signals:
    // A search is about to start (the results are cleared, the work pane is shown).
    void searchStarting();
    void searchFinished(qint64 count, bool stopped);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLocations();
    void WidenPopup();
    int AppendEntry(const searchloc::Entry& entry);
    void OnLocationChosen(int index);
    void OnFinished(qint64 count, qint64 ms, bool stopped);
    void SetRunning(bool running);
    void ListFoldersFor(const QString& text);

    QPointer<CSearchResultModel> m_results; // owned by the results list
    CSearchWorker* m_worker = nullptr;
    std::vector<searchloc::Entry> m_entries;
    int m_fixedEntries = 0;  // entries of FillLocations; the folders added later follow
    int m_lastLocation = -1; // the entry Esc in the location field puts back
    bool m_tellWhenDone = true;
    std::function<QString()> m_chooseFolder;

    QLineEdit* m_names = nullptr;
    QLineEdit* m_text = nullptr;
    QComboBox* m_location = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_completions = nullptr;
    QString m_completedFolder;
    quint64 m_completionRun = 0;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QCheckBox* m_subfolders = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_exact = nullptr;
    QComboBox* m_kind = nullptr;
    QLabel* m_countText = nullptr;
    QLabel* m_timeText = nullptr;
    QWidget* m_indicator = nullptr;
};
