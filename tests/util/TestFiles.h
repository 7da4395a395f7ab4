#pragma once

// Real files in temporary folders for the tests: writing and reading files by their names as
// the program sees them (PathCodec), small trees built from a list, snapshots of trees, and a
// temporary folder that removes itself whatever its names and modes.
#include "RawFiles.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/fileop/CFileOperation.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <vector>

namespace testutil {

// Writes a file, making the folders above it first.
inline bool Write(const QString& path, const QByteArray& data = {}, mode_t mode = 0644) {
    fs::MakeDirs(fs::Parent(path));
    return WriteRaw(PathCodec::Encode(path), data, mode);
}

// The file's bytes, or "<missing>".
inline QByteArray Read(const QString& path) {
    QByteArray data;
    return fs::ReadFile(path, data) == 0 ? data : QByteArray("<missing>");
}

// The file's bytes, or nothing when it cannot be read (for files that may rightly be empty or gone).
inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes a new file; false when the name is taken.
inline bool Touch(const QString& path, const QByteArray& data = {}) {
    return fs::CreateFileExclusive(path, data) == 0;
}

// Removes a tree through fs (which copes with any name); false when anything stayed.
inline bool RemoveTree(const QString& path) {
    std::vector<fs::DirEntry> entries;
    if (fs::ListDir(path, entries) != 0)
        return false;
    for (const fs::DirEntry& e : entries) {
        const QString child = fs::Join(path, e.name);
        if (e.st.kind == fs::Kind::Dir ? !RemoveTree(child) : fs::Unlink(child) != 0)
            return false;
    }
    return fs::RemoveDir(path) == 0;
}

// The names in a folder, sorted.
inline QStringList Names(const QString& folder) {
    std::vector<fs::DirEntry> entries;
    fs::ListDir(folder, entries);
    QStringList out;
    for (const auto& e : entries)
        out << e.name;
    out.sort();
    return out;
}

// Builds a tree: "dir/" makes a folder, "name" a file with the given bytes, "name@" a symlink to
// the bytes, "name|" a FIFO.
inline void MakeTree(const QString& root, const QList<QPair<QString, QByteArray>>& entries) {
    fs::MakeDirs(root);
    for (const auto& [rel, data] : entries) {
        if (rel.endsWith(u'/')) {
            fs::MakeDirs(fs::Join(root, rel));
        } else if (rel.endsWith(u'@')) {
            fs::MakeDirs(fs::Parent(fs::Join(root, rel.chopped(1))));
            fs::MakeSymlink(QString::fromUtf8(data), fs::Join(root, rel.chopped(1)));
        } else if (rel.endsWith(u'|')) {
            fs::MakeDirs(fs::Parent(fs::Join(root, rel.chopped(1))));
            ::mkfifo(PathCodec::Encode(fs::Join(root, rel.chopped(1))).constData(), 0644);
        } else {
            Write(fs::Join(root, rel), data);
        }
    }
}

// rel path -> "d", "f:<bytes>", "l:<target>", "p" (FIFO), "?"; the root itself is left out.
inline void SnapshotInto(const QString& root, const QString& rel, QMap<QString, QString>& out) {
    std::vector<fs::DirEntry> entries;
    fs::ListDir(fs::Join(root, rel), entries);
    for (const fs::DirEntry& e : entries) {
        const QString r = rel.isEmpty() ? e.name : rel + u'/' + e.name;
        const QString full = fs::Join(root, r);
        switch (e.st.kind) {
        case fs::Kind::Dir:
            out[r] = QStringLiteral("d");
            SnapshotInto(root, r, out);
            break;
        case fs::Kind::File:
            out[r] = QStringLiteral("f:") + QString::fromLatin1(Read(full));
            break;
        case fs::Kind::Symlink:
            out[r] = QStringLiteral("l:") + fs::ReadLink(full).value_or(QString());
            break;
        default:
            out[r] = S_ISFIFO(e.st.mode) ? QStringLiteral("p") : QStringLiteral("?");
        }
    }
}

inline QMap<QString, QString> Snapshot(const QString& root) {
    QMap<QString, QString> out;
    SnapshotInto(root, QString(), out);
    return out;
}

// A private temporary folder, removed (through the file-operation engine's remover, which copes
// with any name and mode) when it goes.
class TempDir {
public:
    explicit TempDir(const QString& parent = QString(), mode_t mode = 0700) {
        const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
        QByteArray tmpl = PathCodec::Encode(base + QStringLiteral("/fileop-XXXXXX"));
        if (::mkdtemp(tmpl.data()))
            m_path = PathCodec::Decode(tmpl);
        ::chmod(tmpl.constData(), mode);
    }
    ~TempDir() {
        if (!m_path.isEmpty()) {
            MakeWritable(m_path);
            fileop::RemoveTree(m_path);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const QString& path() const { return m_path; }
    QString operator()(const QString& rel) const { return fs::Join(m_path, rel); }

private:
    static void MakeWritable(const QString& dir) {
        ::chmod(PathCodec::Encode(dir).constData(), 0700);
        std::vector<fs::DirEntry> entries;
        fs::ListDir(dir, entries);
        for (const fs::DirEntry& e : entries)
            if (e.st.kind == fs::Kind::Dir)
                MakeWritable(fs::Join(dir, e.name));
    }
    QString m_path;
};

} // namespace testutil
