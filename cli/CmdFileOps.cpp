// orvane-tool copy|move|delete|trash: the file-operation engine without a window, with the
// answer to every question given on the command line. Prints one line per item:
//   OUTCOME<TAB>SOURCE<TAB>TARGET or error text[<TAB>(incomplete)]
// names in the tool's escaped form; with --null four NUL-terminated fields per item (the last one
// "incomplete" or empty), names as their bytes. The exit code is 0 only when every item was done:
// one that failed or was skipped (a conflict answered "skip", no trash on its volume, gone
// already) makes it 1, with a count on standard error.
#include "OrvaneTool.h"

#include "platform/Fs.h"
#include "platform/fileop/CFileOperation.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace fileop;

namespace {

enum class Conflict { Skip, Replace, Rename };

// The fixed answers of the tool: conflicts as --on-conflict says (folders are merged, so "skip"
// keeps every existing file and adds the missing ones), deletes go ahead, no permanent deletion in
// place of the trash, errors are skipped and reported.
class CToolAnswers : public IFileOpUi {
public:
    explicit CToolAnswers(Conflict c) : m_conflict(c) {}
    FileOpAnswer Ask(const FileOpQuestion& q) override {
        switch (q.kind) {
        case FileOpQuestion::Replace:
            return m_conflict == Conflict::Replace ? FileOpAnswer::YesToAll : FileOpAnswer::NoToAll;
        case FileOpQuestion::Merge:
            return FileOpAnswer::YesToAll;
        case FileOpQuestion::ConfirmDelete:
            return FileOpAnswer::Yes;
        case FileOpQuestion::DeletePermanently:
            return FileOpAnswer::NoToAll;
        case FileOpQuestion::Error:
            return FileOpAnswer::NoToAll;
        }
        return FileOpAnswer::Cancel;
    }

private:
    Conflict m_conflict;
};

QString Absolute(const QString& path) {
    QString p = fs::IsAbsolute(path) ? path : fs::Join(orvanetool::CurrentFolder(), path);
    // Lexical clean-up on "/" only (a backslash is part of a Linux name).
    QStringList parts;
    for (const QString& part : p.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return u'/' + parts.join(u'/');
}

int Usage(const char* name) {
    orvanetool::Err(
        QStringLiteral("usage: orvane-tool %1 [--on-conflict skip|replace|rename] [--null] SOURCES... DEST\n"
                       "       orvane-tool delete|trash [--null] SOURCES...")
            .arg(QString::fromLatin1(name)));
    return 2;
}

// Shows progress on standard error while the engine works, when that is a terminal.
class ProgressPrinter {
public:
    explicit ProgressPrinter(CFileOpProgress& p) : m_progress(p) {
        if (::isatty(2))
            m_thread = std::thread([this] { Loop(); });
    }
    ~ProgressPrinter() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
            std::fputs("\r\033[K", stderr);
        }
    }

private:
    void Loop() {
        std::unique_lock lock(m_mutex);
        while (!m_cv.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_done; })) {
            const auto s = m_progress.Take();
            std::fprintf(stderr, "\r\033[K%lld/%lld items, %lld/%lld MiB", (long long)s.itemsDone,
                         (long long)s.itemsTotal, (long long)(s.bytesDone >> 20),
                         (long long)(s.bytesTotal >> 20));
            std::fflush(stderr);
        }
    }
    CFileOpProgress& m_progress;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

// One item's record: outcome (indented by depth), source, target or the reason, and "incomplete".
void PrintItem(const ItemResult& item, bool null) {
    const QString outcome = QString(item.depth * 2, u' ') + OutcomeName(item.outcome);
    QString third;
    bool thirdIsName = false;
    if (item.outcome == Outcome::Failed || item.outcome == Outcome::Skipped)
        third = item.error != 0 ? ErrorText(item.error) : QStringLiteral("건너뛰었습니다.");
    else if (!item.target.isEmpty()) {
        third = item.target;
        thirdIsName = true;
    }
    if (null) {
        orvanetool::OutFields(
            {outcome, item.source, third, item.incomplete ? QStringLiteral("incomplete") : QString()});
        return;
    }
    QString line = outcome + u'\t' + orvanetool::Shown(item.source);
    if (!third.isEmpty())
        line += u'\t' + (thirdIsName ? orvanetool::Shown(third) : third);
    if (item.incomplete)
        line += QStringLiteral("\t(incomplete)");
    orvanetool::Out(line);
}

