#pragma once

#include "CTitleDlg.h"

#include "fileops/NewItemsPlan.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

// "일괄적 새로 만들기": makes up to 1000 empty folders or files in one folder, named by one format of
// the rename tool's codes and a running number (range mode: from a start number to an end number;
// count mode: a number of items), with an increment. Every name is checked before the first item
// is made; existing items are skipped, nothing is replaced; items that could not be made are
// reported and the dialog stays open. Modal; UI thread.
class CNewItemsDlg : public CTitleDlg {
    Q_OBJECT
public:
    explicit CNewItemsDlg(const QString& targetFolder, QWidget* parent = nullptr);

    QLineEdit* NameField() const { return m_name; }
    QLineEdit* StartField() const { return m_start; }
    QLineEdit* EndField() const { return m_end; }
    QLineEdit* CountField() const { return m_count; }
    QLineEdit* IncrementField() const { return m_increment; }
    QCheckBox* FoldersBox() const { return m_folders; }
    QRadioButton* RangeMode() const { return m_rangeMode; }
    QRadioButton* CountMode() const { return m_countMode; }
    QToolButton* CodeButton() const { return m_codes; }
    // Appends a code of the menu to the name ("/?" and "/0?" select their "?").
    void AppendCode(const QString& code);
    newitems::Params Params() const;
    // What the last OK made.
    const newitems::CreateResult& Created() const { return m_created; }
    // The clock (tests).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

public slots:
    void accept() override;

private:
    void UpdateMode();

    QString m_folder;
    QLineEdit* m_path;
    QCheckBox* m_folders;
    QLineEdit* m_name;
    QToolButton* m_codes;
    QLineEdit* m_increment;
    QLineEdit* m_start;
    QRadioButton* m_rangeMode;
    QLineEdit* m_end;
    QRadioButton* m_countMode;
    QLineEdit* m_count;
    QWidget* m_endBox;
    QWidget* m_countBox;
    newitems::CreateResult m_created;
    std::function<QDateTime()> m_clock;
};
