#pragma once

#include "pictures/CPicConverter.h"

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <thread>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "일괄적 이미지 포멧 바꾸기": the pictures of a selection converted into one writable format of
// the image library, with its options ("옵션(&O)"), keeping the sources or not ("원본 보관(&K)").
// The conversion runs on a worker with progress; "변환(&C)" reads "중지" meanwhile and stops it,
// and the dialog cannot be closed until the worker has ended. A colour-depth question is asked
// on the UI thread while the worker waits (a stop ends the wait). Modal. UI thread.
class CPicConDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPicConDlg(const QStringList& selection, QWidget* parent = nullptr);
    ~CPicConDlg() override;

    // Opens the dialog for the selected paths and runs it; the paths the run wrote.
    static QStringList Run(const QStringList& selection, QWidget* parent);

    const QStringList& Pictures() const { return m_paths; }
    QComboBox* FormatList() const { return m_formats; }
    QCheckBox* KeepSource() const { return m_keep; }
    QPushButton* ConvertButton() const { return m_convert; }
    QLabel* CountLine() const { return m_count; }
    QProgressBar* Progress() const { return m_progress; }
    bool IsRunning() const { return m_running; }
    const CPicConverter::Result& LastResult() const { return m_result; }

    // "변환(&C)": starts the worker, or stops it while it runs.
    void Convert();
    void ChooseOptions();
    // The colour-depth question (replaced by tests); nothing is cancel.
    using Asker = std::function<std::optional<DepthChoice>(const QString& path, DepthChoice& remembered)>;
    void SetAsker(Asker asker) { m_asker = std::move(asker); }
    // "닫기(&C)" and Esc: refused while the worker runs.
    void reject() override;
    // The message at the end of a run in which pictures failed: how many, and each by name with
    // its reason (the first ones; the rest as a number).
    static QString FailureMessage(const QList<CPicConverter::Failure>& failures);

signals:
    void finished(int converted);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnFormatChanged();
    void OnProgress(int done, int total);
    void OnDone(const CPicConverter::Result& result);
    void SetRunning(bool running);
    void SaveState() const;

    QStringList m_paths;
    QList<int> m_formatIndexes;
    SaveParams m_params;
    int m_lossless = 0;
    int m_transparent = -1;
    DepthChoice m_depth;
    Asker m_asker;
    bool m_running = false;
    CPicConverter::Result m_result;
    std::jthread m_worker;

    QComboBox* m_formats;
    QCheckBox* m_keep;
    QPushButton* m_options;
    QTreeWidget* m_list;
    QProgressBar* m_progress;
    QLabel* m_count;
    QPushButton* m_convert;
    QPushButton* m_close;
};
