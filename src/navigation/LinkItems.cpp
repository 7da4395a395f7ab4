/*
 * Keeps a list of link items in an INI file and translates between the forms their paths can take.
 * Load passes the file through Read, while Save and Serialize both go through Fill, so the writing
 * rules stand in one place. VirtualTreePath builds a tree path by climbing from an item to the
 * desktop, Resolve walks one back down, and ChoosePath uses the pair to offer a file-system item's
 * tree path just when it leads back to that item. The remaining functions import shortcuts and
 * build tooltip and menu texts.
 */
#include "LinkItems.h"

#include "platform/Volumes.h"

#include "platform/AtomicFile.h"
#include "platform/DesktopEntry.h"
#include "platform/ExecLine.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/namespace/NsFolder.h"
#include "settings/CIniFile.h"

#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

namespace links {

namespace {

const QString kComment = QStringLiteral("Orvane Link Items File");

// Two digits are a minimum: position 1 gives "Link01" and 100 gives "Link100". Fill and Read share
// this form, since Read looks sections up by name.
QString SectionName(int position) {
    return QStringLiteral("Link%1").arg(position, 2, 10, QChar(u'0'));
}

bool HasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(0));
}

const QLatin1String kEncoded("file://");

// A path that cannot stand on one line, or that would read as this very form (it starts with
// "file://"), is written as "file://" and the percent-encoded bytes of the path: an absolute path
// gives its file:// URL, a relative one a form that only this file reads back.
QString PathValue(const QString& path) {
    if (!HasLineBreak(path) && !path.startsWith(kEncoded))
        return path;
    return kEncoded + QString::fromLatin1(PathCodec::Encode(path).toPercentEncoding("/"));
}

QString ReadPathValue(const QString& value) {
    if (!value.startsWith(kEncoded))
        return value;
    return PathCodec::Decode(QByteArray::fromPercentEncoding(value.mid(kEncoded.size()).toLatin1()));
}

// Values at their default are left out, as Read supplies the same ones: 0 for ShowCmd, -1 for
// HotKey. Index goes with an Icon, so the iconIndex of an item without one does not survive a
// round trip.
void Fill(CIniFile& ini, const QList<LinkItem>& items) {
    ini.AddComment(kComment);
    int position = 0;
    for (const LinkItem& item : items) {
        if (position >= kMaxItems)
            break;
        // Numbered by place in the list, so gaps close up on saving: items read from Link01 and
        // Link04 are written as Link01 and Link02.
        const QString section = SectionName(++position);
        ini.AddSection(section);
        ini.SetString(section, QStringLiteral("Name"), OneLine(item.name));
        ini.SetString(section, QStringLiteral("Path"), PathValue(item.path));
        if (!item.iconFile.isEmpty()) {
            ini.SetString(section, QStringLiteral("Icon"), PathValue(item.iconFile));
            ini.SetInt(section, QStringLiteral("Index"), item.iconIndex);
        }
        if (!item.parameter.isEmpty())
            ini.SetString(section, QStringLiteral("Parameter"), OneLine(item.parameter));
        if (!item.startup.isEmpty())
            ini.SetString(section, QStringLiteral("Startup"), PathValue(item.startup));
        if (item.showCmd != 0)
            ini.SetInt(section, QStringLiteral("ShowCmd"), item.showCmd);
        if (item.hotKey >= 0 && item.hotKey <= 9)
            ini.SetInt(section, QStringLiteral("HotKey"), item.hotKey);
    }
}

LinkItem Virtual(ns::Root root) {
    LinkItem item;
    item.name = ns::VirtualDisplayName(root);
    item.path = VirtualTreePath(ns::ItemIdList::Virtual(root));
    return item;
}

} // namespace

QString OneLine(QString s) {
    // The pair goes first; otherwise "\r\n" would turn into two spaces.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    s.remove(QChar(0));
    return s;
}

