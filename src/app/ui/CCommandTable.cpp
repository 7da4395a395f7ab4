/*
 * Keeps the command rows sorted by id, so that lookups can use a binary search. Menu actions made
 * by AddTo carry only the id and go back through Run, which asks for the row's current state
 * before running it.
 */
#include "CCommandTable.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>

void CCommandTable::Add(CommandRow row) {
    // Finds the first row whose id is not smaller: an equal id is replaced, otherwise the row goes
    // in there. An insertion can invalidate pointers obtained from Find.
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row.id,
                               [](const CommandRow& r, int id) { return r.id < id; });
    if (at != m_rows.end() && at->id == row.id)
        *at = std::move(row);
    else
        m_rows.insert(at, std::move(row));
}

const CommandRow* CCommandTable::Find(int id) const {
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                               [](const CommandRow& r, int id) { return r.id < id; });
    return at != m_rows.end() && at->id == id ? &*at : nullptr;
}

bool CCommandTable::IsEnabled(int id) const {
    const CommandRow* row = Find(id);
    return row && row->run && row->enabled && row->enabled();
}

bool CCommandTable::IsChecked(int id) const {
    const CommandRow* row = Find(id);
    return row && row->checked && row->checked();
}

bool CCommandTable::Run(int id) const {
    if (!IsEnabled(id))
        return false;
    // The row is copied: running may rebuild what the table's owner shows.
    const std::function<void()> run = Find(id)->run;
    run();
    return true;
}

QAction* CCommandTable::AddTo(QMenu* menu, int id) const {
    const CommandRow* row = Find(id);
    if (!row)
        return nullptr;
    QAction* a = menu->addAction(row->label);
    a->setData(id);
    a->setStatusTip(row->prompt);
    a->setCheckable(row->checkable);
    // Only tells whether the row has an enabled function; its answer is asked for in Run, at the
    // click.
    a->setEnabled(row->enabled != nullptr);
    // The tool-bar picture beside the label (left out while "Standard Menu" asks for plain menus).
    if (row->icon && !row->checkable)
        a->setIcon(row->icon());
    // The action keeps a pointer to this table, so the table must outlive the menu.
    QObject::connect(a, &QAction::triggered, menu, [this, id] { Run(id); });
    return a;
}

QString CCommandTable::PlainLabel(const QString& label) {
    QString s = label;
    if (const int tab = s.indexOf(u'\t'); tab >= 0)
        s.truncate(tab);
    // "이름 바꾸기(&M)...\tF2" loses the tab part, then "(&M)", and only then ends in the dots.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    s.remove(mnemonic);
    if (s.endsWith(QLatin1String("...")))
        s.chop(3);
    s.remove(u'&');
    return s.trimmed();
}
