#pragma once

#include <QByteArray>
#include <QString>
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <optional>
#include <vector>

class QKeyEvent;

// One keyboard shortcut: the 6-byte record of "accel.qac". The key is a virtual-key code (the
// numbering of the file, which other copies of the program read too) when flags carry VirtKey,
// otherwise a character code.
struct AccelEntry {
    std::uint8_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t command = 0;

    bool operator==(const AccelEntry&) const = default;
};

namespace accel {

// Flag bits of an entry.
constexpr std::uint8_t VirtKey = 0x01;
constexpr std::uint8_t NoInvert = 0x02; // no menu highlighting; carried for the file's sake
constexpr std::uint8_t Shift = 0x04;
constexpr std::uint8_t Control = 0x08;
constexpr std::uint8_t Alt = 0x10;
constexpr std::uint8_t Modifiers = Shift | Control | Alt;

// The table holds at most this many entries (the editor stops adding there).
constexpr int kMaxEntries = 200;
// Header, count and end marker around the entries.
constexpr int kHeaderSize = 104;
constexpr int kEntrySize = 6;
constexpr int kFileOverhead = kHeaderSize + 4;

// The virtual-key codes the program names (the file's numbering).
namespace vk {
constexpr std::uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Escape = 0x1B, Space = 0x20, Prior = 0x21,
                        Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27,
                        Down = 0x28, Insert = 0x2D, Delete = 0x2E, Numpad0 = 0x60, Multiply = 0x6A,
                        Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F, F1 = 0x70;
} // namespace vk

// The built-in table, in its order (55 entries).
const std::vector<AccelEntry>& Defaults();

// "accel.qac" as bytes and back. Parse accepts only a whole, well-formed file: the name "Orvane"
// at the start, format 1, at most kMaxEntries entries, exactly kFileOverhead + 6 x count bytes and
// the end marker; anything else gives nullopt.
QByteArray Serialize(const std::vector<AccelEntry>& entries);
std::optional<std::vector<AccelEntry>> Parse(const QByteArray& data);

// "accel.qac" in the settings folder.
QString FilePath();
// The file's entries, or the defaults when it is missing or not acceptable (the file is left as
// it is). usedFile tells which.
std::vector<AccelEntry> Load(const QString& path, bool* usedFile = nullptr);
// Writes the whole file or nothing (the old file stays on any failure).
bool Save(const QString& path, const std::vector<AccelEntry>& entries);

// The key combination of a key press as a virtual-key entry (VirtKey and the held Ctrl, Shift and
// Alt; command 0). A shifted character is taken back to the key it is typed with ("%" is the "5"
// key), and keypad keys keep their own codes apart from the main keys. nullopt for a key with no
// virtual-key code (a lone modifier, or a key the file cannot name).
std::optional<AccelEntry> EntryOfKey(int qtKey, Qt::KeyboardModifiers modifiers);
std::optional<AccelEntry> EntryOfEvent(const QKeyEvent& event);

// The command of the first entry (in table order) that the key press matches, 0 when none.
// Virtual-key entries match the key and exactly the held Ctrl, Shift and Alt; character entries
// match the typed character while neither Ctrl nor Alt is held beyond what they ask for. A held
// Meta key matches nothing. Allocation-free: it runs on every key press.
int Translate(const std::vector<AccelEntry>& table, const QKeyEvent& event);

// The first entry of a command, nullopt when it has none.
std::optional<AccelEntry> FirstOf(const std::vector<AccelEntry>& table, int command);

// The name of an entry's key ("F5", "Del", "Num+-"; the character of a character entry).
QString KeyName(const AccelEntry& entry);
// "Ctrl+Shift+Alt+KEY": the shortcut column of a menu entry.
QString MenuText(const AccelEntry& entry);
// "Ctrl + Shift + Alt + KEY": the form of the shortcut editor.
QString DialogText(const AccelEntry& entry);
// A menu label with its old shortcut column (after a tab) replaced by the command's first
// shortcut, or removed when it has none.
QString WithShortcut(const QString& label, const std::vector<AccelEntry>& table, int command);

// Ctrl alone with a digit: those keys belong to the link items and cannot be assigned.
bool IsReservedForLinks(const AccelEntry& entry);

} // namespace accel