QList<LinkItem> Read(const CIniFile& ini) {
    QList<LinkItem> out;
    for (int n = 1; n <= kMaxItems && out.size() < kMaxItems; ++n) {
        const QString s = SectionName(n);
        if (ini.FindSection(s) < 0)
            continue;
        LinkItem item;
        item.name = ini.GetString(s, QStringLiteral("Name"));
        item.path = ReadPathValue(ini.GetString(s, QStringLiteral("Path")));
        if (item.path.isEmpty())
            continue;
        item.iconFile = ReadPathValue(ini.GetString(s, QStringLiteral("Icon")));
        if (!item.iconFile.isEmpty())
            item.iconIndex = ini.GetInt(s, QStringLiteral("Index"), -1);
        item.parameter = ini.GetString(s, QStringLiteral("Parameter"));
        item.startup = ReadPathValue(ini.GetString(s, QStringLiteral("Startup")));
        item.showCmd = ini.GetInt(s, QStringLiteral("ShowCmd"), 0);
        if (item.showCmd < 0 || item.showCmd > 2)
            item.showCmd = 0;
        const int hot = ini.GetInt(s, QStringLiteral("HotKey"), -1);
        item.hotKey = hot >= 0 && hot <= 9 ? hot : -1;
        out.append(item);
    }
    return out;
}

QByteArray Serialize(const QList<LinkItem>& items) {
    CIniFile ini(QString{});
    Fill(ini, items);
    return ini.Serialize();
}

bool Load(const QString& path, QList<LinkItem>& out) {
    CIniFile ini(path);
    ini.Load();
    if (!ini.FileRead())
        return false;
    // Read into a local list, so that out is untouched whenever false is returned.
    QList<LinkItem> items = Read(ini);
    if (items.isEmpty())
        return false;
    out = items;
    return true;
}

bool Save(const QString& path, const QList<LinkItem>& items) {
    CIniFile ini(path);
    Fill(ini, items);
    return ini.Save();
}

QList<LinkItem> Defaults() {
    QList<LinkItem> out;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && fs::IsDir(docs))
        out.append(Virtual(ns::Root::Documents));
    out.append(Virtual(ns::Root::Computer));
    out.append(Virtual(ns::Root::Network));
    return out;
}

// Two items may hold the same digit, as Read does not refuse it; the earlier one wins. The digit
// must be 0 to 9: -1 would match the first item that has no hot key.
int FindHotKey(const QList<LinkItem>& items, int digit) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].hotKey == digit)
            return i;
    return -1;
}

QString DisplayNameOf(const ns::ItemIdList& id) {
    if (id.IsVirtual())
        return ns::VirtualDisplayName(id.root());
    if (id.path() == QLatin1String("/"))
        return id.path();
    return fs::FileName(id.path());
}

QString VirtualTreePath(const ns::ItemIdList& id) {
    QStringList names;
    ns::ItemIdList at = id;
    while (at.HasParent()) {
        const ns::ItemIdList parent = at.Parent();
        // 내 컴퓨터 names its volumes by their long texts, as the tree path must for Resolve.
        const vol::Volume* volume = at.IsFs() && parent.IsVirtual() && parent.root() == ns::Root::Computer
                                        ? vol::CVolumeTable::Instance().VolumeOf(at.path())
                                        : nullptr;
        // The mount point is compared because a volume may be found for a path that is not its
        // root; such a folder keeps its own name.
        names.prepend(volume && volume->mountPoint == at.path() ? volume->LongText() : DisplayNameOf(at));
        at = parent;
    }
    names.prepend(ns::VirtualDisplayName(ns::Root::Desktop));
    return names.join(u'\\');
}

QString ShownPath(const QString& storedPath) {
    if (IsRealPath(storedPath) || storedPath.startsWith(QLatin1String("::{")))
        return PathCodec::DisplayForm(storedPath);
    const QStringList parts = storedPath.split(u'\\');
    QString out;
    bool inFs = false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The separator is chosen before inFs takes in the current name, so "/" itself still
        // follows the tree separator. Right after "/" none is added: "/", "home", "me" gives
        // "/home/me", not "//home/me".
        if (i > 0 && !(inFs && parts[i - 1] == QLatin1String("/")))
            out += inFs ? QStringView(u"/") : kShownTreeSeparator;
        inFs = inFs || parts[i] == QLatin1String("/");
        out += PathCodec::DisplayForm(parts[i]);
    }
    return out;
}

