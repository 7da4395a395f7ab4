#include "CMainFrame.h"

#include "app/CRecentFileListEx.h"
#include "app/ui/CExplorerApp.h"
#include "filelist/ui/CExplorerListView.h"
#include "settings/COption.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("OrvaneMainFrame"));
    setWindowTitle(QStringLiteral("Orvane"));
    m_center = new CExplorerListView(0);
    m_center->setObjectName(QStringLiteral("paneArea"));
    setCentralWidget(m_center);
    BuildMenus();
    statusBar()->showMessage(QStringLiteral("준비"));
    connect(m_center->Ctrl(), &CExplorerCtrl::statusChanged, this,
            [this](const QString& text, const QString& size) {
                statusBar()->showMessage(text + QStringLiteral("    ") + size);
            });
    resize(1024, 700);
}

QAction* CMainFrame::AddDisabled(QMenu* menu, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setEnabled(false);
    return a;
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();

    // File
    m_fileMenu = bar->addMenu(QStringLiteral("파일(&F)"));
    QMenu* newMenu = m_fileMenu->addMenu(QStringLiteral("새로 만들기(&N)"));
    for (const char* t : {"폴더(&F)", "텍스트 파일(&T)", "바로 가기(&S)...", "일괄적 새로 만들기(&R)..."})
        AddDisabled(newMenu, QString::fromUtf8(t));
    m_fileMenu->addSeparator();
    for (const char* t : {"바로 가기 만들기(&S)", "사본 만들기(&U)", "삭제(&D)", "이름 바꾸기(&M)...",
                          "속성/날짜 바꾸기(&A)...", "등록 정보(&R)...", "파라미터 실행(&R)"})
        AddDisabled(m_fileMenu, QString::fromUtf8(t));
    m_fileMenu->addSeparator();
    AddDisabled(m_fileMenu, QStringLiteral("이미지 포멧 바꾸기(&G)..."));
    AddDisabled(m_fileMenu, QStringLiteral("CRC Checksum 생성(&C)..."));
    AddDisabled(m_fileMenu, QStringLiteral("CRC Checksum 검사(&K)..."));
    m_fileMenu->addSeparator();
    for (const char* t : {"파일 목록을 텍스트 문서로 만들기(&T)...", "텍스트 문서 합치기(&J)...",
                          "파일 첨부하여 메일 보내기(&M)..."})
        AddDisabled(m_fileMenu, QString::fromUtf8(t));
    m_fileMenu->addSeparator();
    for (const char* t : {"인쇄(&P)...", "인쇄 미리 보기(&V)", "인쇄 설정(&R)..."})
        AddDisabled(m_fileMenu, QString::fromUtf8(t));
    m_fileMenu->addSeparator();
    m_recentPlaceholder = AddDisabled(m_fileMenu, QStringLiteral("최근에 실행된 파일 목록"));
    m_fileMenu->addSeparator();
    connect(m_fileMenu->addAction(QStringLiteral("트레이로 최소화(&T)")), &QAction::triggered, this,
            &CMainFrame::minimizeToTrayRequested);
    connect(m_fileMenu->addAction(QStringLiteral("닫기(&C)")), &QAction::triggered, this, &QWidget::close);
    connect(m_fileMenu, &QMenu::aboutToShow, this, &CMainFrame::RebuildRecentMenu);

    // Edit
    QMenu* edit = bar->addMenu(QStringLiteral("편집(&E)"));
    for (const char* t : {"실행 취소(&U)",
                          "",
                          "잘라내기(&T)",
                          "복사(&C)",
                          "이름 복사(&N)",
                          "경로명 복사(&T)",
                          "개발자 경로명 복사(&D)",
                          "붙여넣기(&P)",
                          "사본 붙여넣기(&Y)",
                          "바로 가기 붙여넣기(&S)",
                          "",
                          "폴더에 이동(&M)...",
                          "폴더에 복사(&V)...",
                          "",
                          "이름으로 선택(&N)",
                          "이름으로 해제(&Q)",
                          "같은 종류 선택(&E)...",
                          "",
                          "모두 선택(&A)",
                          "모두 선택 해제(&L)",
                          "선택 영역 반전(&I)"}) {
        if (!*t)
            edit->addSeparator();
        else
            AddDisabled(edit, QString::fromUtf8(t));
    }

    // View
    QMenu* view = bar->addMenu(QStringLiteral("보기(&V)"));
    QMenu* bars = view->addMenu(QStringLiteral("도구 모음(&T)"));
    for (const char* t : {"표준 단추(&S)", "드라이브 단추(&D)", "연결 항목 단추(&D)", "주소 표시줄(&A)",
                          "경로바(&P)", "활성바(&A)"})
        AddDisabled(bars, QString::fromUtf8(t));
    for (const char* t : {"폴더창(&F)", "검색창(&S)", "작업창(&W)"})
        AddDisabled(view, QString::fromUtf8(t));
    QAction* status = view->addAction(QStringLiteral("상태 표시줄(&S)"));
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, statusBar(), &QWidget::setVisible);
    view->addSeparator();
    for (const char* t :
         {"큰 아이콘(&G)", "작은 아이콘(&M)", "간단히(&L)", "자세히(&D)", "썸네일 이미지(&H)"})
        AddDisabled(view, QString::fromUtf8(t));
    view->addSeparator();
    AddDisabled(view, QStringLiteral("새로 고침(&R)"));

    // Go
    QMenu* go = bar->addMenu(QStringLiteral("이동(&G)"));
    for (const char* t : {"뒤로(&B)", "앞으로(&F)", "한 수준 위로(&U)", "루트로 이동(&R)", "",
                          "드라이브 상자(&D)...", "드라이브 상세 정보(&D)...", "", "연결 항목(&L)",
                          "연결 항목 추가(&A)...", "연결 항목 편집(&E)...", "", "경로 이동(&G)..."}) {
        if (!*t)
            go->addSeparator();
        else
            AddDisabled(go, QString::fromUtf8(t));
    }

    // Tools
    QMenu* tools = bar->addMenu(QStringLiteral("도구(&T)"));
    for (const char* t : {"휴지통 비우기(&R)", "명령 프롬프트(&M)", "도스 명령 실행(&O)...",
                          "공유 중인 프로세스 보기(&P)...", "단축키 설정(&K)..."})
        AddDisabled(tools, QString::fromUtf8(t));
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("환경 설정(&C)...")), &QAction::triggered, this,
            &CMainFrame::optionsRequested);

    // Window
    QMenu* window = bar->addMenu(QStringLiteral("창(&W)"));
    for (const char* t : {"단일 창(&S)", "수직 분할 창(&V)", "수평 분할 창(&H)"})
        AddDisabled(window, QString::fromUtf8(t));

    // Help
    QMenu* help = bar->addMenu(QStringLiteral("도움말(&H)"));
    connect(help->addAction(QStringLiteral("내용(&H)")), &QAction::triggered, this,
            [this] { emit helpRequested(QStringLiteral("index.html")); });
    connect(help->addAction(QStringLiteral("찾아보기(&F)")), &QAction::triggered, this,
            [this] { emit helpRequested(QStringLiteral("index.html")); });
    connect(help->addAction(QStringLiteral("단축키 모음(&K)")), &QAction::triggered, this,
            [this] { emit helpRequested(QStringLiteral("html/shortkey.htm")); });
    help->addSeparator();
    connect(help->addAction(QStringLiteral("오늘의 팁(&T)...")), &QAction::triggered, this,
            &CMainFrame::tipRequested);
    help->addSeparator();
    connect(help->addAction(QStringLiteral("홈페이지(&W)")), &QAction::triggered, this,
            &CMainFrame::homepageRequested);
    connect(help->addAction(QStringLiteral("전자 우편(&E)")), &QAction::triggered, this,
            &CMainFrame::mailRequested);
    help->addSeparator();
    connect(help->addAction(QStringLiteral("Orvane 정보(&A)...")), &QAction::triggered, this,
            &CMainFrame::aboutRequested);
}

