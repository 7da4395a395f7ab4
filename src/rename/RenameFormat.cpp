/*
 * Expands a name format into a new name, and holds the name checks and error texts that the rename
 * rules share. Errors travel as ordinary strings opening with kErrorPrefix, which is how
 * IsRenameErrorText tells them from names. ExpandRenameFormat walks the format once from left to
 * right, appends what each code yields, and passes the outcome through CheckRenameName. Positions
 * inside names are counted in code points, which RenameCharStarts and RenameCharOffset turn into
 * string offsets. No results are kept between calls.
 */
#include "RenameFormat.h"

#include "platform/FileTime.h"
#include "platform/PathCodec.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString kErrorPrefix = QStringLiteral("<error> - ");

// UTF-8 length of a name, without encoding it when it is plainly short enough.
bool TooLong(const QString& s) {
    // Three bytes per UTF-16 unit is the upper bound even with surrogates, because a pair takes
    // four bytes for its two units.
    if (s.size() * 3 <= kMaxRenameNameBytes)
        return false;
    return PathCodec::Encode(s).size() > kMaxRenameNameBytes;
}

QString BaseOf(const QString& name) { // up to the last ".", or the whole name
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString ExtensionOf(const QString& name) { // from the last "." on, unless that dot opens the name
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot) : QString();
}

int Hour12(int hour) { // the "hh" picture: 0 and 12 show as 12
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

QString MarkerOf(const QTime& t, const QLocale& locale) {
    return t.hour() < 12 ? locale.amText() : locale.pmText();
}

QDateTime FromTimespec(std::int64_t sec, std::uint32_t nsec) {
    return QDateTime::fromMSecsSinceEpoch(FileTime::FromParts(sec, nsec).MSecs());
}

// Reads a decimal number starting at i (which must be a digit); moves i past it.
bool ReadNumber(const QString& f, qsizetype& i, qint64& value) {
    if (i >= f.size() || f[i] < u'0' || f[i] > u'9')
        return false;
    value = 0;
    while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
        // Further digits are passed over but no longer added, so the value cannot overflow: from
        // at most 999999999 one more digit gives at most 9999999999, which fits a qint64.
        if (value < 1000000000)
            value = value * 10 + (f[i].unicode() - u'0');
        ++i;
    }
    return true;
}

} // namespace

// This and the other two error texts below have to open with kErrorPrefix; otherwise a later rule
// would edit the message as if it were a name.
QString RenameLengthErrorText() {
    return QStringLiteral("<error> - 길이 초과 (%1바이트).").arg(kMaxRenameNameBytes);
}

QString RenameInvalidCharErrorText() {
    return QStringLiteral("<error> - 잘못된 문자(\\ / : * ?  < > |)");
}

QString RenameFormatMismatchText() {
    return QStringLiteral("<error> - 포멧이 맞지 않음");
}

bool IsRenameErrorText(const QString& name) {
    return name.startsWith(kErrorPrefix);
}

QString RenameBatchSyntaxMessage() {
    return QStringLiteral("일괄적 포멧에 맞지 않는 부분이 있습니다.\n다시 입력해 주십시오.");
}

QString RenameInvalidTextMessage() {
    return QStringLiteral("파일 이름에 다음 문자가 올 수 없습니다.\n\n\t\\ / : * ? \" < > |");
}

// Stricter than CheckRenameName, which refuses "/" and NUL but lets the other characters pass.
// Here the text of a rule or format is tested, so a ":" already in a file's name can survive a
// rename.
bool HasForbiddenNameChar(QStringView text) {
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            return true;
        default:
            break;
        }
    }
    return false;
}

bool IsValidRuleText(const QString& text, bool mayBeEmpty) {
    if (text.isEmpty())
        return mayBeEmpty;
    return !HasForbiddenNameChar(text);
}

// Gives the offset at which each character starts. For "a", a surrogate pair and "b" the string
// has four units and the result is 0, 1, 3.
std::vector<qsizetype> RenameCharStarts(QStringView name) {
    std::vector<qsizetype> starts;
    const qsizetype n = name.size();
    starts.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        starts.push_back(i);
        // A surrogate pair is one code point; a lone surrogate (an escaped raw byte) stands alone.
        if (name[i].isHighSurrogate() && i + 1 < n && name[i + 1].isLowSurrogate())
            ++i;
    }
    return starts;
}

// An index at or past the last character's end gives size, so the result also serves as an
// exclusive end. With starts 0, 1, 3 and size 4, index 2 gives 3, index 3 gives 4 and index -1
// gives 0.
qsizetype RenameCharOffset(const std::vector<qsizetype>& starts, qsizetype size, qsizetype index) {
    if (index <= 0)
        return 0;
    return index < qsizetype(starts.size()) ? starts[size_t(index)] : size;
}

