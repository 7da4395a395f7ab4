#include "FileCommands.h"

#include "CFileOpUndo.h"
#include "filelist/DisplayFormats.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/ProcessStart.h"
#include "platform/ProgramLookup.h"
#include "platform/fileop/UniqueName.h"
#include "settings/COption.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QHostInfo>
#include <QMimeData>

#include <algorithm>
#include <cerrno>
#include <map>

using namespace fileop;

namespace filecmd {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kGnome = QStringLiteral("x-special/gnome-copied-files");
const QString kKdeCut = QStringLiteral("application/x-kde-cutselection");
// Our own record of the effect, for what the common formats cannot say (a link, a copy from the
// tree): the 4-byte number, little-endian.
const QString kEffect = QStringLiteral("application/x-orvane-drop-effect");

// Mime data that hands out its bytes as they are. QMimeData itself parses a text/uri-list into a
// list of QUrl on setData, which costs about 4 ms per 1,000 items and loses nothing we need.
class CFileMimeData : public QMimeData {
public:
    // Each format is to be put once: a second Put replaces the bytes but lists the format twice in
    // m_order.
    void Put(const QString& format, QByteArray bytes) {
        m_order.append(format);
        m_bytes.insert(format, std::move(bytes));
    }
    QStringList formats() const override { return m_order; }
    bool hasFormat(const QString& format) const override { return m_bytes.contains(format); }

protected:
    // QMimeData::data() ends up here. An unknown format gives an invalid QVariant, which the
    // caller sees as empty bytes.
    QVariant retrieveData(const QString& format, QMetaType) const override {
        const auto it = m_bytes.constFind(format);
        return it == m_bytes.constEnd() ? QVariant() : QVariant(*it);
    }

private:
    QStringList m_order;
    QHash<QString, QByteArray> m_bytes;
};

// A file URI back to a path; empty for anything that is not a local absolute file.
QString PathOfUri(QByteArray uri) {
    uri = uri.trimmed();
    if (!uri.startsWith("file:"))
        return {};
    QByteArray rest = uri.mid(5);
    if (rest.startsWith("//")) {
        rest = rest.mid(2);
        const int slash = rest.indexOf('/');
        if (slash < 0)
            return {};
        const QByteArray host = rest.left(slash);
        if (!host.isEmpty() && host != "localhost" && host != QHostInfo::localHostName().toUtf8())
            return {};
        rest = rest.mid(slash);
    }
    // The cuts come before percent-decoding, so a "#" or "?" that belongs to a name, written "%23"
    // or "%3F", is still encoded here and survives.
    if (const int cut = rest.indexOf('#'); cut >= 0) // a fragment is no part of a file path
        rest.truncate(cut);
    if (const int cut = rest.indexOf('?'); cut >= 0)
        rest.truncate(cut);
    const QByteArray bytes = QByteArray::fromPercentEncoding(rest);
    // Checked on the decoded bytes, because "%00" only turns into a NUL at this point, and a NUL
    // would end the path early in a system call.
    if (!bytes.startsWith('/') || bytes.contains('\0'))
        return {};
    return fs::Clean(PathCodec::Decode(bytes));
}

QStringList PathsOfUriLines(const QByteArray& text, int firstLine = 0) {
    QStringList out;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = firstLine; i < lines.size(); ++i) {
        // Splitting at LF leaves the CR of a CR LF line end, and trimming removes it. Blank lines
        // and "#" comment lines, which text/uri-list allows, are skipped, as are URIs that give no
        // local path.
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString p = PathOfUri(line);
        if (!p.isEmpty())
            out.append(p);
    }
    return out;
}

QClipboard* Clipboard() {
    // Without a QGuiApplication, as in a console run, there is no clipboard to ask for, so the
    // result is null and every caller tests it.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

// Sources grouped by the folder they lie in, in first-seen order.
std::vector<std::pair<QString, QStringList>> ByParent(const QStringList& paths) {
    std::vector<std::pair<QString, QStringList>> groups;
    for (const QString& p : paths) {
        const QString parent = fs::Parent(p);
        // A linear search keeps the first-seen order. Its cost grows with the number of different
        // folders, not with the number of items in one folder.
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == parent; });
        if (it == groups.end())
            groups.emplace_back(parent, QStringList{p});
        else
            it->second.append(p);
    }
    return groups;
}

} // namespace