void CMainFrame::RebuildRecentMenu() {
    for (QAction* a : m_recentActions) {
        m_fileMenu->removeAction(a);
        a->deleteLater();
    }
    m_recentActions.clear();
    CExplorerApp* app = CExplorerApp::Instance();
    const bool on = COption::Settings().recentFile != 0;
    if (!on) {
        m_recentPlaceholder->setText(QStringLiteral("최근에 실행된 파일 목록 사용 안함"));
        m_recentPlaceholder->setVisible(true);
        return;
    }
    m_recentPlaceholder->setText(QStringLiteral("최근에 실행된 파일 목록"));
    const CRecentFileListEx* list = app ? &app->RecentFiles() : nullptr;
    if (!list || list->Size() == 0) {
        m_recentPlaceholder->setVisible(true);
        return;
    }
    m_recentPlaceholder->setVisible(false);
    const QString cwd = QDir::currentPath();
    for (int i = 0; i < list->Size(); ++i) {
        auto* a = new QAction(list->MenuText(i, cwd), m_fileMenu);
        connect(a, &QAction::triggered, this, [this, i] { emit recentFileChosen(i); });
        m_fileMenu->insertAction(m_recentPlaceholder, a);
        m_recentActions.append(a);
    }
}

void CMainFrame::SetPaneFolder(int pane, const QString& folder) {
    if (pane < 0 || pane > 1)
        return;
    m_paneFolder[pane] = folder;
    if (pane == 0) {
        if (!folder.isEmpty())
            m_center->Ctrl()->Navigate(ns::ItemIdList::FromParsingName(folder));
        setWindowTitle(folder.isEmpty() ? QStringLiteral("Orvane") : folder + QStringLiteral(" - Orvane"));
    }
}

QString CMainFrame::PaneFolder(int pane) const {
    return pane >= 0 && pane <= 1 ? m_paneFolder[pane] : QString();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closeHandler && !closeHandler()) {
        event->ignore();
        return;
    }
    event->accept();
}
