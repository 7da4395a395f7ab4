#pragma once
// Helpers of the file-operation tests: running the engine and reading its report, sparse files,
// the engine's temporary files. Files, trees and child processes come from tests/util.

#include "util/ChildProcess.h"
#include "util/TestFiles.h"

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
    const QMap<QString, QString> snap = testutil::Snapshot(root);
    for (auto it = snap.cbegin(); it != snap.cend(); ++it)
        if (fs::FileName(it.key()).startsWith(QStringLiteral(".orvane-part-")))
            out.append(it.key());
    return out;
}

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

} // namespace fotest
