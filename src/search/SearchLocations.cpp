/*
 * Builds the location entries a search can start from and turns a chosen entry or a typed path
 * into search criteria, or into an error text. InitialEntries makes the fixed list and FolderEntry
 * makes entries for later additions, while FindFolder tells whether a folder already has one.
 * CriteriaOf is the last step: it checks the location, collects one or more folders and prunes
 * them with DropNested. Nothing is kept between calls, but folder checks and path comparisons ask
 * the file system, so an answer holds only for the moment of the call.
 */
#include "SearchLocations.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <cstdlib>

namespace searchloc {

namespace {

QString DriveIconName(const vol::Volume& v) {
    switch (v.type) {
    case vol::Network:
        return QStringLiteral("folder-remote");
    case vol::CdRom:
        return QStringLiteral("media-optical");
    case vol::Removable:
        return QStringLiteral("drive-removable-media");
    default:
        return QStringLiteral("drive-harddisk");
    }
}

// The path a folder is known by for "the same folder": its real path when it resolves.
QString Canonical(const QString& path) {
    // realpath needs the path in its native bytes, and with a null buffer it allocates the result,
    // which must be released with free once decoded.
    const QByteArray native = PathCodec::Encode(path);
    if (char* real = ::realpath(native.constData(), nullptr)) {
        const QString out = PathCodec::Decode(QByteArray(real));
        ::free(real);
        return out;
    }
    // realpath fails for a path that does not exist, so such paths are compared by their cleaned
    // text alone.
    return fs::Clean(path);
}

} // namespace

QString LocalDrivesText(const QStringList& mounts) {
    // The joined text is for display only. CriteriaOf takes the mounts list instead, as a mount
    // point may itself contain ";".
    return QStringLiteral("로컬 하드 드라이브 (%1)").arg(mounts.join(u';'));
}

std::vector<Entry> InitialEntries(const std::vector<vol::Volume>& volumes, const QString& desktopPath,
                                  const QString& documentsPath, const QString& homePath) {
    std::vector<Entry> out;
    // Both sides are resolved, so a desktop path that is a symbolic link to the home folder counts
    // as home too. An empty path never does.
    const auto isHome = [&](const QString& path) {
        return !homePath.isEmpty() && !path.isEmpty() && Canonical(path) == Canonical(homePath);
    };
    Entry desktop;
    desktop.text = QStringLiteral("바탕 화면");
    desktop.path = desktopPath;
    desktop.iconName = QStringLiteral("user-desktop");
    desktop.standIn = isHome(desktopPath);
    out.push_back(desktop);
    Entry docs;
    docs.text = QStringLiteral("내 문서");
    docs.path = documentsPath;
    docs.iconName = QStringLiteral("folder-documents");
    docs.standIn = isHome(documentsPath);
    out.push_back(docs);
    Entry computer;
    computer.kind = Kind::Computer;
    computer.text = QStringLiteral("내 컴퓨터");
    computer.iconName = QStringLiteral("computer");
    for (const vol::Volume& v : volumes)
        computer.mounts << v.mountPoint;
    out.push_back(computer);
    // Must stay the fourth entry pushed, because kLocalDrivesIndex is 3.
    Entry local;
    local.kind = Kind::LocalDrives;
    local.iconName = QStringLiteral("drive-harddisk");
    for (const vol::Volume& v : volumes)
        if (v.type == vol::Fixed)
            local.mounts << v.mountPoint;
    local.text = LocalDrivesText(local.mounts);
    out.push_back(local);
    for (const vol::Volume& v : volumes) {
        Entry drive;
        drive.text = v.LongText();
        drive.path = v.mountPoint;
        drive.iconName = DriveIconName(v);
        drive.indent = 1;
        out.push_back(drive);
    }
    Entry browse;
    browse.kind = Kind::Browse;
    browse.text = QStringLiteral("찾아보기...");
    browse.iconName = QStringLiteral("document-open");
    out.push_back(browse);
    return out;
}

Entry FolderEntry(const QString& path) {
    Entry e;
    e.text = PathCodec::DisplayForm(path);
    e.path = path;
    e.iconName = QStringLiteral("folder");
    e.indent = 1;
    return e;
}

int FindFolder(const std::vector<Entry>& entries, const QString& path) {
    const QString wanted = Canonical(path);
    // The first match wins. The plain text comparison comes before Canonical, which spares a disk
    // lookup when the texts are equal.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == Kind::Folder && !entries[i].standIn && !entries[i].path.isEmpty() &&
            (entries[i].path == path || Canonical(entries[i].path) == wanted))
            return int(i);
    return -1;
}

std::optional<QString> ParseTypedLocation(const QString& typed, const QString& homePath) {
    QString text = typed;
    // mid(1) keeps the slash: with home "/home/u", "~/docs" becomes "/home/u/docs". A form such as
    // "~name" is not expanded and fails the absolute path test.
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = homePath + text.mid(1);
    if (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    if (!fs::IsAbsolute(text) || !fs::IsDir(text))
        return std::nullopt;
    return fs::Clean(text);
}

QStringList DropNested(const QStringList& locations) {
    QStringList out;
    for (qsizetype i = 0; i < locations.size(); ++i) {
        bool inside = false;
        for (qsizetype j = 0; j < locations.size() && !inside; ++j) {
            if (i == j)
                continue;
            // Equal locations need the index test, or each would drop the other. For "/a", "/a"
            // the second goes; for "/home", "/" only "/" stays.
            const bool same = locations[j] == locations[i];
            // Of two equal locations the first is kept.
            inside = same ? j < i : fs::IsSameOrBelow(locations[i], locations[j]);
        }
        if (!inside)
            out << locations[i];
    }
    return out;
}

QString NoSuchFolderText(const QString& text) {
    return QStringLiteral("'%1' 폴더가 존재하지 않습니다.\n정확한 위치를 입력하여 주십시오.")
        .arg(PathCodec::DisplayForm(text));
}

PaneCriteria CriteriaOf(const PaneInput& in, const QString& homePath) {
    PaneCriteria out;
    QStringList locations;
    if (!in.selected) {
        const std::optional<QString> folder = ParseTypedLocation(in.typedLocation, homePath);
        if (!folder) {
            out.error = NoSuchFolderText(in.typedLocation);
            return out;
        }
        out.typedFolder = *folder;
        locations << *folder;
    } else {
        // Every failing case returns before criteria is set, so the caller gets either criteria or
        // an error, never both.
        switch (in.selected->kind) {
        case Kind::Browse:
            out.error = NoSuchFolderText(in.selected->text);
            return out;
        case Kind::Computer:
        case Kind::LocalDrives:
            locations = in.selected->mounts;
            break;
        case Kind::Folder:
            if (in.selected->path.isEmpty() || !fs::IsDir(in.selected->path)) {
                out.error =
                    NoSuchFolderText(in.selected->path.isEmpty() ? in.selected->text : in.selected->path);
                return out;
            }
            locations << in.selected->path;
            break;
        }
    }
    SearchCriteria c;
    c.namePatterns = in.names;
    c.containedText = in.containedText;
    c.includeSubfolders = in.includeSubfolders;
    c.caseSensitive = in.caseSensitive;
    c.exactNames = in.exactNames;
    c.kind = std::clamp(in.kind, 0, 2);
    c.statHits = false; // the results list reads the file data of the rows it shows
    // Without sub-folders nothing is dropped: a search of "/" would then not reach the files
    // directly in "/home", so both must stay.
    c.locations = in.includeSubfolders ? DropNested(locations) : locations;
    out.criteria = c;
    return out;
}

} // namespace searchloc
