#include "CFrameKeyFilter.h"

#include "platform/AtomicFile.h"

#include "CFrameBars.h"

#include "CAccelTableDlg.h"
#include "CExplorerView.h"
#include "CFrameMenus.h"
#include "CMainFrame.h"
#include "app/AccelTable.h"
#include "app/CommandIds.h"
#include "filelist/ui/CExplorerListView.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/ui/CAddressBar.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDockWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeView>

#include <vector>

CFrameKeyFilter::CFrameKeyFilter(CMainFrame& frame)
    : QObject(&frame), m_frame(frame), m_accel(accel::Load(accel::FilePath())) {
    qApp->installEventFilter(this);
}

CFrameKeyFilter::~CFrameKeyFilter() {
    qApp->removeEventFilter(this);
}

bool CFrameKeyFilter::IsEditor(const QWidget* w) {
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return false;
}

void CFrameKeyFilter::CycleFocus(bool backwards, bool ctrl) {
    CExplorerView* pane = m_frame.GetPane(-1);
    if (!pane)
        return;
    const bool toOtherDirectly = m_frame.IsSplit() && (COption::Settings().splitWndTabKey ? !ctrl : ctrl);
    if (toOtherDirectly) {
        m_frame.ActivatePane(-2, true);
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    CFolderCtrl* tree = m_frame.GetFolderPane(-1);
    std::vector<QWidget*> ring; // list, address bar, folder pane (the Shift order reverses the last two)
    ring.push_back(pane->ListView());
    QWidget* address = pane->IsBarVisible(CExplorerView::AddressBarId) ? pane->AddressBar() : nullptr;
    QWidget* treeWidget = tree && tree->isVisible() ? tree : nullptr;
    if (backwards)
        std::swap(address, treeWidget);
    if (address)
        ring.push_back(address);
    if (treeWidget)
        ring.push_back(treeWidget);
    int at = 0;
    for (size_t i = 0; i < ring.size(); ++i)
        if (focus && (focus == ring[i] || ring[i]->isAncestorOf(focus)))
            at = int(i);
    if (at + 1 < int(ring.size())) {
        QWidget* next = ring[size_t(at + 1)];
        if (next == pane->ListView())
            pane->FocusList();
        else
            next->setFocus(Qt::TabFocusReason);
        return;
    }
    if (m_frame.IsSplit())
        m_frame.ActivatePane(-2, true);
    else
        pane->FocusList();
}

bool CFrameKeyFilter::HandleKey(QKeyEvent* event) {
    QWidget* focus = QApplication::focusWidget();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Alt+D: the active pane's address bar.
    if (event->key() == Qt::Key_D && (mods & ~Qt::KeypadModifier) == Qt::AltModifier) {
        if (CExplorerView* pane = m_frame.GetPane(-1))
            pane->FocusAddressBar();
        return true;
    }
    // The keypad + and - in a tree belong to the tree (expand or collapse all).
    if ((mods & Qt::KeypadModifier) && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) &&
        qobject_cast<QTreeView*>(focus))
        return false;
    // Tab cycling from a pane's list, address bar or folder pane.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // The list, the address bar and the tree itself (not the tree's name editor).
        bool cycles = false;
        for (int i = 0; i < 2 && focus; ++i) {
            if (!m_frame.GetPane(i))
                continue;
            CAddressBar* address = m_frame.GetPane(i)->AddressBar();
            if (m_frame.GetPane(i)->ListView()->isAncestorOf(focus) || focus == address ||
                address->isAncestorOf(focus))
                cycles = true;
            if (CFolderCtrl* t = m_frame.GetFolderPane(i); t && focus == t)
                cycles = true;
        }
        if (!cycles)
            return false;
        CycleFocus(event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier), mods & Qt::ControlModifier);
        return true;
    }
    // The search pane's toggle (and closing) work in the pane's fields too.
    if (focus && m_frame.SearchBar()->isAncestorOf(focus)) {
        const int command = accel::Translate(m_accel, *event);
        if (command == cmd::ViewSearchPane || command == cmd::Close) {
            if (!(m_frame.keyCommandHook && m_frame.keyCommandHook(command)))
                m_frame.ExecuteCommand(command);
            return true;
        }
    }
    // Text entry keeps every key.
    if (IsEditor(focus))
        return false;
    // Ctrl+0 ... Ctrl+9: the link items' hot keys come before the shortcut table.
    if (m_frame.Bars() && m_frame.Bars()->HandleKey(event))
        return true;
    // Alt+Enter: the selected items' properties.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (mods & ~Qt::KeypadModifier) == Qt::AltModifier) {
        m_frame.ExecuteCommand(cmd::Properties);
        return true;
    }
    // The shortcut table, the first entry for the key in table order. A key whose command is not
    // available now is taken all the same (it does nothing), as the menu shows its entry disabled.
    const int command = accel::Translate(m_accel, *event);
    if (!command || !m_frame.Commands().Find(command))
        return false;
    if (m_frame.keyCommandHook && m_frame.keyCommandHook(command))
        return true;
    m_frame.ExecuteCommand(command);
    return true;
}

bool CFrameKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(watched);
        // The frame's keys, and those of its docks when they float as windows of their own.
        if (!w || (w->window() != &m_frame && w->window() != m_frame.SearchBar() &&
                   w->window() != m_frame.WorkBar()))
            break;
        if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
            break;
        if (HandleKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != &m_frame || !COption::Settings().otherMouseGoButton)
            break;
        if (me->button() == Qt::BackButton || me->button() == Qt::ForwardButton) {
            m_frame.ExecuteCommand(me->button() == Qt::BackButton ? cmd::GoBack : cmd::GoForward);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// ---- the shortcut table --------------------------------------------------------------------

bool CFrameKeyFilter::SetTable(const std::vector<AccelEntry>& entries) {
    // An empty table is no table: the one in use stays.
    if (entries.empty() || entries.size() > size_t(accel::kMaxEntries))
        return false;
    m_accel = entries;
    m_frame.Menus()->UpdateMenus();
    return accel::Save(accel::FilePath(), m_accel);
}

void CFrameKeyFilter::EditShortcuts() {
    CAccelTableDlg dlg(m_accel, m_frame.menuBar(), &m_frame);
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (!SetTable(dlg.Entries()) && !dlg.Entries().empty()) {
        const int error = atomicfile::TakeSaveFailure(accel::FilePath());
        IPrompt::Current().Ask(
            QStringLiteral("단축키 설정을 '%1' 파일에 저장하지 못했습니다.\n바뀐 단축키는 "
                           "프로그램을 마칠 때까지만 쓰입니다.")
                    .arg(PathCodec::DisplayForm(accel::FilePath())) +
                (error ? QStringLiteral("\n%1").arg(atomicfile::ErrorText(error)) : QString()),
            IPrompt::Ok, IPrompt::Warning);
    }
}

QString CFrameKeyFilter::ShortcutText(int id) const {
    const std::optional<AccelEntry> e = accel::FirstOf(m_accel, id);
    return e ? accel::MenuText(*e) : QString();
}
