/*
 * Sets the desktop wallpaper by running external programs. CommandsFor turns the desktop's name,
 * the style and the installed tools into a list of commands without running anything, and the
 * string functions quote values for the language that will parse them. Set checks through
 * Unavailable that some way exists, copies the picture into the data folder, and then runs the
 * commands on the copy. The order matters: nothing is read or written when the desktop offers no
 * way.
 */
#include "Wallpaper.h"

#include "platform/AppPaths.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace wallpaper {

namespace {

// Compares whole entries, ignoring case: "ubuntu:GNOME" matches "GNOME", but "X-Cinnamon" does not
// match "Cinnamon", which is why callers list both.
bool Has(const QString& desktop, std::initializer_list<const char*> names) {
    for (const QString& d : desktop.split(u':', Qt::SkipEmptyParts))
        for (const char* n : names)
            if (d.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

const char* GnomeOption(Style s) {
    return s == Tiled ? "wallpaper" : s == Stretched ? "stretched" : "centered";
}

} // namespace

// gsettings parses its value argument as GVariant text, so the quotes are part of the argument.
// The text it's becomes 'it\'s'.
QString GVariantString(const QString& text) {
    QString out = QStringLiteral("'");
    for (QChar c : text) {
        if (c == u'\'' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'\'';
}

QString JsString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029 || c.unicode() == 0x7f)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

QString PlasmaScript(const QString& uri, Style style) {
    // Plasma's fill modes: 0 scaled, 3 tiled, 6 centred.
    const int fill = style == Tiled ? 3 : style == Stretched ? 0 : 6;
    return QStringLiteral("var all = desktops();"
                          "for (var i = 0; i < all.length; i++) {"
                          " var d = all[i];"
                          " d.wallpaperPlugin = \"org.kde.image\";"
                          " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
                          " d.writeConfig(\"Image\", %1);"
                          " d.writeConfig(\"FillMode\", %2);"
                          "}")
        .arg(JsString(uri), QString::number(fill)); // one pass: the URI's "%2C" stays as it is
}

Tools InstalledTools() {
    auto has = [](const char* name) {
        return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
    };
    // The values are matched by position and must follow the field order of Tools.
    return {has("feh"), has("nitrogen"), has("dbus-send")};
}

QString FileUri(const QString& path) {
    // The encoded URL is pure ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::fromLocalFile(QString::fromUtf8(PathCodec::Encode(path))).toEncoded());
}

std::vector<Command> CommandsFor(const QString& desktop, const QString& picture, Style style,
                                 const Tools& tools, const QStringList& xfceProperties) {
    const QString uri = GVariantString(FileUri(picture));
    // The desktop's own mechanism is tried before the general setters, and the first match
    // returns. KDE without dbus-send falls through to feh and then nitrogen.
    if (Has(desktop, {"GNOME", "Unity", "Budgie", "Pantheon", "ubuntu"})) {
        const QString schema = QStringLiteral("org.gnome.desktop.background");
        return {{"gsettings", {"set", schema, "picture-uri", uri}},
                {"gsettings", {"set", schema, "picture-uri-dark", uri}},
                {"gsettings", {"set", schema, "picture-options", GnomeOption(style)}}};
    }
    if (Has(desktop, {"X-Cinnamon", "Cinnamon"})) {
        const QString schema = QStringLiteral("org.cinnamon.desktop.background");
        return {{"gsettings", {"set", schema, "picture-uri", uri}},
                {"gsettings", {"set", schema, "picture-options", GnomeOption(style)}}};
    }
    if (Has(desktop, {"MATE"})) {
        const QString schema = QStringLiteral("org.mate.background");
        // MATE's key holds a plain path and not a URI, so the picture itself is quoted here.
        return {{"gsettings", {"set", schema, "picture-filename", GVariantString(picture)}},
                {"gsettings", {"set", schema, "picture-options", GnomeOption(style)}}};
    }
    if (Has(desktop, {"XFCE"})) {
        // image-style: 1 centred, 2 tiled, 3 stretched.
        const QString imageStyle = QString::number(style == Tiled ? 2 : style == Stretched ? 3 : 1);
        std::vector<Command> out;
        for (const QString& prop : xfceProperties) {
            out.push_back({"xfconf-query", {"-c", "xfce4-desktop", "-p", prop, "-s", picture}});
            // The style is a sibling of the picture property: ".../workspace0/last-image" gives
            // ".../workspace0/image-style".
            QString styleProp = prop;
            styleProp.replace(QLatin1String("last-image"), QLatin1String("image-style"));
            out.push_back({"xfconf-query", {"-c", "xfce4-desktop", "-p", styleProp, "-s", imageStyle}});
        }
        return out;
    }
    if (Has(desktop, {"KDE"}) && tools.dbusSend) {
        // The script is one argument of the call, never a command line.
        return {{"dbus-send",
                 {"--session", "--type=method_call", "--dest=org.kde.plasmashell", "/PlasmaShell",
                  "org.kde.PlasmaShell.evaluateScript",
                  QStringLiteral("string:") + PlasmaScript(FileUri(picture), style)}}};
    }
    if (tools.feh) {
        const char* how = style == Tiled ? "--bg-tile" : style == Stretched ? "--bg-scale" : "--bg-center";
        return {{"feh", {how, picture}}};
    }
    if (tools.nitrogen) {
        const char* how = style == Tiled       ? "--set-tiled"
                          : style == Stretched ? "--set-scaled"
                                               : "--set-centered";
        // With --save nitrogen also records the choice, so that it can be restored in a later
        // session.
        return {{"nitrogen", {how, "--save", picture}}};
    }
    return {};
}

QString Unavailable(const QString& desktop, const Tools& tools) {
    // Asks CommandsFor with a placeholder picture, so this answer and the real commands follow the
    // same rules. The placeholder property is needed for Xfce, whose list would otherwise be
    // empty, as its real properties are not queried until Set runs.
    if (!CommandsFor(desktop, QStringLiteral("/x"), Centred, tools, {QStringLiteral("/p/last-image")})
             .empty())
        return {};
    return QStringLiteral("바탕 화면의 배경을 설정할 수 없습니다. 이 데스크톱(%1)의 배경 설정 방법을 알지 "
                          "못합니다.")
        .arg(desktop.isEmpty() ? QStringLiteral("알 수 없음") : desktop);
}

// Returns true when every command ended normally with exit code 0. The text in why is written only
// on failure, and why may be null.
bool Set(const QString& picture, Style style, QString* why) {
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    const Tools tools = InstalledTools();
    if (const QString no = Unavailable(desktop, tools); !no.isEmpty()) {
        if (why)
            *why = no;
        return false;
    }
    QByteArray data;
    if (fs::ReadFile(picture, data, qint64(1) << 30) != 0) {
        if (why)
            *why = QStringLiteral("그림 파일을 읽을 수 없습니다.");
        return false;
    }
    // Our own copy, named by the original's extension so that the desktop recognises it.
    QString ext = fs::FileName(picture);
    const qsizetype dot = ext.lastIndexOf(u'.');
    // With "a.b.jpg" the result is ".jpg". A name whose only dot comes first, such as ".picture",
    // or one without a dot gives no extension.
    ext = dot > 0 ? ext.mid(dot) : QString();
    // The name is fixed for each extension, so a new .jpg takes the place of the previous .jpg
    // copy instead of piling up beside it.
    const QString copy = AppPaths::DataHomeDir() + QStringLiteral("/wallpaper") + ext;
    const QString temp = copy + QStringLiteral(".tmp");
    // A temporary file left by an interrupted run would make the exclusive creation fail.
    fs::Unlink(temp);
    if (fs::CreateFileExclusive(temp, data, 0644) != 0 ||
        ::rename(PathCodec::Encode(temp).constData(), PathCodec::Encode(copy).constData()) != 0) {
        fs::Unlink(temp);
        if (why)
            *why = QStringLiteral("배경 그림을 저장할 수 없습니다.");
        return false;
    }
    QStringList xfce;
    if (desktop.contains(QLatin1String("XFCE"), Qt::CaseInsensitive)) {
        QProcess list;
        // Lists the property names of the channel. Those ending in "/last-image" are the ones
        // CommandsFor sets, along with their style properties.
        list.start(QStringLiteral("xfconf-query"), {"-c", "xfce4-desktop", "-l"});
        if (list.waitForFinished(3000))
            for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n'))
                if (line.endsWith(QLatin1String("/last-image")))
                    xfce << line.trimmed();
    }
    bool ok = true;
    for (const Command& c : CommandsFor(desktop, copy, style, tools, xfce)) {
        QProcess p;
        p.start(c.program, c.arguments);
        // Placing ok last keeps the wait from being skipped after a failure: the remaining
        // commands still run, and one failure makes the final result false. A program that cannot
        // start or needs more than five seconds counts as failed.
        ok = p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && ok;
    }
    if (!ok && why)
        *why = QStringLiteral("바탕 화면의 배경을 설정하지 못했습니다.");
    return ok;
}

} // namespace wallpaper
