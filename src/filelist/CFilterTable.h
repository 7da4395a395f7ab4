#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct IniSectionData;

// One extension group.
struct FilterEntry {
    QString name;       // the group's name, also its key in "filter.qvf"
    QString extensions; // without dots, separated by ";" ("*" the folder group, "*.*" all files)
    QColor color;       // text or background colour of its rows
    int iconIndex = 0;  // custom icon number; 0 none

    bool operator==(const FilterEntry&) const = default;
};

// The extension groups (at most 20, in priority order; place 0 is the folder group and place 1
// the group of all other files, both fixed), what a row's name makes of them, and the rules of
// "filter.qvf" and of editing the table. The lookup goes through a hash of extensions rebuilt
// whenever the table changes, since the lists ask it for every visible row on every paint.
// Plain data; the process-wide table (Current) is read on the UI thread.
class CFilterTable {
public:
    static constexpr int kMaxGroups = 20;
    static constexpr int kMaxName = 55;
    static constexpr int kMaxExtensions = 259;
    static constexpr int kFolderPlace = 0;
    static constexpr int kFilePlace = 1;

    CFilterTable() = default;
    explicit CFilterTable(QList<FilterEntry> entries) { SetEntries(std::move(entries)); }

    // The groups a new installation starts with.
    static QList<FilterEntry> Defaults();

    void SetEntries(QList<FilterEntry> entries);
    const QList<FilterEntry>& Entries() const { return m_entries; }
    int Count() const { return int(m_entries.size()); }

    // The place of a name: 0 for a folder, 1 for a name without "." or whose extension (the text
    // after its last ".") no group lists, else the first place from 2 on whose list holds the
    // extension (letters compared in either case).
    int FindGroup(const QString& name, bool folder) const;
    // The colour of that group; invalid when the table has no such place.
    QColor GetColor(const QString& name, bool folder) const;
    int GetIcon(const QString& name, bool folder) const;

    // ---- "filter.qvf" ----
    // A value "extensions|R,G,B|icon" (or "|#rrggbb|"); without any "|" the colour is the window
    // text colour and the icon 0.
    static FilterEntry ParseEntry(const QString& name, const QString& value);
    static QString FormatValue(const FilterEntry& entry);
    // The "Filter" section's first 20 keys; the default groups when it has none.
    static QList<FilterEntry> FromSections(const QList<IniSectionData>& sections);
    static QList<IniSectionData> ToSections(const QList<FilterEntry>& entries);

    // ---- editing ----
    // Why a name cannot be a group's name ("" when it can): empty, too long, a character that
    // would break the file ("=", CR, LF, a leading "[", ";" or "#"), or the name of another group
    // (letters in either case, as the file reads them). self is the place being edited, -1 a new
    // group.
    static QString NameProblem(const QString& name, const QList<FilterEntry>& entries, int self);
    // Why an extension list cannot be stored ("" when it can): a "|" (it ends the list in the
    // file) or a control character (a line break would end the line).
    static QString ExtensionsProblem(const QString& extensions);
    // A typed colour: "r,g,b", or "rrggbb" with an optional leading "#".
    static std::optional<QColor> ParseTypedColor(const QString& text);
    static bool CanAdd(int count) { return count < kMaxGroups; }
    static bool CanDelete(int place) { return place >= 2; }
    static bool CanMoveUp(int place) { return place >= 3; }
    static bool CanMoveDown(int place, int count) { return place >= 2 && place < count - 1; }

    // The table of the options (COption's "Filter" section), rebuilt when they change.
    static const CFilterTable& Current();

private:
    QList<FilterEntry> m_entries;
    QHash<QString, int> m_byExtension; // lower-case extension -> first place from 2 on
};
