#include "Launcher.h"

#include "AtomicFile.h"
#include "Fs.h"
#include "IPrompt.h"
#include "PathCodec.h"

#include <QDir>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace launcher {

namespace {

ILauncher* g_launcher = nullptr;
bool g_runScriptsWithoutAsking = false;

// A .desktop file is a few kilobytes; anything much larger is not one.
constexpr qint64 kMaxDesktopFile = 1 << 20;
constexpr qint64 kMaxMimeAppsFile = 4 << 20;

QString EnvFolder(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() || !fs::IsAbsolute(value) ? fallback : value;
}

QStringList EnvFolders(const char* name, const QStringList& fallback) {
    QStringList out;
    for (const QString& dir : qEnvironmentVariable(name).split(u':', Qt::SkipEmptyParts))
        if (fs::IsAbsolute(dir))
            out.append(dir);
    return out.isEmpty() ? fallback : out;
}

QString ConfigHome() {
    return EnvFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

QString DataHome() {
    return EnvFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
}

// The applications folders, the user's own first.
QStringList ApplicationDirs() {
    QStringList out{fs::Join(DataHome(), QStringLiteral("applications"))};
    for (const QString& dir :
         EnvFolders("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}))
        out.append(fs::Join(dir, QStringLiteral("applications")));
    out.removeDuplicates();
    return out;
}

// The mimeapps.list files, the one that decides first: per folder the desktop's own
// ("gnome-mimeapps.list" for XDG_CURRENT_DESKTOP=GNOME) before the common one.
QStringList MimeAppsFiles() {
    QStringList desktops;
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops.append(d.toLower());
    QStringList folders{ConfigHome()};
    folders += EnvFolders("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    folders += ApplicationDirs();
    QStringList out;
    for (const QString& folder : folders) {
        for (const QString& d : desktops)
            out.append(fs::Join(folder, d + QStringLiteral("-mimeapps.list")));
        out.append(fs::Join(folder, QStringLiteral("mimeapps.list")));
    }
    out.removeDuplicates();
    return out;
}

QString Escape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QStringList SplitList(const QString& value) {
    QStringList out;
    for (const QString& v : value.split(u';', Qt::SkipEmptyParts))
        if (!v.trimmed().isEmpty())
            out.append(v.trimmed());
    return out;
}

std::optional<Application> ReadApplication(const QString& file, const QString& id, bool* hidden) {
    *hidden = false;
    QByteArray text;
    if (fs::ReadFile(file, text, kMaxDesktopFile) != 0)
        return std::nullopt;
    const QHash<QString, QString> entry = ReadGroup(text, QLatin1String("Desktop Entry"));
    if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true")) {
        *hidden = true; // a deleted application: it hides the same id of the folders below
        return std::nullopt;
    }
    if (entry.value(QStringLiteral("Type")) != QLatin1String("Application"))
        return std::nullopt;
    Application app;
    app.id = id;
    app.desktopFile = file;
    app.name =
        Unescape(entry.value(QStringLiteral("Name[ko_KR]"),
                             entry.value(QStringLiteral("Name[ko]"), entry.value(QStringLiteral("Name")))));
    app.exec = Unescape(entry.value(QStringLiteral("Exec")));
    app.icon = Unescape(entry.value(QStringLiteral("Icon")));
    app.mimeTypes = SplitList(Unescape(entry.value(QStringLiteral("MimeType"))));
    app.noDisplay = entry.value(QStringLiteral("NoDisplay")) == QLatin1String("true");
    app.terminal = entry.value(QStringLiteral("Terminal")) == QLatin1String("true");
    if (const QString dir = Unescape(entry.value(QStringLiteral("Path"))); fs::IsAbsolute(dir))
        app.workingFolder = dir;
    if (app.exec.isEmpty())
        return std::nullopt;
    if (app.name.isEmpty())
        app.name = id.chopped(8);
    return app;
}

void CollectApplications(const QString& dir, const QString& prefix, int depth, QSet<QString>& seen,
                         QList<Application>& out) {
    std::vector<fs::DirEntry> entries;
    if (fs::ListDir(dir, entries) != 0)
        return;
    for (const fs::DirEntry& e : entries) {
        const QString path = fs::Join(dir, e.name);
        if (e.st.kind == fs::Kind::Dir || (e.st.kind == fs::Kind::Symlink && fs::IsDir(path))) {
            if (depth < 4) // kde4/…, wine/Programs/…: a few levels are plenty
                CollectApplications(path, prefix + e.name + u'-', depth + 1, seen, out);
            continue;
        }
        if (!e.name.endsWith(QLatin1String(".desktop")))
            continue;
        const QString id = prefix + e.name;
        if (seen.contains(id))
            continue;
        seen.insert(id); // the first folder (the user's own) wins, a deleted entry too
        bool hidden = false;
        if (auto app = ReadApplication(path, id, &hidden))
            out.append(*app);
    }
}

// Every application, NoDisplay ones included, by id.
QHash<QString, Application> LoadApplications() {
    QSet<QString> seen;
    QList<Application> list;
    for (const QString& dir : ApplicationDirs())
        CollectApplications(dir, QString(), 0, seen, list);
    QHash<QString, Application> out;
    for (const Application& a : list)
        out.insert(a.id, a);
    return out;
}

struct MimeApps {
    QHash<QString, QStringList> defaults, added, removed; // type -> desktop ids
};

QList<MimeApps> LoadMimeApps() {
    QList<MimeApps> out;
    for (const QString& file : MimeAppsFiles()) {
        QByteArray text;
        if (fs::ReadFile(file, text, kMaxMimeAppsFile) != 0)
            continue;
        MimeApps m;
        auto read = [&](const char* group, QHash<QString, QStringList>& into) {
            const QHash<QString, QString> g = ReadGroup(text, QLatin1String(group));
            for (auto it = g.cbegin(); it != g.cend(); ++it)
                into.insert(it.key(), SplitList(it.value()));
        };
        read("Default Applications", m.defaults);
        read("Added Associations", m.added);
        read("Removed Associations", m.removed);
        out.append(m);
    }
    return out;
}

bool ByName(const Application& a, const Application& b) {
    const int c = a.name.localeAwareCompare(b.name);
    return c != 0 ? c < 0 : a.id < b.id;
}

std::optional<Application> DefaultIn(const QString& mimeType, const QHash<QString, Application>& apps,
                                     const QList<MimeApps>& lists) {
    for (const MimeApps& m : lists)
        for (const QString& id : m.defaults.value(mimeType))
            if (apps.contains(id))
                return apps.value(id);
    QSet<QString> removed;
    for (const MimeApps& m : lists) {
        for (const QString& id : m.removed.value(mimeType))
            removed.insert(id);
        for (const QString& id : m.added.value(mimeType))
            if (!removed.contains(id) && apps.contains(id))
                return apps.value(id);
    }
    QList<Application> registered;
    for (const Application& a : apps)
        if (a.mimeTypes.contains(mimeType) && !removed.contains(a.id))
            registered.append(a);
    if (registered.isEmpty())
        return std::nullopt;
    return *std::min_element(registered.begin(), registered.end(), ByName);
}

// The type and the types it derives from, the catch-all "application/octet-stream" left out (an
// application for any bytes is no answer for a picture).
QStringList TypeAndParents(const QString& mimeType) {
    QStringList out{mimeType};
    const QMimeType t = QMimeDatabase().mimeTypeForName(mimeType);
    if (t.isValid()) {
        if (t.name() != mimeType)
            out.append(t.name());
        out += t.allAncestors();
    }
    out.removeAll(QStringLiteral("application/octet-stream"));
    out.removeDuplicates();
    return out;
}

bool IsReserved(QChar c) {
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

// One word of an Exec= line: its text, where field codes sit in it, and whether any of it was
// quoted.
struct ExecWord {
    QString text;
    QList<QPair<qsizetype, QChar>> codes; // position in text, code letter
    bool quoted = false;
};

std::optional<QList<ExecWord>> SplitExec(const QString& exec) {
    QList<ExecWord> words;
    ExecWord cur;
    bool inQuotes = false, have = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec.at(++i);
            if (code == u'%') {
                cur.text += u'%';
            } else {
                cur.codes.append({cur.text.size(), code});
                cur.quoted = cur.quoted || inQuotes;
            }
            have = true;
            continue;
        }
        if (inQuotes) {
            if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec.at(i + 1)))
                cur.text += exec.at(++i);
            else if (c == u'"')
                inQuotes = false;
            else
                cur.text += c;
        } else if (c == u'"') {
            inQuotes = true;
            cur.quoted = true;
            have = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (have)
                words.append(cur);
            cur = ExecWord();
            have = false;
        } else {
            cur.text += c;
            have = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (have)
        words.append(cur);
    return words;
}

bool IsFileCode(QChar c) {
    return c == u'f' || c == u'F' || c == u'u' || c == u'U';
}

bool HasFileCode(const ExecWord& w) {
    return std::any_of(w.codes.begin(), w.codes.end(), [](const auto& c) { return IsFileCode(c.second); });
}

// The command interpreters that take their script as a word after "-c".
bool IsShell(const QString& word) {
    static const QSet<QString> shells = {
        QStringLiteral("sh"),    QStringLiteral("bash"),  QStringLiteral("dash"), QStringLiteral("zsh"),
        QStringLiteral("ksh"),   QStringLiteral("ksh93"), QStringLiteral("mksh"), QStringLiteral("lksh"),
        QStringLiteral("pdksh"), QStringLiteral("ash"),   QStringLiteral("yash"), QStringLiteral("posh"),
        QStringLiteral("rbash"), QStringLiteral("csh"),   QStringLiteral("tcsh"), QStringLiteral("fish")};
    const qsizetype slash = word.lastIndexOf(u'/');
    return shells.contains(slash < 0 ? word : word.mid(slash + 1));
}

// The index of the first word that hands a file code to a shell as its script ("sh -c %f", also
// behind "env", "busybox" or a terminal's "-e"), or -1. The name would be read as commands: "$(touch x).txt".
// A file code after the script is only an argument of it ("sh -c 'cat \"$1\"' sh %f") and passes.
qsizetype ShellScriptFileCode(const QList<ExecWord>& words) {
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (!words[k].codes.isEmpty() || !IsShell(words[k].text))
            continue;
        bool command = false; // "-c" seen: the first operand is the script
        qsizetype i = k + 1;
        for (; i < words.size(); ++i) {
            const ExecWord& w = words[i];
            if (HasFileCode(w))
                break; // the script itself (refused below), or a file run as a script
            const QString& t = w.text;
            if (t == QLatin1String("--")) {
                ++i;
                break;
            }
            if (t.size() < 2 || (t.at(0) != u'-' && t.at(0) != u'+'))
                break; // the first operand
            if (t.startsWith(QLatin1String("--"))) {
                if (t == QLatin1String("--rcfile") || t == QLatin1String("--init-file"))
                    ++i; // takes the next word
                else if (t == QLatin1String("--command"))
                    command = true; // fish
                continue;
            }
            if (t.at(0) == u'-' && t.mid(1).contains(u'c'))
                command = true;
            if (t.endsWith(u'o') || t.endsWith(u'O'))
                ++i; // "-o errexit", "+O extglob": the option's name follows
        }
        if (command && i < words.size() && HasFileCode(words[i]))
            return i;
    }
    return -1;
}

// ExpandExec for a file path (isUrl false) or a URL of another scheme.
QStringList Expand(const QString& exec, const QString& target, bool isUrl, const Application& app,
                   QString* error) {
    const QString title =
        app.name.isEmpty() ? QStringLiteral("이 프로그램") : QStringLiteral("'%1'").arg(app.name);
    const std::optional<QList<ExecWord>> words = SplitExec(exec);
    if (!words || words->isEmpty()) {
        if (error)
            *error = QStringLiteral("%1의 실행 줄(Exec=)을 해석할 수 없습니다.").arg(title);
        return {};
    }
    const bool noFile = target.isEmpty();
    // The URL of the path's own bytes: a name that is not UTF-8 must name the same file.
    const QString url = isUrl || noFile ? target : PathCodec::FileUrl(target);
    if (ShellScriptFileCode(*words) >= 0) {
        if (error)
            *error =
                QStringLiteral("%1의 실행 줄(Exec=)이 파일 이름을 셸 명령으로 실행하게 되어 있어 안전하게 "
                               "실행할 수 없습니다.\n\n%2")
                    .arg(title, exec);
        return {};
    }
    QStringList out;
    bool fileUsed = false;
    for (const ExecWord& w : *words) {
        // A file code is a whole argument of its own, or the line is refused: inside a quoted
        // word or glued to other text, a name could become part of a command (sh -c "… %f").
        for (const auto& code : w.codes) {
            if (!IsFileCode(code.second))
                continue;
            if (w.quoted || w.codes.size() != 1 || !w.text.isEmpty()) {
                if (error)
                    *error = QStringLiteral("%1의 실행 줄(Exec=)이 파일 자리(%%2)를 %3 두고 있어 안전하게 "
                                            "실행할 수 없습니다.\n\n%4")
                                 .arg(title, QString(code.second),
                                      w.quoted ? QStringLiteral("따옴표 안에")
                                               : QStringLiteral("다른 글자와 붙여"),
                                      exec);
                return {};
            }
        }
        if (w.codes.size() == 1 && w.text.isEmpty() && !w.quoted) {
            const QChar code = w.codes.first().second;
            if (IsFileCode(code)) {
                fileUsed = true;
                if (!noFile)
                    out.append(code == u'f' || code == u'F' ? target : url);
                continue;
            }
            if (code == u'i') {
                if (!app.icon.isEmpty())
                    out << QStringLiteral("--icon") << app.icon;
                continue;
            }
        }
        QString arg;
        qsizetype from = 0;
        for (const auto& code : w.codes) {
            arg += QStringView(w.text).mid(from, code.first - from);
            from = code.first;
            if (code.second == u'c')
                arg += app.name;
            else if (code.second == u'k')
                arg += app.desktopFile;
            // %i inside a word and the deprecated codes are dropped
        }
        arg += QStringView(w.text).mid(from);
        if (arg.isEmpty() && !w.quoted && !w.codes.isEmpty())
            continue; // a word of dropped codes only
        out.append(arg);
    }
    if (out.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1의 실행 줄(Exec=)을 해석할 수 없습니다.").arg(title);
        return {};
    }
    if (!fileUsed && !noFile)
        out.append(target);
    return out;
}

// The bytes of a file: URL's path (percent escapes undone byte for byte, so that a name that is
// not UTF-8 survives).
QString LocalPathOfUrl(const QUrl& url) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return PathCodec::Decode(bytes);
}

QString ProgramText(const QString& program) {
    return fs::FileName(program).isEmpty() ? program : fs::FileName(program);
}

} // namespace

