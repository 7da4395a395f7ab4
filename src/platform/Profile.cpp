#include "Profile.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "PathCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cerrno>
#include <unistd.h>

namespace {

std::unique_ptr<Profile> g_profile;

// QSettings' own spelling of a key: no empty components, no leading or trailing "/".
QString NormalizedKey(const QString& key) {
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

bool SameValue(const QVariant& a, const QVariant& b) {
    if (a == b)
        return true;
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

bool SameValues(const QSettings& a, const QSettings& b) {
    const QStringList keys = b.allKeys();
    if (a.allKeys().size() != keys.size())
        return false;
    for (const QString& key : keys) {
        if (!a.contains(key) || !SameValue(a.value(key), b.value(key)))
            return false;
    }
    return true;
}

bool EndsInEscape(QByteArrayView line) {
    qsizetype n = 0;
    while (n < line.size() && line[line.size() - 1 - n] == '\\')
        ++n;
    return n % 2 == 1;
}

} // namespace

Profile& Profile::Instance() {
    if (!g_profile) {
        g_profile = std::make_unique<Profile>(AppPaths::SettingsFile(QStringLiteral("Orvane.conf")));
        // Saved while the application still exists: QSettings cannot work after it.
        qAddPostRoutine(&Profile::ResetInstance);
    }
    return *g_profile;
}

void Profile::ResetInstance() {
    // The destructor flushes pending writes. References obtained from Instance() dangle
    // afterwards, and the next call builds a new profile.
    g_profile.reset();
}

bool Profile::LooksLikeIniText(const QByteArray& bytes) {
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    bool continued = false;
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start).trimmed();
        start = end + 1;
        if (continued) {
            continued = EndsInEscape(line);
            continue;
        }
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.startsWith('['))
            continue;
        if (!line.contains('='))
            return false;
        continued = EndsInEscape(line);
    }
    return true;
}

Profile::Profile(const QString& filePath, qint64 maxBytes) : m_path(filePath), m_maxBytes(maxBytes) {
    QByteArray bytes;
    switch (atomicfile::ReadFile(filePath, bytes, maxBytes)) {
    case atomicfile::ReadResult::Ok:
        m_onDisk = bytes;
        if (!LooksLikeIniText(bytes)) {
            // Not a profile: kept beside, and while it cannot be kept it is not replaced either.
            m_writable = atomicfile::KeepAsBackup(filePath);
            bytes.clear();
        }
        break;
    case atomicfile::ReadResult::Missing:
        break;
    case atomicfile::ReadResult::NotRegular:
        m_writable = false;
        break;
    case atomicfile::ReadResult::TooLarge:
    case atomicfile::ReadResult::Failed:
        m_writable = atomicfile::KeepAsBackup(filePath); // moved aside as NAME.bak
        break;
    }
    OpenCopy(bytes);
    // QSettings keeps what it could parse of a damaged file and would write only that back: the
    // original is kept as "NAME.bak" first.
    if (m_settings->status() == QSettings::FormatError && !atomicfile::KeepAsBackup(filePath))
        m_writable = false;
}

Profile::~Profile() {
    // After the application object is gone QSettings cannot read the copy back; a profile that
    // outlives it is not saved (the program's own are saved before, through qAddPostRoutine).
    if (QCoreApplication::instance())
        Sync();
}

QString Profile::NewCopyPath() {
    ++m_generation;
    if (!m_work || !m_work->isValid())
        return QStringLiteral("/dev/null/orvane-profile-%1.conf").arg(m_generation); // never a file
    return m_work->filePath(QStringLiteral("copy-%1.conf").arg(m_generation));
}

void Profile::OpenCopy(const QByteArray& bytes) {
    QString base = AppPaths::RuntimeDir();
    if (base.isEmpty())
        base = QDir::tempPath();
    m_work = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orvane-profile-XXXXXX"));
    m_copyPath = NewCopyPath();
    // Without a copy (no room for it) the values read last for this run only, and Sync fails.
    if (m_work->isValid())
        atomicfile::WriteFile(m_copyPath, bytes);
    m_settings = std::make_unique<QSettings>(m_copyPath, QSettings::IniFormat);
}

bool Profile::CopyIsWhole(QByteArray& out) {
    m_settings->sync();
    // A damaged file's FormatError stays with the object for good; only AccessError is a write
    // that failed.
    if (m_settings->status() == QSettings::AccessError)
        return false;
    // Twice the bound, so that Sync can tell a profile grown too large from a copy it cannot read.
    switch (atomicfile::ReadFile(m_copyPath, out, 2 * m_maxBytes)) {
    case atomicfile::ReadResult::Ok:
        break;
    case atomicfile::ReadResult::Missing:
        return m_settings->allKeys().isEmpty();
    default:
        return false;
    }
    // QSettings does not notice a write that failed when its buffer was flushed (on a full disk it
    // commits a short or empty file as if it were whole): the copy is read back under a name of
    // its own (a fresh parse) and must hold every value.
    const QString check = NewCopyPath();
    if (::link(PathCodec::Encode(m_copyPath).constData(), PathCodec::Encode(check).constData()) != 0)
        return false;
    bool same;
    {
        const QSettings back(check, QSettings::IniFormat);
        same = SameValues(back, *m_settings) && back.status() != QSettings::AccessError;
    }
    ::unlink(PathCodec::Encode(check).constData());
    return same;
}

