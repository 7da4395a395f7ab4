#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QList>

class QIODevice;

// Reader and writer of the program's own settings files ("config.qvc", "filter.qvf", "link.qvl",
// "fileclt_group.qcg"): UTF-16LE with a byte-order mark, CR LF line ends, "[section]" headers,
// key=value lines and ";" comments. The whole file is held in memory, in order. Section and key
// names compare with ASCII-only case folding; the first spelling is kept and the last value wins.
// Short-lived, UI thread only.
class CIniFile {
public:
    explicit CIniFile(const QString& path);
    virtual ~CIniFile();

    bool Load();
    bool Save();

    int FindSection(const QString& section) const;
    int FindKey(int sectionIndex, const QString& key) const;
    int AddSection(const QString& section);
    int GetSectionCount() const;
    QString GetSectionName(int sectionIndex) const; // null when out of range
    int GetKeyCount(const QString& section) const;
    QString GetKeyName(int sectionIndex, int keyIndex) const; // null when out of range

    QString GetString(const QString& section, const QString& key, const QString& def = QString()) const;
    int GetInt(const QString& section, const QString& key, int def) const;
    QColor GetColor(const QString& section, const QString& key, const QColor& def) const;
    double GetDouble(const QString& section, const QString& key, double def) const;

    // Returns 1 on success, 0 when the section or key is missing and create is 0, and 0 when the
    // text could not be stored safely (CR, LF or NUL anywhere; "=" in a key or a key starting with
    // "[", ";" or "#"; "]" in a section name). Nothing changes then.
    int SetString(const QString& section, const QString& key, const QString& value, int create = 1);
    void SetInt(const QString& section, const QString& key, int value);
    void SetColor(const QString& section, const QString& key, const QColor& value);
    void SetDouble(const QString& section, const QString& key, double value);

    void AddComment(const QString& text);
    void ClearComments();
    QStringList Comments() const;
    int RemoveSection(const QString& section);

private:
    struct Section {
        QString name;
        QStringList keys;
        QStringList values;
    };
    QString m_path;
    bool m_caseFold = true;
    QList<Section> m_sections;
    QStringList m_comments;
};
