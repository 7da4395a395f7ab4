#pragma once

#include "fileops/ItemProperties.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;

// "등록 정보": what the selected items (or the current folder) are, where they lie, how big they
// are, their dates, owner and permissions, and the volume with its free space. Read-only.
// Non-modal and deletes itself on close; several may be open at once. The facts of the items are
// read as the dialog opens, on a thread of their own (waited for a tenth of a second at most:
// a mount that does not answer never holds the window); folder totals and the volume come from a
// CPropertiesWorker that the dialog owns and stops when it closes. UI thread.
class CPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    // Opens a dialog for the paths (one item, or several of the same folder) and returns at once.
    static void Show(const QStringList& paths, QWidget* parent);
    // As Show, returning the dialog (it still deletes itself on close).
    static CPropertiesDlg* Open(const QStringList& paths, QWidget* parent);

    explicit CPropertiesDlg(const QStringList& paths, QWidget* parent = nullptr);
    ~CPropertiesDlg() override;

    // The value shown beside a caption ("크기", "내용", "종류"...); "" when there is no such row.
    QString ValueText(const QString& caption) const;
    // The line under the fields ("일부 폴더를 읽을 수 없습니다." while it applies).
    QString NoteText() const;
    QString NameText() const;
    bool IsCounting() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Facts {
        int err = 0;
        props::ItemFacts item;
    };
    void Build(const std::vector<Facts>& facts);
    void BuildSingle(const props::ItemFacts& item);
    void BuildMultiple(const std::vector<Facts>& facts);
    void AddRow(const QString& caption, const QString& value);
    void AddSeparator();
    void ShowTotals(const props::Totals& totals, bool done);
    void ShowVolume(const props::VolumeFacts& volume, bool known);
    QString DateText(const FileTime& time) const;

    QStringList m_paths;
    bool m_singleFolder = false; // one folder: its contents, not itself, are counted
    bool m_countsTotals = false; // the worker counts the items (folders, several items)
    bool m_built = false;        // the items' facts have come and are shown
    QLineEdit* m_name = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_note = nullptr;
    QGridLayout* m_grid = nullptr;
    QHash<QString, QLabel*> m_values;
    std::unique_ptr<props::CPropertiesWorker> m_worker;
};
