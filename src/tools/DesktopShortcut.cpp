/*
 * Checks a shortcut's description, turns it into the text of a desktop entry and writes that to a
 * file. Write calls EntryText, which refuses bad names, has ResolveTarget settle what the target
 * means and then chooses between an application and a link entry. The file is opened only after
 * all of this has succeeded, so a refused description touches nothing on disk.
 */
#include "DesktopShortcut.h"

#include "platform/CAtomicWriter.h"
#include "platform/DesktopEntry.h"
#include "platform/ExecLine.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/ProgramLookup.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>

namespace shortcut {

namespace {

// The check and the proposal share this set, so a name from ProposedName is never refused as
// BadName, though it may come out empty.
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");

// A file: URL of a path's bytes, so that a name that is not UTF-8 survives.
QString FileUrl(const QString& path) {
    return QStringLiteral("file://") +
           QString::fromLatin1(PathCodec::Encode(path).toPercentEncoding("/!$&'()*+,;=:@-._~"));
}

} // namespace

bool HasForbiddenCharacter(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return kForbidden.contains(c); });
}

QString ProposedName(const QString& displayName) {
    QString out;
    for (const QChar c : displayName)
        if (!kForbidden.contains(c))
            out += c;
    return out;
}

bool IsAddress(const QString& target) {
    // At least two characters must stand before the colon, so "smb:" is an address and a drive
    // letter such as "C:" is not.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return !target.startsWith(u'/') && scheme.match(target).hasMatch();
}

// An absolute path is accepted without a look at the disk; only a relative one must exist. The
// folder is tried before PATH, and PATH only for a bare name without a slash. On NoSuchTarget
// *resolved is left unset.
Problem ResolveTarget(const QString& target, const QString& folder, QString* resolved) {
    if (IsAddress(target)) {
        *resolved = target;
        return Problem::None;
    }
    QString path = target;
    // Cutting only the tilde keeps the slash behind it. A form like "~name" is not expanded and
    // counts as a relative path.
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (fs::IsAbsolute(path)) {
        *resolved = fs::Clean(path);
        return Problem::None;
    }
    const QString here = fs::Clean(fs::Join(folder, path));
    if (fs::Exists(here)) {
        *resolved = here;
        return Problem::None;
    }
    if (!path.contains(u'/')) {
        const QString program = QStandardPaths::findExecutable(path);
        if (!program.isEmpty()) {
            *resolved = program;
            return Problem::None;
        }
    }
    return Problem::NoSuchTarget;
}

Problem EntryText(const Spec& spec, const QString& folder, QByteArray* text) {
    if (spec.name.trimmed().isEmpty() || spec.target.trimmed().isEmpty())
        return Problem::Empty;
    if (HasForbiddenCharacter(spec.name))
        return Problem::BadName;
    QString target;
    if (const Problem p = ResolveTarget(spec.target.trimmed(), folder, &target); p != Problem::None)
        return p;
    using launcher::EscapeValue;
    QString out = QStringLiteral("[Desktop Entry]\n");
    const bool program = !IsAddress(target) && launcher::IsProgramFile(target);
    if (program) {
        const QString work = spec.workingFolder.trimmed();
        // Only program entries need this test, since a link's path goes through FileUrl, which can
        // carry any bytes.
        if (PathCodec::HasEscapes(target) || PathCodec::HasEscapes(work))
            return Problem::NotUtf8;
        out += QStringLiteral("Type=Application\n");
        out += QStringLiteral("Name=") + EscapeValue(spec.name) + u'\n';
        // Two layers in a fixed order: the command line is quoted first and the result is then
        // escaped as a value, because a reader undoes them the other way round.
        out += QStringLiteral("Exec=") + EscapeValue(launcher::ExecLineOf({target})) + u'\n';
        if (!work.isEmpty())
            out += QStringLiteral("Path=") + EscapeValue(work) + u'\n';
    } else {
        out += QStringLiteral("Type=Link\n");
        out += QStringLiteral("Name=") + EscapeValue(spec.name) + u'\n';
        out += QStringLiteral("URL=") + EscapeValue(IsAddress(target) ? target : FileUrl(target)) + u'\n';
    }
    if (!spec.description.isEmpty())
        out += QStringLiteral("Comment=") + EscapeValue(spec.description) + u'\n';
    if (!spec.hotKey.isEmpty())
        out += QStringLiteral("X-Orvane-Hotkey=") + EscapeValue(spec.hotKey) + u'\n';
    // Any other value, the normal 1 included, leaves the key out.
    if (spec.showCommand == 3 || spec.showCommand == 7)
        out += QStringLiteral("X-Orvane-ShowCommand=%1\n").arg(spec.showCommand);
    *text = out.toUtf8();
    return Problem::None;
}

QString FileFor(const QString& folder, const QString& name) {
    return fs::Join(folder, name + QStringLiteral(".desktop"));
}

// When the writer fails, *problem is None beside the errno value, which tells that case from a
// refused description.
int Write(const Spec& spec, const QString& folder, bool mayReplace, Problem* problem) {
    QByteArray text;
    const Problem p = EntryText(spec, folder, &text);
    if (problem)
        *problem = p;
    if (p != Problem::None)
        return EINVAL;
    CAtomicWriter file;
    if (const int err = file.Open(FileFor(folder, spec.name), mayReplace); err != 0)
        return err;
    file.SetPermissions(0755);
    file.Write(text);
    return file.Commit();
}

} // namespace shortcut