QString RenameNameAsWritten(const QString& name) {
    // Only surrogates can change on the way to the disk; most names have none.
    const bool any = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSurrogate(); });
    return any ? PathCodec::Decode(PathCodec::Encode(name)) : name;
}

// Returns either the name as it will be written or an error text in its place, so callers can
// store the result directly. An error text passes through unchanged, which keeps the first
// message. An empty name is not refused here.
QString CheckRenameName(const QString& name) {
    if (IsRenameErrorText(name))
        return name;
    // The tests below use the written form, because that is what the disk gets and it can differ
    // from the input in content and length.
    const QString written = RenameNameAsWritten(name);
    if (TooLong(written))
        return RenameLengthErrorText();
    if (written.contains(u'/') || written.contains(QChar(0)) || written == QLatin1String(".") ||
        written == QLatin1String(".."))
        return RenameInvalidCharErrorText();
    return written;
}

RenameFileTimes ReadRenameFileTimes(const QString& fullPath) {
    const QByteArray native = PathCodec::Encode(fullPath);
    struct statx stx {};
    const unsigned mask = STATX_MTIME | STATX_BTIME;
    // The first call follows a symbolic link to its target. If that fails, as with a dangling
    // link, the second reads the times of the link itself.
    if (::statx(AT_FDCWD, native.constData(), 0, mask, &stx) != 0 &&
        ::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, mask, &stx) != 0) {
        // When neither call succeeds both times are the epoch, so a format with time codes still
        // expands instead of failing.
        const QDateTime zero = QDateTime::fromMSecsSinceEpoch(0);
        return {zero, zero};
    }
    RenameFileTimes t;
    t.modified = FromTimespec(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    // stx_mask tells whether the file system supplied a creation time; without one the
    // modification time stands in for it.
    t.created =
        (stx.stx_mask & STATX_BTIME) ? FromTimespec(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec) : t.modified;
    return t;
}

