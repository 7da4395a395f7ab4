#pragma once

#include <QDialog>

#include <vector>

class CCommandTable;
class QListWidget;

// "도구 모음 사용자 지정": the buttons that can be on the standard band (left) and those shown,
// in their order (right), with add, remove, up, down and reset; a separator can be added any
// number of times. UI thread.
class CToolBarCustomizeDlg : public QDialog {
    Q_OBJECT
public:
    CToolBarCustomizeDlg(const CCommandTable& table, const std::vector<int>& available,
                         const std::vector<int>& shown, const std::vector<int>& defaults,
                         QWidget* parent = nullptr);
    std::vector<int> Buttons() const;
    QListWidget* Available() const { return m_available; }
    QListWidget* Shown() const { return m_shown; }
    void AddSelected();
    void RemoveSelected();
    void Move(int delta);
    void Reset();

private:
    void Fill(const std::vector<int>& shown);
    void AddItem(QListWidget* list, int id, int row = -1);
    const CCommandTable& m_table;
    std::vector<int> m_all;
    std::vector<int> m_defaults;
    QListWidget* m_available = nullptr;
    QListWidget* m_shown = nullptr;
};
