#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The per-user profile: window placement, recent files, dialog states. Stored as "Orvane.conf"
// (QSettings, INI format) in the settings folder. A section written with "\" ("Settings\Rename")
// is the nested group "Settings/Rename". Integers keep their Windows meanings (1 checked, ...).
// UI thread only. Writes are flushed by Sync() and at destruction.
class Profile {
public:
    // The program's profile ("Orvane.conf" in AppPaths::SettingsDir()).
    static Profile& Instance();
    // A profile in a file of its own (e.g. per-folder column states, the launcher's "Orvane 2003.conf").
    explicit Profile(const QString& filePath);
    ~Profile();

    int GetInt(const QString& section, const QString& key, int def) const;
    bool SetInt(const QString& section, const QString& key, int value);
    QString GetString(const QString& section, const QString& key, const QString& def = {}) const;
    bool SetString(const QString& section, const QString& key, const QString& value);
    // Binary values; std::nullopt-like: an absent value returns an empty array and found=false.
    QByteArray GetBinary(const QString& section, const QString& key, bool* found = nullptr) const;
    bool SetBinary(const QString& section, const QString& key, const QByteArray& value);
    bool Contains(const QString& section, const QString& key) const;
    void Remove(const QString& section, const QString& key = {});
    void Sync();
    QString FilePath() const;

    // "Settings\Rename" -> "Settings/Rename".
    static QString GroupName(const QString& section);

    // Replaces the program's profile (tests).
    static void ResetInstance();

private:
    QString Key(const QString& section, const QString& key) const;
    std::unique_ptr<QSettings> m_settings;
};
