#pragma once

#include "CChecksumCreator.h"
#include "CChecksumVerifier.h"

#include <QString>

// The status texts of checksum creation and verification, shared by the dialogs and orvane-tool.
namespace checksum::texts {

QString ProgressText(int done, int total); // "%d / %d 처리 중... %d%%"

// Creation.
QString CreateReadyText(int files); // "총 %d개 파일이 있습니다."
// "모두 완료 되었습니다." (with " (실패: %d)" when files could not be read or written),
// "파일 생성을 실패하였습니다." or "%d개 생성하였습니다.".
QString CreateResultText(const CreateResult& result);

// Verification.
QString VerifyReadyText(int listFiles); // "총 %d개 검사할 파일이 있습니다."
QString NothingToVerifyText();          // "검사할 파일 리스트가 없습니다."
QString EntryResultText(EntryResult r); // "성공", "오류", "파일 읽기 실패"
// Why a checksum file gives no rows (or loses some), or an empty string when nothing is wrong with
// it; shown is the file's name as the caller prints it.
QString ListProblemText(const ChecksumListFile& file, const QString& shown);
// "모두 완료되었습니다. (총: ...)" or "중지되었습니다. (검사: ... 개, ...)".
QString VerifyResultText(const VerifyResult& result);

} // namespace checksum::texts