bool IsRealPath(const QString& path) {
    return path.startsWith(u'/');
}

std::optional<ns::ItemIdList> Resolve(const QString& path, bool includeHidden) {
    if (path.isEmpty())
        return std::nullopt;
    if (IsRealPath(path))
        return ns::ItemIdList::FromPath(path);
    if (path.startsWith(QLatin1String("::{"))) {
        bool ok = false;
        const ns::ItemIdList id = ns::ItemIdList::FromParsingName(path, &ok);
        return ok ? std::optional(id) : std::nullopt;
    }
    const QStringList parts = path.split(u'\\');
    if (parts.first().compare(ns::VirtualDisplayName(ns::Root::Desktop), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    ns::ItemIdList at = ns::ItemIdList::Desktop();
    unsigned flags = ns::enumflags::Folders | ns::enumflags::NonFolders;
    if (includeHidden)
        flags |= ns::enumflags::IncludeHidden;
    // Each step binds the folder reached so far and enumerates its children, so a path costs up to
    // one listing per level. A step that cannot be bound or matched ends the walk with nullopt.
    // The desktop's name alone skips the loop and gives the desktop.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const ns::NsFolderPtr folder = ns::Bind(at);
        if (!folder)
            return std::nullopt;
        std::optional<ns::ItemIdList> next;
        // Case is ignored, so of two siblings "Docs" and "docs" the first one enumerated is taken.
        // ChoosePath catches this by comparing the result with the item it began from.
        folder->Enumerate(flags, [&](ns::NsItem&& item) {
            if (folder->DisplayNameOf(item).compare(parts[i], Qt::CaseInsensitive) != 0)
                return true;
            next = folder->IdOf(item);
            return false;
        });
        if (!next)
            return std::nullopt;
        at = *next;
    }
    return at;
}

PathChoice ChoosePath(const ns::ItemIdList& id, bool linkRealPath) {
    PathChoice c;
    c.virtualForm = VirtualTreePath(id);
    if (id.IsFs()) {
        // A file-system item: its path, or (asked) its tree path from the desktop. Only a tree
        // path that leads back to the very item is offered: names with "\\" in them, or a ":"
        // anywhere in it, keep the path; so does a network volume, whose folders are not read here.
        c.stored = id.path();
        // Both forms start as the real path, so each early return below leaves a choice that needs
        // no question.
        c.virtualForm = c.stored;
        if (linkRealPath)
            return c;
        const vol::Volume* volume = vol::CVolumeTable::Instance().VolumeOf(id.path());
        if (volume && volume->type == vol::DriveType::Network)
            return c;
        const QString tree = VirtualTreePath(id);
        // The cheap tests come first, as Resolve lists folders level by level. A failed Resolve
        // gives nullopt, which is unequal to id, so the path is kept then as well.
        if (tree.contains(u':') || tree.compare(c.stored, Qt::CaseInsensitive) == 0 || Resolve(tree) != id)
            return c;
        c.virtualForm = tree;
        c.ask = true;
        return c;
    }
    if (id.root() == ns::Root::Documents) {
        const QString real = ns::DocumentsPath();
        c.stored = real;
        // With linkRealPath set the real folder is stored unasked; otherwise the question is
        // dropped just when both forms read the same.
        c.ask = !linkRealPath && real.compare(c.virtualForm, Qt::CaseInsensitive) != 0;
        return c;
    }
    c.stored = c.virtualForm;
    return c;
}

QString AskRealPathText(const QString& realForm, const QString& virtualForm) {
    return QStringLiteral("실제 경로로 설정하시겠습니까?\n\n실제 경로: '%1'\n가상 트리 경로: '%2'")
        .arg(PathCodec::DisplayForm(realForm), ShownPath(virtualForm));
}

std::optional<QString> ShortcutTarget(const QString& path) {
    // LStat looks at the link itself, so a link whose target is gone still yields that target. The
    // symbolic link test comes before the suffix test: a link named "x.desktop" gives its target,
    // not the program named inside.
    const auto st = fs::LStat(path);
    if (!st)
        return std::nullopt;
    if (st->kind == fs::Kind::Symlink) {
        const auto target = fs::ReadLink(path);
        if (!target || target->isEmpty())
            return std::nullopt;
        // A relative target counts from the folder that holds the link: "../x" in
        // "/home/me/Desktop" gives "/home/me/x". One link is followed, so a target that is itself
        // a link is returned as it is.
        return fs::IsAbsolute(*target) ? fs::Clean(*target) : fs::Clean(fs::Join(fs::Parent(path), *target));
    }
    if (!path.endsWith(QLatin1String(".desktop")))
        return std::nullopt;
    const QHash<QString, QString> g = launcher::ReadFileGroup(path, QLatin1String("Desktop Entry"));
    const QString type = g.value(QStringLiteral("Type"));
    if (type == QLatin1String("Link")) {
        const QString url = launcher::Unescape(g.value(QStringLiteral("URL")));
        if (url.isEmpty())
            return std::nullopt;
        const QUrl u(url);
        // A local URL becomes a plain path; any other stays a URL, so callers cannot take the
        // result for a path.
        return u.isLocalFile() ? u.toLocalFile() : url;
    }
    if (type == QLatin1String("Application")) {
        const auto words = launcher::SplitCommandLine(launcher::Unescape(g.value(QStringLiteral("Exec"))));
        if (!words || words->isEmpty())
            return std::nullopt;
        // The arguments are dropped: "edit -n %U" gives "edit".
        return words->first();
    }
    return std::nullopt;
}

QList<LinkItem> QuickLaunchItems(const QString& desktopFolder) {
    QList<LinkItem> out;
    if (desktopFolder.isEmpty())
        return out;
    std::vector<fs::DirEntry> entries;
    if (fs::ListDir(desktopFolder, entries) != 0)
        return out;
    std::sort(entries.begin(), entries.end(),
              [](const fs::DirEntry& a, const fs::DirEntry& b) { return a.name < b.name; });
    for (const fs::DirEntry& e : entries) {
        if (e.name.startsWith(u'.'))
            continue;
        const QString full = fs::Join(desktopFolder, e.name);
        LinkItem item;
        item.name = e.name;
        item.path = full;
        // An entry that is no shortcut, or whose target cannot be read, keeps its own path.
        if (const auto target = ShortcutTarget(full)) {
            item.path = *target;
            if (e.name.endsWith(QLatin1String(".desktop"))) {
                // Read again for the name, as ShortcutTarget hands back just the target. The
                // Korean name is preferred, then Name, then the file name without its extension.
                const auto g = launcher::ReadFileGroup(full, QLatin1String("Desktop Entry"));
                const QString name = g.value(QStringLiteral("Name[ko]"), g.value(QStringLiteral("Name")));
                item.name =
                    name.isEmpty() ? ns::NsFolder::WithoutExtension(e.name) : launcher::Unescape(name);
            }
        }
        out.append(item);
    }
    return out;
}

QString BarToolTip(const LinkItem& item, bool withName) {
    const QString name = withName ? QStringLiteral("이름: \"%1\"\n").arg(item.name) : QString();
    const QString path = ShownPath(item.path);
    if (item.hotKey >= 0)
        return QStringLiteral("%1경로: \"%2\"\n단축키: Ctrl+%3").arg(name, path).arg(item.hotKey);
    return QStringLiteral("%1경로: \"%2\"\n단축키: 없음").arg(name, path);
}

QString LinkWindowToolTip(const LinkItem& item) {
    const QString path = QStringLiteral("경로: \"%1\"").arg(ShownPath(item.path));
    if (item.hotKey >= 0)
        return QStringLiteral("%1\r\n단축키: Ctrl+%2").arg(path).arg(item.hotKey);
    return QStringLiteral("%1\r\n단축키: 없음").arg(path);
}

QString MenuText(const LinkItem& item) {
    QString name = item.name;
    // "&" marks the mnemonic in a Qt menu text, so one in a name is doubled: "A&B" becomes "A&&B".
    // This must precede the "&" added below, which makes the digit the mnemonic.
    name.replace(u'&', QLatin1String("&&"));
    if (item.hotKey >= 0)
        return QStringLiteral("%1\tCtrl+&%2").arg(name).arg(item.hotKey);
    return name;
}

} // namespace links
