/*
 * Turns an ordered list of extension groups into a lookup from a file name to its group's colour
 * and icon number, and converts that list to and from text. Parsed sections become entries,
 * SetEntries indexes their extensions in a hash, and FindGroup answers from that hash for both
 * GetColor and GetIcon. Reading stored values is lenient and always yields an entry, while the
 * checks on typed input refuse what they cannot accept. Current keeps one shared table and
 * rebuilds it when the options' filter revision or the options object changes.
 */
#include "CFilterTable.h"

#include "settings/COption.h"
#include "settings/CSetting.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Filter");

// Falls back to black when the settings give no valid colour, so callers always get a colour whose
// channels can be written out.
QColor WindowText() {
    const QColor c = CSetting::DefaultColor(ColorDefault::SystemWindowText);
    return c.isValid() ? c : QColor(0, 0, 0);
}

} // namespace

// Order is meaning here: the first two entries take the fixed folder and file places, and the rest
// are searched in priority order, so "exe" gives place 2 and "zip" place 3.
QList<FilterEntry> CFilterTable::Defaults() {
    return {
        {QStringLiteral("폴더"), QStringLiteral("*"), QColor(255, 0, 0), 6},
        {QStringLiteral("일반 파일"), QStringLiteral("*.*"), QColor(0, 0, 0), 7},
        {QStringLiteral("실행 파일"), QStringLiteral("exe;com;bat"), QColor(127, 0, 255), 8},
        {QStringLiteral("압축 파일"), QStringLiteral("zip;rar;alz;ace;cab;gz;jar;tgz;z;arj;lzh;7z;tar"),
         QColor(255, 0, 255), 9},
        {QStringLiteral("문서 파일"), QStringLiteral("txt;hwp;doc;pdf;ppt;xls;cap;gal;hlp;chm;ini"),
         QColor(0, 128, 128), 10},
        {QStringLiteral("그림 파일"), QStringLiteral("bmp;jpg;jpeg;gif;tif;tga;psd;ico;wmf;png;pcx"),
         QColor(35, 142, 35), 11},
        {QStringLiteral("음악 파일"), QStringLiteral("wav;mp3;ogg;mp2;mid;mp4"), QColor(166, 128, 100), 12},
        {QStringLiteral("동영상 파일"), QStringLiteral("avi;mpg;mpeg;mov;qt;asf;asx;rm;wmv;divx"),
         QColor(228, 120, 51), 13},
        {QStringLiteral("웹 파일"), QStringLiteral("php;asp;aspx;cgi;htm;html"), QColor(119, 174, 113), 14},
        {QStringLiteral("프로그래밍 파일"),
         QStringLiteral("c;cpp;h;hpp;hxx;sln;vcproj;dsw;dsp;pas;bas;bpl;cs"), QColor(77, 77, 255), 15},
        {QStringLiteral("임시 파일"), QStringLiteral("bak;tmp;~dfm;~pas;~dsk"), QColor(102, 102, 102), 16},
    };
}

// Entries beyond the limit are cut from the end, which drops the lowest priorities. The hash is
// rebuilt from scratch because it stores places, and any insertion or move shifts them.
void CFilterTable::SetEntries(QList<FilterEntry> entries) {
    if (entries.size() > kMaxGroups)
        entries.resize(kMaxGroups);
    m_entries = std::move(entries);
    m_byExtension.clear();
    // Starts at 2 so that the patterns "*" and "*.*" of the fixed places never enter the hash as
    // if they were extensions.
    for (int place = 2; place < m_entries.size(); ++place) {
        for (const QString& ext : m_entries[place].extensions.split(u';', Qt::SkipEmptyParts)) {
            const QString key = ext.toLower();
            if (!m_byExtension.contains(key)) // the lower place wins
                m_byExtension.insert(key, place);
        }
    }
}

