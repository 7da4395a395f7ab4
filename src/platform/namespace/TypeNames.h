#pragma once

#include <QByteArray>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QString>

namespace ns {

// What the list shows for a kind of item: the type text ("종류") and the icon names to look up
// in the icon theme (the mime icon, then its generic family).
struct TypeInfo {
    QString name;
    QString iconName;
    QString genericIconName;
    QString mimeName;
};

// Type names and icon names from the shared MIME database, decided by the file name's extension
// and cached per extension, so a folder of 100,000 files costs one look-up per extension. No file
// is ever created or opened to learn a type. Content (magic) matching, for names without an
// extension, takes the first bytes the caller read and belongs on a worker thread.
// Thread-safe (one mutex); the instance lives for the whole run.
class CTypeNames {
public:
    static CTypeNames& Instance();

    // Lower-cased extension of a file name: after the last ".", not counting a leading one
    // ("a.TXT" -> "txt", ".bashrc" -> "", "a." -> "").
    static QString ExtensionOf(const QString& name);

    // The type of a file by its extension (lower case, without the dot). An empty extension gives
    // the plain "파일"; an extension the database does not know gives "XYZ 파일".
    TypeInfo ForExtension(const QString& extension);
    TypeInfo ForFolder();
    // The type of a file judged by its name and first bytes (worker threads).
    TypeInfo ForContent(const QString& name, const QByteArray& head);

private:
    CTypeNames();
    TypeInfo FromMime(const QMimeType& mime);
    QMutex m_lock;
    QMimeDatabase m_db;
    QHash<QString, TypeInfo> m_byExtension;
    QHash<QString, TypeInfo> m_byMime;
};

} // namespace ns