QString Unescape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        if (n == u's')
            out += u' ';
        else if (n == u'n')
            out += u'\n';
        else if (n == u't')
            out += u'\t';
        else if (n == u'r')
            out += u'\r';
        else if (n == u'\\')
            out += u'\\';
        else
            out += QStringView(value).mid(i - 1, 2); // not a string escape: left for the next rules
    }
    return out;
}

QHash<QString, QString> ReadGroup(const QByteArray& text, QLatin1String group) {
    QHash<QString, QString> out;
    bool inGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line.mid(1).chopped(1) == group && line.endsWith(u']');
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0) {
            const QString key = line.left(eq).trimmed();
            if (!out.contains(key))
                out.insert(key, line.mid(eq + 1).trimmed());
        }
    }
    return out;
}

QHash<QString, QString> ReadFileGroup(const QString& path, QLatin1String group) {
    QByteArray text;
    if (fs::ReadFile(path, text, kMaxDesktopFile) != 0)
        return {};
    return ReadGroup(text, group);
}

QString FindProgram(const QString& program) {
    if (program.isEmpty())
        return {};
    if (program.contains(u'/')) {
        if (fs::IsAbsolute(program))
            return program;
        // Made absolute here, against our own folder: the program runs in another one.
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd)
            return {};
        const QString dir = PathCodec::Decode(QByteArray(cwd));
        ::free(cwd);
        return fs::Join(dir, program);
    }
    QByteArray pathVar = qgetenv("PATH");
    if (pathVar.isEmpty())
        pathVar = "/usr/local/bin:/usr/bin:/bin";
    const QByteArray name = PathCodec::Encode(program);
    for (const QByteArray& dir : pathVar.split(':')) {
        if (!dir.startsWith('/'))
            continue; // "" and "." mean our own folder, which the program will not run in
        const QByteArray candidate = dir + '/' + name;
        struct stat st;
        if (::stat(candidate.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.constData(), X_OK) == 0)
            return PathCodec::Decode(candidate);
    }
    return {};
}

