#pragma once

#include <QColor>
#include <QString>

#include <climits>

class CIniFile;

// The sections of "config.qvc", in file order ("Internet" is obsolete: dropped when written).
enum class OptionSection { Main, General, Contents, Explorer, Thumbnail, Style, Advanced };

// Colour defaults that are not fixed numbers.
enum class ColorDefault { Blue, ActivateGreen, SystemWindow, SystemWindowText };

// Every user option and remembered layout value: one field per key of OptionKeys.def.
// Read on the UI thread through COption::Current(); a worker gets a copy of what it needs.
struct CSetting {
    static constexpr int VersionMajor = 1;
    static constexpr int VersionMinor = 70;
    static constexpr int VersionBuild = 1410;

#define OPT_BOOL(sec, key, field, def) int field = def;
#define OPT_INT(sec, key, field, def, lo, hi) int field = def;
#define OPT_RATIO(sec, key, field, def) float field = def;
#define OPT_COLOR(sec, key, field, def) QColor field;
#define OPT_TEXT(sec, key, field, def, maxLen) QString field = QStringLiteral(def);
#include "OptionKeys.def"
#undef OPT_BOOL
#undef OPT_INT
#undef OPT_RATIO
#undef OPT_COLOR
#undef OPT_TEXT

    // The system colours used for "system window colour" defaults. Injected so that reading the
    // file needs no GUI (tests); the program sets them from QPalette::Base and QPalette::Text.
    static void SetSystemColors(const QColor& window, const QColor& windowText);
    static QColor DefaultColor(ColorDefault which);
    // The file's name of a section ("Main", "General", ...).
    static QString SectionName(OptionSection section);
    // Default of "Custom Icon Path": the icon strip among the program's resources.
    static QString DefaultCustomIconPath();

    CSetting(); // every field at its default

    // Fills every field from the file: defaults for what is missing, out-of-range values replaced
    // (see OptionKeys.def). Returns true when the file held at least one section.
    bool Read(const QString& path);
    // Rewrites either the "Main" section (layoutOnly) or the option sections, keeping the other
    // half of the file. The rewritten half moves to the end of the file. Returns false when the
    // file could not be written.
    bool Write(const QString& path, bool layoutOnly) const;

    // Resets every field to its default ("Main" included).
    void ResetToDefaults();

    bool operator==(const CSetting&) const = default;
};
