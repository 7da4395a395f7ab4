#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class CExplorerCtrl;

// The status texts of one file list: the counts of the folder shown, or what is selected (one
// item's type, date and attributes; several items' count and size), and while a folder is read
// that it is being read. Recomputed once a burst of selection changes has been quiet for a
// moment. Owned by the list's CExplorerCtrl. UI thread.
class CListStatus : public QObject {
    Q_OBJECT
public:
    explicit CListStatus(CExplorerCtrl& list);

    void UpdateStatus();
    // Recomputes the texts once the list has been quiet for 10 ms (rows or selection changing).
    void UpdateSoon() { m_quietTimer.start(); }
    QString StatusText() const { return m_statusText; }
    QString StatusSize() const { return m_statusSize; }
    int SelectedCount() const { return m_selectedCount; }
    quint64 SelectedTotal() const { return m_selectedTotal; }

signals:
    void statusChanged(const QString& text, const QString& size);

private:
    CExplorerCtrl& m_list;
    QTimer m_quietTimer;
    QString m_statusText;
    QString m_statusSize;
    int m_selectedCount = 0;
    quint64 m_selectedTotal = 0;
};
