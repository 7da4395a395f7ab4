/*
 * Reads the mimeapps.list files into one MimeApps per file and rewrites the user's own file when a
 * default application is set. Both paths share the size limit and parse groups with ReadGroup and
 * SplitList. MimeAppsFiles fixes the order of precedence, and LoadMimeApps keeps it in its result.
 * SetDefaultApplication edits the file as a list of lines in memory and writes it once at the end,
 * so a failure before that leaves the file as it was.
 */
#include "MimeAppsList.h"

#include "AtomicFile.h"
#include "DesktopEntry.h"
#include "Fs.h"
#include "XdgFolders.h"

#include <cerrno>

namespace launcher {

namespace {

constexpr qint64 kMaxMimeAppsFile = 4 << 20;

// The mimeapps.list files, the one that decides first: per folder the desktop's own
// ("gnome-mimeapps.list" for XDG_CURRENT_DESKTOP=GNOME) before the common one.
QStringList MimeAppsFiles() {
    QStringList desktops;
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops.append(d.toLower());
    QStringList folders{ConfigHome()};
    folders += ConfigDirs();
    folders += ApplicationDirs();
    QStringList out;
    for (const QString& folder : folders) {
        // With XDG_CURRENT_DESKTOP=ubuntu:GNOME each folder gives ubuntu-mimeapps.list,
        // gnome-mimeapps.list, then mimeapps.list.
        for (const QString& d : desktops)
            out.append(fs::Join(folder, d + QStringLiteral("-mimeapps.list")));
        out.append(fs::Join(folder, QStringLiteral("mimeapps.list")));
    }
    // Keeps the first occurrence, so a folder listed twice stays at its higher precedence.
    out.removeDuplicates();
    return out;
}

} // namespace

QList<MimeApps> LoadMimeApps() {
    QList<MimeApps> out;
    for (const QString& file : MimeAppsFiles()) {
        QByteArray text;
        if (fs::ReadFile(file, text, kMaxMimeAppsFile) != 0)
            continue;
        MimeApps m;
        auto read = [&](const char* group, QHash<QString, QStringList>& into) {
            const QHash<QString, QString> g = ReadGroup(text, QLatin1String(group));
            for (auto it = g.cbegin(); it != g.cend(); ++it)
                into.insert(it.key(), SplitList(it.value()));
        };
        read("Default Applications", m.defaults);
        read("Added Associations", m.added);
        read("Removed Associations", m.removed);
        out.append(m);
    }
    return out;
}

bool SetDefaultApplication(const QString& mimeType, const QString& desktopId, QString* error) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Each of these characters would break the line format: "=" ends the key early, ";" splits the
    // id in two and a newline starts another line.
    if (mimeType.isEmpty() || desktopId.isEmpty() || mimeType.contains(u'=') || mimeType.contains(u'\n') ||
        desktopId.contains(u';') || desktopId.contains(u'\n'))
        return fail(QStringLiteral("기본 프로그램을 정할 수 없습니다."));
    const QString folder = ConfigHome();
    const QString file = fs::Join(folder, QStringLiteral("mimeapps.list"));
    QByteArray text;
    const int rc = fs::ReadFile(file, text, kMaxMimeAppsFile);
    // Only a missing file may count as empty. After any other error, going on would replace
    // contents that were never read.
    if (rc != 0 && rc != ENOENT)
        return fail(QStringLiteral("'%1' 파일을 읽을 수 없습니다.\n\n%2").arg(file, fs::ErrorText(rc)));
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    // Text ending in a newline splits into a last empty item. It goes here because the write adds
    // the final newline again; otherwise the file would grow by a blank line each time.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Sets key=value in a group, keeping every other line as it is.
    auto set = [&lines](const QString& group, const QString& key, const QString& value) {
        qsizetype start = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).trimmed() == u'[' + group + u']') {
                start = i;
                break;
            }
        if (start < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + group + u']');
            lines.append(key + u'=' + value);
            return;
        }
        // A new key goes below the group's last key, not below the blank lines before the next
        // group: for "[G]", "a=1", "", "[H]" lastKey is 1 and the line goes in at 2. In a group
        // without keys it lands right under the header.
        qsizetype lastKey = start;
        for (qsizetype i = start + 1; i < lines.size() && !lines.at(i).trimmed().startsWith(u'['); ++i) {
            const QString l = lines.at(i).trimmed();
            if (l.isEmpty() || l.startsWith(u'#'))
                continue;
            lastKey = i;
            if (l.section(u'=', 0, 0).trimmed() == key) {
                lines[i] = key + u'=' + value;
                return;
            }
        }
        lines.insert(lastKey + 1, key + u'=' + value);
    };
    // Parses the edited lines, not the text first read, so it sees what set has already changed.
    auto currentList = [&lines](const QString& group, const QString& key) {
        return SplitList(ReadGroup(lines.join(u'\n').toUtf8(), QLatin1String(group.toLatin1())).value(key));
    };
    set(QStringLiteral("Default Applications"), mimeType, desktopId + u';');
    QStringList added = currentList(QStringLiteral("Added Associations"), mimeType);
    // Removing before prepending moves an id already listed to the front: "a;b" with b becomes
    // "b;a".
    added.removeAll(desktopId);
    added.prepend(desktopId);
    set(QStringLiteral("Added Associations"), mimeType, added.join(u';') + u';');
    QStringList removed = currentList(QStringLiteral("Removed Associations"), mimeType);
    // Without a match the group is left alone, so it isn't created for nothing. When the last id
    // goes, the key stays with an empty value.
    if (removed.removeAll(desktopId) > 0)
        set(QStringLiteral("Removed Associations"), mimeType,
            removed.isEmpty() ? QString() : removed.join(u';') + u';');
    if (const int mk = fs::MakeDirs(folder, 0700); mk != 0)
        return fail(QStringLiteral("'%1' 폴더를 만들 수 없습니다.\n\n%2").arg(folder, fs::ErrorText(mk)));
    if (!atomicfile::WriteFile(file, (lines.join(u'\n') + u'\n').toUtf8()))
        return fail(QStringLiteral("'%1' 파일에 쓸 수 없습니다.").arg(file));
    return true;
}

} // namespace launcher