bool Profile::ReadCopy(QByteArray& out) {
    if (CopyIsWhole(out))
        return true;
    // QSettings now believes the broken copy to be up to date and would never write it again: a
    // new copy takes every value, for the next Sync to write.
    const QString path = NewCopyPath();
    auto fresh = std::make_unique<QSettings>(path, QSettings::IniFormat);
    for (const QString& key : m_settings->allKeys())
        fresh->setValue(key, m_settings->value(key));
    ReplaceCopy(std::move(fresh), path);
    return false;
}

void Profile::ReplaceCopy(std::unique_ptr<QSettings> settings, const QString& path) {
    m_settings.reset();
    ::unlink(PathCodec::Encode(m_copyPath).constData());
    m_settings = std::move(settings);
    m_copyPath = path;
}

bool Profile::Merge(const QByteArray& theirs) {
    const QString path = NewCopyPath();
    if (!atomicfile::WriteFile(path, theirs))
        return false;
    auto merged = std::make_unique<QSettings>(path, QSettings::IniFormat);
    const auto touched = [this](const QString& key) {
        for (qsizetype slash = key.indexOf(u'/'); slash >= 0; slash = key.indexOf(u'/', slash + 1)) {
            if (m_touched.contains(key.left(slash)))
                return true;
        }
        return m_touched.contains(key);
    };
    for (const QString& key : std::as_const(m_touched))
        merged->remove(key);
    for (const QString& key : m_settings->allKeys()) {
        if (touched(key))
            merged->setValue(key, m_settings->value(key));
    }
    ReplaceCopy(std::move(merged), path);
    return true;
}

bool Profile::Fail(int error) {
    m_saved = false;
    atomicfile::NoteSaveFailure(m_path, error);
    return false;
}

bool Profile::Sync() {
    // Nothing set or removed since the last save that worked: the file already holds it all.
    if (m_readOnly || (m_touched.isEmpty() && m_saved))
        return true;
    QByteArray bytes;
    if (!ReadCopy(bytes))
        return Fail(EIO);
    if (bytes == m_onDisk) {
        m_touched.clear();
        m_saved = true;
        return true;
    }
    if (!m_writable)
        return Fail(atomicfile::NotRegularFile);
    // Never more than the next start would read: that file would be set aside for the defaults.
    if (bytes.size() > m_maxBytes)
        return Fail(EFBIG);
    QByteArray current;
    int error = 0;
    switch (atomicfile::ReadFile(m_path, current, m_maxBytes, &error)) {
    case atomicfile::ReadResult::Ok:
        // Another process (a second window) saved since: its values stay, under this run's changes.
        if (current != m_onDisk && LooksLikeIniText(current) && (!Merge(current) || !ReadCopy(bytes)))
            return Fail(EIO);
        break;
    case atomicfile::ReadResult::Missing:
        break;
    case atomicfile::ReadResult::NotRegular:
        m_writable = false;
        return Fail(atomicfile::NotRegularFile);
    case atomicfile::ReadResult::TooLarge:
    case atomicfile::ReadResult::Failed:
        if (!atomicfile::KeepAsBackup(m_path))
            return Fail(error ? error : EIO);
        break;
    }
    if (!atomicfile::WriteFile(m_path, bytes, &error))
        return Fail(error);
    m_onDisk = bytes;
    m_touched.clear();
    m_saved = true;
    return true;
}

QString Profile::GroupName(const QString& section) {
    QString g = section;
    g.replace('\\', '/');
    return g;
}

QString Profile::Key(const QString& section, const QString& key) const {
    return GroupName(section) + '/' + key;
}

void Profile::Set(const QString& key, const QVariant& value) {
    m_settings->setValue(key, value);
    m_touched.insert(NormalizedKey(key));
}

int Profile::GetInt(const QString& section, const QString& key, int def) const {
    bool ok = false;
    const int v = m_settings->value(Key(section, key)).toInt(&ok);
    // An absent value and text that is no integer, such as "12abc", both leave ok false and give
    // def.
    return ok ? v : def;
}

bool Profile::SetInt(const QString& section, const QString& key, int value) {
    Set(Key(section, key), value);
    return true;
}

QString Profile::GetString(const QString& section, const QString& key, const QString& def) const {
    const QVariant v = m_settings->value(Key(section, key));
    // Only an absent key gives def; a stored empty string comes back empty.
    return v.isValid() ? v.toString() : def;
}

bool Profile::SetString(const QString& section, const QString& key, const QString& value) {
    Set(Key(section, key), value);
    return true;
}

QByteArray Profile::GetBinary(const QString& section, const QString& key, bool* found) const {
    const QVariant v = m_settings->value(Key(section, key));
    if (found)
        *found = v.isValid();
    return v.toByteArray();
}

bool Profile::SetBinary(const QString& section, const QString& key, const QByteArray& value) {
    Set(Key(section, key), value);
    return true;
}

bool Profile::Contains(const QString& section, const QString& key) const {
    return m_settings->contains(Key(section, key));
}

void Profile::Remove(const QString& section, const QString& key) {
    const QString name = key.isEmpty() ? GroupName(section) : Key(section, key);
    m_settings->remove(name);
    m_touched.insert(NormalizedKey(name));
}

QString Profile::FilePath() const {
    return m_path;
}
