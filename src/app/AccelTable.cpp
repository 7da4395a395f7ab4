/*
 * Turns key presses into command numbers by way of an ordered shortcut table, and converts that
 * table to and from file bytes and display text. Load passes the file's bytes to Parse and falls
 * back on Defaults, while Save writes what Serialize builds. For a key press, VkOfKey finds the
 * virtual-key code, EntryOfKey adds the modifier flags, and Translate compares the result with the
 * table; QtKeyOfVk goes the opposite way for KeyName. Order carries meaning: Translate and FirstOf
 * both stop at the first hit. The table in use belongs to the caller and is passed in on each
 * call.
 */
#include "AccelTable.h"

#include "app/CommandIds.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QtEndian>

#include <cstring>

namespace accel {

namespace {

// Base flags of a virtual-key entry, 1 | 2 = 3; modifier bits are ORed on top. EntryOfKey starts
// from the same value.
constexpr std::uint8_t V = VirtKey | NoInvert;
constexpr std::uint8_t C = NoInvert; // a character entry

// An upper-case ASCII letter is its own virtual-key code ('C' is 0x43), so the cast is the whole
// conversion. Pass upper case only: 'c' is 0x63, which is the code of keypad 3 (Numpad0 + 3).
std::uint16_t Letter(char c) {
    return std::uint16_t(c);
}

// Keys with the same meaning on both sides, outside the letters, digits and function keys.
struct KeyPair {
    int qt;
    std::uint16_t vk;
};
// Searched in both directions, by qt in VkOfKey and by vk in QtKeyOfVk. Where two rows share a
// code, the earlier one is what the reverse search returns, so Tab has to stay ahead of Backtab.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // The punctuation keys of the main block, by their unshifted character (US layout).
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
};

// A shifted character and the key it is typed with (US layout): with Shift held the window system
// reports the character ("%"), while a shortcut names the key ("5").
constexpr KeyPair kShifted[] = {
    {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},     {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},  {Qt::Key_Asterisk, '8'},    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'}, {Qt::Key_Underscore, 0xBD}, {Qt::Key_Plus, 0xBB},
    {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Bar, 0xDC},
    {Qt::Key_Colon, 0xBA},     {Qt::Key_QuoteDbl, 0xDE},   {Qt::Key_Less, 0xBC},
    {Qt::Key_Greater, 0xBE},   {Qt::Key_Question, 0xBF},   {Qt::Key_AsciiTilde, 0xC0},
};

// The keypad's own keys (told apart from the main keys by the keypad modifier).
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, vk::Multiply}, {Qt::Key_Plus, vk::Add},      {Qt::Key_Minus, vk::Subtract},
    {Qt::Key_Period, vk::Decimal},    {Qt::Key_Comma, vk::Decimal}, {Qt::Key_Slash, vk::Divide},
};

std::uint16_t VkOfKey(int key, Qt::KeyboardModifiers mods) {
    // The keypad goes first because Qt reports its digits and signs with the same key values as
    // the main block. Key_5 with the keypad modifier gives 0x60 + 5 = 0x65, without it '5' = 0x35.
    if (mods & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return std::uint16_t(vk::Numpad0 + (key - Qt::Key_0));
        for (const KeyPair& p : kKeypad)
            if (p.qt == key)
                return p.vk;
        // Otherwise (Enter, or the keypad's arrows and Home with Num Lock off) the main key's code.
    }
    // Qt's values for these keys equal their ASCII codes, which are also the virtual-key codes.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return std::uint16_t(key);
    // Both numberings run without gaps from F1 to F24, so an offset is enough: F5 is 0x70 + 4 =
    // 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return std::uint16_t(vk::F1 + (key - Qt::Key_F1));
    for (const KeyPair& p : kKeys)
        if (p.qt == key)
            return p.vk;
    // Tried last, and only with Shift held. Shift and Key_Percent give '5' (0x35), and since
    // EntryOfKey also sets the Shift flag, the outcome equals the table entry for Shift+5.
    if (mods & Qt::ShiftModifier)
        for (const KeyPair& p : kShifted)
            if (p.qt == key)
                return p.vk;
    return 0;
}

