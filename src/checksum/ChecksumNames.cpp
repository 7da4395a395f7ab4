/*
 * Derives output paths and checksum kinds by cutting strings at the last slash and the last dot.
 * ExtensionDot alone decides where an extension starts, so replacing, switching and type detection
 * agree on it. The proposed default path builds on the same helpers.
 */
#include "ChecksumNames.h"

namespace checksum {

namespace {

// Index of the dot that starts the extension of the last component, or -1.
qsizetype ExtensionDot(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // In "/a.d/readme" the dot (2) lies before the slash (4), so it belongs to a folder and the
    // result is -1. With neither character both are -1, which also gives -1.
    return dot > slash ? dot : -1;
}

} // namespace

QString LastComponent(const QString& path) {
    QString p = path;
    // The size check keeps "/" from being chopped to nothing, so the root test below still sees
    // it.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p == QLatin1String("/"))
        return {};
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ParentFolder(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString ReplaceOrAppendExtension(const QString& path, const QString& ext) {
    const qsizetype dot = ExtensionDot(path);
    if (dot < 0)
        return path + QLatin1Char('.') + ext;
    // The dot itself is kept: "a/b.txt" has it at 3, so left(4) gives "a/b." before ext.
    return path.left(dot + 1) + ext;
}

QString ExtensionOf(ChecksumType type) {
    return type == ChecksumType::Md5 ? QStringLiteral("md5") : QStringLiteral("sfv");
}

QString DefaultOutputPath(const QStringList& items, const QString& currentFolder) {
    if (items.size() == 1)
        return ReplaceOrAppendExtension(items.first(), QStringLiteral("sfv"));
    const QString last = LastComponent(currentFolder);
    if (last.isEmpty()) // the root folder has no name of its own
        return QStringLiteral("/root.sfv");
    return JoinPath(currentFolder, last + QStringLiteral(".sfv"));
}

QString PerFileOutputPath(const QString& item, ChecksumType type) {
    return ReplaceOrAppendExtension(item, ExtensionOf(type));
}

QString SwitchOutputType(const QString& path, ChecksumType type) {
    const qsizetype dot = ExtensionDot(path);
    if (dot < 0)
        return path;
    return path.left(dot + 1) + ExtensionOf(type);
}

ChecksumType TypeOfChosenPath(const QString& path) {
    const qsizetype dot = ExtensionDot(path);
    // A name ending in a dot has an empty extension here and falls through to SFV.
    if (dot >= 0 && path.mid(dot + 1).compare(QLatin1String("md5"), Qt::CaseInsensitive) == 0)
        return ChecksumType::Md5;
    return ChecksumType::Sfv;
}

} // namespace checksum
