/*
 * Turns a file extension, or a name plus its first bytes, into type text and icon names.
 * ForExtension and ForContent query the MIME database under one mutex and keep their results in
 * separate hashes, so a later hit returns a copy of the stored entry. The constructor sets the
 * default locale before any look-up, so that comments are asked for in Korean.
 */
#include "TypeNames.h"

#include <QLocale>
#include <QMutexLocker>

namespace ns {

CTypeNames& CTypeNames::Instance() {
    static CTypeNames instance;
    return instance;
}

CTypeNames::CTypeNames() {
    // The program speaks Korean whatever the session's locale; the MIME database picks the
    // comment language from the default locale.
    if (QLocale().language() != QLocale::Korean)
        QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
}

QString CTypeNames::ExtensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // One test covers three cases: no dot gives -1, ".bashrc" gives 0 and "a." gives the last
    // index. Otherwise only the last part counts, so "a.tar.gz" yields "gz".
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1).toLower();
}

// Called with m_lock already held; QMutex is not recursive by default, so locking here would
// deadlock.
TypeInfo CTypeNames::FromMime(const QMimeType& mime) {
    TypeInfo t;
    t.mimeName = mime.name();
    t.name = mime.comment();
    t.iconName = mime.iconName();
    t.genericIconName = mime.genericIconName();
    return t;
}

TypeInfo CTypeNames::ForExtension(const QString& extension) {
    QMutexLocker lock(&m_lock);
    const auto it = m_byExtension.constFind(extension);
    if (it != m_byExtension.constEnd())
        return *it;
    TypeInfo t;
    if (extension.isEmpty()) {
        t.name = QStringLiteral("파일");
        t.iconName = QStringLiteral("application-octet-stream");
        t.genericIconName = QStringLiteral("text-x-generic");
        t.mimeName = QStringLiteral("application/octet-stream");
    } else {
        // MatchExtension looks at the made-up name alone, so no such file has to exist.
        const QMimeType mime =
            m_db.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
        if (mime.isDefault()) {
            t.name = extension.toUpper() + QStringLiteral(" 파일");
            t.iconName = mime.iconName();
            t.genericIconName = QStringLiteral("text-x-generic");
            t.mimeName = mime.name();
        } else {
            t = FromMime(mime);
        }
    }
    // Unknown extensions are stored too, so they are not looked up again.
    m_byExtension.insert(extension, t);
    return t;
}

TypeInfo CTypeNames::ForFolder() {
    TypeInfo t;
    t.name = QStringLiteral("파일 폴더");
    t.iconName = QStringLiteral("folder");
    t.genericIconName = QStringLiteral("folder");
    t.mimeName = QStringLiteral("inode/directory");
    return t;
}

TypeInfo CTypeNames::ForContent(const QString& name, const QByteArray& head) {
    QMutexLocker lock(&m_lock);
    const QMimeType mime = m_db.mimeTypeForFileNameAndData(name, head);
    // Matching runs on every call; this hash, keyed by MIME name, only saves rebuilding the
    // TypeInfo.
    const auto it = m_byMime.constFind(mime.name());
    if (it != m_byMime.constEnd())
        return *it;
    TypeInfo t = mime.isDefault() ? TypeInfo{QStringLiteral("파일"), mime.iconName(),
                                             QStringLiteral("text-x-generic"), mime.name()}
                                  : FromMime(mime);
    m_byMime.insert(mime.name(), t);
    return t;
}

} // namespace ns
