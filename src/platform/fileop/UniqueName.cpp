/*
 * Builds numbered candidate paths and tries them in order until one is free. FirstFreeName only
 * asks a predicate, so its answer reserves nothing and can go stale. ClaimUnique makes the name in
 * the same step that tests it, and the two Create functions run through it. The other functions
 * split names, reduce a name from outside to one component and compare volumes.
 */
#include "UniqueName.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileop {

namespace {

constexpr qsizetype kNameMax = 255; // bytes of one name on Linux file systems

// Cuts base (by whole code points) until base + suffix fits into NAME_MAX bytes.
QString Fit(QString base, const QString& suffix) {
    // The limit counts encoded bytes, not characters: with ".txt" as suffix the base may keep 251
    // bytes. When base runs empty, suffix is returned alone, whatever its length.
    const qsizetype suffixBytes = PathCodec::Encode(suffix).size();
    while (!base.isEmpty() && PathCodec::Encode(base).size() + suffixBytes > kNameMax) {
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1); // never leave half a surrogate pair
    }
    return base + suffix;
}

} // namespace

void SplitExtension(const QString& name, QString* base, QString* ext) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers both no dot (-1) and a leading dot (0). base must not point at name itself, which is
    // read again after *base is written.
    if (dot <= 0) {
        *base = name;
        ext->clear();
        return;
    }
    *base = name.left(dot);
    *ext = name.mid(dot);
}

QString UniqueCandidate(const QString& folder, const QString& base, const QString& ext, int i) {
    // ext is filled in last below, so a "%1" inside an extension is not taken for a place marker.
    QString suffix;
    if (i == 1)
        suffix = ext;
    else if (i == 50)
        suffix = QStringLiteral(" (%1) ^^%2").arg(i).arg(ext);
    else if (i == 100)
        suffix = QStringLiteral(" (%1) 만들기 힘들어~ 휴~ ^^%2").arg(i).arg(ext);
    else
        suffix = QStringLiteral(" (%1)%2").arg(i).arg(ext);
    return fs::Join(folder, Fit(base, suffix));
}

std::optional<QString> FirstFreeName(const QString& folder, const QString& base, const QString& ext,
                                     const std::function<bool(const QString&)>& taken, int firstIndex) {
    for (int i = qMax(1, firstIndex); i <= kMaxUniqueIndex; ++i) {
        const QString candidate = UniqueCandidate(folder, base, ext, i);
        if (!taken(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> ClaimUnique(const std::function<QString(int)>& candidate,
                                   const std::function<int(const QString&)>& claim, int* err, int lastIndex) {
    // What err gets when lastIndex is below 1 and nothing is tried.
    int last = ENOENT;
    for (int i = 1; i <= lastIndex; ++i) {
        const QString path = candidate(i);
        last = claim(path);
        if (last == 0)
            return path;
        // An error such as EACCES would meet the next candidates too, so only a taken name goes
        // on.
        if (last != EEXIST && last != ENOTEMPTY)
            break;
    }
    if (err)
        *err = last;
    return std::nullopt;
}

std::optional<QString> CreateUniqueFolder(const QString& folder, const QString& base, int* err) {
    // The extension is empty because a dot in a folder name is part of the name: "v1.2" becomes
    // "v1.2 (2)", not "v1 (2).2".
    return ClaimUnique([&](int i) { return UniqueCandidate(folder, base, QString(), i); },
                       [](const QString& path) { return fs::MakeDir(path); }, err);
}

std::optional<QString> CreateUniqueFile(const QString& folder, const QString& base, const QString& ext,
                                        int* err) {
    return ClaimUnique([&](int i) { return UniqueCandidate(folder, base, ext, i); },
                       [](const QString& path) { return fs::CreateFileExclusive(path); }, err);
}

QString SafeBaseName(const QString& name) {
    if (name.contains(QChar(0)))
        return QString();
    QString n = name;
    // Trailing slashes go first, so that "a/b/" gives "b" and not an empty last component.
    while (n.endsWith(u'/'))
        n.chop(1);
    n = n.mid(n.lastIndexOf(u'/') + 1);
    if (n.isEmpty() || n == u"." || n == u"..")
        return QString();
    return n;
}

bool SameDevice(const QString& a, const QString& b) {
    const auto sa = fs::StatFollow(a);
    const auto sb = fs::StatFollow(b);
    // A path that cannot be read counts as another volume.
    return sa && sb && sa->dev == sb->dev;
}

} // namespace fileop
