#pragma once

// Checks the Alt-letters (mnemonics) of what a window shows: every "&" of a label must make a
// working key, and no two entries of one menu, nor two controls that one window shows at the same
// time, may share a letter (Qt then only moves between them instead of choosing one). Each check
// returns one readable line per problem, empty when all is well. UI thread.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace testutil {

// The letter Alt chooses for a label, upper-cased, or a null QChar; "&&" is a literal "&". Counts
// the single "&"s, as Qt warns about more than one.
inline QChar MnemonicOf(const QString& text, int* ampersands = nullptr) {
    QChar letter;
    int count = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        if (++count == 1)
            letter = text[i + 1].toUpper();
    }
    if (ampersands)
        *ampersands = count;
    return letter;
}

namespace mnemonic_detail {

// Letter → the labels that carry it, for one scope.
using Carriers = QMap<QChar, QStringList>;

inline void Note(Carriers& carriers, QStringList& problems, const QString& where, const QString& text) {
    int ampersands = 0;
    const QChar letter = MnemonicOf(text, &ampersands);
    if (ampersands > 1)
        problems << QStringLiteral("%1: \"%2\" has %3 Alt-letters").arg(where, text).arg(ampersands);
    if (!letter.isNull())
        carriers[letter] << text;
}

inline void Report(const Carriers& carriers, QStringList& problems, const QString& where) {
    for (auto it = carriers.begin(); it != carriers.end(); ++it)
        if (it.value().size() > 1)
            problems << QStringLiteral("%1: Alt+%2 for \"%3\"")
                            .arg(where, QString(it.key()), it.value().join(QStringLiteral("\", \"")));
}

inline bool IsRich(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// One look at the window as it stands: what it shows now.
inline void CheckShown(QWidget* window, const QString& where, QStringList& problems) {
    Carriers carriers;
    const auto shown = [window](QWidget* w) { return w == window || w->isVisibleTo(window); };
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget())
        for (QAction* a : main->menuBar()->actions())
            if (a->isVisible())
                Note(carriers, problems, where, a->text());
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!shown(label) || IsRich(label))
            continue;
        int ampersands = 0;
        MnemonicOf(label->text(), &ampersands);
        if (ampersands > 0 && !label->buddy())
            problems << QStringLiteral("%1: \"%2\" shows its \"&\" (a label without a control)")
                            .arg(where, label->text());
        else if (ampersands > 0)
            Note(carriers, problems, where, label->text());
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (shown(b))
            Note(carriers, problems, where, b->text());
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        if (shown(g))
            Note(carriers, problems, where, g->title());
    for (QTabBar* bar : window->findChildren<QTabBar*>())
        if (shown(bar))
            for (int i = 0; i < bar->count(); ++i)
                Note(carriers, problems, where, bar->tabText(i));
    Report(carriers, problems, where);
}

} // namespace mnemonic_detail

// A menu and its sub-menus; each is told it is about to show first (unless announce is off: the
// menu is showing already), as menus filled on opening are filled then. Entries that are hidden do
// not count.
inline QStringList MenuMnemonicProblems(QMenu* menu, const QString& where, bool announce = true) {
    QStringList problems;
    if (announce)
        emit menu->aboutToShow();
    mnemonic_detail::Carriers carriers;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        mnemonic_detail::Note(carriers, problems, where, a->text());
        if (a->menu())
            problems << MenuMnemonicProblems(a->menu(), where + QStringLiteral(" ▸ ") + a->text());
    }
    mnemonic_detail::Report(carriers, problems, where);
    return problems;
}

// A window (a dialog, or the main window with its panes and menu bar): looked at as it stands,
// then once for every page of each tab widget and stacked widget in it, which show one page at a
// time. Pages are put back as they were.
inline QStringList WindowMnemonicProblems(QWidget* window, const QString& where) {
    QStringList problems;
    mnemonic_detail::CheckShown(window, where, problems);
    // What a page shows beyond the window as it stands, said once.
    const auto addNew = [&](const QStringList& found, const QString& page) {
        for (const QString& p : found) {
            const QString detail = p.mid(where.size());
            const bool known = std::any_of(problems.begin(), problems.end(),
                                           [&](const QString& q) { return q.endsWith(detail); });
            if (!known)
                problems << where + QStringLiteral(" [") + page + u']' + detail;
        }
    };
    for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
        const int was = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            if (i == was)
                continue;
            stack->setCurrentIndex(i);
            QString page = stack->widget(i)->objectName();
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                page = tabs->tabText(i);
            QStringList found;
            mnemonic_detail::CheckShown(window, where, found);
            addNew(found, page);
        }
        stack->setCurrentIndex(was);
    }
    return problems;
}

} // namespace testutil
