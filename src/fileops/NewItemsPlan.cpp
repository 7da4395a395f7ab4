/*
 * Works out a batch of names first and makes the items afterwards, so a bad format is found before
 * the disk is changed. PlanNewItems expands the format once per item and returns either the whole
 * list or an error with no names, which PlanErrorText puts into words. CreateNewItems then tries
 * each name it is given and sorts the outcomes into created, skipped and failed, and
 * CreateFailureText describes the failures by the first of them.
 */
#include "NewItemsPlan.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>

namespace newitems {

QString PlanErrorText(PlanError error) {
    switch (error) {
    case PlanError::None:
        return QString();
    case PlanError::EndBeforeStart:
        return QStringLiteral("끝 번호는 시작 번호보다 커야 합니다.");
    case PlanError::CountRange:
        return QStringLiteral("성능상 새폴더의 개수를 1 ~ 1000로 지정해야 합니다.");
    case PlanError::BadFormat:
        return QStringLiteral("포멧 형식이 잘못되어 있습니다.");
    case PlanError::NameTooLong:
        return QStringLiteral("새로 만들 항목을 %1바이트 이하로 설정해 주시기 바랍니다.")
            .arg(kMaxRenameNameBytes);
    case PlanError::PathTooLong:
        return QStringLiteral("새로 만들 항목을 %1바이트 이하로 설정해 주시기 바랍니다.").arg(PATH_MAX - 1);
    }
    return QString();
}

// Empty text gives 0, and so does a character other than 0 to 9 met before the cap, so a caller
// cannot tell these from a typed 0.
std::uint64_t ParseNumber(const QString& text) {
    std::uint64_t v = 0;
    for (QChar c : text.trimmed()) {
        if (c < u'0' || c > u'9')
            return 0;
        v = v * 10 + std::uint64_t(c.unicode() - u'0');
        // Checked after each digit, so a very long input cannot overflow v.
        if (v > kMaxNumber)
            return kMaxNumber;
    }
    return v;
}

Plan PlanNewItems(const QString& folder, const Params& params, const QDateTime& now,
                  const RenameFormatEnv& env) {
    Plan plan;
    // Must come before the count: it keeps end - start + 1 at 1 or more. From 5 to 7 that gives 3
    // items.
    if (params.start > params.end) {
        plan.error = PlanError::EndBeforeStart;
        return plan;
    }
    const std::uint64_t n = params.countMode ? params.count : params.end - params.start + 1;
    if (n == 0 || n > std::uint64_t(kMaxItems)) {
        plan.error = PlanError::CountRange;
        return plan;
    }
    const qint64 folderBytes = PathCodec::Encode(folder).size();
    // Numbers stay far inside 64 bits: at most 1000 steps of at most 999,999,999.
    std::uint64_t counter = params.start;
    for (std::uint64_t i = 0; i < n; ++i) {
        const RenameExpansion x =
            ExpandRenameFormat(QString(), params.format, qint64(counter), now, QString(), env);
        if (!x.ok) {
            // The expansion reports failure only as text, so a too long name is recognized by
            // comparing that text.
            plan.error = x.text == RenameLengthErrorText() ? PlanError::NameTooLong : PlanError::BadFormat;
            plan.names.clear();
            return plan;
        }
        const QString& name = x.text;
        // A name must stay a name in this folder: never empty, ".", ".." or with a "/" or NUL.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            name.contains(u'/') || name.contains(QChar(0))) {
            plan.error = PlanError::BadFormat;
            plan.names.clear();
            return plan;
        }
        const qint64 nameBytes = PathCodec::Encode(name).size();
        // Lengths are in encoded bytes, not characters. The 1 is the slash, and ">=" leaves room
        // for the closing NUL: with a PATH_MAX of 4096 and a folder of 4000 bytes, a 94-byte name
        // fits and a 95-byte one does not.
        if (nameBytes > kMaxRenameNameBytes || folderBytes + 1 + nameBytes >= PATH_MAX) {
            plan.error = nameBytes > kMaxRenameNameBytes ? PlanError::NameTooLong : PlanError::PathTooLong;
            plan.names.clear();
            return plan;
        }
        plan.names.append(name);
        counter += params.increment;
    }
    return plan;
}

// A failure does not end the loop; the remaining names are still tried. A name listed twice is
// made once and then skipped.
CreateResult CreateNewItems(const QString& folder, const QStringList& names, bool folders) {
    CreateResult r;
    for (const QString& name : names) {
        const QString path = fs::Join(folder, name);
        // One call that either makes the item or finds the name taken: nothing is replaced, and
        // another program making the same names meanwhile is simply skipped.
        const int rc = folders ? fs::MakeDir(path, 0777) : fs::CreateFileExclusive(path, {}, 0666);
        if (rc == 0) {
            ++r.created;
            r.made.append(path);
        } else if (rc == EEXIST) {
            ++r.skipped;
        } else {
            ++r.failed;
            // Only the first error is kept, together with its name, so the two belong to each
            // other.
            if (!r.firstError) {
                r.firstError = rc;
                r.firstFailure = name;
            }
        }
    }
    return r;
}

// The name and the error text go in through one arg call, so a "%2" inside a file name is not
// taken for a placeholder.
QString CreateFailureText(const CreateResult& result) {
    return QStringLiteral("항목 %1개를 만들지 못했습니다.\n%2: %3")
        .arg(result.failed)
        .arg(PathCodec::DisplayForm(result.firstFailure), fs::ErrorText(result.firstError));
}

} // namespace newitems
