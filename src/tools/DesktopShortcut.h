#pragma once

#include <QByteArray>
#include <QString>

// Shortcuts as freedesktop desktop entries ("NAME.desktop"): a program file becomes an entry of
// Type=Application whose Exec= runs exactly that program (quoted by the Desktop Entry rules, every
// "%" doubled, so no name can become a field code, a second word or a shell command), with the
// working folder as Path=; anything else (a file, a folder, an address such as smb://host or
// https://…) becomes Type=Link with URL=, which runs nothing. Every value gets the string escapes,
// so a line break in a name cannot start a key of its own.
//
// A desktop entry has no field for a hot key or a window state: they are kept in
// X-Orvane-Hotkey and X-Orvane-ShowCommand (1 normal, 3 maximised, 7 minimised), for the program's
// own use, and no launcher acts on them. Pure functions on the file system; any thread.
namespace shortcut {

struct Spec {
    QString name;          // the shortcut's name: the file is NAME.desktop
    QString target;        // a path or an address
    QString workingFolder; // for programs
    QString description;   // Comment=
    QString hotKey;        // as QKeySequence text ("Ctrl+Alt+K"); "" for none
    int showCommand = 1;   // 1 normal, 3 maximised, 7 minimised
};

enum class Problem {
    None,
    Empty,       // no name or no target
    BadName,     // the name holds one of \ / : * ? " < > |
    NotUtf8,     // a program or folder that cannot be written into a desktop file (not UTF-8)
    NoSuchTarget // a relative target that names nothing there and no program on PATH
};

// The nine characters a shortcut's name cannot hold.
bool HasForbiddenCharacter(const QString& name);
// The name proposed for a browsed item: its display name with those characters taken out.
QString ProposedName(const QString& displayName);
// True for "scheme:…" addresses (http:, smb:, mailto:, file: …).
bool IsAddress(const QString& target);

// The target as it is written: an address as it is; a path made absolute (relative to folder).
// Problem::NoSuchTarget when a relative target is neither there nor a program on PATH.
Problem ResolveTarget(const QString& target, const QString& folder, QString* resolved);
// Checks spec and makes the entry's text (UTF-8). folder: where the shortcut goes.
Problem EntryText(const Spec& spec, const QString& folder, QByteArray* text);
// The file for a name in folder.
QString FileFor(const QString& folder, const QString& name);
// Writes the entry into folder (whole or not at all; executable, so that desktops start it).
// An existing file is replaced only when mayReplace. Returns 0 or an errno value; EINVAL with
// *problem set when the spec is refused.
int Write(const Spec& spec, const QString& folder, bool mayReplace, Problem* problem = nullptr);

} // namespace shortcut
