/*
 * Lays the manual out as HTML in the cache folder and hands one page of it to the desktop. Open
 * calls Prepare, which copies the source pages, then writes the menu page from the live menu bar
 * and has the frame's bars write the shortcut page; a step that fails gives an empty folder, and
 * Open then returns false. An application-wide event filter turns a plain F1 in a dialog into Open
 * on that dialog's anchor. The menus must be built before a page is prepared, since MenusPage
 * walks them.
 */
#include "CHelpPages.h"

#include "CFrameBars.h"
#include "CMainFrame.h"
#include "app/AccelTable.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Launcher.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

namespace {

QString Escaped(const QString& s) {
    return s.toHtmlEscaped();
}

// The single arg call fills both places of %1, the title and the heading. The title is escaped
// here, so callers pass plain text.
QString Head(const QString& title) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\"><title>%1 - Orvane "
               "도움말</title><link rel=\"stylesheet\" href=\"help.css\"></head>\n<body><nav><a "
               "href=\"index.html\">목차</a><a href=\"windows.html\">창</a><a href=\"menus.html\">메뉴</a><a "
               "href=\"bars.html\">도구 모음</a><a href=\"tools.html\">도구</a><a "
               "href=\"dialogs.html\">대화 상자</a><a href=\"settings.html\">설정 파일</a><a "
               "href=\"shortkey.html\">단축키</a><a href=\"keywords.html\">찾아보기</a></nav>\n<h1>%1</h1>\n")
        .arg(Escaped(title));
}

// The anchors of the top menus, by their place in the menu bar.
const char* const kMenuAnchors[] = {"file", "edit", "view", "go", "tools", "window", "help"};

} // namespace

CHelpPages::CHelpPages(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
    // Installed on the application, the filter sees the events of every object on the UI thread,
    // so eventFilter turns away what it does not handle first.
    qApp->installEventFilter(this);
}

CHelpPages::~CHelpPages() {
    qApp->removeEventFilter(this);
}

QString CHelpPages::MenusPage() const {
    QString html = Head(QStringLiteral("메뉴 명령"));
    html += QStringLiteral(
        "<p>주 창의 메뉴 항목과 그 단축키입니다. 단축키는 지금 쓰는 단축키 표(<b>단축키 설정</b>)에서 "
        "읽었습니다. 흐리게 표시된 항목은 이 시스템에서 쓸 수 없거나 아직 갖춰지지 않은 명령입니다."
        "</p>\n");
    const QList<QAction*> tops = m_frame.menuBar()->actions();
    for (int i = 0; i < tops.size(); ++i) {
        QMenu* menu = tops[i]->menu();
        if (!menu)
            continue;
        // The anchor goes by position in the menu bar, so kMenuAnchors must keep the order of the
        // menus. An entry without a menu is skipped but still takes its place in the count, and a
        // menu past the end of the table gets an empty id.
        const QString anchor = i < int(std::size(kMenuAnchors)) ? QLatin1String(kMenuAnchors[i]) : QString();
        html += QStringLiteral(
                    "<h2 id=\"%1\">%2</h2>\n<table><tr><th>메뉴 항목</th><th>단축키</th><th>설명</th></tr>\n")
                    .arg(anchor, Escaped(CCommandTable::PlainLabel(tops[i]->text())));
        // A std::function, because the lambda has to call itself for submenus. Their entries go
        // into the same table with the path in front: an entry under A, then B, gets the prefix "A
        // ▸ B ▸ ".
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& prefix) {
            for (QAction* a : m->actions()) {
                if (a->isSeparator())
                    continue;
                if (a->menu()) {
                    walk(a->menu(), prefix + CCommandTable::PlainLabel(a->text()) + QStringLiteral(" ▸ "));
                    continue;
                }
                // An action is listed only if its data is a command id with a labelled row in the
                // command table; others are passed over.
                bool ok = false;
                const int id = a->data().toInt(&ok);
                const CommandRow* row = ok ? m_frame.Commands().Find(id) : nullptr;
                if (!row || row->label.isEmpty())
                    continue;
                // The shortcut is what follows the first tab of the label; without a tab the key
                // cell stays empty.
                const QString key =
                    accel::WithShortcut(row->label, m_frame.AccelTable(), id).section(u'\t', 1);
                const bool carried = row->run && row->enabled;
                // All five values go in one arg call, so a "%" followed by a digit in a label is
                // not taken for a place to fill.
                html += QStringLiteral("<tr%1><td>%2%3</td><td><kbd>%4</kbd></td><td>%5</td></tr>\n")
                            .arg(carried ? QString() : QStringLiteral(" style=\"color:#888\""),
                                 Escaped(prefix), Escaped(CCommandTable::PlainLabel(row->label)),
                                 Escaped(key), Escaped(row->prompt));
            }
        };
        walk(menu, {});
        html += QStringLiteral("</table>\n");
    }
    return html + QStringLiteral("</body></html>\n");
}

QString CHelpPages::Prepare() const {
    const QString source = sourceFolder.isEmpty() ? AppPaths::DataDir() + QStringLiteral("/help") : sourceFolder;
    const QString folder = AppPaths::CacheDir() + QStringLiteral("/help");
    if (!QDir().mkpath(folder))
        return {};
    // The program's own files (its data folder and cache), not user paths: QFile serves.
    for (const QString& name : QDir(source).entryList(QDir::Files)) {
        // Files are copied whole, one by one. The first that cannot be read or written ends the
        // work, and those already copied stay in the cache.
        QFile in(source + u'/' + name);
        if (!in.open(QIODevice::ReadOnly) || !atomicfile::WriteFile(folder + u'/' + name, in.readAll()))
            return {};
    }
    // Written after the copying, so that the generated page replaces a menus.html that came with
    // the source pages.
    if (!atomicfile::WriteFile(folder + QStringLiteral("/menus.html"), MenusPage().toUtf8()))
        return {};
    if (m_frame.Bars()->WriteShortcutPage().isEmpty())
        return {};
    return folder;
}

bool CHelpPages::Open(const QString& page) const {
    const QString folder = Prepare();
    // "dialogs.html#CRenameDlg" gives the file "dialogs.html", which must exist in the laid-out
    // folder, and the fragment "CRenameDlg".
    const QString file = page.section(u'#', 0, 0);
    if (folder.isEmpty() || !QFile::exists(folder + u'/' + file))
        return false;
    // The fragment is set separately, because fromLocalFile takes a "#" as part of the file name.
    QUrl url = QUrl::fromLocalFile(folder + u'/' + file);
    if (page.contains(u'#'))
        url.setFragment(page.section(u'#', 1));
    return launcher::ILauncher::Current().OpenUrl(url.toString());
}

// The anchor is the class name from the meta object, so a dialog class needs Q_OBJECT to have its
// own; without it the name of the nearest base that has one is used. The pointer must not be null.
QString CHelpPages::PageOf(const QDialog* dialog) {
    return QStringLiteral("dialogs.html#") + QLatin1String(dialog->metaObject()->className());
}

bool CHelpPages::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // F1 with a modifier held goes on to the widget.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    // The dialog the key was typed in, if it belongs to this window.
    auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
    // window() climbs to the top-level widget, so F1 typed in a field inside a dialog counts as
    // the dialog's. Elsewhere the key passes on.
    if (!dialog || dialog == static_cast<QWidget*>(&m_frame))
        return false;
    Open(PageOf(dialog));
    return true;
}