// The key (and keypad modifier) that a virtual-key code names; 0 when none.
int QtKeyOfVk(std::uint16_t code, bool* keypad) {
    *keypad = false;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    // F1 to F24 cover 0x70 to 0x87, clear of the keypad codes below and of Num Lock at 0x90.
    if (code >= vk::F1 && code < vk::F1 + 24)
        return Qt::Key_F1 + (code - vk::F1);
    if (code >= vk::Numpad0 && code <= vk::Numpad0 + 9) {
        *keypad = true;
        return Qt::Key_0 + (code - vk::Numpad0);
    }
    // Decimal stands in two rows of kKeypad; the period row comes first and is the one returned.
    for (const KeyPair& p : kKeypad)
        if (p.vk == code) {
            *keypad = true;
            return p.qt;
        }
    // Must precede the kKeys search, which would stop at the Key_Return row.
    if (code == vk::Return) // the key is labelled Enter
        return Qt::Key_Enter;
    for (const KeyPair& p : kKeys)
        if (p.vk == code)
            return p.qt;
    return 0;
}

// No bounds check: the caller has to size the array so that offset + 4 bytes exist. The offset
// need not be a multiple of 4; with one entry the end marker sits at 104 + 6 = 110.
void PutU32(QByteArray& out, int offset, std::uint32_t value) {
    qToLittleEndian(value, out.data() + offset);
}

std::uint32_t GetU32(const QByteArray& in, int offset) {
    return qFromLittleEndian<std::uint32_t>(in.constData() + offset);
}

// The order Ctrl, Shift, Alt is fixed here, so the menu and dialog forms differ only in the labels
// passed in.
QString Prefix(const AccelEntry& e, const char* ctrl, const char* shift, const char* alt) {
    QString s;
    if (e.flags & Control)
        s += QLatin1String(ctrl);
    if (e.flags & Shift)
        s += QLatin1String(shift);
    if (e.flags & Alt)
        s += QLatin1String(alt);
    return s;
}

} // namespace

// Built on the first call and shared afterwards. Where a command has several rows, the first is
// the one menus show: Copy is listed as Ctrl+C, while Ctrl+Insert also works. Moving rows
// therefore changes menu text. Bare codes from 0x71 to 0x7B are function keys counted from F1 =
// 0x70, so 0x73 is F4.
const std::vector<AccelEntry>& Defaults() {
    using namespace vk;
    static const std::vector<AccelEntry> table = {
        {V | Alt, 0x73, cmd::Close},
        {V, F1, cmd::HelpContents},
        {V | Control, F1, cmd::HelpIndex},
        {V | Control, Letter('C'), cmd::Copy},
        {V | Control, Insert, cmd::Copy},
        {V | Control, Letter('X'), cmd::Cut},
        {V, Subtract, cmd::DeselectByName},
        {V | Shift | Alt, Letter('C'), cmd::CopyDeveloperPath},
        {V | Control, Letter('F'), cmd::Collect},
        {V | Control | Shift, Letter('C'), cmd::CopyName},
        {V | Control, Letter('V'), cmd::Paste},
        {V | Shift, Insert, cmd::Paste},
        {V | Control | Alt, Letter('C'), cmd::CopyPath},
        {V | Control, Letter('A'), cmd::SelectAll},
        {V, Multiply, cmd::SelectSameKind},
        {V, Add, cmd::SelectByName},
        {V | Control, Letter('Z'), cmd::Undo},
        {V, Delete, cmd::Delete},
        {V | Shift, Delete, cmd::Delete},
        {V | Control, Letter('T'), cmd::ExportList},
        {V | Control, Letter('J'), cmd::JoinTextFiles},
        {V, 0x7A, cmd::NewFolder},
        {V | Control, 0x7A, cmd::NewBatch},
        {V, 0x7B, cmd::NewTextFile},
        {V | Control, Return, cmd::RunWithParameters},
        {V | Control, Letter('P'), cmd::Print},
        {V, 0x71, cmd::Rename},
        {V | Control, 0x71, cmd::Rename},
        {V | Shift, 0x71, cmd::Rename},
        {V | Alt, Left, cmd::GoBack},
        {V, 0x77, cmd::DriveBox},
        {V | Alt, Right, cmd::GoForward},
        {V | Alt, Home, cmd::GoHomePage},
        {V, 0x78, cmd::LinkItems},
        {V | Control, Letter('L'), cmd::LinkAdd},
        {V | Control, 0x78, cmd::LinkEdit},
        {V | Control, Letter('G'), cmd::GoPath},
        {C, '\\', cmd::GoRoot},
        {V | Alt, Down, cmd::GoNextSibling},
        {V | Alt, Up, cmd::GoPrevSibling},
        {C, '.', cmd::GoUp},
        {V, Back, cmd::GoUp},
        {V | Control, Letter('M'), cmd::OpenTerminal},
        {C, '/', cmd::RunCommand},
        {V | Control, Letter('R'), cmd::EmptyTrash},
        {V | Control, 0x7B, cmd::Options},
        {V, 0x73, cmd::ViewAddressDropDown},
        {V | Control, Letter('I'), cmd::ViewFavourites},
        {V | Control, Letter('D'), cmd::ViewFolderPane},
        {V | Control, Letter('E'), cmd::ViewSearchPane},
        {V, 0x72, cmd::ViewSearchPane},
        {V | Control, Letter('K'), cmd::ViewWorkPane},
        {V, 0x74, cmd::ViewRefresh},
        {V, 0x75, cmd::NextPane},
        {V | Control, Letter('W'), cmd::Swap},
    };
    return table;
}

