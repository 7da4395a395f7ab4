/*
 * Answers which application opens a type or a file by combining the .desktop files, the
 * mimeapps.list files and Qt's MIME database. DefaultIn settles the question for one type;
 * ApplicationsFor and DefaultApplicationForFile put it to a type and then its ancestors until one
 * has an answer. CreateUserApplication goes the other way and writes a new entry into the user's
 * applications folder. Nothing is kept between calls, so each query scans the folders again.
 */
#include "ApplicationDatabase.h"

#include "ExecLine.h"
#include "Fs.h"
#include "MimeAppsList.h"
#include "PathCodec.h"
#include "ProgramLookup.h"
#include "XdgFolders.h"

#include <QMimeDatabase>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace launcher {

namespace {

// Builds the desktop id from the path below the applications folder, joined with '-':
// kde4/foo.desktop becomes kde4-foo.desktop. A folder that cannot be listed simply adds nothing.
void CollectApplications(const QString& dir, const QString& prefix, int depth, QSet<QString>& seen,
                         QList<Application>& out) {
    std::vector<fs::DirEntry> entries;
    if (fs::ListDir(dir, entries) != 0)
        return;
    for (const fs::DirEntry& e : entries) {
        const QString path = fs::Join(dir, e.name);
        // Links to folders are followed, so the depth limit is also what ends a link that points
        // back to its own parent.
        if (e.st.kind == fs::Kind::Dir || (e.st.kind == fs::Kind::Symlink && fs::IsDir(path))) {
            if (depth < 4) // kde4/…, wine/Programs/…: a few levels are plenty
                CollectApplications(path, prefix + e.name + u'-', depth + 1, seen, out);
            continue;
        }
        if (!e.name.endsWith(QLatin1String(".desktop")))
            continue;
        const QString id = prefix + e.name;
        if (seen.contains(id))
            continue;
        seen.insert(id); // the first folder (the user's own) wins, a deleted entry too
        bool hidden = false;
        if (auto app = ReadApplication(path, id, &hidden))
            out.append(*app);
    }
}

// Every application, NoDisplay ones included, by id.
QHash<QString, Application> LoadApplications() {
    QSet<QString> seen;
    QList<Application> list;
    for (const QString& dir : ApplicationDirs())
        CollectApplications(dir, QString(), 0, seen, list);
    QHash<QString, Application> out;
    for (const Application& a : list)
        out.insert(a.id, a);
    return out;
}

// The id breaks ties between equal names, so the order does not depend on how the hash happened to
// store the applications.
bool ByName(const Application& a, const Application& b) {
    const int c = a.name.localeAwareCompare(b.name);
    return c != 0 ? c < 0 : a.id < b.id;
}

// NoDisplay applications take part here, since hiding an entry from menus does not stop it from
// being a default.
std::optional<Application> DefaultIn(const QString& mimeType, const QHash<QString, Application>& apps,
                                     const QList<MimeApps>& lists) {
    // The defaults of every list are tried before any added association, and ids that are not
    // installed are passed over.
    for (const MimeApps& m : lists)
        for (const QString& id : m.defaults.value(mimeType))
            if (apps.contains(id))
                return apps.value(id);
    // Removals pile up in list order, so one counts against its own list and later ones, not
    // earlier ones. If the first list adds a.desktop and the second removes it, a.desktop still
    // wins; the other way round it is skipped.
    QSet<QString> removed;
    for (const MimeApps& m : lists) {
        for (const QString& id : m.removed.value(mimeType))
            removed.insert(id);
        for (const QString& id : m.added.value(mimeType))
            if (!removed.contains(id) && apps.contains(id))
                return apps.value(id);
    }
    // By now the removals of all lists are known, so any of them rules out an application that
    // merely declares the type.
    QList<Application> registered;
    for (const Application& a : apps)
        if (a.mimeTypes.contains(mimeType) && !removed.contains(a.id))
            registered.append(a);
    if (registered.isEmpty())
        return std::nullopt;
    // Iterating the hash gives no fixed order; taking the smallest by name keeps the answer the
    // same from call to call. The list must not be empty here.
    return *std::min_element(registered.begin(), registered.end(), ByName);
}

// The type and the types it derives from, the catch-all "application/octet-stream" left out (an
// application for any bytes is no answer for a picture).
QStringList TypeAndParents(const QString& mimeType) {
    QStringList out{mimeType};
    const QMimeType t = QMimeDatabase().mimeTypeForName(mimeType);
    if (t.isValid()) {
        // An alias resolves to a type with another name, and applications may be registered under
        // either one.
        if (t.name() != mimeType)
            out.append(t.name());
        out += t.allAncestors();
    }
    // This drops the asked type too, so a file of unknown content yields an empty list and gets no
    // default application.
    out.removeAll(QStringLiteral("application/octet-stream"));
    out.removeDuplicates();
    return out;
}

} // namespace

QString MimeTypeOfFile(const QString& path) {
    QMimeDatabase db;
    if (const auto st = fs::StatFollow(path); st && st->kind == fs::Kind::Dir)
        return QStringLiteral("inode/directory");
    // Only the bare name is passed and only the extension is matched, so the file is not opened
    // for this. A path that cannot be examined still gets a type from its name.
    const QMimeType byName = db.mimeTypeForFile(fs::FileName(path), QMimeDatabase::MatchExtension);
    if (!byName.isDefault())
        return byName.name();
    // Nothing in the name: the first bytes, read through our own file layer.
    const int fd = fs::Open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. A file that cannot be
    // opened keeps the generic type.
    if (fd < 0)
        return byName.name();
    QByteArray head(4096, '\0');
    const ssize_t n = ::read(fd, head.data(), std::size_t(head.size()));
    ::close(fd);
    if (n <= 0)
        return n == 0 ? QStringLiteral("application/x-zerosize") : byName.name();
    // Without this the unused zero bytes of the buffer would count as content, and a 12-byte text
    // would look binary.
    head.truncate(n);
    return db.mimeTypeForData(head).name();
}

