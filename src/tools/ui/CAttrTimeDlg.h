#pragma once

#include "tools/CAttrTimeChanger.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

class CSaveStateInDialog;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QTreeWidget;

// "일괄적 속성/날짜 바꾸기": sets the read-only and hidden attributes and the modification and
// access times of many items at once, optionally down into their folders, on a worker
// (CAttrTimeChanger) with progress and stop. The attributes are Linux's: read-only is the write
// permission, hidden a dot-name or the folder's ".hidden" list; archive and system do not exist
// (shown, disabled, always left) and the creation time cannot be set (shown, disabled, with why).
// Each attribute box has three states: clear, set, leave. The dialog keeps its list layout, the
// group switches, the kind and the depth under "AttrTime". Modal; UI thread.
class CAttrTimeDlg : public QDialog {
    Q_OBJECT
public:
    // folderText: the items' folder, or "" when they come from several folders.
    CAttrTimeDlg(const QStringList& items, const QString& folderText, QWidget* parent = nullptr);
    ~CAttrTimeDlg() override;

    // OK: asks, then starts the worker; while it runs, stops it.
    void StartOrStop();
    // The settings of the fields as the worker gets them.
    CAttrTimeChanger::Params Params() const;
    bool IsBusy() const { return m_busy; }
    QString CountText() const;

    QCheckBox* AttributesBox() const { return m_attributes; }
    QCheckBox* ArchiveBox() const { return m_archive; }
    QCheckBox* HiddenBox() const { return m_hidden; }
    QCheckBox* ReadOnlyBox() const { return m_readOnly; }
    QCheckBox* SystemBox() const { return m_system; }
    QCheckBox* TimesBox() const { return m_times; }
    QCheckBox* CreatedBox() const { return m_createdOn; }
    QCheckBox* ModifiedBox() const { return m_modifiedOn; }
    QCheckBox* AccessedBox() const { return m_accessedOn; }
    QDateEdit* ModifiedDate() const { return m_modifiedDate; }
    QTimeEdit* ModifiedTime() const { return m_modifiedTime; }
    QDateEdit* AccessedDate() const { return m_accessedDate; }
    QTimeEdit* AccessedTime() const { return m_accessedTime; }
    QCheckBox* SubFoldersBox() const { return m_subFolders; }
    QSpinBox* DepthField() const { return m_depth; }
    QComboBox* KindField() const { return m_kind; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void done(int result) override;

private:
    void UpdateEnabled();
    void SetBusy(bool busy);
    void ShowProgress();
    void Finished(const CAttrTimeChanger::Result& result);
    // The rows with each item's attributes; initBoxes starts the attribute boxes from them.
    void FillList(bool initBoxes);

    QStringList m_items;
    QLineEdit* m_path;
    QCheckBox* m_attributes;
    QCheckBox* m_archive;
    QCheckBox* m_hidden;
    QCheckBox* m_readOnly;
    QCheckBox* m_system;
    QCheckBox* m_times;
    QCheckBox* m_createdOn;
    QDateEdit* m_createdDate;
    QTimeEdit* m_createdTime;
    QCheckBox* m_modifiedOn;
    QDateEdit* m_modifiedDate;
    QTimeEdit* m_modifiedTime;
    QCheckBox* m_accessedOn;
    QDateEdit* m_accessedDate;
    QTimeEdit* m_accessedTime;
    QCheckBox* m_subFolders;
    QSpinBox* m_depth;
    QComboBox* m_kind;
    QTreeWidget* m_list;
    QLabel* m_count;
    QProgressBar* m_progress;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::unique_ptr<CSaveStateInDialog> m_state;

    bool m_busy = false;
    std::jthread m_worker;
    std::atomic<int> m_done{0};
    QTimer m_progressTimer;
};
