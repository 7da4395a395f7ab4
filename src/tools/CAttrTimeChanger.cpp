#include "CAttrTimeChanger.h"

#include "platform/PathCodec.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHiddenFile = QStringLiteral(".hidden");
constexpr qint64 kMaxHiddenFile = qint64(16) << 20; // a list of names, never this large

bool IsDotName(const QString& name) {
    return name.startsWith(u'.');
}

} // namespace

// ---- reading --------------------------------------------------------------------------------------

CAttrTimeChanger::HiddenList& CAttrTimeChanger::ListOf(const QString& folder) {
    auto it = m_hidden.find(folder);
    if (it != m_hidden.end())
        return it.value();
    HiddenList list;
    const QString file = fs::Join(folder, kHiddenFile);
    if (const auto st = fs::LStat(file)) {
        list.existed = true;
        list.mode = st->mode & 07777;
        QByteArray text;
        // Only a plain file is read, and later replaced: a symlink or anything else under the
        // name is left alone (and no name of that folder can be hidden through it).
        const int rc = st->kind == fs::Kind::File ? fs::ReadFile(file, text, kMaxHiddenFile) : EPERM;
        if (rc != 0) {
            list.error = rc;
        } else {
            for (const QByteArray& line : text.split('\n')) {
                if (line.isEmpty())
                    continue;
                const QString name = PathCodec::Decode(line);
                list.names.append(name);
                list.set.insert(name);
            }
        }
    }
    return m_hidden.insert(folder, std::move(list)).value();
}

bool CAttrTimeChanger::IsListedHidden(const QString& path) {
    const HiddenList& list = ListOf(fs::Parent(path));
    return list.set.contains(fs::FileName(path));
}

std::uint32_t CAttrTimeChanger::ReadAttributes(const QString& path) {
    const auto st = fs::LStat(path);
    if (!st)
        return 0;
    std::uint32_t a = 0;
    if (st->IsDirLike())
        a |= Directory;
    if (st->kind != fs::Kind::Symlink && !(st->mode & S_IWUSR))
        a |= ReadOnly;
    if (IsDotName(fs::FileName(path)) || IsListedHidden(path))
        a |= Hidden;
    return a;
}

QString CAttrTimeChanger::AttributeText(std::uint32_t a) {
    QString t(4, u'_');
    if (a & Archive)
        t[0] = u'A';
    if (a & ReadOnly)
        t[1] = u'R';
    if (a & Hidden)
        t[2] = u'H';
    if (a & System)
        t[3] = u'S';
    return t;
}

// ---- the ".hidden" lists --------------------------------------------------------------------------

int CAttrTimeChanger::SetHidden(const QString& path, bool hidden, int user) {
    const QString name = fs::FileName(path);
    if (IsDotName(name))
        return hidden ? 0 : EPERM; // hidden by its name, which is not changed
    if (name.contains(u'\n'))
        return EINVAL; // a line of the list cannot hold it
    HiddenList& list = ListOf(fs::Parent(path));
    if (list.error)
        return list.error;
    if (hidden == list.set.contains(name))
        return 0;
    if (hidden) {
        list.names.append(name);
        list.set.insert(name);
    } else {
        list.names.removeAll(name);
        list.set.remove(name);
    }
    list.dirty = true;
    if (user >= 0)
        list.users.push_back(user);
    return 0;
}

