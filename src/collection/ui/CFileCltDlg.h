#pragma once

#include "collection/CFileCltManager.h"

#include <QDialog>

#include <memory>

class CCollectionService;
class CFileCltModel;
class CSaveStateInDialog;
class QLabel;
class QPushButton;
class QTableView;

// "수집함 관리": the collection reviewed and edited on a copy of it. "확인" writes the copy back
// when it was changed (rows removed, the list cleared, missing items removed); "취소" forgets it.
// Copy, move and delete act at once on the items listed, through the service (the engine's
// worker); the items a move or delete took away leave both lists when it ends. A move also writes
// the dialog's list back into the collection, whether or not a folder was chosen. The rows are a
// model over the copy, drawn on demand, so a collection of 100,000 items opens at once. Size and
// column widths are kept under "FileClt". Modal; UI thread.
class CFileCltDlg : public QDialog {
    Q_OBJECT
public:
    CFileCltDlg(CCollectionService& service, QWidget* parent = nullptr);
    ~CFileCltDlg() override;

    void CopyToFolder();
    void MoveToFolder();
    void DeleteItems();
    void CheckValidity();
    void FirstList();
    void RemoveSelected();
    void RemoveAll();

    const CFileCltManager& List() const { return m_list; }
    bool Changed() const { return m_changed; }
    QTableView* View() const { return m_view; }
    QString CountText() const;
    QPushButton* Button(const QString& label) const;

    void accept() override;

private:
    void Refill();
    bool TellIfEmpty();
    void Forget(const QStringList& gone);

    CCollectionService& m_service;
    CFileCltManager m_list;
    bool m_changed = false;
    CFileCltModel* m_model;
    QTableView* m_view;
    QLabel* m_count;
    std::unique_ptr<CSaveStateInDialog> m_state;
};
