/*
 * Turns text typed in the address bar into an Outcome that says what to do, without doing it.
 * Resolve tries one reading after another and returns at the first that fits, so the order of its
 * tests is the precedence between share, drive letter, virtual folder and path. Readings that
 * yield a file-system path end in ForPath, which tells a folder from a file; those that fail end
 * in NotFound, which gets the text as typed, not the rewritten copy.
 */
#include "AddressInput.h"

#include "LinkItems.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/namespace/NsFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace address {

namespace {

bool IsIpName(const QString& t) {
    static const QRegularExpression re(
        QStringLiteral("^\\\\\\\\(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return false;
    return true;
}

// "\\server\share\rest", "//server/share/rest", "smb://server/share/rest" -> server, share, rest.
bool SplitShare(const QString& t, QString& server, QString& share, QString& rest) {
    QString s;
    if (t.startsWith(QLatin1String("\\\\")))
        s = t.mid(2).replace(u'\\', u'/');
    else if (t.startsWith(QLatin1String("smb://"), Qt::CaseInsensitive))
        s = t.mid(6);
    else if (t.startsWith(QLatin1String("//")) && !t.startsWith(QLatin1String("///")))
        s = t.mid(2);
    else
        return false;
    // Empty parts are skipped, so doubled or trailing slashes do not matter. \\srv\music\a\b gives
    // srv, music and a/b; a server without a share is refused and leaves the outputs untouched.
    const QStringList parts = s.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    server = parts[0];
    share = parts[1];
    rest = parts.mid(2).join(u'/');
    return true;
}

// Matches by the volume's source, not its mount point, and the first match wins. The result points
// into the vector passed in, so it must not outlive or survive a change of that vector.
const vol::Volume* MountedShare(const std::vector<vol::Volume>& volumes, const QString& server,
                                const QString& share) {
    for (const vol::Volume& v : volumes) {
        if (!v.IsNetwork())
            continue;
        QString src = v.source;
        src.replace(u'\\', u'/');
        QString srv, shr, rest;
        if (src.startsWith(QLatin1String("//")) && SplitShare(src, srv, shr, rest)) {
            if (srv.compare(server, Qt::CaseInsensitive) == 0 && shr.compare(share, Qt::CaseInsensitive) == 0)
                return &v;
        }
        // nfs: "host:/export"
        const qsizetype colon = src.indexOf(u':');
        if (colon > 0 && src.left(colon).compare(server, Qt::CaseInsensitive) == 0 &&
            fs::FileName(src.mid(colon + 1)).compare(share, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

// The path as typed when it exists, else the same path with each missing component matched
// without regard to case (the folder is listed only then). "" when nothing matches.
QString FindPath(const QString& path) {
    if (fs::Exists(path))
        return path;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    // The walk starts at the root, so path must be absolute. An exact name is preferred at each
    // level, so the typed case decides between Music and music when both exist. A level settled by
    // listing is not revisited: if the rest is missing below it, the result is empty.
    for (const QString& part : parts) {
        const QString exact = fs::Join(at, part);
        if (fs::Exists(exact)) {
            at = exact;
            continue;
        }
        QString found;
        fs::ListDir(at, [&](const fs::DirEntry& e) {
            if (e.name.compare(part, Qt::CaseInsensitive) != 0)
                return true;
            found = e.name;
            return false;
        });
        if (found.isEmpty())
            return {};
        at = fs::Join(at, found);
    }
    return at;
}

Outcome ForPath(const QString& path) {
    Outcome o;
    if (fs::IsDir(path)) {
        o.action = Action::Navigate;
        o.folder = ns::ItemIdList::FromPath(path);
    } else {
        o.action = Action::OpenItem;
        o.path = path;
    }
    return o;
}

Outcome NotFound(const QString& typed, const Context& c) {
    Outcome o;
    // The whole text is one URL or nothing: a text that does not read as one is not found.
    const QUrl url = c.site ? QUrl::fromUserInput(typed.trimmed()) : QUrl();
    // With site off the URL is a default QUrl, which is invalid, so the text ends as a message.
    if (url.isValid()) {
        o.action = Action::OpenUrl;
        o.url = url.toString(QUrl::FullyEncoded);
        return o;
    }
    o.action = Action::Message;
    o.message = NotFoundText(typed);
    return o;
}

} // namespace

QString NotFoundText(const QString& typed) {
    return QStringLiteral("'%1'을(를) 찾을 수 없습니다. 경로가 올바른지 확인하십시오.")
        .arg(PathCodec::DisplayForm(typed));
}

QString IpText() {
    return QStringLiteral(
        "죄송합니다.\n아이피(IP)로 공유 컴퓨터에 접속하는 기능은 추후에 추가될 예정입니다.");
}

Outcome Resolve(const QString& typed, const Context& c) {
    Outcome o;
    QString t = typed.trimmed();
    if (t.isEmpty())
        return o;
    // Has to come before SplitShare, which refuses an address without a share and would let the
    // text go on to be read as a path.
    if (IsIpName(t)) {
        o.action = Action::Message;
        o.message = IpText();
        return o;
    }
    QString server, share, rest;
    if (SplitShare(t, server, share, rest)) {
        if (const vol::Volume* v = MountedShare(c.volumes, server, share)) {
            const QString path = FindPath(rest.isEmpty() ? v->mountPoint : fs::Join(v->mountPoint, rest));
            if (!path.isEmpty())
                return ForPath(path);
        }
        if (!t.startsWith(u'/'))
            return NotFound(typed, c);
    }
    if (t == QLatin1String("\\"))
        t = QStringLiteral("/");
    // A drive typed by its letter: the first drive whose short text starts with it.
    if (t.size() == 2 && t[1] == u':' && t[0].isLetter()) {
        // Only the two characters x: come here. When no volume matches, the text is not tried as a
        // file name.
        for (const vol::Volume& v : c.volumes)
            if (v.ShortText().startsWith(t[0], Qt::CaseInsensitive))
                return ForPath(v.mountPoint);
        return NotFound(typed, c);
    }
    // The virtual folders by name, parsing name or tree path.
    for (ns::Root r :
         {ns::Root::Desktop, ns::Root::Documents, ns::Root::Computer, ns::Root::Network, ns::Root::Trash})
        if (t.compare(ns::VirtualDisplayName(r), Qt::CaseInsensitive) == 0) {
            o.action = Action::Navigate;
            o.folder = r == ns::Root::Desktop ? ns::ItemIdList::Desktop() : ns::ItemIdList::Virtual(r);
            return o;
        }
    if (t.startsWith(QLatin1String("::{")) ||
        t.startsWith(ns::VirtualDisplayName(ns::Root::Desktop) + u'\\', Qt::CaseInsensitive)) {
        const auto id = links::Resolve(t);
        if (!id)
            return NotFound(typed, c);
        if (id->IsFs())
            return ForPath(id->path());
        o.action = Action::Navigate;
        o.folder = *id;
        return o;
    }
    // Only ~ and ~/ stand for the home folder; ~name stays a relative name. mid(1) keeps the
    // slash, so ~/a becomes the home path followed by /a.
    if (t == QLatin1String("~") || t.startsWith(QLatin1String("~/")))
        t = QDir::homePath() + t.mid(1);
    if (!fs::IsAbsolute(t)) {
        QString base;
        if (c.current.IsFs())
            base = c.current.path();
        else if (c.current.root() == ns::Root::Documents)
            base = ns::DocumentsPath();
        if (base.isEmpty()) {
            // A virtual folder: the name of one of its items.
            if (const ns::NsFolderPtr folder = ns::Bind(c.current)) {
                std::optional<ns::ItemIdList> found;
                folder->Enumerate(ns::enumflags::Folders | ns::enumflags::NonFolders, [&](ns::NsItem&& item) {
                    // The whole text is compared with the display name, so a/b does not reach b
                    // inside an item shown as a.
                    if (folder->DisplayNameOf(item).compare(t, Qt::CaseInsensitive) != 0)
                        return true;
                    found = folder->IdOf(item);
                    return false;
                });
                if (found && found->IsFs())
                    return ForPath(found->path());
                if (found) {
                    o.action = Action::Navigate;
                    o.folder = *found;
                    return o;
                }
            }
            return NotFound(typed, c);
        }
        t = fs::Join(base, t);
    }
    // A typed "\" is a separator too, unless the path names an item as it is.
    QString path = FindPath(fs::Clean(t));
    // The first lookup took a backslash as part of a name, so an item really called a\b wins over
    // b inside a.
    if (path.isEmpty() && t.contains(u'\\'))
        path = FindPath(fs::CleanTyped(t));
    if (path.isEmpty())
        return NotFound(typed, c);
    return ForPath(path);
}

} // namespace address