// ---- names and paths as text -----------------------------------------------------------------

QString ClipboardSeparator(const QString& option) {
    return fmt::UnescapeSeparator(option).left(31);
}

QString CurrentSeparator() {
    return ClipboardSeparator(COption::Settings().divClipboardText);
}

QString DeveloperPath(const QString& path) {
    return QString(path).replace(QLatin1String("\\"), QLatin1String("\\\\"));
}

void PutText(const QString& text) {
    // Empty text leaves the clipboard as it was instead of clearing it.
    if (QClipboard* cb = Clipboard(); cb && !text.isEmpty())
        cb->setText(text);
}

// ---- the file clipboard ----------------------------------------------------------------------

QMimeData* MakeMimeData(const QStringList& paths, Effect effect) {
    auto* data = new CFileMimeData;
    // Each URI is made once (100,000 selected items are common) and goes into both lists:
    // text/uri-list (lines end in CR LF) and, after its verb line, the GTK format.
    const bool cut = effect == Effect::Move;
    QByteArray uris, gnome = cut ? QByteArrayLiteral("cut") : QByteArrayLiteral("copy"), plain;
    uris.reserve(paths.size() * 64);
    gnome.reserve(paths.size() * 64);
    for (const QString& p : paths) {
        const qsizetype start = uris.size();
        // Any name (spaces, "%", "#", line feeds, bytes that are not UTF-8) survives the trip.
        PathCodec::AppendFileUrl(uris, p);
        gnome += '\n';
        gnome.append(uris.constData() + start, uris.size() - start);
        uris += "\r\n";
        if (!plain.isEmpty())
            plain += '\n';
        plain += PathCodec::ShellQuoted(p).toUtf8(); // byte-exact, never "?" for a byte
    }
    data->Put(kUriList, std::move(uris));
    data->Put(kGnome, std::move(gnome));
    if (cut)
        data->Put(kKdeCut, QByteArrayLiteral("1"));
    QByteArray number(4, '\0');
    for (int i = 0; i < 4; ++i)
        number[i] = char((std::uint32_t(effect) >> (8 * i)) & 0xFF);
    data->Put(kEffect, number);
    data->Put(QStringLiteral("text/plain;charset=utf-8"), plain);
    data->Put(QStringLiteral("text/plain"), std::move(plain));
    return data;
}

FileData ReadMimeData(const QMimeData* data) {
    FileData out;
    if (!data)
        return out;
    bool cut = false;
    if (data->hasFormat(kGnome)) {
        const QByteArray text = data->data(kGnome);
        const int nl = text.indexOf('\n');
        const QByteArray verb = (nl < 0 ? text : text.left(nl)).trimmed();
        cut = verb == "cut";
        out.paths = PathsOfUriLines(text, 1);
    }
    if (out.paths.isEmpty() && data->hasFormat(kUriList))
        out.paths = PathsOfUriLines(data->data(kUriList));
    if (out.paths.isEmpty())
        return out;
    if (data->hasFormat(kKdeCut) && data->data(kKdeCut).trimmed() == "1")
        cut = true;
    out.effect = cut ? Effect::Move : Effect::Copy;
    if (data->hasFormat(kEffect)) {
        const QByteArray n = data->data(kEffect);
        if (n.size() == 4) {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v |= std::uint32_t(std::uint8_t(n[i])) << (8 * i);
            for (Effect e : {Effect::Copy, Effect::Move, Effect::Link, Effect::CopyFromTree})
                if (v == std::uint32_t(e))
                    out.effect = e;
        }
    }
    return out;
}

void SetClipboardFiles(const QStringList& paths, Effect effect) {
    if (QClipboard* cb = Clipboard(); cb && !paths.isEmpty())
        cb->setMimeData(MakeMimeData(paths, effect));
}

FileData ClipboardFiles() {
    QClipboard* cb = Clipboard();
    // mimeData() may be null, which ReadMimeData answers with an empty FileData.
    return cb ? ReadMimeData(cb->mimeData()) : FileData{};
}

bool CanPaste() {
    // Reads and decodes the whole offer on each call, so the cost grows with the number of files
    // on the clipboard.
    return !ClipboardFiles().IsEmpty();
}

