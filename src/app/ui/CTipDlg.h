#pragma once

#include "app/TipState.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class Profile;

// "오늘의 팁": shows the tips in the stored shuffled order. Closing advances to the next tip and
// stores the state, so the next start shows the next one. UI thread.
class CTipDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTipDlg(Profile& profile, QWidget* parent = nullptr);

    const TipState& State() const { return m_state; }
    void ShowNextTip();

    // Whether the dialog is to be shown at start-up ("FrameWnd"/"Tip, Startup" == 0).
    static bool ShowAtStartup(const Profile& profile);

protected:
    void done(int result) override;

private:
    void UpdateText();
    Profile& m_profile;
    TipState m_state;
    QLabel* m_text = nullptr;
    QLabel* m_number = nullptr;
    QCheckBox* m_noStartup = nullptr;
};