QList<Application> AllApplications() {
    QList<Application> out;
    for (const Application& a : LoadApplications())
        if (!a.noDisplay)
            out.append(a);
    std::sort(out.begin(), out.end(), ByName);
    return out;
}

QList<Application> ApplicationsFor(const QStringList& mimeTypes) {
    const QHash<QString, Application> apps = LoadApplications();
    const QList<MimeApps> lists = LoadMimeApps();
    QList<Application> out;
    QSet<QString> ids;
    // Only the first type decides the leading application, and its ancestors are asked as well;
    // the loop below matches the given types exactly.
    std::optional<Application> first;
    if (!mimeTypes.isEmpty())
        for (const QString& t : TypeAndParents(mimeTypes.first()))
            if ((first = DefaultIn(t, apps, lists)))
                break;
    for (const QString& type : mimeTypes) {
        // Removals are gathered afresh for each type, while ids spans them all so that an
        // application serving two types is listed once.
        QSet<QString> removed;
        for (const MimeApps& m : lists) {
            for (const QString& id : m.removed.value(type))
                removed.insert(id);
            for (const QString& id : m.added.value(type))
                if (!removed.contains(id) && apps.contains(id) && !apps.value(id).noDisplay &&
                    !ids.contains(id)) {
                    ids.insert(id);
                    out.append(apps.value(id));
                }
        }
        for (const Application& a : apps)
            if (!a.noDisplay && a.mimeTypes.contains(type) && !removed.contains(a.id) &&
                !ids.contains(a.id)) {
                ids.insert(a.id);
                out.append(a);
            }
    }
    std::sort(out.begin(), out.end(), ByName);
    if (first) {
        // The default may already be in the list, or be absent because it is NoDisplay or belongs
        // to an ancestor type. Erasing it before prepending leaves exactly one entry in both
        // cases.
        out.erase(
            std::remove_if(out.begin(), out.end(), [&](const Application& a) { return a.id == first->id; }),
            out.end());
        out.prepend(*first);
    }
    return out;
}

// Looks at this exact type only; ancestors are tried by DefaultApplicationForFile.
std::optional<Application> DefaultApplicationFor(const QString& mimeType) {
    return DefaultIn(mimeType, LoadApplications(), LoadMimeApps());
}

std::optional<Application> DefaultApplicationForFile(const QString& path) {
    // Both sources are loaded once, outside the loop, because each type tried would otherwise cost
    // another folder scan.
    const QHash<QString, Application> apps = LoadApplications();
    const QList<MimeApps> lists = LoadMimeApps();
    for (const QString& t : TypeAndParents(MimeTypeOfFile(path)))
        if (auto app = DefaultIn(t, apps, lists))
            return app;
    return std::nullopt;
}

std::optional<Application> CreateUserApplication(const QStringList& command, const QString& mimeType,
                                                 QString* error) {
    auto fail = [error](const QString& text) -> std::optional<Application> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (command.isEmpty() || command.first().isEmpty())
        return fail(QStringLiteral("실행할 프로그램을 적으십시오."));
    // A desktop file is UTF-8: a name that is not cannot be written into it.
    for (const QString& word : command)
        if (PathCodec::HasEscapes(word))
            return fail(QStringLiteral("UTF-8이 아닌 이름이 들어 있는 명령은 기본 프로그램으로 저장할 수 "
                                       "없습니다.\n이번에만 이 명령으로 엽니다."));
    const QString folder = fs::Join(DataHome(), QStringLiteral("applications"));
    if (const int mk = fs::MakeDirs(folder, 0700); mk != 0)
        return fail(QStringLiteral("'%1' 폴더를 만들 수 없습니다.\n\n%2").arg(folder, fs::ErrorText(mk)));
    const QString name = ProgramText(command.first());
    QString stem;
    // Whatever is not an ASCII letter or digit becomes '_', which keeps slashes and spaces out of
    // the file name: "foo-2.1" gives "foo_2_1".
    for (const QChar c : name)
        stem += c.isLetterOrNumber() && c.unicode() < 128 ? c : u'_';
    Application app;
    app.name = name;
    app.exec = ExecLineFor(command);
    app.mimeTypes = {mimeType};
    // AllApplications leaves such an entry out, yet DefaultIn still accepts it.
    app.noDisplay = true;
    // The file holds the escaped values, while the returned Application keeps the plain ones.
    QByteArray text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(name).toUtf8() +
                      "\nExec=" + EscapeValue(app.exec).toUtf8() + "\nNoDisplay=true\n";
    if (!mimeType.isEmpty())
        text += "MimeType=" + EscapeValue(mimeType).toUtf8() + ";\n";
    // Starting from EEXIST lets the loop run at all. Exclusive creation never overwrites an
    // earlier entry: if orvane-vi-1.desktop exists, orvane-vi-2.desktop is tried, up to 999. Any
    // other error ends the loop at once.
    int err = EEXIST;
    for (int i = 1; i < 1000 && err == EEXIST; ++i) {
        app.id = QStringLiteral("orvane-%1-%2.desktop").arg(stem).arg(i);
        app.desktopFile = fs::Join(folder, app.id);
        err = fs::CreateFileExclusive(app.desktopFile, text, 0644);
    }
    // Also reached with EEXIST when all the numbers are taken; the message then names the last
    // file tried.
    if (err != 0)
        return fail(
            QStringLiteral("'%1' 파일에 쓸 수 없습니다.\n\n%2").arg(app.desktopFile, fs::ErrorText(err)));
    return app;
}

} // namespace launcher
