#include "CSetting.h"

#include "CIniFile.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace {

// The system colours stand in for the platform's window and window-text colours. The program
// sets them from its palette at start-up; until then (and in tests) white and black.
QColor g_window(Qt::white), g_windowText(Qt::black);

const QString HeaderComment = QStringLiteral("Orvane Configuration File");

int ReadBool(const CIniFile& ini, OptionSection sec, const QString& key, int def) {
    const int v = ini.GetInt(CSetting::SectionName(sec), key, def);
    return (v == 0 || v == 1) ? v : def;
}

int ReadInt(const CIniFile& ini, OptionSection sec, const QString& key, int def, int lo, int hi) {
    const int v = ini.GetInt(CSetting::SectionName(sec), key, def);
    return (v < lo || v > hi) ? def : v;
}

// A split ratio is a share of the window: only values strictly between 0 and 1 make sense, and
// a damaged one falls back to an even split.
float ReadRatio(const CIniFile& ini, OptionSection sec, const QString& key, float def) {
    const double d = ini.GetDouble(CSetting::SectionName(sec), key, def);
    const float f = static_cast<float>(d);
    return (std::isfinite(f) && f > 0.0f && f < 1.0f) ? f : 0.5f;
}

QString ReadText(const CIniFile& ini, OptionSection sec, const QString& key, const QString& def,
                 int maxLength) {
    QString v = ini.GetString(CSetting::SectionName(sec), key, def);
    if (v.size() > maxLength) {
        qsizetype n = maxLength;
        if (n > 0 && v[n - 1].isHighSurrogate())
            --n; // never leave half of a character behind
        v.truncate(n);
    }
    return v;
}

} // namespace

void CSetting::SetSystemColors(const QColor& window, const QColor& windowText) {
    g_window = window;
    g_windowText = windowText;
}

QColor CSetting::DefaultColor(ColorDefault which) {
    switch (which) {
    case ColorDefault::Blue:
        return QColor(0, 0, 255);
    case ColorDefault::ActivateGreen:
        return QColor(48, 192, 48);
    case ColorDefault::SystemWindow:
        return g_window;
    case ColorDefault::SystemWindowText:
        return g_windowText;
    }
    return {};
}

QString CSetting::SectionName(OptionSection section) {
    switch (section) {
    case OptionSection::Main:
        return QStringLiteral("Main");
    case OptionSection::General:
        return QStringLiteral("General");
    case OptionSection::Contents:
        return QStringLiteral("Contents");
    case OptionSection::Explorer:
        return QStringLiteral("Explorer");
    case OptionSection::Thumbnail:
        return QStringLiteral("Thumbnail");
    case OptionSection::Style:
        return QStringLiteral("Style");
    case OptionSection::Advanced:
        return QStringLiteral("Advanced");
    }
    return {};
}

QString CSetting::DefaultCustomIconPath() {
    // The resource folder is found from the program's own location, which needs the application
    // object; a record made before it (a static fallback) gets the path when it is read or reset.
    if (!QCoreApplication::instance())
        return QString();
    return AppPaths::DataDir() + QStringLiteral("/custom_image_list.bmp");
}

CSetting::CSetting() {
    ResetToDefaults();
}

void CSetting::ResetToDefaults() {
#define OPT_BOOL(sec, key, field, def) field = def;
#define OPT_INT(sec, key, field, def, lo, hi) field = def;
#define OPT_RATIO(sec, key, field, def) field = def;
#define OPT_COLOR(sec, key, field, def) field = DefaultColor(def);
#define OPT_TEXT(sec, key, field, def, maxLen) field = QStringLiteral(def);
#include "OptionKeys.def"
#undef OPT_BOOL
#undef OPT_INT
#undef OPT_RATIO
#undef OPT_COLOR
#undef OPT_TEXT
    customIconPath = DefaultCustomIconPath();
}