RenameExpansion ExpandRenameFormat(const QString& name, const QString& format, qint64 counter,
                                   const QDateTime& now, const QString& fullPath,
                                   const RenameFormatEnv& env) {
    QString out;
    bool timesRead = false;
    RenameFileTimes times;
    // Reads the times at the first code that needs them and keeps them for the rest of the call. A
    // format without such codes does not touch the file, and one with several reads it once.
    const auto fileTimes = [&]() -> const RenameFileTimes& {
        if (!timesRead) {
            times = env.readTimes ? env.readTimes(fullPath) : RenameFileTimes{};
            timesRead = true;
        }
        return times;
    };
    const auto fail = [](QString text) { return RenameExpansion{std::move(text), false}; };
    const QDate today = now.date();
    const QTime clock = now.time();
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        // Tested before each step so that a long format stops soon after the output passes the
        // limit.
        if (TooLong(out))
            return fail(RenameLengthErrorText());
        const QChar c = format[i];
        if (c != u'/') {
            // Applies to characters written in the format only; text that a code brings in is not
            // tested here.
            if (HasForbiddenNameChar(QStringView(&c, 1)))
                return fail(RenameInvalidCharErrorText());
            out.append(c);
            ++i;
            continue;
        }
        if (i + 1 >= n) // a "/" that ends the format
            return fail(RenameInvalidCharErrorText());
        const char16_t code = format[i + 1].unicode();
        // i now stands behind the code letter, where "/0" and "/N" go on to read their arguments.
        i += 2;
        // Codes that read the file's times, creation first, then last write.
        static const QString kCreated = QStringLiteral("AabcFfgklr");
        // The two strings run in parallel: the same index means the same field and is the case
        // number below. "c" and "q" both have index 3, the day, of the creation and modification
        // time. Reordering one string means reordering the other and the cases.
        static const QString kModified = QStringLiteral("OopqJjuwvz");
        const qsizetype createdIndex = kCreated.indexOf(QChar(code));
        const qsizetype modifiedIndex = kModified.indexOf(QChar(code));
        // Tested before the switch on code, so a letter in either string cannot reach that switch
        // and is not free for a new code there.
        if (createdIndex >= 0 || modifiedIndex >= 0) {
            if (fullPath.isEmpty())
                return fail(RenameFormatMismatchText());
            const QDateTime& t = createdIndex >= 0 ? fileTimes().created : fileTimes().modified;
            const QDate d = t.date();
            const QTime tm = t.time();
            switch (createdIndex >= 0 ? createdIndex : modifiedIndex) {
            case 0: // yyyy년 MM월 dd일
                out += QString::asprintf("%04d년 %02d월 %02d일", d.year(), d.month(), d.day());
                break;
            case 1:
                out += QString::asprintf("%04d", d.year());
                break;
            case 2:
                out += QString::asprintf("%02d", d.month());
                break;
            case 3:
                out += QString::asprintf("%02d", d.day());
                break;
            case 4: // tt hh시 mm분
                out += MarkerOf(tm, env.locale) +
                       QString::asprintf(" %02d시 %02d분", Hour12(tm.hour()), tm.minute());
                break;
            case 5:
                out += MarkerOf(tm, env.locale);
                break;
            case 6:
                out += QString::asprintf("%02d", Hour12(tm.hour()));
                break;
            case 7:
                out += QString::asprintf("%02d", tm.hour());
                break;
            case 8:
                out += QString::asprintf("%02d", tm.minute());
                break;
            default:
                out += QString::asprintf("%02d", tm.second());
                break;
            }
            continue;
        }
        switch (code) {
        case u'0': {
            if (i >= n || format[i] < u'1' || format[i] > u'9')
                return fail(RenameFormatMismatchText());
            // The width is a minimum: "/03" turns 7 into "007" but leaves 1234 whole. A minus sign
            // counts towards it, so -5 gives "-05".
            const int width = format[i].unicode() - u'0';
            ++i;
            out += QString::asprintf("%0*lld", width, static_cast<long long>(counter));
            break;
        }
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9':
            out += QString::number(counter); // the digit is read and not used
            break;
        case u'*':
            // The name passed in, which is the current new name when rules build on results. "/N"
            // reads the item's path instead.
            out += name;
            break;
        case u'n':
            out += BaseOf(name);
            break;
        case u'e':
        case u'E':
            out += ExtensionOf(name);
            break;
        // "/N(a-b)" copies characters a to b, counted from 1 with both ends included, from the
        // base name in fullPath, so earlier rules do not affect it. For "holiday.jpg", "/N(2-4)"
        // takes offsets 1 up to 4 and gives "oli".
        case u'N': {
            qint64 a = 0, b = 0;
            if (i >= n || format[i] != u'(')
                return fail(RenameFormatMismatchText());
            ++i;
            // The order of the tests matters: ReadNumber moves i, and i must be compared with n
            // again before format[i] is read.
            if (!ReadNumber(format, i, a) || i >= n || format[i] != u'-')
                return fail(RenameFormatMismatchText());
            ++i;
            if (!ReadNumber(format, i, b) || i >= n || format[i] != u')')
                return fail(RenameFormatMismatchText());
            ++i;
            if (a < 1 || b < 1 || a > b || fullPath.isEmpty())
                return fail(RenameFormatMismatchText());
            // a and b count characters, never cutting one in two.
            const QString oldBase = BaseOf(fullPath.mid(fullPath.lastIndexOf(u'/') + 1));
            const std::vector<qsizetype> starts = RenameCharStarts(oldBase);
            const qsizetype count = qsizetype(starts.size());
            // A range that starts past the end adds nothing and is no error; one that only ends
            // past it is cut, so "/N(2-9)" on "ab" gives "b".
            if (a <= count) {
                const qsizetype from = RenameCharOffset(starts, oldBase.size(), a - 1);
                const qsizetype to = RenameCharOffset(starts, oldBase.size(), std::min<qint64>(b, count));
                out += QStringView(oldBase).mid(from, to - from);
            }
            break;
        }
        case u'D':
            out += QString::asprintf("%d년 %d월 %d일", today.year(), today.month(), today.day());
            break;
        case u'y':
            out += QString::number(today.year());
            break;
        case u'm':
            out += QString::number(today.month());
            break;
        case u'd':
            out += QString::number(today.day());
            break;
        case u'T': {
            // Unlike Hour12 this leaves 0 as 0: midnight shows 0, noon 12, and 13 becomes 1.
            const int h = clock.hour() > 12 ? clock.hour() - 12 : clock.hour();
            out += QString::asprintf("%d시 %d분 %d초", h, clock.minute(), clock.second());
            break;
        }
        case u'h':
            out += QString::number(clock.hour());
            break;
        case u'i':
            out += QString::number(clock.minute());
            break;
        case u's':
            out += QString::number(clock.second());
            break;
        default:
            // An unknown code fails the whole expansion; it is not copied as plain text.
            return fail(RenameFormatMismatchText());
        }
    }
    // Checked once more after the last step, and against what Linux accepts as a name; what is
    // returned is the name as it will be written.
    const QString checked = CheckRenameName(out);
    // A difference alone is no failure, since the written form of a good name may differ from out.
    // Only an error text that CheckRenameName put in its place counts.
    if (checked != out && IsRenameErrorText(checked))
        return fail(checked);
    return {checked, true};
}