int CFilterTable::FindGroup(const QString& name, bool folder) const {
    if (folder)
        return kFolderPlace;
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last slash belongs to a directory: in "a.b/readme" the dot is at 1 and the
    // slash at 3, so the name counts as having no extension.
    if (dot < 0 || dot < slash || m_byExtension.isEmpty())
        return kFilePlace;
    // Only the text after the last dot counts, so "x.tar.gz" is looked up as "gz". A name ending
    // in a dot has nothing to look up and stays in the file group.
    const QStringView ext = QStringView(name).mid(dot + 1);
    if (ext.isEmpty())
        return kFilePlace;
    // Most extensions are lower case already: no copy for them.
    bool lower = true;
    for (QChar c : ext)
        lower = lower && !c.isUpper();
    const auto it =
        lower ? m_byExtension.constFind(ext.toString()) : m_byExtension.constFind(ext.toString().toLower());
    return it == m_byExtension.constEnd() ? kFilePlace : *it;
}

QColor CFilterTable::GetColor(const QString& name, bool folder) const {
    const int place = FindGroup(name, folder);
    // FindGroup can return 0 or 1 even for an empty table, so the place has to be checked before
    // it is used as an index.
    return place < m_entries.size() ? m_entries[place].color : QColor();
}

int CFilterTable::GetIcon(const QString& name, bool folder) const {
    const int place = FindGroup(name, folder);
    return place < m_entries.size() ? m_entries[place].iconIndex : 0;
}

// Splits at the first two bars. "exe;com|127,0,255|8" gives the list "exe;com", the colour
// 127,0,255 and icon 8; a missing icon part gives 0.
FilterEntry CFilterTable::ParseEntry(const QString& name, const QString& value) {
    FilterEntry e;
    e.name = name;
    const qsizetype bar = value.indexOf(u'|');
    if (bar < 0) {
        e.extensions = value;
        e.color = WindowText();
        return e;
    }
    e.extensions = value.left(bar);
    const QString rest = value.mid(bar + 1);
    const qsizetype bar2 = rest.indexOf(u'|');
    const QString colour = (bar2 < 0 ? rest : rest.left(bar2)).trimmed();
    const QString icon = bar2 < 0 ? QString() : rest.mid(bar2 + 1).trimmed();
    if (colour.startsWith(u'#')) {
        bool ok = false;
        // At most six digits after the "#" are read, two per channel: "#ff8000" becomes 255,128,0.
        // Text that is not hexadecimal gives black.
        const uint rgb = colour.mid(1, 6).toUInt(&ok, 16);
        e.color = ok ? QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) : QColor(0, 0, 0);
    } else {
        const QStringList parts = colour.split(u',');
        // Missing or unreadable parts stay 0 and the others are clamped, so "300,abc" becomes
        // 255,0,0.
        int c[3] = {0, 0, 0};
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            c[i] = std::clamp(parts[i].trimmed().toInt(), 0, 255);
        e.color = QColor(c[0], c[1], c[2]);
    }
    // "%d": leading digits count, anything else is 0.
    int digits = 0;
    // A minus sign is accepted only in first position. "8x" yields 8, "-3" yields -3, and a lone
    // "-" fails to convert and yields 0.
    while (digits < icon.size() && (icon[digits].isDigit() || (digits == 0 && icon[0] == u'-')))
        ++digits;
    e.iconIndex = icon.left(digits).toInt();
    return e;
}

QString CFilterTable::FormatValue(const FilterEntry& entry) {
    const QColor c = entry.color.isValid() ? entry.color : WindowText();
    // Put together piece by piece: an extension list holding "%1" must not take part in a
    // replacement.
    return entry.extensions + u'|' + QString::number(c.red()) + u',' + QString::number(c.green()) + u',' +
           QString::number(c.blue()) + u'|' + QString::number(entry.iconIndex);
}