// ---- operations ------------------------------------------------------------------------------

Started Transfer(const QStringList& sources, const QString& targetFolder, Effect effect, bool forceRename,
                 QObject* notify, CFileOpThread::DoneCallback done) {
    Started s;
    const QString target = fs::Clean(targetFolder);
    if (sources.isEmpty() || target.isEmpty() || !fs::IsDir(target))
        return s;
    if (effect == Effect::Link) {
        s.created = MakeShortcuts(sources, target);
        s.ok = !s.created.isEmpty();
        return s;
    }
    QStringList items = sources;
    const bool move = effect == Effect::Move;
    if (move) {
        // Moving an item into the folder it is in changes nothing.
        items.removeIf([&](const QString& p) { return fs::Parent(p) == target; });
        if (items.isEmpty())
            return s;
    }
    s.op = CFileOpThread::CopyOrMove(!move, items, target, forceRename, notify, std::move(done));
    s.ok = s.op != nullptr;
    return s;
}

Started Paste(const QString& targetFolder, PasteMode mode, QObject* notify,
              CFileOpThread::DoneCallback done) {
    const FileData data = ClipboardFiles();
    if (data.IsEmpty())
        return {};
    Effect effect = data.effect;
    if (mode == PasteMode::Link)
        effect = Effect::Link;
    else if (mode == PasteMode::AsCopy)
        effect = Effect::Copy;
    Started s =
        Transfer(data.paths, targetFolder, effect, mode == PasteMode::AsCopy, notify, std::move(done));
    if (s.ok && effect == Effect::Move) {
        if (QClipboard* cb = Clipboard())
            cb->clear();
    }
    return s;
}

QStringList MakeShortcuts(const QStringList& items, const QString& folder) {
    QStringList made;
    for (const QString& item : items) {
        QString name = fs::FileName(item);
        if (name.isEmpty())
            name = QStringLiteral("루트"); // "/" itself
        if (const qsizetype colon = name.indexOf(u':'); colon >= 0)
            name.remove(colon, 1);
        const QString base = SafeBaseName(name + QStringLiteral("의 바로 가기"));
        if (base.isEmpty())
            continue;
        const std::optional<QString> link = ClaimUnique(
            [&](int i) {
                return i == 1 ? fs::Join(folder, base)
                              : fs::Join(folder, QStringLiteral("%1 (%2)").arg(base).arg(i));
            },
            [&](const QString& candidate) { return fs::MakeSymlink(item, candidate); }); // never replaces
        if (link)
            made.append(*link);
    }
    return made;
}

Started Duplicate(const QStringList& paths, QObject* notify, CFileOpThread::DoneCallback done) {
    Started s;
    // An operation has a single target folder, so each source folder gets its own. done is copied
    // rather than moved because every group needs it, and it can therefore be called several
    // times. The caller gets the first operation in op.
    for (const auto& [folder, items] : ByParent(paths)) {
        if (folder.isEmpty())
            continue;
        CFileOpThread* op = CFileOpThread::CopyOrMove(true, items, folder, true, notify, done);
        if (!s.op)
            s.op = op;
    }
    s.ok = s.op != nullptr;
    return s;
}

Started Delete(const QStringList& paths, bool forGood, QObject* notify, CFileOpThread::DoneCallback done) {
    Started s;
    if (paths.isEmpty())
        return s;
    auto* op = new CFileOpThread;
    // The request's flag means "to the trash", the reverse of forGood. ok says that the operation
    // was started, not that the items are gone.
    op->Start(FileOpRequest::Delete(paths, !forGood), notify, std::move(done));
    s.op = op;
    s.ok = true;
    return s;
}

Started MoveOrCopyTo(const QStringList& paths, const QString& folder, bool copy, QObject* notify,
                     CFileOpThread::DoneCallback done) {
    return Transfer(paths, folder, copy ? Effect::Copy : Effect::Move, false, notify, std::move(done));
}

Effect DropEffectFor(const QStringList& sources, const QString& targetFolder, Qt::KeyboardModifiers keys) {
    if (sources.isEmpty() || targetFolder.isEmpty())
        return Effect::None;
    return DropEffectFor(keys & Qt::AltModifier, keys & Qt::ControlModifier, keys & Qt::ShiftModifier,
                         COption::Settings().dragDefaultOperation, SameDevice(sources.first(), targetFolder));
}

