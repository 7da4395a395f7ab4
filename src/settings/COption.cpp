#include "COption.h"

#include "CIniFile.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

COption* g_current = nullptr;

const QString FiltersComment = QStringLiteral("Orvane Filtering File");
const QString FilterSection = QStringLiteral("Filter");

// The extension groups a new installation starts with: one "Filter" section, one key per group
// in priority order, "extensions|red,green,blue|icon". The first two (folders, all other files)
// always exist.
QList<IniSectionData> DefaultFilters() {
    struct Group {
        const char16_t* name;
        const char16_t* extensions;
        int r, g, b, icon;
    };
    static const Group groups[] = {
        {u"폴더", u"*", 255, 0, 0, 6},
        {u"일반 파일", u"*.*", 0, 0, 0, 7},
        {u"실행 파일", u"exe;com;bat", 127, 0, 255, 8},
        {u"압축 파일", u"zip;rar;alz;ace;cab;gz;jar;tgz;z;arj;lzh;7z;tar", 255, 0, 255, 9},
        {u"문서 파일", u"txt;hwp;doc;pdf;ppt;xls;cap;gal;hlp;chm;ini", 0, 128, 128, 10},
        {u"그림 파일", u"bmp;jpg;jpeg;gif;tif;tga;psd;ico;wmf;png;pcx", 35, 142, 35, 11},
        {u"음악 파일", u"wav;mp3;ogg;mp2;mid;mp4", 166, 128, 100, 12},
        {u"동영상 파일", u"avi;mpg;mpeg;mov;qt;asf;asx;rm;wmv;divx", 228, 120, 51, 13},
        {u"웹 파일", u"php;asp;aspx;cgi;htm;html", 119, 174, 113, 14},
        {u"프로그래밍 파일", u"c;cpp;h;hpp;hxx;sln;vcproj;dsw;dsp;pas;bas;bpl;cs", 77, 77, 255, 15},
        {u"임시 파일", u"bak;tmp;~dfm;~pas;~dsk", 102, 102, 102, 16},
    };
    IniSectionData section{FilterSection, {}, {}};
    for (const Group& g : groups) {
        section.keys.append(QString::fromUtf16(g.name));
        section.values.append(QStringLiteral("%1|%2,%3,%4|%5")
                                  .arg(QString::fromUtf16(g.extensions))
                                  .arg(g.r)
                                  .arg(g.g)
                                  .arg(g.b)
                                  .arg(g.icon));
    }
    return {section};
}

// Reads a whole file as ordered sections. False when the file could not be read at all.
bool LoadSections(const QString& path, QList<IniSectionData>& out) {
    CIniFile ini(path);
    ini.Load();
    if (!ini.FileRead())
        return false;
    out.clear();
    for (int s = 0; s < ini.GetSectionCount(); ++s) {
        IniSectionData data;
        data.name = ini.GetSectionName(s);
        const int n = ini.GetKeyCount(data.name);
        for (int k = 0; k < n; ++k) {
            const QString key = ini.GetKeyName(s, k);
            data.keys.append(key);
            data.values.append(ini.GetString(data.name, key));
        }
        out.append(data);
    }
    return true;
}

// Writes the sections as the whole file, behind one header comment. A name or value the file
// cannot hold (a line break) fails the save before anything is written: the old file stays, rather
// than a file without that entry.
bool SaveSections(const QString& path, const QString& comment, const QList<IniSectionData>& sections) {
    CIniFile ini(path);
    ini.AddComment(comment);
    for (const IniSectionData& data : sections) {
        bool stored = ini.AddSection(data.name) >= 0;
        for (qsizetype k = 0; k < data.keys.size() && k < data.values.size(); ++k)
            stored = ini.SetString(data.name, data.keys[k], data.values[k], 1) && stored;
        if (!stored) {
            atomicfile::NoteSaveFailure(path, atomicfile::RefusedValue);
            return false;
        }
    }
    return ini.Save();
}

QString XdgDataHome() {
    const QString v = qEnvironmentVariable("XDG_DATA_HOME");
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// One argument of a desktop entry's Exec key. Exec quoting comes first: the argument in double
// quotes, with ", `, $ and \ escaped by a backslash and % doubled (a lone % would be a field
// code). Then the value is escaped as a desktop entry string, which doubles each backslash again
// and spells line breaks and tabs as \n, \r, \t, so that no path can break the file's lines.
QString DesktopExecArgument(const QString& arg) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    QString value;
    for (QChar c : quoted) {
        switch (c.unicode()) {
        case u'\\':
            value += QStringLiteral("\\\\");
            break;
        case u'\n':
            value += QStringLiteral("\\n");
            break;
        case u'\r':
            value += QStringLiteral("\\r");
            break;
        case u'\t':
            value += QStringLiteral("\\t");
            break;
        default:
            value += c;
        }
    }
    return value;
}

} // namespace

