#pragma once

#include "filelist/ListCommand.h"
#include "search/CSearchResultModel.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CFlatHeaderView;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedWidget;
class QTabWidget;
class QTableView;

// The search results as the work pane ("작업창") shows them: one tab, "검색 결과", holding the
// rows of a CSearchResultModel in the details view (or the large-icon, small-icon and list views,
// which share the model and the selection). It offers on the hits most of what the file list
// offers on its items: open (folders in the active pane; program files are not run by a plain
// open), open with parameters, rename in place (never replacing), the clipboard, copy and move
// to a folder and delete through the file-operation engine, names and paths as text, mail,
// properties, select by name, its context menus, dragging out, and "상위 폴더 열기". While it has
// the focus, the main window's list commands come here (IListCommandTarget). UI thread.
class CSearchResultCtrl : public QWidget, public IListCommandTarget {
    Q_OBJECT
public:
    // What the results need of the main window.
    struct Host {
        // Opens folder in the active pane, selecting selectPath there when it is given; false when
        // the folder could not be opened.
        std::function<bool(const QString& folder, const QString& selectPath)> browse;
    };

    explicit CSearchResultCtrl(QWidget* parent = nullptr);
    ~CSearchResultCtrl() override;

    void SetHost(Host host) { m_host = std::move(host); }
    CSearchResultModel* Model() const { return m_model; }
    QItemSelectionModel* Selection() const { return m_selection; }
    QTabWidget* Tabs() const { return m_tabs; }
    QTableView* DetailView() const { return m_table; }
    QAbstractItemView* CurrentView() const;

    // viewstyle::LargeIcons, SmallIcons, List or Details.
    void SetViewStyle(int style);
    int ViewStyle() const { return m_viewStyle; }

    // The selected rows in row order, and their full paths.
    std::vector<int> SelectedRows() const;
    QStringList SelectedPaths() const;
    // "모두 수집하기": every row's path into the file collection.
    bool CollectAll();
    // The row at the selection mark (-1 when none).
    int MarkRow() const;

    // ---- commands --------------------------------------------------------------------------
    bool CanExecute(ListCommand command) const override;
    bool Execute(ListCommand command) override;

    // Opens one row: a folder is browsed to in the active pane, a link followed, a program file
    // opened in the application for its type (run only with parameters), anything else in its
    // default application. Returns true when the row was a folder or a shortcut (an Enter over
    // several rows stops there).
    bool OpenRow(int row, bool withParameters = false);
    // Enter: the selected rows in order, up to the first folder or shortcut.
    void OpenSelection(bool withParameters = false);
    // "상위 폴더 열기": the folder of the row at the selection mark, in the active pane, the hit
    // selected there.
    bool OpenContainingFolder();
    // Renames a row's item in place (never replacing another item); 0 on success, else an errno,
    // with the reason in why.
    int CommitRename(int row, const QString& newName, QString* why = nullptr);
    // Selects or deselects the rows whose names match the text (";" between patterns); returns the
    // number of rows that matched.
    int SelectByName(const QString& text, bool select, bool onlyThese);
    // "새로 고침": rows of items that no longer exist go.
    int Refresh();
    // "검색 결과 목록 지우기".
    void Clear();
    // Starts name editing of a row.
    void EditRow(int row);

    // ---- seams for tests -------------------------------------------------------------------
    void SetFolderChooser(std::function<QString(const QString& title)> chooser) {
        m_chooseFolder = std::move(chooser);
    }
    void SetOpenWithHandler(std::function<bool(const QString& path)> handler) {
        m_openWith = std::move(handler);
    }
    void SetParameterAsker(std::function<std::optional<QStringList>(const QString& program)> asker) {
        m_askParameters = std::move(asker);
    }
    struct NameChoice {
        QString text;
        bool onlyThese = false;
    };
    void SetNameAsker(std::function<std::optional<NameChoice>(bool select)> asker) {
        m_askName = std::move(asker);
    }

signals:
    // "닫기" of the context menu: the list is cleared and the work pane should hide.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CNameDelegate;
    void ShowContextMenu(QAbstractItemView* view, const QPoint& viewportPos, bool fromKeyboard);
    void ShowItemMenu(const QPoint& globalPos);
    void ShowBackgroundMenu(const QPoint& globalPos);
    void StartDrag(QAbstractItemView* view);
    bool OpenFile(const QString& path, bool withParameters);
    bool OpenDesktopEntry(const QString& path);
    void TellGone(const QString& path);
    void DropGone(const QStringList& paths);
    QString NamesText() const;
    QString PathsText(bool developer) const;
    void ApplyOptions();

    CSearchResultModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    QTabWidget* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTableView* m_table = nullptr;
    CFlatHeaderView* m_header = nullptr;
    QListView* m_list = nullptr;
    int m_viewStyle = 1; // viewstyle::Details
    Host m_host;

    QPoint m_pressPos;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    bool m_pressOnRow = false;

    std::function<QString(const QString&)> m_chooseFolder;
    std::function<bool(const QString&)> m_openWith;
    std::function<std::optional<QStringList>(const QString&)> m_askParameters;
    std::function<std::optional<NameChoice>(bool)> m_askName;
};
