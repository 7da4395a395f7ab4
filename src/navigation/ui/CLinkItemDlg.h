#pragma once

#include "navigation/LinkItems.h"

#include <QDialog>
#include <QLineEdit>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// A field that takes one key combination as it is pressed ("Ctrl+3"); Backspace or Delete alone
// clears it. Qt 6.4's key-sequence editor cannot be held to one key, hence this one.
class CHotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CHotKeyEdit(QWidget* parent = nullptr);
    // The digit of Ctrl+digit, -1 when empty, -2 for any other key.
    int Digit() const { return m_digit; }
    void SetDigit(int digit);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_digit = -1;
};

// "연결 항목 설정": one link item's name, target, custom icon, parameter, startup folder, window
// state and hot key. OK takes an empty hot key or Ctrl+0 ... Ctrl+9 only. UI thread.
class CLinkItemDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLinkItemDlg(const LinkItem& item, QWidget* parent = nullptr);
    LinkItem Item() const;
    CHotKeyEdit* HotKeyField() const { return m_hotKey; }
    QLineEdit* NameField() const { return m_name; }
    QLineEdit* PathField() const { return m_path; }

    void accept() override;

private:
    void ChooseTarget();
    void ChooseStartup();
    void ChooseIcon();
    void UpdatePreview();

    LinkItem m_item;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_path = nullptr;
    QCheckBox* m_customIcon = nullptr;
    QLineEdit* m_icon = nullptr;
    QSpinBox* m_iconIndex = nullptr;
    QLabel* m_preview = nullptr;
    QLineEdit* m_parameter = nullptr;
    QLineEdit* m_startup = nullptr;
    QComboBox* m_showCmd = nullptr;
    CHotKeyEdit* m_hotKey = nullptr;
    QWidget* m_iconWidgets[3] = {};
};
