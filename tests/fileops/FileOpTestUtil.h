#pragma once
// Small helpers shared by the file-operation tests: real files in temporary folders, snapshots of
// trees, running the engine, and running one test function in a child process (inside a private
// mount namespace with a tmpfs, and/or with dropped privileges).

#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/fileop/CFileOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fotest {

inline bool Write(const QString& path, const QByteArray& data, mode_t mode = 0644) {
    fs::MakeDirs(fs::Parent(path));
    const int fd = fs::Open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    return ::close(fd) == 0 && ok;
}

inline QByteArray Read(const QString& path) {
    QByteArray data;
    return fs::ReadFile(path, data) == 0 ? data : QByteArray("<missing>");
}

// Builds a tree: "dir/" makes a folder, "name" a file with the given bytes, "name@" a symlink to
// the bytes, "name|" a FIFO.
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

// A sparse file of size bytes: nothing but the given extents (offset, bytes) is written.
inline bool MakeSparse(const QString& path, off_t size, const QList<QPair<off_t, QByteArray>>& extents) {
    fs::MakeDirs(fs::Parent(path));
    const int fd = fs::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, size) == 0;
    for (const auto& [at, data] : extents)
        ok = ok && ::pwrite(fd, data.constData(), size_t(data.size()), at) == data.size();
    return ::close(fd) == 0 && ok;
}

// Bytes the file takes on its device (st_blocks), -1 when it cannot be seen.
inline qint64 Allocated(const QString& path) {
    struct stat st;
    if (::lstat(PathCodec::Encode(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_blocks) * 512;
}

// Temporary files of the engine left anywhere below root.
inline QStringList PartFiles(const QString& root) {
    QStringList out;
    const QMap<QString, QString> snap = Snapshot(root);
    for (auto it = snap.cbegin(); it != snap.cend(); ++it)
        if (fs::FileName(it.key()).startsWith(QStringLiteral(".orvane-part-")))
            out.append(it.key());
    return out;
}

// A private temporary folder, removed (through the engine's remover, which copes with any name
// and mode) when it goes.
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

struct Run {
    fileop::CScriptedFileOpUi ui{fileop::FileOpAnswer::Cancel};
    fileop::FileOpHooks hooks;
    fileop::CFileOpProgress progress;
    std::stop_source stop;
    bool withUi = true;

    fileop::FileOpResult operator()(const fileop::FileOpRequest& request) {
        fileop::FileOpContext context;
        context.ui = withUi ? &ui : nullptr;
        context.progress = &progress;
        context.stop = stop.get_token();
        context.hooks = &hooks;
        return fileop::CFileOperation::Run(request, context);
    }
};

// "outcome source -> target" lines with root removed from the paths, for readable comparisons.
inline QStringList Lines(const fileop::FileOpResult& result, const QString& root) {
    QStringList out;
    auto rel = [&root](const QString& p) { return p.startsWith(root + u'/') ? p.mid(root.size() + 1) : p; };
    for (const fileop::ItemResult& item : result.items) {
        QString line =
            QString(item.depth, u' ') + fileop::OutcomeName(item.outcome) + u' ' + rel(item.source);
        if (!item.target.isEmpty() && item.outcome != fileop::Outcome::Trashed)
            line += QStringLiteral(" -> ") + rel(item.target);
        if (item.incomplete)
            line += QStringLiteral(" (incomplete)");
        out.append(line);
    }
    return out;
}

inline bool IsRoot() {
    return ::geteuid() == 0;
}

// The name of the test function a child process was started for ("" in the parent).
inline QString ChildRole() {
    return qEnvironmentVariable("ORVANE_FILEOP_CHILD");
}

struct ChildSetup {
    QString tmpfsAt; // mount a tmpfs there first (inside a private mount namespace)
    QString tmpfsSize = QStringLiteral("1m");
    bool dropPrivileges = false; // run as nobody (65534)
    QStringList env;             // extra NAME=value
};

// Runs this test program's function `function` in a child: under `unshare -m` with a tmpfs and/or
// under `setpriv` as nobody. The child sees ORVANE_FILEOP_CHILD=function and performs the
// checks; the parent only checks that it passed. Returns the child's output on failure.
inline bool RunChild(const QString& function, const ChildSetup& setup, QString* output) {
    QStringList inner;
    if (setup.dropPrivileges)
        inner << QStringLiteral("setpriv") << QStringLiteral("--reuid=65534")
              << QStringLiteral("--regid=65534") << QStringLiteral("--clear-groups");
    inner << QCoreApplication::applicationFilePath() << function;
    QString program;
    QStringList args;
    if (!setup.tmpfsAt.isEmpty()) {
        program = QStringLiteral("unshare");
        args << QStringLiteral("-m") << QStringLiteral("sh") << QStringLiteral("-c")
             << QStringLiteral("mount -t tmpfs -o size=%1,mode=1777 tmpfs \"$1\" && shift && exec \"$@\"")
                    .arg(setup.tmpfsSize)
             << QStringLiteral("sh") << setup.tmpfsAt << inner;
    } else {
        program = inner.takeFirst();
        args = inner;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_FILEOP_CHILD"), function);
    for (const QString& kv : setup.env)
        env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace fotest
