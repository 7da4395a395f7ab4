#pragma once

#include "navigation/LinkItems.h"

#include <QDialog>

#include <functional>
#include <memory>

class CSaveStateInDialog;

class QLabel;
class QTreeWidget;

// "연결 항목 편집": the whole list in a table (name with icon, target, hot key) with add, change,
// delete, move up and down, and the "빠른 실행" import of the desktop folder's entries. Edits a
// copy; OK hands it to accept (more than 100 rows refuse and the dialog stays). UI thread.
class CLinkListDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLinkListDlg(const QList<LinkItem>& items, QWidget* parent = nullptr);
    ~CLinkListDlg() override;

    // The item dialog (the link commands' own).
    std::function<bool(LinkItem& item, QWidget* parent)> editItem;
    // Takes the rows on OK; false keeps the dialog open.
    std::function<bool(const QList<LinkItem>& items)> accept;

    const QList<LinkItem>& Rows() const { return m_rows; }
    QTreeWidget* List() const { return m_list; }
    QLabel* CountLabel() const { return m_count; }
    void AddRow();
    void ChangeRow();
    void DeleteRow();
    void MoveRow(int delta);
    void ImportQuickLaunch(const QString& folder);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event);
    void Fill(int select);
    int Current() const;

    QList<LinkItem> m_rows;
    QTreeWidget* m_list = nullptr;
    QLabel* m_count = nullptr;
    std::unique_ptr<CSaveStateInDialog> m_state;
};
