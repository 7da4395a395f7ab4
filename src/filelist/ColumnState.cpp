/*
 * Packs the look of a file list into 28 bytes and keeps it in a settings file, under a key chosen
 * per folder or per column set. ColumnStateKey picks the key, and Read returns the stored state or
 * nothing, in which case Default can build one from the options. Read does not correct what it
 * finds, so Repair is a separate step for the caller and needs the same column set.
 */
#include "ColumnState.h"

#include "platform/AppPaths.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "settings/CSetting.h"

#include <QCoreApplication>
#include <QtEndian>

namespace {

std::unique_ptr<CColumnStateStore> g_store;

void PutWord(QByteArray& out, int at, std::uint32_t v) {
    qToLittleEndian<std::uint32_t>(v, out.data() + at);
}

std::uint32_t GetWord(const QByteArray& in, int at) {
    return qFromLittleEndian<std::uint32_t>(in.constData() + at);
}

} // namespace

// The masks keep an oversized value from running into its neighbour's bits. A visible column of
// width 150 at position 2 becomes 0x42000096.
QByteArray ColumnState::ToBytes() const {
    QByteArray out(kBytes, '\0');
    PutWord(out, 0, std::uint32_t(viewStyle));
    PutWord(out, 4, (std::uint32_t(sortColumn) & 0xFFFF) | (std::uint32_t(ascending ? 1 : 0) << 16));
    for (int i = 0; i < 5; ++i) {
        const Column& c = columns[size_t(i)];
        const std::uint32_t word = (std::uint32_t(c.width) & 0xFFFFFF) |
                                   ((std::uint32_t(c.position) & 0x3F) << 24) |
                                   (c.visible ? 0x40000000u : 0u);
        PutWord(out, 8 + 4 * i, word);
    }
    return out;
}

// Checks only the length. The numbers are taken as they come, so a damaged view style may even
// turn out negative until Repair sets it to details.
std::optional<ColumnState> ColumnState::FromBytes(const QByteArray& bytes) {
    if (bytes.size() != kBytes)
        return std::nullopt;
    ColumnState s;
    s.viewStyle = int(GetWord(bytes, 0));
    const std::uint32_t sort = GetWord(bytes, 4);
    s.sortColumn = int(sort & 0xFFFF);
    s.ascending = (sort >> 16) != 0;
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t w = GetWord(bytes, 8 + 4 * i);
        Column& c = s.columns[size_t(i)];
        c.width = int(w & 0xFFFFFF);
        c.position = int((w >> 24) & 0x3F);
        c.visible = (w & 0x40000000u) != 0;
    }
    return s;
}

// The option numbers differ from the stored ones: option 1 means small icons while stored 1 means
// details, so the option must go through the switch.
ColumnState ColumnState::Default(columns::Set set, const CSetting& options) {
    ColumnState s;
    switch (options.defaultViewStyle) {
    case 0:
        s.viewStyle = viewstyle::LargeIcons;
        break;
    case 1:
        s.viewStyle = viewstyle::SmallIcons;
        break;
    case 2:
        s.viewStyle = viewstyle::List;
        break;
    case 4:
        s.viewStyle = viewstyle::Thumbnails;
        break;
    default:
        s.viewStyle = viewstyle::Details;
        break;
    }
    s.sortColumn = options.defaultSort;
    s.ascending = options.defaultSortOrder != 0;
    const auto& cols = columns::ColumnsOf(set);
    // A set with fewer than five columns leaves the rest hidden with width 0, as happens to column
    // 4 of the computer set.
    for (size_t i = 0; i < cols.size() && i < 5; ++i)
        s.columns[i] = Column{cols[i].defaultWidth, int(i), true};
    return s;
}

void ColumnState::Repair(columns::Set set) {
    // Before "::" only namespaces, types and templates are looked up, so the member array of the
    // same name does not get in the way.
    const auto& cols = columns::ColumnsOf(set);
    for (Column& c : columns) {
        // This runs over all five entries, so the unused ones go from width 0 to 200 but stay
        // hidden.
        if (c.width < 1)
            c.width = 200;
        else if (c.width > 1000)
            c.width = 1000;
    }
    if (!columns[0].visible)
        columns[0] = Column{cols[0].defaultWidth, 0, true};
    if (viewStyle < 0 || viewStyle > 4)
        viewStyle = viewstyle::Details;
}

QString ColumnStateKey(columns::Set set, const QString& parsingName, bool eachFolderViewSetup) {
    // A folder without a parsing name shares the state of its column set even when each folder has
    // its own.
    if (eachFolderViewSetup && !parsingName.isEmpty())
        return parsingName;
    switch (set) {
    case columns::Set::Ordinary:
        return QStringLiteral("Default");
    case columns::Set::Computer:
        return QStringLiteral("Default_MyComputer");
    case columns::Set::Virtual:
        return QStringLiteral("Default_Etc");
    case columns::Set::Trash:
        return QStringLiteral("Default_Trash");
    }
    return QStringLiteral("Default");
}

CColumnStateStore& CColumnStateStore::Instance() {
    if (!g_store) {
        g_store = std::make_unique<CColumnStateStore>(AppPaths::SettingsFile(QStringLiteral("columns.conf")));
        qAddPostRoutine(&CColumnStateStore::ResetInstance); // saved while QSettings still works
    }
    return *g_store;
}

// References obtained from Instance dangle after this. The next Instance call builds a new store
// and registers this routine again, which does no harm since resetting an empty pointer does
// nothing.
void CColumnStateStore::ResetInstance() {
    g_store.reset();
}

// One state is about 200 bytes (the folder's escaped path and 28 bytes of state): tens of
// thousands of folders fit.
CColumnStateStore::CColumnStateStore(const QString& filePath)
    : m_profile(std::make_unique<Profile>(filePath, qint64(16) << 20)) {}

// Defined here because the header only declares Profile, and unique_ptr needs the complete type to
// delete it.
CColumnStateStore::~CColumnStateStore() = default;

QString CColumnStateStore::EscapeKey(const QString& key) {
    return QString::fromLatin1(PathCodec::Encode(key).toPercentEncoding());
}

// A missing entry and one of the wrong length look the same to the caller: both give nullopt.
std::optional<ColumnState> CColumnStateStore::Read(const QString& key) const {
    bool found = false;
    const QByteArray bytes = m_profile->GetBinary(QStringLiteral("Column"), EscapeKey(key), &found);
    if (!found)
        return std::nullopt;
    return ColumnState::FromBytes(bytes);
}

void CColumnStateStore::Write(const QString& key, const ColumnState& state) {
    m_profile->SetBinary(QStringLiteral("Column"), EscapeKey(key), state.ToBytes());
}

void CColumnStateStore::Sync() {
    m_profile->Sync();
}

void CColumnStateStore::SetReadOnly(bool on) {
    m_profile->SetReadOnly(on);
}

QString CColumnStateStore::FilePath() const {
    return m_profile->FilePath();
}
