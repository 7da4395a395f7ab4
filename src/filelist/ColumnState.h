#pragma once

#include "ColumnSet.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class Profile;
struct CSetting;

// View styles of the list (the stored numbers).
namespace viewstyle {
constexpr int LargeIcons = 0;
constexpr int Details = 1;
constexpr int SmallIcons = 2;
constexpr int List = 3;
constexpr int Thumbnails = 4;
} // namespace viewstyle

// The saved look of a folder (or of a kind of folder): view style, sort, and per column its
// width, position and visibility. Stored as 28 little-endian bytes:
//   +0  view style
//   +4  sort: bits 0-15 column, bits 16-31 1 ascending / 0 descending
//   +8  five words, one per column identifier: bits 0-23 width, 24-29 position, bit 30 visible
struct ColumnState {
    struct Column {
        int width = 0;
        int position = 0;
        bool visible = false;
        bool operator==(const Column&) const = default;
    };
    int viewStyle = viewstyle::Details;
    int sortColumn = 0;
    bool ascending = true;
    std::array<Column, 5> columns{};

    static constexpr int kBytes = 28;
    QByteArray ToBytes() const;
    // nullopt unless exactly 28 bytes.
    static std::optional<ColumnState> FromBytes(const QByteArray& bytes);

    // The state built from the options when nothing is stored: "Default View Style" (0 large
    // icons, 1 small icons, 2 list, 4 thumbnails, anything else details), "Default Sort",
    // "Default Sort Order", every column of the set visible at its own position and width.
    static ColumnState Default(columns::Set set, const CSetting& options);
    // Repairs a stored state on reading: widths below 1 become 200, above 1000 become 1000; a
    // name column without the visible bit is made visible at position 0 with its default width.
    void Repair(columns::Set set);

    bool operator==(const ColumnState&) const = default;
};

// The state key of a folder: its parsing name with "Each Folder View Setup" on, otherwise
// "Default", "Default_MyComputer", "Default_Etc" or "Default_Trash" by column set.
QString ColumnStateKey(columns::Set set, const QString& parsingName, bool eachFolderViewSetup);

// The column states, in a settings file of their own ("columns.conf" in the settings folder,
// section "Column") so that the main profile stays small. Keys are percent-encoded (from the
// path's bytes, so non-UTF-8 names survive): "/" would otherwise make groups. UI thread.
class CColumnStateStore {
public:
    static CColumnStateStore& Instance();
    static void ResetInstance(); // tests: forget the instance (its file stays)
    explicit CColumnStateStore(const QString& filePath);
    ~CColumnStateStore();

    std::optional<ColumnState> Read(const QString& key) const;
    void Write(const QString& key, const ColumnState& state);
    void Sync();
    QString FilePath() const;
    // States written afterwards last for the run only (a tool that never writes settings).
    void SetReadOnly(bool on);

    static QString EscapeKey(const QString& key);

private:
    std::unique_ptr<Profile> m_profile;
};
