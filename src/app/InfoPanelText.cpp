/*
 * Builds the panel's title and lines from an Input filled beforehand. Compose branches on the
 * number of selected items: none describes the folder, one describes the item, and more give a
 * count. The title is the folder's name in all three cases, and AttributeWords supplies one of the
 * two attribute wordings for a single item.
 */
#include "InfoPanelText.h"

#include "filelist/DisplayFormats.h"
#include "platform/namespace/NsItem.h"

namespace infopanel {

QString AttributeWords(std::uint32_t a) {
    QStringList words;
    if (a & ns::fattr::ReadOnly)
        words << QStringLiteral("읽기 전용");
    if (a & ns::fattr::Hidden)
        words << QStringLiteral("숨김");
    // "공유" never applies: Linux has no share flag on files.
    return words.isEmpty() ? QStringLiteral("(일반)") : words.join(QStringLiteral(", "));
}

Texts Compose(const Input& in) {
    Texts t;
    if (in.selected.empty()) {
        t.mode = FolderMode;
        t.title = in.folderName;
        t.lines << QStringLiteral("아이콘을 선택하면 자세한 설명을 볼 수 있습니다.");
        if (in.driveRoot && in.driveSpaceKnown) {
            // Unsigned subtraction would wrap to a huge number if free exceeded total, so used
            // becomes 0 then.
            const std::uint64_t used = in.driveTotal >= in.driveFree ? in.driveTotal - in.driveFree : 0;
            t.lines << QStringLiteral("용량: %1").arg(fmt::DriveSizeText(in.driveTotal))
                    << QStringLiteral("사용 공간: %1").arg(fmt::DriveSizeText(used))
                    << QStringLiteral("여유 공간: %1").arg(fmt::DriveSizeText(in.driveFree));
        }
        return t;
    }
    if (in.selected.size() == 1) {
        const Item& it = in.selected.front();
        t.mode = OneItem;
        t.title = in.folderName;
        t.lines << it.name;
        if (!it.type.isEmpty())
            t.lines << it.type;
        // Other items stop after name and type; otherwise a default size of 0 could read as a real
        // value.
        if (it.fileSystem) {
            if (!it.modified.isEmpty())
                t.lines << QStringLiteral("수정한 날짜: %1").arg(it.modified);
            if (!it.folder)
                t.lines << QStringLiteral("크기: %1").arg(fmt::StatusSizeText(it.size));
            if (in.arhsStyle)
                t.lines << QStringLiteral("속성: %1").arg(fmt::AttributeText(it.fileAttributes));
            else
                t.lines << QStringLiteral("특성: %1").arg(AttributeWords(it.fileAttributes));
        }
        return t;
    }
    t.mode = ManyItems;
    t.title = in.folderName;
    t.lines << QStringLiteral("%1 개 항목을 선택하였습니다.").arg(in.selected.size());
    // At exactly 100 items the total is still shown; at 101 the line is left out. Folders add
    // nothing, so a selection of folders alone totals 0.
    if (int(in.selected.size()) <= kMaxSummed) {
        std::uint64_t total = 0;
        for (const Item& it : in.selected)
            if (!it.folder)
                total += it.size;
        t.lines << QStringLiteral("전체 파일 크기: %1").arg(fmt::StatusSizeText(total));
    }
    return t;
}

} // namespace infopanel
