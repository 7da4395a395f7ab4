/*
 * Builds the closing message of a copy or move in two steps: NotDoneItems filters the result, then
 * NotDoneText words what is left. Neither keeps state. The filtered list points into result.items,
 * so the result must outlive it and stay unmodified meanwhile.
 */
#include "FileOpReport.h"

#include "Errors.h"

#include <algorithm>
#include <cerrno>

namespace fileop {

namespace {

// A name may hold line feeds or other control characters: one line per item all the same.
QString OneLine(QString text) {
    // Replaces one for one, so the length is unchanged.
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(0xFFFD);
    return text;
}

} // namespace

std::vector<const ItemResult*> NotDoneItems(const FileOpRequest& request, const FileOpResult& result) {
    std::vector<const ItemResult*> out;
    if ((request.kind != FO_COPY && request.kind != FO_MOVE) || request.Has(FOF_NOERRORUI))
        return out;
    for (const ItemResult& item : result.items) {
        if (item.outcome != Outcome::Failed && item.outcome != Outcome::Skipped)
            continue;
        if (item.answered || item.error == ECANCELED)
            continue;
        out.push_back(&item);
    }
    return out;
}

QString NotDoneText(const FileOpRequest& request, const FileOpResult& result, int maxLines) {
    const std::vector<const ItemResult*> items = NotDoneItems(request, result);
    if (items.empty())
        return QString();
    const bool move = request.kind == FO_MOVE;
    QString text = items.size() == 1 ? (move ? QStringLiteral("다음 항목을 옮기지 못했습니다.")
                                             : QStringLiteral("다음 항목을 복사하지 못했습니다."))
                                     : (move ? QStringLiteral("다음 %1개 항목을 옮기지 못했습니다.")
                                             : QStringLiteral("다음 %1개 항목을 복사하지 못했습니다."))
                                           .arg(items.size());
    text += u'\n';
    // At least one item is listed, even for a maxLines of 0 or less. With 12 items and maxLines
    // 10, ten are listed and the tail counts 2.
    const int shown = std::min<int>(int(items.size()), std::max(1, maxLines));
    for (int i = 0; i < shown; ++i) {
        const ItemResult& item = *items[std::size_t(i)];
        // Both values go into one arg call, so a "%2" inside a file name is not substituted. An
        // item without an error code is reported as EIO.
        text += QStringLiteral("\n%1\n    %2")
                    .arg(OneLine(item.source), ErrorText(item.error ? item.error : EIO));
    }
    if (shown < int(items.size()))
        text += QStringLiteral("\n\n외 %1개 항목").arg(int(items.size()) - shown);
    return text;
}

} // namespace fileop
