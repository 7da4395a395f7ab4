#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

// "이름으로 선택" / "이름으로 선택 해제": asks for name patterns (";" between several), with the last
// 20 texts of the mode in a drop-down, and in select mode "모두 해제하고 선택(&O)". The history lives
// in the profile, section "Settings\SelName": "SelName00".."SelName19" or "DeSelName00".."DeSelName19"
// (newest first) and "Only Sel". The caller applies the result (selname::ApplyToList, or the
// search results' own pass). Modal. UI thread.
class CSelNameDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 256;
    struct Result {
        QString text;
        bool onlyThese = false;
    };

    // select: true for "이름으로 선택", false for the deselect mode.
    explicit CSelNameDlg(bool select, QWidget* parent = nullptr);

    // Runs the dialog; nullopt when cancelled.
    static std::optional<Result> Ask(bool select, QWidget* parent);

    // Takes the text: an empty one is refused with a message and the dialog stays; otherwise the
    // history is written and the dialog ends with OK.
    void accept() override;

    const Result& Value() const { return m_result; }
    QComboBox* Combo() const { return m_combo; }
    QCheckBox* OnlyBox() const { return m_only; }
    QStringList History() const { return m_history; }

private:
    bool m_select;
    QStringList m_history;
    Result m_result;
    QComboBox* m_combo = nullptr;
    QCheckBox* m_only = nullptr;
};
