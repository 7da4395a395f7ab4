#pragma once

#include <QByteArray>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

class QTemporaryDir;

// The per-user profile: window placement, recent files, dialog states. Stored as "Orvane.conf"
// (QSettings, INI format) in the settings folder. A section written with "\" ("Settings\Rename")
// is the nested group "Settings/Rename". Integers keep their Windows meanings (1 checked, ...).
// UI thread only.
//
// QSettings works on a private copy of the file and never touches the file itself: it would open
// a FIFO put in its place and wait for ever, parse a file of any size, write through a link to a
// device, and commit a file cut short by a full disk as if it were whole. The profile reads the
// file once (a regular file only, at most maxBytes) and Sync() writes the copy's bytes back
// atomically, after reading the copy back to be sure it is complete; values another process saved
// in the meantime are kept, with this run's changes on top. A file that is too large or not in
// the INI syntax is kept as "NAME.bak" and the defaults are used; a name that is not a regular
// file is left alone and never written (the values then last for this run).
class Profile {
public:
    static constexpr qint64 kDefaultMaxBytes = qint64(4) << 20; // a profile holds a few kilobytes

    // The program's profile ("Orvane.conf" in AppPaths::SettingsDir()).
    static Profile& Instance();
    // A profile in a file of its own (e.g. per-folder column states, the launcher's "Orvane 2003.conf").
    explicit Profile(const QString& filePath, qint64 maxBytes = kDefaultMaxBytes);
    ~Profile(); // Sync()

    int GetInt(const QString& section, const QString& key, int def) const;
    bool SetInt(const QString& section, const QString& key, int value);
    QString GetString(const QString& section, const QString& key, const QString& def = {}) const;
    bool SetString(const QString& section, const QString& key, const QString& value);
    // Binary values; std::nullopt-like: an absent value returns an empty array and found=false.
    QByteArray GetBinary(const QString& section, const QString& key, bool* found = nullptr) const;
    bool SetBinary(const QString& section, const QString& key, const QByteArray& value);
    bool Contains(const QString& section, const QString& key) const;
    void Remove(const QString& section, const QString& key = {});
    // Writes the values to the file when they changed. False when they could not be written (the
    // failure is noted for atomicfile::ReportSaveFailures); the file is then as it was.
    bool Sync();
    QString FilePath() const;
    // Keeps every change in memory only: Sync writes nothing (for tools that promise not to
    // touch the user's settings).
    void SetReadOnly(bool on) { m_readOnly = on; }

    // "Settings\Rename" -> "Settings/Rename".
    static QString GroupName(const QString& section);
    // Whether bytes can be a file in QSettings' INI syntax: UTF-8 text without NUL bytes whose
    // lines are comments, section headers, key=value lines or continuations. (A broken section
    // header is left for QSettings to find.) A random or foreign file is not.
    static bool LooksLikeIniText(const QByteArray& bytes);

    // Replaces the program's profile (tests).
    static void ResetInstance();

private:
    QString Key(const QString& section, const QString& key) const;
    void Set(const QString& key, const QVariant& value);
    void OpenCopy(const QByteArray& bytes);
    QString NewCopyPath();
    bool CopyIsWhole(QByteArray& out);
    bool ReadCopy(QByteArray& out);
    void ReplaceCopy(std::unique_ptr<QSettings> settings, const QString& path);
    bool Merge(const QByteArray& theirs);
    bool Fail(int error);

    QString m_path;
    qint64 m_maxBytes;
    bool m_writable = true; // false when the name is something the profile must not replace
    bool m_readOnly = false;
    bool m_saved = false;                  // the last Sync wrote (or found written) everything
    QByteArray m_onDisk;                   // the file's bytes as last read or written
    QSet<QString> m_touched;               // keys and groups set or removed since the last save
    std::unique_ptr<QTemporaryDir> m_work; // the private copy's folder (0700)
    QString m_copyPath;
    int m_generation = 0;
    std::unique_ptr<QSettings> m_settings;
};
