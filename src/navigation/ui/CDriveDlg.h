#pragma once

#include <QDialog>

class QTreeWidget;

// "드라이브 상자": the drives in a list (icon, short text, long text); Enter, a double click or OK
// chooses the selected one; a character typed anywhere chooses the next drive whose short text
// starts with it ("h" the drive "home", "/" the root); F5 or "새로 고침" reads the volumes again,
// keeping the selected place. Its placement is kept under "Settings\Drive". UI thread.
class CDriveDlg : public QDialog {
    Q_OBJECT
public:
    // current: the slot selected at first (the active folder's drive), -1 the first drive.
    explicit CDriveDlg(QWidget* parent = nullptr, int current = -1);
    // Runs the dialog; the chosen slot, -1 when cancelled.
    static int ChooseDrive(QWidget* parent, int current = -1);
    // The chosen drive's slot, -1 when none.
    int Result() const { return m_result; }
    QTreeWidget* Tree() const { return m_tree; }
    void Refresh();
    // The typed character: chooses the next matching drive (true) or does nothing.
    bool ChooseByText(const QString& text);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose();
    QTreeWidget* m_tree = nullptr;
    int m_result = -1;
};
