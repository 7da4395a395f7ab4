#pragma once

#include <QDialog>

#include <map>

class CDriveInfo;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QTreeWidget;

// "드라이브 상세 정보": a list of the drives and one page per drive (made the first time it is
// chosen, kept until the dialog closes): icon, title, label, type, file system, the free, used and
// total sizes exactly and shortly, a usage bar and the chart. Free space is read from the volume
// table's cache (a network volume off the UI thread); while it is not known, or once the volume
// has gone, a page keeps what it showed. UI thread.
class CDriveInfoDlg : public QDialog {
    Q_OBJECT
public:
    // slot: the drive shown first; -1 the root volume (or the first one).
    explicit CDriveInfoDlg(int slot = -1, QWidget* parent = nullptr);
    int CurrentSlot() const;
    void SelectSlot(int slot);

    struct Page {
        QWidget* widget = nullptr;
        QLabel* icon = nullptr;
        QLabel* title = nullptr;
        QLineEdit* label = nullptr;
        QLabel* type = nullptr;
        QLabel* fileSystem = nullptr;
        QLabel* exact[3] = {}; // free, used, total
        QLabel* shortText[3] = {};
        QProgressBar* usage = nullptr;
        CDriveInfo* chart = nullptr;
    };
    const Page* PageOf(int slot) const;

private:
    void Show(int slot);
    void Fill(int slot, Page& page);
    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::map<int, Page> m_byslot;
};