int CAttrTimeChanger::FlushHidden(const QString& folder) {
    auto it = m_hidden.find(folder);
    if (it == m_hidden.end() || !it->dirty)
        return 0;
    HiddenList& list = it.value();
    list.dirty = false;
    if (list.names.isEmpty() && !list.existed)
        return 0;
    QByteArray text;
    for (const QString& name : list.names)
        text += PathCodec::Encode(name) + '\n';
    // Written whole under a temporary name and renamed over the old list, so that a failure
    // leaves the old list as it was.
    QString temp;
    int rc = EEXIST;
    for (int attempt = 0; attempt < 16 && rc == EEXIST; ++attempt) {
        temp = fs::Join(folder, QStringLiteral(".hidden.orvane-%1")
                                    .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
        rc = fs::CreateFileExclusive(temp, text, list.mode);
    }
    if (rc == 0) {
        fs::SetMode(temp, list.mode); // the umask took bits the old list had
        if (::rename(PathCodec::Encode(temp).constData(),
                     PathCodec::Encode(fs::Join(folder, kHiddenFile)).constData()) != 0) {
            rc = errno;
            fs::Unlink(temp);
        }
    }
    if (rc == 0)
        list.existed = true;
    return rc;
}

// ---- changing -------------------------------------------------------------------------------------

bool CAttrTimeChanger::AnyChange(const Params& p) {
    return (p.changeAttributes && (p.readOnly != Leave || p.hidden != Leave)) || p.writeTime || p.accessTime;
}

bool CAttrTimeChanger::Passes(const fs::Stat& st, int kind) {
    if (kind == Both)
        return true;
    return st.IsDirLike() == (kind == Folders);
}

int CAttrTimeChanger::SetReadOnly(const QString& path, const fs::Stat& st, bool on) {
    if (st.kind == fs::Kind::Symlink)
        return on ? EOPNOTSUPP : 0; // a symlink has no permissions of its own on Linux
    const std::uint32_t mode = st.mode & 07777;
    const std::uint32_t want = on ? (mode & ~std::uint32_t(0222)) : (mode | S_IWUSR);
    return want == mode ? 0 : fs::SetMode(path, want);
}

int CAttrTimeChanger::ChangeOne(const QString& path, const fs::Stat& st, const Params& p, Part part,
                                int user) {
    int first = 0;
    auto note = [&first](int rc) {
        if (rc && !first)
            first = rc;
    };
    const bool before = part != Part::AfterWalk;
    const bool after = part != Part::BeforeWalk;
    if (p.changeAttributes) {
        if (p.readOnly == Clear && before)
            note(SetReadOnly(path, st, false));
        if (p.readOnly == Set && after) {
            const auto now = part == Part::All ? std::optional<fs::Stat>(st) : fs::LStat(path);
            note(now ? SetReadOnly(path, *now, true) : errno);
        }
        if (p.hidden != Leave && before)
            note(SetHidden(path, p.hidden == Set, user));
    }
    if ((p.writeTime || p.accessTime) && after)
        note(fs::SetTimes(path, p.accessTime, p.writeTime, false));
    return first;
}

void CAttrTimeChanger::NoteFailure(const QString& path, int error) {
    if (m_result && !m_result->firstError) {
        m_result->firstError = error;
        m_result->firstFailure = path;
    }
}

bool CAttrTimeChanger::Handle(const QString& path, const fs::Stat& st, int level, const Params& p,
                              std::stop_token stop, int user, bool* stopped) {
    bool ok = true;
    auto change = [&](Part part) {
        if (const int rc = ChangeOne(path, st, p, part, user)) {
            ok = false;
            NoteFailure(path, rc);
        }
    };
    const bool changes = AnyChange(p) && Passes(st, p.kind);
    // Only real folders are gone into: a symlink to a folder is changed itself, never followed.
    const bool walk = st.kind == fs::Kind::Dir && level < p.depth;
    if (!walk) {
        if (changes)
            change(Part::All);
        return ok;
    }
    if (changes)
        change(Part::BeforeWalk);
    if (!Walk(path, level + 1, p, stop, stopped))
        ok = false;
    if (changes && !*stopped)
        change(Part::AfterWalk);
    return ok;
}

bool CAttrTimeChanger::Walk(const QString& folder, int level, const Params& p, std::stop_token stop,
                            bool* stopped) {
    std::vector<fs::DirEntry> entries;
    if (const int rc = fs::ListDir(folder, entries)) {
        NoteFailure(folder, rc);
        return false;
    }
    bool ok = true;
    for (const fs::DirEntry& e : entries) {
        if (stop.stop_requested()) {
            *stopped = true;
            break;
        }
        if (!Handle(fs::Join(folder, e.name), e.st, level, p, stop, -1, stopped))
            ok = false;
        if (*stopped)
            break;
    }
    if (const int rc = FlushHidden(folder)) {
        NoteFailure(fs::Join(folder, kHiddenFile), rc);
        ok = false;
    }
    if (auto it = m_hidden.find(folder); it != m_hidden.end() && it->users.empty())
        m_hidden.erase(it); // a walk visits many folders: keep only the lists still needed
    return ok;
}

CAttrTimeChanger::Result CAttrTimeChanger::Apply(const QStringList& items, const Params& given,
                                                 std::stop_token stop,
                                                 const std::function<void(int, int)>& progress) {
    Params p = given;
    p.depth = std::clamp(p.depth, 0, kMaxDepth);
    Result result;
    m_result = &result;
    const int n = int(items.size());
    std::vector<char> ok(std::size_t(n), 0);
    bool stopped = false;
    int i = 0;
    for (; i < n; ++i) {
        if (stop.stop_requested()) {
            stopped = true;
            break;
        }
        const QString& path = items.at(i);
        const auto st = fs::LStat(path);
        bool good = false;
        if (!st) {
            NoteFailure(path, errno ? errno : ENOENT);
        } else {
            good = Handle(path, *st, 0, p, stop, i, &stopped);
        }
        if (stopped)
            break; // an item whose walk was stopped is not counted
        ok[std::size_t(i)] = good;
        ++result.total;
        if (progress)
            progress(i + 1, n);
    }
    // The lists of the items' own folders, written once at the end; an item whose hiding could
    // not be written did not succeed.
    for (auto it = m_hidden.begin(); it != m_hidden.end(); ++it) {
        const std::vector<int> users = it->users;
        if (const int rc = FlushHidden(it.key())) {
            NoteFailure(fs::Join(it.key(), kHiddenFile), rc);
            for (int u : users)
                if (u < n)
                    ok[std::size_t(u)] = 0;
        }
        it->users.clear();
    }
    for (int k = 0; k < result.total; ++k)
        result.succeeded += ok[std::size_t(k)] ? 1 : 0;
    result.stopped = stopped;
    m_result = nullptr;
    return result;
}
