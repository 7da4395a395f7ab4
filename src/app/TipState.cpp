/*
 * Keeps a shuffled order of tips and an index as a little-endian byte record, and supplies the tip
 * texts. FromProfileValue accepts stored bytes that Parse finds valid and otherwise takes a new
 * random order from Shuffled. Serialize writes the layout Parse reads, so the two must change
 * together. A new order isn't stored here; unless the caller saves it, the next load shuffles
 * again.
 */
#include "TipState.h"

#include <QtEndian>

#include <ctime>

namespace {

// A tip's number is its place in this array, so reordering the rows changes which text a saved
// order shows. Adjacent literals join into one tip; a comma ends it.
const char* const kTips[TipState::Count] = {
    "'수집하기'는 여러 위치에 있는 파일 및 폴더를 한 곳에 수집하여, 한 번에 복사, 이동, 삭제 등을 할 수 "
    "있습니다.",
    "'연결 항목'은 폴더로 빠르게 이동시켜 주거나 파일을 실행시켜 주는 기능으로써, 기본 단축키 Ctrl+F9를 "
    "이용해 설정할 수 있습니다.",
    "'드라이브 단추'를 이용하면, 각 드라이브 간에 빠르게 탐색할 수 있습니다. 또한 '환경 설정-기능'에서 "
    "'드라이브 이동시 폴더의 위치 기억' 옵션을 설정하면 이전 드라이브에서 탐색했던 폴더로 다시 탐색할 수 "
    "있습니다.",
    "도구 메뉴의 '휴지통 비우기'는 모든 하드 디스크의 휴지통을 모두 비워줍니다. 기본 단축키는 Ctrl+R 입니다.",
    "'창 분할'은 단일 창, 수평 분할과 수직 분할을 지원함으로써, 폴더창과 탐색창이 두 개씩 구성되어 파일 "
    "탐색이 더욱 편리합니다.",
    "파일 메뉴 중 내보내기의 '텍스트 문서로 내보내기'는 파일 및 폴더의 이름 또는 경로를 텍스트 문서로 파일 "
    "목록을 만들어 줍니다. 기본 단축키는 Ctrl+T 입니다.",
    "어느 곳에서나 기본 단축키 F11을 누르면 새 폴더를 빠르게 만들 수 있습니다.",
    "어느 곳에서나 기본 단축키 F12을 누르면 새 텍스트 문서를 빠르게 만들 수 있습니다.",
    "'드라이브 상세 정보'는 용량, 볼륨 등 각 드라이브의 정보를 상세하게 표시합니다.",
    "'이름 변경'은 여러 파일들의 이름을 일괄적으로 바꿔주는 기능으로써, 타 파일 관리 프로그램보다 편리하고 "
    "강력합니다. 기본 단축키는 F2 입니다.",
    "Shift 키와 '이름 변경'을 선택하면 폴더의 이름을 일괄적으로 바꿀 수 있습니다. 기본 단축키는 Shift+F2 "
    "입니다.",
    "보기 메뉴의 '그림 보기'는 탐색창에서 그림 파일을 선택할 경우 그림 파일을 미리 볼 수 있습니다. 그리고 "
    "도킹을 사용하면 윈도우즈 탐색기처럼 구성할 수도 있습니다.",
    "'검색창'은 파일을 검색하는 창으로써, 와일드 카드(?,*)와 조합으로 그 어느 프로그램보다 빠르고 정확하게 "
    "검색할 수 있습니다. 기본 단축키는 F3 또는 Ctrl+E 입니다.",
    "'이미지 포멧 바꾸기'는 이미지의 파일 포멧을 다른 파일 포멧으로 일괄적으로 바꿔줄 수 있습니다.",
    "폴더창에서 단축키 Ctrl++을 이용하면 현재 폴더에서 모든 하위 폴더들을 펼쳐집니다. 또한 Ctrl+-을 이용하면 "
    "펼쳐져 있는 모든 하위 폴더들을 접을 수 있습니다.",
    "탐색창의 '보기 스타일' 중 썸네일 이미지는 이미지를 미리 작게 볼 수 있는 기능입니다. 썸네일 이미지의 "
    "크기는 '환경 설정-탐색창-썸네일'에서 조절할 수 있습니다.",
    "도구 메뉴의 '터미널 열기'는 현재 탐색하고 있는 폴더에서 터미널을 실행시키는 기능입니다. 기본 단축키 "
    "Ctrl+M 입니다.",
    "편집 메뉴의 '이름으로 선택/해제'는 문자열과 와일드 카드(?,*)의 조합으로 특정 파일을 빠르게 선택해 "
    "주거나 해제해 줍니다. 예를 들어 '*.bmp' 이면 확장자가 bmp 인 파일을 모두 선택해 주거나 해제해 줍니다.",
    "편집 메뉴의 '이름 복사', '경로명 복사', '개발자 경로명 복사'는 선택한 파일 및 폴더의 이름(경로명)을 "
    "클립보드로 복사하여, 타 프로그램에서 붙여넣기가 가능합니다.",
    "'인쇄'는 탐색창의 파일 및 폴더의 목록을 그대로 인쇄해 줍니다. 기본 단축키는 Ctrl+P 입니다.",
    "파일 메뉴의 '최근 실행된 파일 목록'은 최근에 실행한 파일을 기억하여 이전에 실행했던 파일을 빠르게 다시 "
    "실행할 수 있습니다.",
    "상태 표시줄에는 현재 탐색하고 있는 드라이브의 용량 상태가 표시되어 드라이브의 상태를 쉽게 파악할 수 "
    "있습니다. 또한 더블 클릭시 드라이브의 등록 정보를 볼 수 있습니다.",
    "Orvane의 Unicode 버전은 Unicode 문자열을 지원하여, 일본어나 중국어 등의 파일 및 폴더를 다룰 수 "
    "있습니다.",
};

// Does no bounds check; Parse compares the size first, and its || stops before this call when the
// size is wrong.
quint32 ReadU32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

} // namespace

