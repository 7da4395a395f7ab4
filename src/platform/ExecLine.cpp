#include "ExecLine.h"

#include "PathCodec.h"

#include <QSet>

#include <algorithm>

namespace launcher {

namespace {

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

} // namespace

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

QStringList ExpandExec(const QString& exec, const QString& path, const Application& app, QString* error) {
    return Expand(exec, path, false, app, error);
}

QStringList ExpandExecForUrl(const QString& exec, const QString& url, const Application& app,
                             QString* error) {
    return Expand(exec, url, true, app, error);
}

} // namespace launcher
