#pragma once

#include "COptionPage.h"

#include "filelist/CFilterTable.h"

class COption;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// Page "필터링": colouring rows by extension group ("Extension Color") and the table of the
// extension groups, edited here: "추가(&A)" (Insert) up to 20 groups, "수정(&M)" (double click,
// Ctrl+Enter), "삭제(&D)" (Delete, after asking) and "↑" / "↓" (Ctrl+Up, Ctrl+Down). The folder
// and all-files groups keep places 0 and 1: they can be edited but neither deleted nor moved,
// and nothing moves above them. The rows replace the option object's groups when the page is
// stored. Group 2. UI thread.
class CFilterPage : public COptionPage {
    Q_OBJECT
public:
    explicit CFilterPage(COption& option, QWidget* parent = nullptr);

    QTreeWidget* FilterList() const { return m_list; }
    const QList<FilterEntry>& Rows() const { return m_rows; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }

    // The commands (what the buttons and keys do). The group dialog is asked through editor,
    // which tests replace: it gets the group, the table and its place (-1 new) and returns the
    // edited group, or nothing for "취소".
    using Editor =
        std::function<std::optional<FilterEntry>(const FilterEntry&, const QList<FilterEntry>&, int)>;
    void SetEditor(Editor editor) { m_editor = std::move(editor); }
    bool AddGroup();
    bool EditGroup();
    bool DeleteGroup();
    bool MoveGroup(int by);

protected:
    void LoadExtra(const CSetting& setting) override;
    void StoreExtra(CSetting& setting) override;
    void UpdateEnabled() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList(int select);
    int Current() const;

    COption& m_option;
    QList<FilterEntry> m_rows;
    Editor m_editor;

    QCheckBox* m_useColor;
    QRadioButton* m_textColor;
    QRadioButton* m_backColor;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_up;
    QPushButton* m_down;
};