bool CSetting::Read(const QString& path) {
    CIniFile ini(path);
    const bool loaded = ini.Load();
#define OPT_BOOL(sec, key, field, def) field = ReadBool(ini, OptionSection::sec, QStringLiteral(key), def);
#define OPT_INT(sec, key, field, def, lo, hi)                                                                \
    field = ReadInt(ini, OptionSection::sec, QStringLiteral(key), def, lo, hi);
#define OPT_RATIO(sec, key, field, def) field = ReadRatio(ini, OptionSection::sec, QStringLiteral(key), def);
#define OPT_COLOR(sec, key, field, def)                                                                      \
    field = ini.GetColor(SectionName(OptionSection::sec), QStringLiteral(key), DefaultColor(def));
#define OPT_TEXT(sec, key, field, def, maxLen)                                                               \
    field = ReadText(ini, OptionSection::sec, QStringLiteral(key), QStringLiteral(def), maxLen);
#include "OptionKeys.def"
#undef OPT_BOOL
#undef OPT_INT
#undef OPT_RATIO
#undef OPT_COLOR
#undef OPT_TEXT

    // Files of older versions kept the per-folder view choice as "Folder View Style" in General;
    // when present it wins over "Each Folder View Setup" (the next save writes only the new key).
    const int legacy =
        ini.GetInt(SectionName(OptionSection::General), QStringLiteral("Folder View Style"), -1);
    if (legacy != -1)
        eachFolderViewSetup = (legacy == 0 || legacy == 1) ? legacy : CSetting().eachFolderViewSetup;

    // A missing icon strip path points at the strip shipped with the program; an empty value is
    // the user's choice and stays.
    const QString explorer = SectionName(OptionSection::Explorer);
    if (ini.FindKey(ini.FindSection(explorer), QStringLiteral("Custom Icon Path")) < 0)
        customIconPath = DefaultCustomIconPath();
    return loaded;
}

bool CSetting::Write(const QString& path, bool layoutOnly) const {
    CIniFile ini(path);
    ini.Load();
    // The other half of the file survives a save only if it could be read; when it cannot, the
    // old bytes are kept beside it before they are replaced.
    if (!ini.FileRead() && QFileInfo::exists(path))
        atomicfile::KeepAsBackup(path);
    ini.ClearComments();
    ini.AddComment(HeaderComment);
    if (layoutOnly) {
        ini.RemoveSection(SectionName(OptionSection::Main));
        ini.SetString(SectionName(OptionSection::Main), QStringLiteral("version"),
                      QString::asprintf("%d.%02d", VersionMajor, VersionMinor));
    } else {
        for (OptionSection s : {OptionSection::General, OptionSection::Contents, OptionSection::Explorer,
                                OptionSection::Thumbnail, OptionSection::Style})
            ini.RemoveSection(SectionName(s));
        ini.RemoveSection(QStringLiteral("Internet")); // obsolete: dropped at every save
        ini.RemoveSection(SectionName(OptionSection::Advanced));
    }

    const auto mine = [layoutOnly](OptionSection s) { return (s == OptionSection::Main) == layoutOnly; };
#define OPT_BOOL(sec, key, field, def)                                                                       \
    if (mine(OptionSection::sec))                                                                            \
        ini.SetInt(SectionName(OptionSection::sec), QStringLiteral(key), field);
#define OPT_INT(sec, key, field, def, lo, hi)                                                                \
    if (mine(OptionSection::sec))                                                                            \
        ini.SetInt(SectionName(OptionSection::sec), QStringLiteral(key), field);
#define OPT_RATIO(sec, key, field, def)                                                                      \
    if (mine(OptionSection::sec))                                                                            \
        ini.SetDouble(SectionName(OptionSection::sec), QStringLiteral(key), field);
#define OPT_COLOR(sec, key, field, def)                                                                      \
    if (mine(OptionSection::sec))                                                                            \
        ini.SetColor(SectionName(OptionSection::sec), QStringLiteral(key), field);
#define OPT_TEXT(sec, key, field, def, maxLen)                                                               \
    if (mine(OptionSection::sec))                                                                            \
        ini.SetString(SectionName(OptionSection::sec), QStringLiteral(key), field);
#include "OptionKeys.def"
#undef OPT_BOOL
#undef OPT_INT
#undef OPT_RATIO
#undef OPT_COLOR
#undef OPT_TEXT
    return ini.Save();
}
