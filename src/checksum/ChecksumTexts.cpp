/*
 * Turns the counts and outcomes of creation and verification runs into the sentences shown to the
 * user. Each function depends only on its arguments, so callers may ask in any order. A list's
 * problems are tested from the most basic to the mildest, and the first that applies supplies the
 * text.
 */
#include "ChecksumTexts.h"

#include "platform/Fs.h"

#include <cerrno>

namespace checksum::texts {

QString ProgressText(int done, int total) {
    // Widened before multiplying, since done * 100 overflows a 32-bit int from 21474837 on. The
    // division truncates, so 199 of 200 shows 99, and a total of 0 shows 0.
    const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
    return QStringLiteral("%1 / %2 처리 중... %3%").arg(done).arg(total).arg(percent);
}

QString CreateReadyText(int files) {
    return QStringLiteral("총 %1개 파일이 있습니다.").arg(files);
}

QString CreateResultText(const CreateResult& result) {
    switch (result.outcome) {
    case CreateOutcome::Done:
        if (result.Failures() > 0)
            return QStringLiteral("모두 완료 되었습니다. (실패: %1)").arg(result.Failures());
        return QStringLiteral("모두 완료 되었습니다.");
    case CreateOutcome::CreationFailed:
        return QStringLiteral("파일 생성을 실패하였습니다.");
    case CreateOutcome::Stopped:
        break;
    }
    // A stopped run leaves the switch and reports the position it reached.
    return QStringLiteral("%1개 생성하였습니다.").arg(result.position);
}

QString VerifyReadyText(int listFiles) {
    return QStringLiteral("총 %1개 검사할 파일이 있습니다.").arg(listFiles);
}

QString NothingToVerifyText() {
    return QStringLiteral("검사할 파일 리스트가 없습니다.");
}

QString EntryResultText(EntryResult r) {
    switch (r) {
    case EntryResult::Match:
        return QStringLiteral("성공");
    case EntryResult::Mismatch:
        return QStringLiteral("오류");
    case EntryResult::Unreadable:
        break;
    }
    return QStringLiteral("파일 읽기 실패");
}

QString ListProblemText(const ChecksumListFile& file, const QString& shown) {
    // Tested first because the parse flags below describe only a list that was read.
    if (!file.readable) {
        if (file.error == EFBIG)
            return QStringLiteral("%1: 체크섬 파일이 너무 큽니다. (최대 %2 MiB)")
                .arg(shown)
                .arg(kMaxListBytes >> 20);
        // Both values go in with one call, so a "%2" inside the file name is not taken for a
        // placeholder.
        return QStringLiteral("%1: 체크섬 파일을 읽을 수 없습니다. (%2)")
            .arg(shown, fs::ErrorText(file.error));
    }
    if (file.list.notAList)
        return QStringLiteral("%1: 체크섬 파일(SFV, MD5)이 아닙니다.").arg(shown);
    if (file.list.tooManyEntries)
        return QStringLiteral("%1: 항목이 너무 많습니다. (최대 %2개)").arg(shown).arg(kMaxListEntries);
    // Tested last: the list's other lines can still give entries, so this is a notice rather than
    // a refusal.
    if (file.list.overlongLines > 0)
        return QStringLiteral("%1: 너무 긴 줄 %2개는 파일 이름이 아니므로 건너뛰었습니다.")
            .arg(shown)
            .arg(file.list.overlongLines);
    return {};
}

QString VerifyResultText(const VerifyResult& r) {
    if (r.outcome == VerifyOutcome::Stopped)
        return QStringLiteral("중지되었습니다. (검사: %1 개, 성공: %2, 오류: %3, 실패: %4)")
            .arg(r.checked)
            .arg(r.Successes())
            .arg(r.errors)
            .arg(r.failures);
    // Successes are what remains of the rows: 10 rows with 2 errors and 1 failure give 7.
    return QStringLiteral("모두 완료되었습니다. (총: %1, 성공: %2, 오류: %3, 실패: %4)")
        .arg(r.rows)
        .arg(r.rows - r.errors - r.failures)
        .arg(r.errors)
        .arg(r.failures);
}

} // namespace checksum::texts
