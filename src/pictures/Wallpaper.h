#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Setting a picture as the desktop's wallpaper: the commands for the desktop that runs, each a
// program with its argument list (never a shell line). Pure functions but for Set, which runs them.
namespace wallpaper {

enum Style { Centred = 0, Tiled = 1, Stretched = 2 };

struct Command {
    QString program;
    QStringList arguments;
    bool operator==(const Command&) const = default;
};

// The setters installed besides the desktop's own tools.
struct Tools {
    bool feh = false;
    bool nitrogen = false;
    bool dbusSend = false; // to reach the Plasma shell
};
Tools InstalledTools();

// The desktop's way, chosen by XDG_CURRENT_DESKTOP (a ":"-separated list, any case): GNOME,
// Unity, Budgie and Pantheon through the GNOME schema (picture-uri and picture-uri-dark), Cinnamon
// and MATE through their own schemas, Xfce through xfconf-query on every monitor property given
// (xfceProperties, "…/last-image"), KDE through the Plasma shell's scripting call (dbus-send), else
// feh or nitrogen when installed. Empty when none applies.
std::vector<Command> CommandsFor(const QString& desktop, const QString& picture, Style style,
                                 const Tools& tools, const QStringList& xfceProperties = {});
// Why the command cannot be used here ("" when it can).
QString Unavailable(const QString& desktop, const Tools& tools);
// The Plasma shell's script that puts the picture (a file URI) on every desktop.
QString PlasmaScript(const QString& uri, Style style);
// A text as a JavaScript string literal: in double quotes, with quotes, backslashes, control and
// line-separator characters escaped.
QString JsString(const QString& text);
// A text as a GVariant string literal: in single quotes, with ' and \ escaped.
QString GVariantString(const QString& text);
// file:// URI of a path (percent-encoded bytes).
QString FileUri(const QString& path);

// Copies picture into the program's data folder (so that moving or deleting the original does not
// blank the desktop) and runs the desktop's commands. False, with why, when it could not.
bool Set(const QString& picture, Style style, QString* why = nullptr);

} // namespace wallpaper
