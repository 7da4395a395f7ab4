#include "FileOpTexts.h"

#include "filelist/DisplayFormats.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/fileop/Errors.h"
#include "platform/fileop/FileOpRequest.h"
#include "settings/COption.h"

using fileop::FileOpQuestion;

namespace fileoptexts {

namespace {

// The status format of the file list, so that a size reads the same here as in the list.
QString Size(qint64 bytes) {
    // Negative counts become 0 before the conversion, since -1 as an unsigned 64-bit number would
    // read as an enormous size.
    return fmt::StatusSizeText(bytes > 0 ? std::uint64_t(bytes) : 0);
}

// Size and date as the list shows them.
QString Describe(const fs::Stat& st) {
    const CSetting& o = COption::Settings();
    const QString when = fmt::CDateFormatter(o.year2Date != 0, o.hour24Time != 0).Text(st.mtime);
    return QStringLiteral("    크기: %1, 수정한 날짜: %2").arg(Size(qint64(st.size)), when);
}

} // namespace

// toTrash matters for a delete only; a kind other than copy, move or delete gets the rename title.
QString ProgressTitle(std::uint32_t kind, bool toTrash) {
    switch (kind) {
    case fileop::FO_COPY:
        return QStringLiteral("복사 중...");
    case fileop::FO_MOVE:
        return QStringLiteral("이동 중...");
    case fileop::FO_DELETE:
        return toTrash ? QStringLiteral("휴지통으로 옮기는 중...") : QStringLiteral("삭제 중...");
    default:
        return QStringLiteral("이름 바꾸는 중...");
    }
}

QString Scanning() {
    return QStringLiteral("항목을 세는 중...");
}

QString Cancelling() {
    return QStringLiteral("취소하는 중...");
}

// A total of 0 means it is not known yet, so only the count done is shown.
QString Counts(qint64 done, qint64 total) {
    return total > 0 ? QStringLiteral("%1 / %2개 항목").arg(done).arg(total)
                     : QStringLiteral("%1개 항목").arg(done);
}

// Without a total the text is empty, which leaves the label blank.
QString Bytes(qint64 done, qint64 total) {
    return total > 0 ? QStringLiteral("%1 / %2").arg(Size(done), Size(total)) : QString();
}

QString Cancel() {
    return QStringLiteral("취소");
}

QString QuestionTitle(const FileOpQuestion& q) {
    switch (q.kind) {
    case FileOpQuestion::Replace:
        return QStringLiteral("파일 바꾸기 확인");
    case FileOpQuestion::Merge:
        return QStringLiteral("폴더 합치기 확인");
    case FileOpQuestion::ConfirmDelete:
        return q.count > 1 ? QStringLiteral("여러 파일 삭제 확인") : QStringLiteral("파일 삭제 확인");
    case FileOpQuestion::DeletePermanently:
        return QStringLiteral("휴지통 사용 불가");
    case FileOpQuestion::Error:
        return QStringLiteral("오류");
    }
    return QString();
}

QString QuestionText(const FileOpQuestion& q) {
    const QString name = PathCodec::DisplayForm(fs::FileName(
        q.kind == FileOpQuestion::Replace || q.kind == FileOpQuestion::Merge ? q.target : q.path));
    switch (q.kind) {
    case FileOpQuestion::Replace:
        return QStringLiteral("이 위치에 이미 '%1' 파일이 있습니다.\n\n기존 파일을\n%2\n\n다음 파일로 "
                              "바꾸시겠습니까?\n%3")
            .arg(name, Describe(q.targetStat), Describe(q.sourceStat));
    case FileOpQuestion::Merge:
        return QStringLiteral("이 위치에 이미 '%1' 폴더가 있습니다.\n\n두 폴더를 합치시겠습니까?\n"
                              "같은 이름의 파일이 있으면 그때마다 묻습니다.")
            .arg(name);
    case FileOpQuestion::ConfirmDelete:
        if (q.ofCopies && !q.permanent) {
            // An undo: it must be plain that the copies go, not the originals of the same names.
            const QString where =
                q.folder.isEmpty() ? QStringLiteral("여러 폴더") : PathCodec::DisplayForm(q.folder);
            const QString what = q.count > 1 ? QStringLiteral("복사해서 만든 사본 %1개를").arg(q.count)
                                             : QStringLiteral("복사해서 만든 사본 '%1'을(를)").arg(name);
            return QStringLiteral("복사를 취소합니다. %1 휴지통으로 옮기시겠습니까?\n\n사본이 있는 곳: %2\n"
                                  "원본은 그대로 남습니다.")
                .arg(what, where);
        }
        if (q.permanent)
            return q.count > 1 ? QStringLiteral("이 %1개 항목을 영구히 삭제하시겠습니까?").arg(q.count)
                               : QStringLiteral("'%1'을(를) 영구히 삭제하시겠습니까?").arg(name);
        return q.count > 1 ? QStringLiteral("이 %1개 항목을 휴지통으로 옮기시겠습니까?").arg(q.count)
                           : QStringLiteral("'%1'을(를) 휴지통으로 옮기시겠습니까?").arg(name);
    case FileOpQuestion::DeletePermanently:
        return QStringLiteral("'%1'은(는) 이 위치에서 휴지통으로 옮길 수 없습니다.\n영구히 삭제하시겠습니까?")
            .arg(name);
    case FileOpQuestion::Error:
        return QStringLiteral("'%1'을(를) 처리할 수 없습니다.\n\n%2")
            .arg(PathCodec::DisplayForm(q.path), fileop::ErrorText(q.error));
    }
    return QString();
}

// The letter after & is the button's access key. Y, A, N, S and R differ because these buttons can
// share one row, and a repeated letter would be ambiguous.
QString YesButton(FileOpQuestion::Kind kind) {
    switch (kind) {
    case FileOpQuestion::Replace:
        return QStringLiteral("바꾸기(&Y)");
    case FileOpQuestion::Merge:
        return QStringLiteral("합치기(&Y)");
    case FileOpQuestion::DeletePermanently:
        return QStringLiteral("삭제(&Y)");
    default:
        return QStringLiteral("예(&Y)");
    }
}

QString YesToAllButton(FileOpQuestion::Kind kind) {
    switch (kind) {
    case FileOpQuestion::Replace:
        return QStringLiteral("모두 바꾸기(&A)");
    case FileOpQuestion::Merge:
        return QStringLiteral("모두 합치기(&A)");
    // Among the questions with a yes-to-all button, only DeletePermanently gets here.
    default:
        return QStringLiteral("모두 삭제(&A)");
    }
}

// Declining a delete confirmation drops the whole request, hence a plain no; for the other kinds
// only the current item is passed over.
QString NoButton(FileOpQuestion::Kind kind) {
    return kind == FileOpQuestion::ConfirmDelete ? QStringLiteral("아니요(&N)")
                                                 : QStringLiteral("건너뛰기(&N)");
}

QString NoToAllButton(FileOpQuestion::Kind) {
    return QStringLiteral("모두 건너뛰기(&S)");
}

QString RetryButton() {
    return QStringLiteral("다시 시도(&R)");
}

} // namespace fileoptexts