bool TipState::Parse(const QByteArray& bytes, TipState* out) {
    if (bytes.size() != Bytes || ReadU32(bytes, 0) != quint32(Count))
        return false;
    const quint32 index = ReadU32(bytes, 4);
    if (index >= quint32(Count))
        return false;
    TipState s;
    s.index = int(index);
    bool seen[Count] = {};
    for (int i = 0; i < Count; ++i) {
        const quint32 v = ReadU32(bytes, 8 + 4 * i);
        // Count values, each below Count and none repeated, can only be a permutation, so every
        // tip occurs once. The range check must stand before seen[v], which it keeps inside the
        // array.
        if (v >= quint32(Count) || seen[v])
            return false;
        seen[v] = true;
        s.order[size_t(i)] = int(v);
    }
    *out = s;
    return true;
}

QByteArray TipState::Serialize() const {
    QByteArray b(Bytes, '\0');
    qToLittleEndian<quint32>(quint32(Count), b.data());
    qToLittleEndian<quint32>(quint32(index), b.data() + 4);
    for (int i = 0; i < Count; ++i)
        qToLittleEndian<quint32>(quint32(order[size_t(i)]), b.data() + 8 + 4 * i);
    return b;
}

TipState TipState::Shuffled(std::mt19937& rng) {
    TipState s;
    bool drawn[Count] = {};
    // placed moves on just for a number not drawn before: draws of 5, 5, 2 give order[0] = 5 and
    // order[1] = 2.
    for (int placed = 0; placed < Count;) {
        const int v = int(rng() % Count);
        if (drawn[v])
            continue;
        drawn[v] = true;
        s.order[size_t(placed++)] = v;
    }
    return s;
}

TipState TipState::FromProfileValue(const QByteArray& bytes) {
    TipState s;
    if (Parse(bytes, &s))
        return s;
    // The seed counts whole seconds, so two calls within one second give the same order.
    std::mt19937 rng(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    return Shuffled(rng);
}

QString TipState::Text(int tipNumber) {
    if (tipNumber < 0 || tipNumber >= Count)
        return {};
    return QString::fromUtf8(kTips[tipNumber]);
}
