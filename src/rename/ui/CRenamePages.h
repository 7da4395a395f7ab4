#pragma once

#include "rename/RenameBatch.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CSaveStateInDialog;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;
class QSpinBox;
class QToolButton;
class QLineEdit;

// The five rule pages of the rename dialog. Each gathers one rule's fields and applies it with its
// "변경" button (or Enter in one of its fields); the dialog applies the rule to the rows. Each page
// keeps its fields under the dialog name "Rename\Rename<n>". UI thread.
class CRename0Dlg : public QWidget {
    Q_OBJECT
public:
    CRename0Dlg(int number, QWidget* parent = nullptr);
    ~CRename0Dlg() override;

    int Number() const { return m_number; }
    // Receives every rule the page applies.
    void SetApplyHandler(std::function<void(const RenameRule&)> handler) { m_onApply = std::move(handler); }
    // Builds the rule from the fields and hands it on; a field that is not fit says so and takes
    // the focus (nothing is applied).
    void Apply();
    QPushButton* ApplyButton() const { return m_apply; }

    void RestoreState();
    void SaveState();

protected:
    // The rule of the fields, or nullopt (after a message) when there is nothing to apply.
    virtual std::optional<RenameRule> MakeRule() = 0;
    virtual void Register(CSaveStateInDialog& state) = 0;
    virtual void AfterRestore(const CSaveStateInDialog&) {}
    virtual void BeforeSave(CSaveStateInDialog&) {}

    // The page's field area; the "변경" button stands below it.
    QGridLayout* Grid() const { return m_grid; }
    // "파일 이름에 다음 문자가 올 수 없습니다. ..." and the focus to the field.
    void RefuseText(QWidget* field);
    // An editable list of texts that inserts nothing by itself (the page puts a used text on top).
    static QComboBox* TextList(int maxLength);
    static void PutOnTop(QComboBox* combo, const QString& text);
    static QSpinBox* NumberField(int min, int max, int value);

private:
    int m_number;
    QGridLayout* m_grid;
    QPushButton* m_apply;
    std::function<void(const RenameRule&)> m_onApply;
    std::unique_ptr<CSaveStateInDialog> m_state;
};

// "&1: 형식": the name format with its codes, start and increment.
class CRename1Dlg : public CRename0Dlg {
    Q_OBJECT
public:
    explicit CRename1Dlg(QWidget* parent = nullptr);
    QComboBox* FormatField() const { return m_format; }
    QSpinBox* StartField() const { return m_start; }
    QSpinBox* IncrementField() const { return m_increment; }
    // Appends a code to the format; with selectDigit the "?" it holds (the first one) is selected,
    // so that the next digit typed replaces it.
    void AppendCode(const QString& code, bool selectDigit);
    // "형식 보기": the help window of the codes.
    void SetTipHandler(std::function<void()> handler) { m_onTip = std::move(handler); }

protected:
    std::optional<RenameRule> MakeRule() override;
    void Register(CSaveStateInDialog& state) override;
    void AfterRestore(const CSaveStateInDialog& state) override;
    void BeforeSave(CSaveStateInDialog& state) override;

private:
    QComboBox* m_format;
    QSpinBox* m_start;
    QSpinBox* m_increment;
    QToolButton* m_codes;
    std::function<void()> m_onTip;
};

// "&2: 교체": find and replace.
class CRename2Dlg : public CRename0Dlg {
    Q_OBJECT
public:
    explicit CRename2Dlg(QWidget* parent = nullptr);
    QComboBox* FindField() const { return m_find; }
    QComboBox* ReplaceField() const { return m_replace; }
    QSpinBox* RepeatField() const { return m_repeat; }
    QCheckBox* IgnoreCaseBox() const { return m_ignoreCase; }

protected:
    std::optional<RenameRule> MakeRule() override;
    void Register(CSaveStateInDialog& state) override;
    void AfterRestore(const CSaveStateInDialog& state) override;
    void BeforeSave(CSaveStateInDialog& state) override;

private:
    QComboBox* m_find;
    QComboBox* m_replace;
    QSpinBox* m_repeat;
    QCheckBox* m_ignoreCase;
};

// "&3: 삽입": insert a text at one of four places.
class CRename3Dlg : public CRename0Dlg {
    Q_OBJECT
public:
    explicit CRename3Dlg(QWidget* parent = nullptr);
    QComboBox* WhereField() const { return m_where; }
    QSpinBox* PositionField() const { return m_position; }
    QLineEdit* TextField() const { return m_text; }

protected:
    std::optional<RenameRule> MakeRule() override;
    void Register(CSaveStateInDialog& state) override;
    void AfterRestore(const CSaveStateInDialog& state) override;
    void BeforeSave(CSaveStateInDialog& state) override;

private:
    QComboBox* m_where;
    QSpinBox* m_position;
    QLineEdit* m_text;
};

// "&4: 삭제": delete characters at one of four places.
class CRename4Dlg : public CRename0Dlg {
    Q_OBJECT
public:
    explicit CRename4Dlg(QWidget* parent = nullptr);
    QComboBox* WhereField() const { return m_where; }
    QSpinBox* PositionField() const { return m_position; }
    QSpinBox* LengthField() const { return m_length; }

protected:
    std::optional<RenameRule> MakeRule() override;
    void Register(CSaveStateInDialog& state) override;
    void AfterRestore(const CSaveStateInDialog& state) override;
    void BeforeSave(CSaveStateInDialog& state) override;

private:
    QComboBox* m_where;
    QSpinBox* m_position;
    QSpinBox* m_length;
};

// "&5: 대/소": change the case of letters.
class CRename5Dlg : public CRename0Dlg {
    Q_OBJECT
public:
    explicit CRename5Dlg(QWidget* parent = nullptr);
    QComboBox* TargetField() const { return m_target; }
    QComboBox* CaseField() const { return m_case; }

protected:
    std::optional<RenameRule> MakeRule() override;
    void Register(CSaveStateInDialog& state) override;

private:
    QComboBox* m_target;
    QComboBox* m_case;
};
