/*
 * Opens a row that is a link, or a path given directly, and reports whether anything was started.
 * OpenShortcut tries a .url file first, then a .desktop file, then treats the row as a symbolic
 * link. The last two can end in OpenPath, which asks the launcher first and the "Open with"
 * handler second, and emits itemOpened on the list when either succeeds.
 */
#include "CListOpener.h"

#include "CExplorerCtrl.h"
#include "platform/DesktopEntry.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"

#include <QUrl>

namespace {

void SayUnreachable(const QString& path) {
    IPrompt::Current().Ask(
        QStringLiteral("{%1} 폴더를 액세스할 수 없습니다.\n\n이 폴더가 옮겨졌거나 삭제되었습니다.").arg(path),
        IPrompt::Ok, IPrompt::Error);
}

} // namespace

// Shortcut means the link was followed, Item that the file itself was opened, Nothing that no
// attempt succeeded.
CListOpener::Opened CListOpener::OpenShortcut(const FileItem& row) {
    const QString path = row.folder->ParsingNameOf(row.item);
    const QString name = row.SortName();
    if (name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive)) {
        const QString url = launcher::ReadFileGroup(path, QLatin1String("InternetShortcut")).value("URL");
        if (url.isEmpty() || !launcher::ILauncher::Current().OpenUrl(url))
            return Opened::Nothing;
        return Opened::Shortcut;
    }
    // A symbolic link that happens to be named .desktop is left to the code below, which follows
    // it.
    if (name.endsWith(QLatin1String(".desktop")) && row.item.st.kind != fs::Kind::Symlink) {
        const QHash<QString, QString> entry = launcher::ReadFileGroup(path, QLatin1String("Desktop Entry"));
        const QString type = entry.value(QStringLiteral("Type"));
        if (type == QLatin1String("Link")) {
            const QString url = launcher::Unescape(entry.value(QStringLiteral("URL")));
            const QUrl u(url);
            // A link to a local folder is shown in this list; a link to a local file goes to
            // OpenUrl like other addresses.
            if (u.isLocalFile() && fs::IsDir(u.toLocalFile()))
                return m_list.NavigateToPath(u.toLocalFile()) ? Opened::Shortcut : Opened::Nothing;
            return !url.isEmpty() && launcher::ILauncher::Current().OpenUrl(url) ? Opened::Shortcut
                                                                                 : Opened::Nothing;
        }
        // An application entry runs only when it may (executable, or one of the desktop's own);
        // any other is opened as the text it is.
        if (type == QLatin1String("Application") && launcher::IsTrustedDesktopEntry(path)) {
            QString error;
            if (launcher::RunDesktopEntry(path, m_list.GetCurrentPath(), &error))
                return Opened::Shortcut;
            IPrompt::Current().Ask(error, IPrompt::Ok, IPrompt::Error);
            return Opened::Nothing;
        }
        return OpenPath(path, true) ? Opened::Item : Opened::Nothing;
    }
    // A symlink: a folder target was entered as a folder already; open what it points to.
    const auto target = fs::StatFollow(path);
    // StatFollow looks at the target, so a dangling link stops here with a message, before a
    // launcher is tried.
    if (!target) {
        SayUnreachable(path);
        return Opened::Nothing;
    }
    // The path passed on is the link's own, not its target's.
    return OpenPath(path, true) ? Opened::Shortcut : Opened::Nothing;
}

bool CListOpener::OpenPath(const QString& path, bool fileSystemItem) {
    // A file opened from a file system folder starts in the folder shown; anything else starts in
    // the parent of its path.
    const QString workDir =
        fileSystemItem && m_list.IsFileSystemFolder() ? m_list.GetCurrentPath() : fs::Parent(path);
    if (launcher::ILauncher::Current().Open(path, workDir)) {
        emit m_list.itemOpened(path);
        return true;
    }
    if (fileSystemItem && m_openWith && m_openWith(path)) {
        emit m_list.itemOpened(path);
        return true;
    }
    // When a handler was asked about a file and returned false, no message follows here.
    if (!fileSystemItem || !m_openWith)
        SayUnreachable(path);
    return false;
}