QString TerminalProgram() {
    const QString t = qEnvironmentVariable("TERMINAL");
    return t.isEmpty() ? QStringLiteral("x-terminal-emulator") : t;
}

QStringList TerminalExecuteFlag(const QString& terminalProgram) {
    const QString name = fs::FileName(terminalProgram);
    if (name == QLatin1String("gnome-terminal") || name == QLatin1String("kgx"))
        return {QStringLiteral("--")};
    if (name == QLatin1String("xfce4-terminal") || name == QLatin1String("mate-terminal") ||
        name == QLatin1String("terminator"))
        return {QStringLiteral("-x")};
    if (name == QLatin1String("kitty") || name == QLatin1String("foot"))
        return {};
    if (name == QLatin1String("wezterm"))
        return {QStringLiteral("start"), QStringLiteral("--")};
    // x-terminal-emulator (every Debian terminal behind it), xterm and the common terminals take
    // the rest of the line after "-e" as the program and its arguments.
    return {QStringLiteral("-e")};
}

QStringList InTerminal(const QStringList& argv) {
    const QString terminal = TerminalProgram();
    return QStringList{terminal} + TerminalExecuteFlag(terminal) + argv;
}

namespace {

// Starts file with argv (argv[0] included) in dir: fork, then exec in the child with our signal
// mask and dispositions undone and none of our descriptors. detach: the program is started by a
// short-lived middle child, so that it is re-parented to init and never becomes our zombie; the
// result is 0. Otherwise the program is our child and its pid is returned. -1 and *err on failure
// (a failed chdir or exec is reported by the child through a pipe that a successful exec closes).
pid_t Spawn(const QByteArray& file, const QStringList& args, const QString& program,
            const QString& workingFolder, bool detach, int* err) {
    std::vector<QByteArray> store;
    store.reserve(std::size_t(args.size()) + 1);
    store.push_back(PathCodec::Encode(program));
    for (const QString& a : args)
        store.push_back(PathCodec::Encode(a));
    std::vector<char*> argv;
    for (QByteArray& s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const QByteArray dir = workingFolder.isEmpty() ? QByteArray() : PathCodec::Encode(workingFolder);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        *err = errno;
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        *err = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        ::close(pipeFds[0]);
        ::setsid();
        if (detach) {
            const pid_t grandchild = ::fork();
            if (grandchild != 0)
                ::_exit(grandchild < 0 ? 1 : 0);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &dfl, nullptr);
#ifdef SYS_close_range
        // None of our descriptors (sockets, inotify, files) goes to the program.
        ::syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
#endif
        int e = 0;
        if (!dir.isEmpty() && ::chdir(dir.constData()) != 0)
            e = errno;
        else {
            ::execve(file.constData(), argv.data(), environ);
            e = errno;
        }
        [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    int status = 0;
    if (detach)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    int childErr = 0;
    ssize_t n;
    do {
        n = ::read(pipeFds[0], &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (n == ssize_t(sizeof childErr)) {
        if (!detach)
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        *err = childErr ? childErr : ENOEXEC;
        return -1;
    }
    if (detach && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        *err = EAGAIN;
        return -1;
    }
    return detach ? 0 : pid;
}

// Waits for one child of ours without blocking the thread: a pidfd becomes readable when the
// child ends (where the kernel has no pidfd, a timer looks now and then). Reaps the child even
// when its context goes first.
class CChildWatch : public QObject {
public:
    CChildWatch(pid_t pid, QObject* context, std::function<void(int)> finished)
        : QObject(context), m_pid(pid), m_finished(std::move(finished)) {
        m_pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
        if (m_pidFd >= 0) {
            auto* n = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
            connect(n, &QSocketNotifier::activated, this, [this] { Reap(false); });
        } else {
            auto* t = new QTimer(this);
            connect(t, &QTimer::timeout, this, [this] { Reap(true); });
            t->start(200);
        }
    }
    ~CChildWatch() override {
        if (m_pidFd >= 0)
            ::close(m_pidFd);
        if (m_pid > 0) {
            // Nobody waits for the answer any more; the child is still reaped, off this thread.
            const pid_t pid = m_pid;
            std::thread([pid] {
                int status;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

private:
    void Reap(bool poll) {
        if (m_pid <= 0)
            return; // reaped already (the notifier may fire again while the answer is shown)
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(m_pid, &status, poll ? WNOHANG : 0);
        } while (r < 0 && errno == EINTR);
        if (r == 0)
            return; // still running
        m_pid = -1;
        const int code = r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        auto finished = std::move(m_finished);
        deleteLater();
        if (finished)
            finished(code);
    }

    pid_t m_pid;
    int m_pidFd = -1;
    std::function<void(int)> m_finished;
};

} // namespace

bool StartDetached(const QString& program, const QStringList& args, const QString& workingFolder,
                   int* error) {
    int err = 0;
    const QString file = FindProgram(program);
    if (file.isEmpty())
        err = ENOENT;
    else if (Spawn(PathCodec::Encode(file), args, program, workingFolder, true, &err) == 0)
        return true;
    if (error)
        *error = err;
    return false;
}

bool StartWatched(const QString& program, const QStringList& args, const QString& workingFolder,
                  QObject* context, std::function<void(int)> finished, int* error) {
    int err = 0;
    const QString file = FindProgram(program);
    pid_t pid = -1;
    if (file.isEmpty())
        err = ENOENT;
    else
        pid = Spawn(PathCodec::Encode(file), args, program, workingFolder, false, &err);
    if (pid <= 0) {
        if (error)
            *error = err;
        return false;
    }
    new CChildWatch(pid, context, std::move(finished));
    return true;
}

ProgramKind ProgramKindOf(const QString& path) {
    const auto st = fs::StatFollow(path);
    if (!st || st->kind != fs::Kind::File)
        return ProgramKind::None;
    if (::access(PathCodec::Encode(path).constData(), X_OK) != 0)
        return ProgramKind::None;
    const int fd = fs::Open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return ProgramKind::None;
    char head[4] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n == 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
        return ProgramKind::Binary;
    if (n >= 2 && head[0] == '#' && head[1] == '!')
        return ProgramKind::Script;
    return ProgramKind::None;
}

bool IsProgramFile(const QString& path) {
    return ProgramKindOf(path) != ProgramKind::None;
}

QString MimeTypeOfFile(const QString& path) {
    QMimeDatabase db;
    if (const auto st = fs::StatFollow(path); st && st->kind == fs::Kind::Dir)
        return QStringLiteral("inode/directory");
    const QMimeType byName = db.mimeTypeForFile(fs::FileName(path), QMimeDatabase::MatchExtension);
    if (!byName.isDefault())
        return byName.name();
    // Nothing in the name: the first bytes, read through our own file layer.
    const int fd = fs::Open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return byName.name();
    QByteArray head(4096, '\0');
    const ssize_t n = ::read(fd, head.data(), std::size_t(head.size()));
    ::close(fd);
    if (n <= 0)
        return n == 0 ? QStringLiteral("application/x-zerosize") : byName.name();
    head.truncate(n);
    return db.mimeTypeForData(head).name();
}

QList<Application> AllApplications() {
    QList<Application> out;
    for (const Application& a : LoadApplications())
        if (!a.noDisplay)
            out.append(a);
    std::sort(out.begin(), out.end(), ByName);
    return out;
}

QList<Application> ApplicationsFor(const QStringList& mimeTypes) {
    const QHash<QString, Application> apps = LoadApplications();
    const QList<MimeApps> lists = LoadMimeApps();
    QList<Application> out;
    QSet<QString> ids;
    std::optional<Application> first;
    if (!mimeTypes.isEmpty())
        for (const QString& t : TypeAndParents(mimeTypes.first()))
            if ((first = DefaultIn(t, apps, lists)))
                break;
    for (const QString& type : mimeTypes) {
        QSet<QString> removed;
        for (const MimeApps& m : lists) {
            for (const QString& id : m.removed.value(type))
                removed.insert(id);
            for (const QString& id : m.added.value(type))
                if (!removed.contains(id) && apps.contains(id) && !apps.value(id).noDisplay &&
                    !ids.contains(id)) {
                    ids.insert(id);
                    out.append(apps.value(id));
                }
        }
        for (const Application& a : apps)
            if (!a.noDisplay && a.mimeTypes.contains(type) && !removed.contains(a.id) &&
                !ids.contains(a.id)) {
                ids.insert(a.id);
                out.append(a);
            }
    }
    std::sort(out.begin(), out.end(), ByName);
    if (first) {
        out.erase(
            std::remove_if(out.begin(), out.end(), [&](const Application& a) { return a.id == first->id; }),
            out.end());
        out.prepend(*first);
    }
    return out;
}

std::optional<Application> DefaultApplicationFor(const QString& mimeType) {
    return DefaultIn(mimeType, LoadApplications(), LoadMimeApps());
}

std::optional<Application> DefaultApplicationForFile(const QString& path) {
    const QHash<QString, Application> apps = LoadApplications();
    const QList<MimeApps> lists = LoadMimeApps();
    for (const QString& t : TypeAndParents(MimeTypeOfFile(path)))
        if (auto app = DefaultIn(t, apps, lists))
            return app;
    return std::nullopt;
}

bool SetDefaultApplication(const QString& mimeType, const QString& desktopId, QString* error) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (mimeType.isEmpty() || desktopId.isEmpty() || mimeType.contains(u'=') || mimeType.contains(u'\n') ||
        desktopId.contains(u';') || desktopId.contains(u'\n'))
        return fail(QStringLiteral("기본 프로그램을 정할 수 없습니다."));
    const QString folder = ConfigHome();
    const QString file = fs::Join(folder, QStringLiteral("mimeapps.list"));
    QByteArray text;
    const int rc = fs::ReadFile(file, text, kMaxMimeAppsFile);
    if (rc != 0 && rc != ENOENT)
        return fail(QStringLiteral("'%1' 파일을 읽을 수 없습니다.\n\n%2").arg(file, fs::ErrorText(rc)));
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Sets key=value in a group, keeping every other line as it is.
    auto set = [&lines](const QString& group, const QString& key, const QString& value) {
        qsizetype start = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).trimmed() == u'[' + group + u']') {
                start = i;
                break;
            }
        if (start < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + group + u']');
            lines.append(key + u'=' + value);
            return;
        }
        qsizetype lastKey = start;
        for (qsizetype i = start + 1; i < lines.size() && !lines.at(i).trimmed().startsWith(u'['); ++i) {
            const QString l = lines.at(i).trimmed();
            if (l.isEmpty() || l.startsWith(u'#'))
                continue;
            lastKey = i;
            if (l.section(u'=', 0, 0).trimmed() == key) {
                lines[i] = key + u'=' + value;
                return;
            }
        }
        lines.insert(lastKey + 1, key + u'=' + value);
    };
    auto currentList = [&lines](const QString& group, const QString& key) {
        return SplitList(ReadGroup(lines.join(u'\n').toUtf8(), QLatin1String(group.toLatin1())).value(key));
    };
    set(QStringLiteral("Default Applications"), mimeType, desktopId + u';');
    QStringList added = currentList(QStringLiteral("Added Associations"), mimeType);
    added.removeAll(desktopId);
    added.prepend(desktopId);
    set(QStringLiteral("Added Associations"), mimeType, added.join(u';') + u';');
    QStringList removed = currentList(QStringLiteral("Removed Associations"), mimeType);
    if (removed.removeAll(desktopId) > 0)
        set(QStringLiteral("Removed Associations"), mimeType,
            removed.isEmpty() ? QString() : removed.join(u';') + u';');
    if (const int mk = fs::MakeDirs(folder, 0700); mk != 0)
        return fail(QStringLiteral("'%1' 폴더를 만들 수 없습니다.\n\n%2").arg(folder, fs::ErrorText(mk)));
    if (!atomicfile::WriteFile(file, (lines.join(u'\n') + u'\n').toUtf8()))
        return fail(QStringLiteral("'%1' 파일에 쓸 수 없습니다.").arg(file));
    return true;
}

std::optional<QStringList> SplitCommandLine(const QString& line) {
    QStringList words;
    QString cur;
    bool have = false;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == u'\\' && quote == u'"' && i + 1 < line.size() &&
                     (line.at(i + 1) == u'"' || line.at(i + 1) == u'\\'))
                cur += line.at(++i);
            else
                cur += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            have = true;
        } else if (c == u'\\' && i + 1 < line.size()) {
            cur += line.at(++i);
            have = true;
        } else if (c.isSpace()) {
            if (have)
                words.append(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    if (have)
        words.append(cur);
    if (words.isEmpty() || words.first().isEmpty())
        return std::nullopt;
    return words;
}

QString ExecLineFor(const QStringList& command) {
    return ExecLineOf(command) + QStringLiteral(" %f");
}

QString EscapeValue(const QString& value) {
    return Escape(value);
}

QString ExecLineOf(const QStringList& command) {
    QStringList words;
    for (const QString& arg : command) {
        QString w;
        const bool quote = arg.isEmpty() || std::any_of(arg.begin(), arg.end(), IsReserved);
        for (const QChar c : arg) {
            if (c == u'%')
                w += QStringLiteral("%%");
            else if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
                w += u'\\' + QString(c);
            else
                w += c;
        }
        words.append(quote ? u'"' + w + u'"' : w);
    }
    return words.join(u' ');
}

std::optional<Application> CreateUserApplication(const QStringList& command, const QString& mimeType,
                                                 QString* error) {
    auto fail = [error](const QString& text) -> std::optional<Application> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (command.isEmpty() || command.first().isEmpty())
        return fail(QStringLiteral("실행할 프로그램을 적으십시오."));
    // A desktop file is UTF-8: a name that is not cannot be written into it.
    for (const QString& word : command)
        if (PathCodec::HasEscapes(word))
            return fail(QStringLiteral("UTF-8이 아닌 이름이 들어 있는 명령은 기본 프로그램으로 저장할 수 "
                                       "없습니다.\n이번에만 이 명령으로 엽니다."));
    const QString folder = fs::Join(DataHome(), QStringLiteral("applications"));
    if (const int mk = fs::MakeDirs(folder, 0700); mk != 0)
        return fail(QStringLiteral("'%1' 폴더를 만들 수 없습니다.\n\n%2").arg(folder, fs::ErrorText(mk)));
    const QString name = ProgramText(command.first());
    QString stem;
    for (const QChar c : name)
        stem += c.isLetterOrNumber() && c.unicode() < 128 ? c : u'_';
    Application app;
    app.name = name;
    app.exec = ExecLineFor(command);
    app.mimeTypes = {mimeType};
    app.noDisplay = true;
    QByteArray text = "[Desktop Entry]\nType=Application\nName=" + Escape(name).toUtf8() +
                      "\nExec=" + Escape(app.exec).toUtf8() + "\nNoDisplay=true\n";
    if (!mimeType.isEmpty())
        text += "MimeType=" + Escape(mimeType).toUtf8() + ";\n";
    int err = EEXIST;
    for (int i = 1; i < 1000 && err == EEXIST; ++i) {
        app.id = QStringLiteral("orvane-%1-%2.desktop").arg(stem).arg(i);
        app.desktopFile = fs::Join(folder, app.id);
        err = fs::CreateFileExclusive(app.desktopFile, text, 0644);
    }
    if (err != 0)
        return fail(
            QStringLiteral("'%1' 파일에 쓸 수 없습니다.\n\n%2").arg(app.desktopFile, fs::ErrorText(err)));
    return app;
}

QStringList ExpandExec(const QString& exec, const QString& path, const Application& app, QString* error) {
    return Expand(exec, path, false, app, error);
}

namespace {

// Runs an application's expanded Exec= words, in the terminal when its entry says so.
bool Launch(const Application& app, QStringList argv, const QString& workingFolder, QString* error) {
    const QString shown = ProgramText(argv.first());
    if (app.terminal)
        argv = InTerminal(argv);
    const QString program = argv.takeFirst();
    if (!ILauncher::Current().Run(program, argv,
                                  app.workingFolder.isEmpty() ? workingFolder : app.workingFolder)) {
        if (error)
            *error = app.terminal
                         ? QStringLiteral("'%1'을(를) 실행할 터미널 프로그램('%2')을 실행할 수 없습니다.")
                               .arg(shown, program)
                         : QStringLiteral("'%1'을(를) 실행할 수 없습니다.").arg(shown);
        return false;
    }
    return true;
}

bool IsDesktopEntryName(const QString& path) {
    return fs::FileName(path).endsWith(QLatin1String(".desktop"));
}

// Opens a file in its default application (a desktop entry in the one for plain text: whatever
// claims desktop entries themselves might run them).
bool OpenAsDocument(const QString& path, const QString& dir) {
    const auto app = IsDesktopEntryName(path) ? DefaultApplicationFor(QStringLiteral("text/plain"))
                                              : DefaultApplicationForFile(path);
    return app && OpenWith(*app, path, dir);
}

} // namespace

bool OpenWith(const Application& app, const QString& path, const QString& workingFolder, QString* error) {
    const QStringList args = ExpandExec(app.exec, path, app, error);
    if (args.isEmpty())
        return false;
    return Launch(app, args, workingFolder.isEmpty() ? fs::Parent(path) : workingFolder, error);
}

bool IsTrustedDesktopEntry(const QString& path) {
    const auto st = fs::StatFollow(path);
    if (!st || st->kind != fs::Kind::File)
        return false;
    if ((st->mode & 0111) && ::access(PathCodec::Encode(path).constData(), X_OK) == 0)
        return true;
    const QString clean = fs::Clean(path);
    for (const QString& dir : ApplicationDirs())
        if (clean != dir && fs::IsSameOrBelow(clean, dir))
            return true;
    return false;
}

bool RunDesktopEntry(const QString& path, const QString& workingFolder, QString* error) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString shown = PathCodec::DisplayForm(fs::FileName(path));
    if (!IsTrustedDesktopEntry(path))
        return fail(QStringLiteral("'%1' 파일은 실행 권한이 없어 실행하지 않습니다.").arg(shown));
    bool hidden = false;
    const std::optional<Application> app = ReadApplication(path, fs::FileName(path), &hidden);
    if (!app)
        return fail(QStringLiteral("'%1' 파일은 실행할 수 있는 프로그램 항목이 아닙니다.").arg(shown));
    const QStringList args = ExpandExec(app->exec, QString(), *app, error);
    return !args.isEmpty() && Launch(*app, args, workingFolder, error);
}

void SetRunScriptsWithoutAsking(bool on) {
    g_runScriptsWithoutAsking = on;
}

bool OpenItem(const QString& path, const QString& workingFolder) {
    const QString dir = workingFolder.isEmpty() ? fs::Parent(path) : workingFolder;
    switch (ProgramKindOf(path)) {
    case ProgramKind::Binary:
        return StartDetached(path, {}, dir);
    case ProgramKind::Script:
        if (!g_runScriptsWithoutAsking) {
            // A script runs whatever it says: the user says whether to run it or to read it.
            const int choice = IPrompt::Current().Choose(
                QStringLiteral("'%1'은(는) 실행할 수 있는 스크립트입니다.\n\n실행하시겠습니까, 아니면 내용을 "
                               "여시겠습니까?")
                    .arg(PathCodec::DisplayForm(fs::FileName(path))),
                {QStringLiteral("실행"), QStringLiteral("열기"), QStringLiteral("취소")}, IPrompt::Question);
            if (choice == 1)
                return OpenAsDocument(path, dir);
            if (choice != 0)
                return true; // nothing to do, and nothing more to offer
        }
        return StartDetached(path, {}, dir);
    case ProgramKind::None:
        break;
    }
    return OpenAsDocument(path, dir); // false: no application for the type, the caller offers "open with"
}

bool OpenUrl(const QString& text) {
    const QUrl url(text);
    if (url.isLocalFile())
        return OpenItem(LocalPathOfUrl(url));
    const QString scheme = url.scheme().toLower();
    if (!scheme.isEmpty())
        if (const auto app = DefaultApplicationFor(QStringLiteral("x-scheme-handler/") + scheme)) {
            QStringList args = Expand(app->exec, text, true, *app, nullptr);
            if (!args.isEmpty()) {
                const QString program = args.takeFirst();
                return ILauncher::Current().Run(program, args, QString());
            }
        }
    return StartDetached(QStringLiteral("xdg-open"), {text}, QString());
}

ILauncher& ILauncher::Current() {
    static CSystemLauncher system;
    return g_launcher ? *g_launcher : system;
}

void ILauncher::Install(ILauncher* launcher) {
    g_launcher = launcher;
}

bool CSystemLauncher::Open(const QString& path, const QString& workingFolder) {
    return OpenItem(path, workingFolder);
}

bool CSystemLauncher::Run(const QString& program, const QStringList& args, const QString& workingFolder) {
    return StartDetached(program, args, workingFolder);
}

bool CSystemLauncher::OpenUrl(const QString& url) {
    return launcher::OpenUrl(url);
}

bool CRecordingLauncher::Open(const QString& path, const QString& workingFolder) {
    calls.append({QStringLiteral("open"), path, {}, workingFolder});
    return succeed;
}

bool CRecordingLauncher::Run(const QString& program, const QStringList& args, const QString& workingFolder) {
    calls.append({QStringLiteral("run"), program, args, workingFolder});
    return succeed;
}

bool CRecordingLauncher::OpenUrl(const QString& url) {
    calls.append({QStringLiteral("url"), url, {}, {}});
    return succeed;
}

} // namespace launcher