// Uses the first matching section that has keys; an empty one is passed over and a later one may
// still serve. Key order becomes priority order.
QList<FilterEntry> CFilterTable::FromSections(const QList<IniSectionData>& sections) {
    QList<FilterEntry> out;
    for (const IniSectionData& s : sections) {
        if (s.name.compare(kSection, Qt::CaseInsensitive) != 0 || s.keys.isEmpty())
            continue;
        // A key without a value is parsed as an empty string, which makes a group with no
        // extensions rather than losing the entry.
        for (qsizetype k = 0; k < s.keys.size() && out.size() < kMaxGroups; ++k)
            out.append(ParseEntry(s.keys[k], k < s.values.size() ? s.values[k] : QString()));
        break;
    }
    return out.isEmpty() ? Defaults() : out;
}

QList<IniSectionData> CFilterTable::ToSections(const QList<FilterEntry>& entries) {
    IniSectionData section{kSection, {}, {}};
    for (qsizetype i = 0; i < entries.size() && i < kMaxGroups; ++i) {
        section.keys.append(entries[i].name);
        section.values.append(FormatValue(entries[i]));
    }
    return {section};
}

QString CFilterTable::NameProblem(const QString& name, const QList<FilterEntry>& entries, int self) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("필터링의 이름을 입력하세요.");
    if (name.size() > kMaxName)
        return QStringLiteral("필터링의 이름은 %1자까지 입력할 수 있습니다.").arg(kMaxName);
    // The comparison with the trimmed name refuses spaces at either end, which the separate tests
    // for leading characters would let through.
    const bool badStart = name.startsWith(u'[') || name.startsWith(u';') || name.startsWith(u'#');
    if (badStart || name.contains(u'=') || name.contains(u'\r') || name.contains(u'\n') ||
        name.contains(QChar(0)) || name != name.trimmed())
        return QStringLiteral("필터링의 이름에는 '='와 줄 바꿈을 쓸 수 없고, 이름은 공백이나 '[', ';', "
                              "'#'으로 시작하거나 공백으로 끝날 수 없습니다.");
    // Both names are folded before comparing, so "Docs" and "docs" collide. The entry at self is
    // skipped so that a group can keep its own name; -1 skips none.
    const QString folded = name.toLower();
    for (int i = 0; i < entries.size(); ++i)
        if (i != self && entries[i].name.toLower() == folded)
            return QStringLiteral("같은 이름의 필터링이 이미 있습니다.");
    return {};
}

QString CFilterTable::ExtensionsProblem(const QString& extensions) {
    const bool control = std::any_of(extensions.cbegin(), extensions.cend(),
                                     [](QChar c) { return c.category() == QChar::Other_Control; });
    if (control || extensions.contains(u'|'))
        return QStringLiteral("확장자에는 '|'와 줄 바꿈, 탭 같은 제어 문자를 쓸 수 없습니다.");
    return {};
}

// Stricter than ParseEntry: "256,0,0" and "1,2" are refused instead of being clamped or filled
// with zeros.
std::optional<QColor> CFilterTable::ParseTypedColor(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.contains(u',')) {
        const QStringList parts = text.split(u',');
        if (parts.size() != 3)
            return std::nullopt;
        int c[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            c[i] = parts[i].trimmed().toInt(&ok);
            if (!ok || c[i] < 0 || c[i] > 255)
                return std::nullopt;
        }
        return QColor(c[0], c[1], c[2]);
    }
    const QString hex = text.startsWith(u'#') ? text.mid(1) : text;
    bool ok = false;
    const uint rgb = hex.toUInt(&ok, 16);
    // The length test refuses short forms such as "f80", which would convert as a number but not
    // describe three full channels.
    if (!ok || hex.size() != 6)
        return std::nullopt;
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The returned reference always names the same static table, whose contents a later call may
// replace, so references into its entries should not be kept across calls.
const CFilterTable& CFilterTable::Current() {
    static CFilterTable table;
    static int revision = -1;
    static const COption* owner = nullptr;
    const COption& option = COption::Current();
    // The owner's address is compared as well, since a different options object could carry the
    // same revision number. It starts as null, which forces a build on the first call.
    if (revision != option.FiltersRevision() || owner != &option) {
        table.SetEntries(FromSections(option.FiltersConst()));
        revision = option.FiltersRevision();
        owner = &option;
    }
    return table;
}