QByteArray Serialize(const std::vector<AccelEntry>& entries) {
    const int n = int(entries.size());
    // The zero fill matters: it terminates both names and covers the header bytes not written
    // below. With 55 entries the size is 108 + 330 = 438 bytes.
    QByteArray out(kFileOverhead + kEntrySize * n, '\0');
    std::memcpy(out.data(), "Orvane", 6);
    std::memcpy(out.data() + 12, "AccelKey", 8); // and its zero byte
    // Parse reads back neither this field, nor the one at 56, nor the second name at 12.
    PutU32(out, 40, 1u | (70u << 16));
    PutU32(out, 56, 1410);
    PutU32(out, 68, 1);
    PutU32(out, 100, std::uint32_t(n));
    char* p = out.data() + kHeaderSize;
    // Six bytes each: flags, a zero byte, then key and command as little-endian 16-bit values.
    for (const AccelEntry& e : entries) {
        p[0] = char(e.flags);
        p[1] = 0;
        qToLittleEndian(e.key, p + 2);
        qToLittleEndian(e.command, p + 4);
        p += kEntrySize;
    }
    PutU32(out, kHeaderSize + kEntrySize * n, 0xFFFFFFFFu);
    return out;
}

std::optional<std::vector<AccelEntry>> Parse(const QByteArray& data) {
    if (data.size() < kFileOverhead)
        return std::nullopt;
    // The name: a zero-terminated text of at most 11 characters.
    QByteArray name = data.left(11);
    // Cutting at the first zero makes the comparison exact: a longer name that merely starts with
    // "Orvane" fails it.
    if (const int zero = name.indexOf('\0'); zero >= 0)
        name.truncate(zero);
    // These reads rely on the size check above; with at least 108 bytes, offset 68 and the last
    // four bytes exist.
    if (name != "Orvane" || GetU32(data, 68) != 1 || GetU32(data, data.size() - 4) != 0xFFFFFFFFu)
        return std::nullopt;
    // The count must fit the table and say exactly how long the file is; an empty table is not
    // a table.
    const std::uint32_t n = GetU32(data, 100);
    // Bounding the count before the reserve below keeps a damaged file from asking for a huge
    // allocation.
    if (n == 0 || n > std::uint32_t(kMaxEntries) || data.size() != kFileOverhead + kEntrySize * qsizetype(n))
        return std::nullopt;
    std::vector<AccelEntry> entries;
    entries.reserve(n);
    const char* p = data.constData() + kHeaderSize;
    for (std::uint32_t i = 0; i < n; ++i, p += kEntrySize)
        entries.push_back({std::uint8_t(p[0]), qFromLittleEndian<std::uint16_t>(p + 2),
                           qFromLittleEndian<std::uint16_t>(p + 4)});
    return entries;
}

QString FilePath() {
    return AppPaths::SettingsFile(QStringLiteral("accel.qac"));
}

std::vector<AccelEntry> Load(const QString& path, bool* usedFile) {
    // Cleared up front, so every path that ends in the defaults already reports false.
    if (usedFile)
        *usedFile = false;
    // A regular file no larger than the largest table (a FIFO or a device in its place is never
    // waited on); anything else gives the defaults.
    QByteArray data;
    // The limit is 108 + 6 x 200 = 1308 bytes, the longest file Parse can accept.
    if (atomicfile::ReadFile(path, data, kFileOverhead + kEntrySize * kMaxEntries) ==
        atomicfile::ReadResult::Ok) {
        if (std::optional<std::vector<AccelEntry>> entries = Parse(data)) {
            if (usedFile)
                *usedFile = true;
            return *entries;
        }
    }
    return Defaults();
}

bool Save(const QString& path, const std::vector<AccelEntry>& entries) {
    // Parse refuses a longer table, so writing one would make the next Load return the defaults.
    // This refusal is not passed to NoteSaveFailure; only a failed write is.
    if (entries.size() > size_t(kMaxEntries))
        return false;
    int error = 0;
    if (atomicfile::WriteFile(path, Serialize(entries), &error))
        return true;
    atomicfile::NoteSaveFailure(path, error);
    return false;
}

