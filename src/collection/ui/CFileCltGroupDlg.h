#pragma once

#include "collection/CFileCltGroup.h"

#include <QDialog>

class CCollectionService;
class QLabel;
class QLineEdit;
class QListWidget;

// "수집 그룹 설정": one group's name and folder. The name is checked before the dialog closes
// (CFileCltGroup::NameProblem: a name the groups file cannot carry, or one another group has);
// the folder box completes folder names and "..." opens the folder chooser. Modal; UI thread.
class CFileCltGroupEditDlg : public QDialog {
    Q_OBJECT
public:
    CFileCltGroupEditDlg(const CFileCltGroup& groups, int editing, CCollectionService& service,
                         QWidget* parent = nullptr);

    // Opens the dialog on name and folder; true (and the texts entered) on "확인".
    static bool Edit(const CFileCltGroup& groups, int editing, QString* name, QString* folder,
                     CCollectionService& service, QWidget* parent);

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* FolderEdit() const { return m_folder; }
    void accept() override;

private:
    void Browse();

    const CFileCltGroup& m_groups;
    int m_editing;
    CCollectionService& m_service;
    QLineEdit* m_name;
    QLineEdit* m_folder;
};

// "수집 그룹 관리": the list of groups, edited on a copy; "확인" writes it back into the program's
// groups. Modal; UI thread.
class CFileCltGroupDlg : public QDialog {
    Q_OBJECT
public:
    CFileCltGroupDlg(CCollectionService& service, QWidget* parent = nullptr);

    void AddGroup();
    void EditGroup();
    void DeleteGroup();
    const CFileCltGroup& Groups() const { return m_groups; }
    QListWidget* List() const { return m_list; }
    QString CountText() const;
    void accept() override;

private:
    void Fill(int select);

    CCollectionService& m_service;
    CFileCltGroup m_groups;
    QListWidget* m_list;
    QLabel* m_count;
};
