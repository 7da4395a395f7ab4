/*
 * Builds the help window for the name format from one block of text and places it beside another
 * window. CodesText fills today's date and time into a fixed table, and the constructor splits
 * that text back into list rows and a note below them. The examples are worked out once, when the
 * window is built; ShowBeside only positions and shows it.
 */
#include "CRenameTipDlg.h"

#include "rename/RenameFormat.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

QString CRenameTipDlg::CodesText(const QDateTime& now) {
    // A tab makes a line a list row, with the code before it and the meaning after it. %D and %T
    // are filled in below.
    static const char* const lines[] = {
        "/?\t숫자 (? 자리에 자릿수 1~9)",
        "/0?\t0으로 채운 숫자 (/03 → 007)",
        "/*\t전체 이름",
        "/n\t파일명 (확장자 제외)",
        "/e\t확장자 (점 포함)",
        "/N(a-b)\t원본 파일명의 a번째부터 b번째 글자",
        "/D\t오늘 날짜 (%D)",
        "/y /m /d\t현재 년도, 월, 일",
        "/T\t현재 시간 (%T)",
        "/h /i /s\t현재 시, 분, 초",
        "/A\t파일 생성 날짜",
        "/a /b /c\t파일 생성 년도, 월, 일",
        "/F\t파일 생성 시간",
        "/f /g /k\t파일 생성 오전/오후, 12시, 24시",
        "/l /r\t파일 생성 분, 초",
        "/O\t파일 수정 날짜",
        "/o /p /q\t파일 수정 년도, 월, 일",
        "/J\t파일 수정 시간",
        "/j /u /w\t파일 수정 오전/오후, 12시, 24시",
        "/v /z\t파일 수정 분, 초",
        "",
        "이름에 쓸 수 없는 문자: \\ / : * ? \" < > |",
    };
    // The examples are what the codes themselves give.
    const auto example = [&](const char* code) {
        return ExpandRenameFormat(QString(), QString::fromLatin1(code), 1, now, QString()).text;
    };
    QStringList out;
    for (const char* l : lines)
        out.append(QString::fromUtf8(l)
                       .replace(QLatin1String("%D"), example("/D"))
                       .replace(QLatin1String("%T"), example("/T")));
    return out.join(u'\n');
}

CRenameTipDlg::CRenameTipDlg(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("형식 보기"));
    auto* layout = new QVBoxLayout(this);
    auto* list = new QTreeWidget;
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("형식"), QStringLiteral("뜻")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    QString note;
    for (const QString& line : CodesText().split(u'\n')) {
        const qsizetype tab = line.indexOf(u'\t');
        // The blank line is skipped, and the last other line without a tab becomes the note, so a
        // new code entry needs its tab to be listed.
        if (tab < 0) {
            if (!line.isEmpty())
                note = line;
            continue;
        }
        list->addTopLevelItem(new QTreeWidgetItem({line.left(tab), line.mid(tab + 1)}));
    }
    // Measured after the rows are added, since the width comes from their contents.
    list->resizeColumnToContents(0);
    list->header()->resizeSection(0, list->header()->sectionSize(0) + 12);
    layout->addWidget(list, 1);
    auto* label = new QLabel(note);
    label->setWordWrap(true);
    layout->addWidget(label);
    resize(360, 480);
}

void CRenameTipDlg::ShowBeside(QWidget* window) {
    const QRect frame = window->frameGeometry();
    // QRect::right() is the last column inside the frame, so one more is the first free one: left
    // 100 and width 500 give 599, then 600.
    QPoint at(frame.right() + 1, frame.top());
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        // When it does not fit on the screen, it overlaps the window's right edge instead, but
        // starts no further left than the screen area. With the area ending at 1919, a width of
        // 360 still fits at 1560.
        if (at.x() + frameGeometry().width() > area.right() + 1)
            at.setX(std::max(area.left(), frame.right() - width()));
    }
    move(at);
    show();
    // Brings it forward when it was already open behind another window.
    raise();
}