std::optional<AccelEntry> EntryOfKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // An entry has no flag for Meta, so without this test Meta+C would look like plain C.
    if (modifiers & Qt::MetaModifier)
        return std::nullopt;
    const std::uint16_t code = VkOfKey(qtKey, modifiers);
    if (!code)
        return std::nullopt;
    // Example: Ctrl and Key_C give flags 0x03 | 0x08 = 0x0B and key 0x43, which are the values of
    // the built-in Copy row.
    AccelEntry e{V, code, 0};
    if (modifiers & Qt::ControlModifier)
        e.flags |= Control;
    // Qt reports Shift+Tab as Key_Backtab. VkOfKey maps that to Tab, so Shift has to be set here
    // even if the modifiers lack it.
    if (modifiers & Qt::ShiftModifier || qtKey == Qt::Key_Backtab)
        e.flags |= Shift;
    if (modifiers & Qt::AltModifier)
        e.flags |= Alt;
    return e;
}

std::optional<AccelEntry> EntryOfEvent(const QKeyEvent& event) {
    return EntryOfKey(event.key(), event.modifiers());
}

int Translate(const std::vector<AccelEntry>& table, const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    // EntryOfKey already turns Meta away, but character entries don't depend on its result and
    // need this test.
    if (mods & Qt::MetaModifier)
        return 0;
    const std::optional<AccelEntry> typed = EntryOfEvent(event);
    // Shift is left out because the typed character already reflects it.
    std::uint8_t held = 0;
    if (mods & Qt::ControlModifier)
        held |= Control;
    if (mods & Qt::AltModifier)
        held |= Alt;
    const QString text = event.text();
    // Zero stands for no usable character: empty text, or more than one UTF-16 unit. The loop then
    // skips the character entries.
    const char16_t typedChar = text.size() == 1 ? text.at(0).unicode() : 0;
    // Virtual-key and character entries compete in one pass, so if a press fits both kinds, the
    // earlier row wins. Masking with Modifiers keeps NoInvert out of the comparison. A character
    // entry ignores which key was used: a keypad slash that types "/" reaches the '/' row too.
    for (const AccelEntry& e : table) {
        if (e.flags & VirtKey) {
            if (typed && typed->key == e.key && (typed->flags & Modifiers) == (e.flags & Modifiers))
                return e.command;
        } else if (typedChar && typedChar == e.key && held == (e.flags & (Control | Alt))) {
            return e.command;
        }
    }
    return 0;
}

std::optional<AccelEntry> FirstOf(const std::vector<AccelEntry>& table, int command) {
    for (const AccelEntry& e : table)
        if (e.command == command)
            return e;
    return std::nullopt;
}

QString KeyName(const AccelEntry& entry) {
    if (!(entry.flags & VirtKey))
        return QString(QChar(entry.key));
    bool keypad = false;
    const int key = QtKeyOfVk(entry.key, &keypad);
    // A code from the file with no Qt key still gets a readable name: 0xAD is shown as "0xAD". The
    // prefix is added after the upper-casing, so its x stays small.
    if (!key)
        return QStringLiteral("0x") + QString::number(entry.key, 16).toUpper();
    // The keypad modifier makes Qt put "Num+" before the name, which tells keypad minus from the
    // main minus key.
    return QKeySequence(keypad ? QKeyCombination(Qt::KeypadModifier, Qt::Key(key))
                               : QKeyCombination(Qt::Key(key)))
        .toString(QKeySequence::NativeText);
}

QString MenuText(const AccelEntry& entry) {
    return Prefix(entry, "Ctrl+", "Shift+", "Alt+") + KeyName(entry);
}

QString DialogText(const AccelEntry& entry) {
    return Prefix(entry, "Ctrl + ", "Shift + ", "Alt + ") + KeyName(entry);
}

QString WithShortcut(const QString& label, const std::vector<AccelEntry>& table, int command) {
    QString text = label;
    // Cutting at the first tab lets the function run again on its own result without piling up
    // columns.
    if (const int tab = text.indexOf(u'\t'); tab >= 0)
        text.truncate(tab);
    if (const std::optional<AccelEntry> e = FirstOf(table, command))
        text += u'\t' + MenuText(*e);
    return text;
}

// Only the main digit row counts; the keypad digits have codes from 0x60 and stay assignable, as
// does Ctrl+Shift with a digit.
bool IsReservedForLinks(const AccelEntry& entry) {
    return (entry.flags & VirtKey) && (entry.flags & Modifiers) == Control && entry.key >= '0' &&
           entry.key <= '9';
}

} // namespace accel