int RunOperation(const char* name, std::uint32_t kind, bool toTrash, const QStringList& givenArgs) {
    const QStringList args = orvanetool::NativeArguments(givenArgs);
    Conflict conflict = Conflict::Skip;
    bool null = false;
    QStringList paths;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == u"--on-conflict" && i + 1 < args.size() && (kind == FO_COPY || kind == FO_MOVE)) {
            const QString v = args.at(++i);
            if (v == u"skip")
                conflict = Conflict::Skip;
            else if (v == u"replace")
                conflict = Conflict::Replace;
            else if (v == u"rename")
                conflict = Conflict::Rename;
            else
                return Usage(name);
        } else if (a == u"--null") {
            null = true;
        } else if (a == u"--") {
            for (++i; i < args.size(); ++i)
                paths.append(Absolute(args.at(i)));
        } else if (a.startsWith(u"--")) {
            return Usage(name);
        } else {
            paths.append(Absolute(a));
        }
    }
    // Items that are not there are reported as failures here: deleting nothing is not a deletion.
    std::vector<ItemResult> missing;
    if (kind == FO_DELETE) {
        QStringList present;
        for (const QString& path : paths) {
            if (fs::Exists(path)) {
                present << path;
                continue;
            }
            ItemResult r;
            r.source = path;
            r.outcome = Outcome::Failed;
            r.error = ENOENT;
            missing.push_back(r);
        }
        if (paths.isEmpty())
            return Usage(name);
        paths = present;
    } else if (paths.size() < 2) {
        return Usage(name);
    }

    FileOpResult result;
    if (!paths.isEmpty()) {
        FileOpRequest request;
        if (kind == FO_DELETE) {
            request = FileOpRequest::Delete(paths, toTrash);
        } else {
            const QString dest = paths.takeLast();
            const std::uint16_t flags = conflict == Conflict::Rename ? FOF_RENAMEONCOLLISION : 0;
            request = kind == FO_COPY ? FileOpRequest::Copy(paths, dest, flags)
                                      : FileOpRequest::Move(paths, dest, flags);
        }
        CToolAnswers answers(conflict);
        CFileOpProgress progress;
        FileOpContext context;
        context.ui = &answers;
        context.progress = &progress;
        ProgressPrinter printer(progress);
        result = CFileOperation::Run(request, context);
    }
    for (const ItemResult& item : missing)
        PrintItem(item, null);
    for (const ItemResult& item : result.items)
        PrintItem(item, null);

    const int failed = result.Count(Outcome::Failed) + int(missing.size());
    const int skipped = result.Count(Outcome::Skipped);
    if (result.cancelled)
        orvanetool::Err(QStringLiteral("작업이 취소되었습니다."));
    if (failed > 0 || skipped > 0)
        orvanetool::Err(QStringLiteral("모든 항목을 처리하지는 못했습니다. (실패: %1, 건너뜀: %2)")
                            .arg(failed)
                            .arg(skipped));
    return result.cancelled || failed > 0 || skipped > 0 ? 1 : 0;
}

int RunCopy(const QStringList& args) {
    return RunOperation("copy", FO_COPY, false, args);
}
int RunMove(const QStringList& args) {
    return RunOperation("move", FO_MOVE, false, args);
}
int RunDelete(const QStringList& args) {
    return RunOperation("delete", FO_DELETE, false, args);
}
int RunTrash(const QStringList& args) {
    return RunOperation("trash", FO_DELETE, true, args);
}

const orvanetool::CommandRegistrar
    g_copy("copy", RunCopy, "[--on-conflict skip|replace|rename] [--null] SOURCES... DEST  copy into DEST");
const orvanetool::CommandRegistrar
    g_move("move", RunMove, "[--on-conflict skip|replace|rename] [--null] SOURCES... DEST  move into DEST");
const orvanetool::CommandRegistrar g_delete("delete", RunDelete, "[--null] SOURCES...  delete for good");
const orvanetool::CommandRegistrar g_trash("trash", RunTrash,
                                           "[--null] SOURCES...  move to the trash (never deletes for good)");

} // namespace
