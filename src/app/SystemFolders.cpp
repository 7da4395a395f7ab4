/*
 * Maps a Go menu entry's index to its label, its command number and a place on Linux. The index is
 * the shared key: the label table, the command arithmetic and the switch in Folder must keep the
 * same order. Folder yields virtual roots or the first existing directory among its candidates,
 * but returns the font folder's path without checking the disk, so Prepare has to run before that
 * folder is entered.
 */
#include "SystemFolders.h"

#include "platform/Fs.h"

#include <QDir>
#include <QStandardPaths>

namespace sysfolder {

namespace {

const char* const kLabels[kCount] = {
    "바탕 화면(&T)",   "내 문서(&D)",       "내 컴퓨터(&C)",       "네트워크 환경(&N)", "시스템 설정(&Y)",
    "휴지통(&E)",      "프로그램(&P)",      "프로그램 공용(&O)",   "윈도우즈(&W)",      "윈도우즈 시스템(&S)",
    "폰트(&F)",        "프로그램 메뉴(&A)", "임시(Temp)(&M)",      "즐겨찾기(&I)",      "인터넷 캐쉬(&H)",
    "인터넷 쿠키(&K)", "보내기(&U)",        "최근 실행된 문서(&R)"};

// The first existing directory wins, so candidates go in order of preference; empty strings are
// skipped because QStandardPaths returns one when it finds no location.
std::optional<ns::ItemIdList> ExistingFolder(const QStringList& candidates) {
    for (const QString& c : candidates)
        if (!c.isEmpty() && fs::IsDir(c))
            return ns::ItemIdList::FromPath(c);
    return std::nullopt;
}

// Position of "폰트" in kLabels; Folder and Prepare both rely on it.
constexpr int kFontsIndex = 10;

} // namespace

QString Label(int i) {
    return i >= 0 && i < kCount ? QString::fromUtf8(kLabels[i]) : QString();
}

int CommandId(int i) {
    if (i < 0 || i >= kCount)
        return -1;
    return i < 8 ? 34040 + i : 34104 + (i - 8);
}

// Inverse of CommandId across its two ranges: entry 10 has command 34106, and 34106 - 34104 + 8
// gives 10 again.
int IndexOfCommand(int id) {
    if (id >= 34040 && id <= 34047)
        return id - 34040;
    if (id >= 34104 && id <= 34113)
        return id - 34104 + 8;
    return -1;
}

std::optional<ns::ItemIdList> Folder(int i) {
    using ns::ItemIdList;
    using ns::Root;
    switch (i) {
    case 0:
        return ItemIdList::Desktop();
    case 1:
        return ItemIdList::Virtual(Root::Documents);
    case 2:
        return ItemIdList::Virtual(Root::Computer);
    case 3:
        return ItemIdList::Virtual(Root::Network);
    case 5:
        return ItemIdList::Virtual(Root::Trash);
    case 6:
        return ExistingFolder({QStringLiteral("/usr/bin")});
    case 7:
        return ExistingFolder({QStringLiteral("/usr/share")});
    case kFontsIndex:
        return ItemIdList::FromPath(UserFontsPath());
    case 11: {
        QStringList c = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
        c << QStringLiteral("/usr/share/applications");
        return ExistingFolder(c);
    }
    case 12:
        return ExistingFolder({QDir::tempPath(), QStringLiteral("/tmp")});
    case 14:
        return ExistingFolder({QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)});
    default:
        return std::nullopt; // 시스템 설정, 윈도우즈, 윈도우즈 시스템, 즐겨찾기, 쿠키, 보내기, 최근 문서
    }
}

bool Prepare(int i) {
    if (i != kFontsIndex)
        return true;
    const QString path = UserFontsPath();
    // Checks the directory again after MakeDirs, so true means it is really there.
    return fs::IsDir(path) || (fs::MakeDirs(path) == 0 && fs::IsDir(path));
}

QString UserFontsPath() {
    return fs::Join(fs::Clean(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)),
                    QStringLiteral("fonts"));
}

} // namespace sysfolder
