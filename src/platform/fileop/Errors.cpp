/*
 * Turns a single int into Korean text. Engine codes start at 10001, far above Linux errno values,
 * so both kinds share one switch without clashing.
 */
#include "Errors.h"

#include "platform/Fs.h"

#include <cerrno>

namespace fileop {

QString ErrorText(int code) {
    switch (code) {
    case ErrIntoItself:
        return QStringLiteral("폴더를 자신 안으로 복사하거나 이동할 수 없습니다.");
    case ErrSameFile:
        return QStringLiteral("원본과 대상이 같은 파일입니다.");
    case ErrSpecialFile:
        return QStringLiteral("장치 파일이나 소켓은 복사할 수 없습니다.");
    case ErrTypeClash:
        return QStringLiteral("같은 이름의 파일과 폴더는 서로 바꿀 수 없습니다.");
    case ErrChanged:
        return QStringLiteral("항목이 작업 후에 바뀌었습니다.");
    case ErrNoTrash:
        return QStringLiteral("이 위치에서는 휴지통을 사용할 수 없습니다.");
    case ErrBadPath:
        return QStringLiteral("잘못된 경로입니다.");
    case ErrNoFreeName:
        return QStringLiteral("사용할 수 있는 이름이 없습니다.");
    case ErrNotMoved:
        return QStringLiteral("일부를 옮기지 못해 원본을 그대로 두었습니다.");
    case ECANCELED:
        return QStringLiteral("취소되었습니다.");
    // Every other value is treated as an errno, including an engine code that has no case above.
    default:
        return fs::ErrorText(code);
    }
}

} // namespace fileop
