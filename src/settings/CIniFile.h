#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;

// Reader and writer of the program's own settings files ("config.qvc", "filter.qvf", "link.qvl",
// "fileclt_group.qcg"): UTF-16LE with a byte-order mark, CR LF line ends, "[section]" headers,
// key=value lines and ";" comments. The whole file is held in memory, in order. Section and key
// names compare with ASCII-only case folding (A-Z only: "Ä" and "ä" stay distinct); the first
// spelling is kept and the last value wins. Names and values are kept verbatim, nothing trimmed.
//
// Sections and keys are found through hash tables of their folded names, so loading a file and
// every lookup cost the same whatever the number of keys (a list of 50,000 items loads in one pass).
//
// A short-lived object: each reading or writing of a file makes its own instance, on the UI
// thread. Typed lookups never fail: a missing key, or a value that does not parse, gives the
// default or 0 as described at each getter.
class CIniFile {
public:
    // The largest file Load reads. The program's files hold tens to a few thousand keys (a few
    // hundred kilobytes at most); a larger file is not one of them and is not parsed.
    static constexpr qint64 kMaxFileBytes = qint64(4) << 20;

    explicit CIniFile(const QString& path, qint64 maxBytes = kMaxFileBytes);
    virtual ~CIniFile();

    // Merges the file into what the object holds. Returns true when at least one section exists
    // afterwards. A file that cannot be opened or does not start with the byte-order mark FF FE is
    // ignored entirely (false, nothing changes); so is anything but a regular file (a FIFO or a
    // device is never waited on or read) and a file larger than maxBytes.
    bool Load();
    // Merges the bytes of a file (what Load does once it has read them): false, and nothing
    // changes, without the byte-order mark.
    bool LoadBytes(const QByteArray& bytes);
    // True when the last Load found a readable file with the byte-order mark, even one that held
    // no section (an empty list that the user saved is not an unreadable file).
    bool FileRead() const { return m_fileRead; }

    // Writes everything held to the path: to a temporary file renamed over the old one only when
    // every byte was written and synced. False on any error (noted for
    // atomicfile::ReportSaveFailures); the old file is then untouched, and a name that is not a
    // regular file (or a link to one) is never replaced.
    bool Save() const;
    // Writes the same bytes to an open device; false on any write error, a short one included.
    bool SaveTo(QIODevice& device) const;
    // The bytes Save writes: BOM, comments as ";text", an empty line after them (only when there
    // are comments), then every section as "[name]", its "key=value" lines and an empty line.
    QByteArray Serialize() const;

    int FindSection(const QString& section) const;
    int FindKey(int sectionIndex, const QString& key) const;
    // Index of the section of that name, appended empty when missing; -1 for a name that cannot
    // be written back (CR, LF, NUL or "]").
    int AddSection(const QString& section);
    int GetSectionCount() const;
    QString GetSectionName(int sectionIndex) const;           // null when out of range
    int GetKeyCount(const QString& section) const;            // 0 when there is no such section
    QString GetKeyName(int sectionIndex, int keyIndex) const; // null when out of range

    // The stored value (an empty value is present and returned as empty, not as the default), or
    // def when the section or key is missing.
    QString GetString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Leading white space, optional sign, digits up to the first other character; no digits gives
    // 0; values beyond the 32-bit range saturate to INT_MIN / INT_MAX.
    int GetInt(const QString& section, const QString& key, int def) const;
    // "red,green,blue"; each component keeps its low 8 bits and a missing component is 0.
    QColor GetColor(const QString& section, const QString& key, const QColor& def) const;
    // A decimal number with "." whatever the locale; "nan", "inf", hex and overflowing numbers
    // read as 0.0, as does any text that is not a number.
    double GetDouble(const QString& section, const QString& key, double def) const;

    // Returns 1 on success, 0 when the section or key is missing and create is 0, and 0 when the
    // text could not be stored safely (CR, LF or NUL anywhere; "=" in a key or a key starting with
    // "[", ";" or "#"; "]" in a section name). Nothing changes then.
    int SetString(const QString& section, const QString& key, const QString& value, int create = 1);
    void SetInt(const QString& section, const QString& key, int value);
    void SetColor(const QString& section, const QString& key, const QColor& value);
    // Written as "%f" with "." whatever the locale: one half is "0.500000".
    void SetDouble(const QString& section, const QString& key, double value);

    void AddComment(const QString& text);
    void ClearComments();
    QStringList Comments() const;
    int RemoveSection(const QString& section);

    // How many name comparisons the lookups have made so far. With the hash tables a lookup makes
    // about one, whatever the file holds: a measure of lookup work for tests and benchmarks.
    std::uint64_t NameComparisons() const { return m_nameComparisons; }

    // The text forms of the typed values, shared with callers that parse values of their own.
    static int ParseInt(QStringView text);
    static QColor ParseColor(QStringView text);
    static double ParseDouble(QStringView text);
    static QString FormatDouble(double value);
    static QString FormatColor(const QColor& value);

private:
    struct Section {
        QString name;
        QStringList keys;
        QStringList values;
        QHash<QString, int> keyIndex; // folded key name -> index of its first spelling in keys
    };
    bool NamesEqual(QStringView a, QStringView b) const;
    // The name as the hash tables hold it: ASCII letters lower-cased when names fold.
    QString IndexName(const QString& name) const;
    void RebuildSectionIndex();

    QString m_path;
    qint64 m_maxBytes;
    bool m_caseFold = true;
    bool m_fileRead = false;
    QList<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // folded section name -> index in m_sections
    QStringList m_comments;
    mutable std::uint64_t m_nameComparisons = 0;
};
