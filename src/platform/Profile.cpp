/*
 * Keeps typed values in one QSettings INI file, addressed by section and key. Reads, writes and
 * removals turn the section into a group path and then go to the QSettings object each Profile
 * owns. Setters change that object in memory, and a sync exchanges it with the file. The shared
 * profile is made by the first Instance() call and lasts until ResetInstance() or program exit.
 */
#include "Profile.h"

#include "AppPaths.h"
#include "AtomicFile.h"

namespace {
std::unique_ptr<Profile> g_profile;
}

Profile& Profile::Instance() {
    if (!g_profile)
        g_profile = std::make_unique<Profile>(AppPaths::SettingsFile(QStringLiteral("Orvane.conf")));
    return *g_profile;
}

void Profile::ResetInstance() {
    // The destructor flushes pending writes. References obtained from Instance() dangle
    // afterwards, and the next call builds a new profile.
    g_profile.reset();
}

Profile::Profile(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    // QSettings keeps what it could parse of a damaged file and, at the next write, replaces the
    // file with that: the rest would be lost without a word. The original is kept as "NAME.bak".
    if (m_settings->status() == QSettings::FormatError)
        atomicfile::KeepAsBackup(filePath);
}

Profile::~Profile() {
    m_settings->sync();
}

QString Profile::GroupName(const QString& section) {
    QString g = section;
    g.replace('\\', '/');
    return g;
}

QString Profile::Key(const QString& section, const QString& key) const {
    return GroupName(section) + '/' + key;
}

int Profile::GetInt(const QString& section, const QString& key, int def) const {
    bool ok = false;
    const int v = m_settings->value(Key(section, key)).toInt(&ok);
    // An absent value and text that is no integer, such as "12abc", both leave ok false and give
    // def.
    return ok ? v : def;
}

bool Profile::SetInt(const QString& section, const QString& key, int value) {
    m_settings->setValue(Key(section, key), value);
    return true;
}

QString Profile::GetString(const QString& section, const QString& key, const QString& def) const {
    const QVariant v = m_settings->value(Key(section, key));
    // Only an absent key gives def; a stored empty string comes back empty.
    return v.isValid() ? v.toString() : def;
}

bool Profile::SetString(const QString& section, const QString& key, const QString& value) {
    m_settings->setValue(Key(section, key), value);
    return true;
}

QByteArray Profile::GetBinary(const QString& section, const QString& key, bool* found) const {
    const QVariant v = m_settings->value(Key(section, key));
    if (found)
        *found = v.isValid();
    return v.toByteArray();
}

bool Profile::SetBinary(const QString& section, const QString& key, const QByteArray& value) {
    m_settings->setValue(Key(section, key), value);
    return true;
}

bool Profile::Contains(const QString& section, const QString& key) const {
    return m_settings->contains(Key(section, key));
}

void Profile::Remove(const QString& section, const QString& key) {
    // An empty key removes the whole group, nested groups included: section "A\B" drops everything
    // under "A/B".
    m_settings->remove(key.isEmpty() ? GroupName(section) : Key(section, key));
}

void Profile::Sync() {
    m_settings->sync();
}

QString Profile::FilePath() const {
    return m_settings->fileName();
}