COption::COption(QObject* parent) : QObject(parent) {}

COption::~COption() {
    if (g_current == this)
        g_current = nullptr;
}

COption& COption::Current() {
    static COption fallback;
    return g_current ? *g_current : fallback;
}

void COption::Publish(COption* option) {
    g_current = option;
}

QString COption::ConfigPath() const {
    return AppPaths::SettingsFile(QStringLiteral("config.qvc"));
}
QString COption::LinksPath() const {
    return AppPaths::SettingsFile(QStringLiteral("link.qvl"));
}
QString COption::FiltersPath() const {
    return AppPaths::SettingsFile(QStringLiteral("filter.qvf"));
}

void COption::LoadAll() {
    // A file that exists but cannot be read is kept as NAME.bak before the defaults replace it.
    if (!LoadConfig()) {
        atomicfile::KeepAsBackup(ConfigPath());
        SaveOptions();
    }
    if (!LoadLinks()) {
        atomicfile::KeepAsBackup(LinksPath());
        SaveLinks();
    }
    if (!LoadFilters()) {
        atomicfile::KeepAsBackup(FiltersPath());
        SaveFilters();
    }
}

bool COption::LoadConfig() {
    const bool ok = m_setting.Read(ConfigPath());
    m_reloaded = true;
    return ok;
}

bool COption::SaveOptions() {
    return m_setting.Write(ConfigPath(), false);
}

bool COption::SaveLayout() {
    return m_setting.Write(ConfigPath(), true);
}

bool COption::LoadLinks() {
    if (links::Load(LinksPath(), m_links))
        return true;
    m_links = links::Defaults();
    return false;
}

bool COption::SaveLinks() {
    return links::Save(LinksPath(), m_links);
}

void COption::SetFilters(QList<IniSectionData> filters) {
    m_filters = std::move(filters);
    ++m_filtersRevision;
}

bool COption::LoadFilters() {
    ++m_filtersRevision;
    QList<IniSectionData> read;
    if (LoadSections(FiltersPath(), read)) {
        for (const IniSectionData& s : read) {
            // The groups live in "Filter"; a file whose "Filter" section holds no group is as good
            // as none, since the folder and all-files groups must always exist.
            if (!s.keys.isEmpty() && s.name.compare(FilterSection, Qt::CaseInsensitive) == 0) {
                m_filters = read;
                return true;
            }
        }
    }
    m_filters = DefaultFilters();
    return false;
}

bool COption::SaveFilters() {
    return SaveSections(FiltersPath(), FiltersComment, m_filters);
}

bool COption::SaveAll() {
    const bool options = SaveOptions();
    const bool links = SaveLinks();
    const bool filters = SaveFilters();
    return options && links && filters;
}

void COption::ResetToDefaults() {
    m_setting.ResetToDefaults();
    m_filters = DefaultFilters();
    ++m_filtersRevision;
    SaveOptions();
    SaveFilters();
    m_reloaded = true;
}

void COption::Apply(int group, bool initial) {
    emit optionsApplied(group, initial);
    if (group == 3)
        ApplyAdvanced(group);
}

void COption::ApplyAdvanced(int group) {
    if (group != 3)
        return;
    // Tray icon, single instance, the single folder pane and drag images belong to the
    // application, which listens to this signal; the folder verb is ours.
    emit advancedApplied();
    RegisterShellVerb(m_setting.regShellContextMenu != 0, QCoreApplication::applicationFilePath());
}

QString COption::ShellVerbDesktopPath() {
    return XdgDataHome() + QStringLiteral("/applications/orvane-open-folder.desktop");
}

bool COption::RegisterShellVerb(bool on, const QString& programPath) {
    const QString path = ShellVerbDesktopPath();
    if (!on)
        return QFile::remove(path) || !QFileInfo::exists(path);
    if (programPath.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Offered for folders in file managers' "open with" lists; never made the default handler,
    // and hidden from application menus.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Orvane으로 열기\n"
                                        "NoDisplay=true\n"
                                        "MimeType=inode/directory;\n"
                                        "Exec=") +
                         DesktopExecArgument(programPath) + QStringLiteral(" %f\n");
    return atomicfile::WriteFile(path, text.toUtf8());
}