Qt::DropAction DropActionOf(Effect effect) {
    switch (effect) {
    case Effect::Copy:
    case Effect::CopyFromTree:
        return Qt::CopyAction;
    case Effect::Move:
        return Qt::MoveAction;
    case Effect::Link:
        return Qt::LinkAction;
    default:
        return Qt::IgnoreAction;
    }
}

Effect EffectOf(Qt::DropAction action) {
    switch (action) {
    case Qt::MoveAction:
        return Effect::Move;
    case Qt::LinkAction:
        return Effect::Link;
    case Qt::IgnoreAction:
        return Effect::None;
    default:
        return Effect::Copy;
    }
}

Effect DropEffectFor(bool alt, bool ctrl, bool shift, int defaultOperation, bool sameVolume) {
    if (alt)
        return Effect::Link;
    if (ctrl)
        return Effect::Copy;
    if (shift)
        return Effect::Move;
    switch (defaultOperation) {
    case 2:
        return Effect::Copy;
    case 3:
        return Effect::Link;
    case 0:
        return sameVolume ? Effect::Move : Effect::Copy;
    default:
        return Effect::Move;
    }
}

// ---- names ---------------------------------------------------------------------------------------

QString RefusedNameReason(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("이름을 입력하세요.");
    if (name.contains(u'/'))
        return QStringLiteral("이름에 '/'를 쓸 수 없습니다.");
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return QStringLiteral("'%1'은(는) 이름으로 쓸 수 없습니다.").arg(PathCodec::DisplayForm(name));
    return {};
}

QString RenameErrorText(int err) {
    if (err == EEXIST || err == ENOTEMPTY)
        return QStringLiteral("같은 이름의 항목이 이미 있습니다.");
    if (err == ENAMETOOLONG)
        return QStringLiteral("이름이 너무 깁니다. 이름은 255바이트까지 쓸 수 있습니다.");
    return QStringLiteral("이름을 바꿀 수 없습니다.\n\n%1").arg(fs::ErrorText(err));
}

int RenameInPlace(const QString& path, const QString& newName, QString* why) {
    if (const QString reason = RefusedNameReason(newName); !reason.isEmpty()) {
        if (why)
            *why = reason;
        return EINVAL;
    }
    if (fs::FileName(path) == newName)
        return 0;
    const QString folder = fs::Parent(path);
    const QString target = fs::Join(folder, newName);
    const int rc = fs::RenameNoReplace(path, target);
    if (rc != 0) {
        if (why)
            *why = RenameErrorText(rc);
        return rc;
    }
    CFileOpUndo::Instance().RecordRename(path, target);
    CFileOpThread::Announce(folder);
    return 0;
}

// ---- mail ----------------------------------------------------------------------------------------

bool SendMail(const QStringList& files, QObject* parent) {
    if (files.isEmpty()) {
        IPrompt::Current().Ask(QStringLiteral("선택한 항목들간에 파일 항목이 없습니다."), IPrompt::Ok,
                               IPrompt::Error);
        return false;
    }
    const QString program = launcher::FindProgram(QStringLiteral("xdg-email"));
    // "--utf8": the names go on as the bytes they are. Otherwise xdg-email converts them from the
    // locale's character set first, which loses a name that is not UTF-8; it then makes the
    // mail's attach= URL of each name's own bytes. The launcher hands every word over byte for
    // byte (a QProcess would make such a name's bytes into U+FFFD).
    QStringList args{QStringLiteral("--utf8")};
    for (const QString& f : files)
        args << QStringLiteral("--attach") << f;
    const bool started =
        !program.isEmpty() && launcher::StartWatched(program, args, QString(), parent, [](int code) {
            if (code != 0)
                IPrompt::Current().Ask(QStringLiteral("[메일 보내기]로 메시지를 보내지 못했습니다."),
                                       IPrompt::Ok, IPrompt::Error);
        });
    if (!started) {
        IPrompt::Current().Ask(QStringLiteral("메일 시스템 지원 프로그램을 로드할 수 없습니다."), IPrompt::Ok,
                               IPrompt::Error);
        return false;
    }
    return true;
}

} // namespace filecmd
