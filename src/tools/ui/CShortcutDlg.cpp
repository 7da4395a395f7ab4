#include "CShortcutDlg.h"

#include "ToolFiles.h"
#include "fileops/CFileOpThread.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A field that takes one key combination: a bare key gets Ctrl+Alt, Backspace or Delete alone
// clears it.
class CHotKeyEdit : public QLineEdit {
public:
    CHotKeyEdit() { setPlaceholderText(QStringLiteral("없음")); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const int key = e->key();
        Qt::KeyboardModifiers mods =
            e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            e->ignore();
            return;
        }
        if (key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta ||
            key == Qt::Key_unknown)
            return;
        if (!mods && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
            clear();
            return;
        }
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier)))
            mods |= Qt::ControlModifier | Qt::AltModifier;
        setText(QKeySequence(QKeyCombination(mods, Qt::Key(key))).toString(QKeySequence::PortableText));
    }
};

} // namespace

CShortcutDlg::CShortcutDlg(const QString& folder, QWidget* parent) : QDialog(parent), m_folder(folder) {
    setWindowTitle(QStringLiteral("바로 가기 만들기"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* picture = new QLabel;
    QIcon icon = QIcon::fromTheme(QStringLiteral("emblem-symbolic-link"));
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_DirLinkIcon);
    picture->setPixmap(icon.pixmap(32, 32));
    head->addWidget(picture, 0, Qt::AlignTop);
    auto* intro =
        new QLabel(QStringLiteral("로컬 또는 네트워크상에 있는 프로그램, 파일, 폴더, 컴퓨터, 인터넷 주소의  "
                                  "바로 가기를 만들 수 있습니다."));
    intro->setWordWrap(true);
    head->addWidget(intro, 1);
    layout->addLayout(head);

    auto* form = new QFormLayout;
    m_name = new QLineEdit;
    m_target = new QLineEdit;
    for (QLineEdit* e : {m_name, m_target})
        e->setMaxLength(kMaxText);
    m_target->setMinimumWidth(300);
    form->addRow(QStringLiteral("항목 이름(&N):"), m_name);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(m_target, 1);
    auto* browseButton = new QPushButton(QStringLiteral("찾아보기(&R)..."));
    auto* browseMenu = new QMenu(browseButton);
    connect(browseMenu->addAction(QStringLiteral("파일(&F)...")), &QAction::triggered, this,
            [this] { Browse(BrowseFile); });
    connect(browseMenu->addAction(QStringLiteral("폴더(&D)...")), &QAction::triggered, this,
            [this] { Browse(BrowseFolder); });
    connect(browseMenu->addAction(QStringLiteral("네트워크 컴퓨터(&C)...")), &QAction::triggered, this,
            [this] { Browse(BrowseComputer); });
    browseButton->setMenu(browseMenu);
    targetRow->addWidget(browseButton);
    auto* targetLabel = new QLabel(QStringLiteral("항목 위치 입력(&T):"));
    targetLabel->setBuddy(m_target);
    form->addRow(targetLabel, targetRow);
    layout->addLayout(form);

    auto* advanced = new QGroupBox(QStringLiteral("고급 기능"));
    auto* adv = new QFormLayout(advanced);
    m_workingFolder = new QLineEdit;
    m_hotKey = new CHotKeyEdit;
    m_show = new QComboBox;
    m_show->addItems({QStringLiteral("기본 창"), QStringLiteral("최소화"), QStringLiteral("최대화")});
    m_description = new QLineEdit;
    for (QLineEdit* e : {m_workingFolder, m_hotKey, m_description})
        e->setMaxLength(kMaxText);
    m_workingFolder->setToolTip(QStringLiteral("프로그램의 바로 가기에만 쓰입니다."));
    const QString inert =
        QStringLiteral("데스크톱 항목에는 %1을(를) 둘 자리가 없습니다. 값은 바로 가기 파일에 "
                       "적어 두기만 하며, 바탕 화면과 메뉴는 따르지 않습니다.");
    m_hotKey->setToolTip(inert.arg(QStringLiteral("바로 가기 키")));
    m_show->setToolTip(inert.arg(QStringLiteral("창 상태")));
    adv->addRow(QStringLiteral("시작 위치(&S):"), m_workingFolder);
    adv->addRow(QStringLiteral("바로 가기 키(&K):"), m_hotKey);
    adv->addRow(QStringLiteral("실행(&E):"), m_show);
    adv->addRow(QStringLiteral("설명(&O):"), m_description);
    layout->addWidget(advanced);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CShortcutDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CShortcutDlg::reject);
    layout->addWidget(buttons);
    browse = [this](BrowseKind kind) { return AskBrowse(kind); };
}

std::optional<CShortcutDlg::Browsed> CShortcutDlg::AskBrowse(BrowseKind kind) {
    const QString title = QStringLiteral("아래에서 바로 가기의 대상을 선택하여 주십시요.");
    if (kind == BrowseComputer) {
        bool ok = false;
        const QString host = QInputDialog::getText(this, title, QStringLiteral("컴퓨터 이름:"),
                                                   QLineEdit::Normal, QString(), &ok)
                                 .trimmed();
        if (!ok || host.isEmpty())
            return std::nullopt;
        return Browsed{host, QStringLiteral("smb://") + host};
    }
    QString path;
    if (kind == BrowseFolder)
        path = QFileDialog::getExistingDirectory(this, title, m_folder, QFileDialog::DontUseNativeDialog);
    else
        path = QFileDialog::getOpenFileName(this, title, m_folder, QString(), nullptr,
                                            QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return std::nullopt;
    return Browsed{fs::FileName(path).isEmpty() ? path : fs::FileName(path), path};
}

void CShortcutDlg::Browse(BrowseKind kind) {
    const std::optional<Browsed> chosen = browse ? browse(kind) : std::nullopt;
    if (!chosen)
        return;
    m_name->setText(shortcut::ProposedName(PathCodec::DisplayForm(chosen->displayName)));
    m_target->setText(chosen->target);
}

shortcut::Spec CShortcutDlg::Spec() const {
    shortcut::Spec s;
    s.name = m_name->text().trimmed();
    s.target = m_target->text().trimmed();
    s.workingFolder = m_workingFolder->text().trimmed();
    s.description = m_description->text();
    s.hotKey = m_hotKey->text();
    s.showCommand = m_show->currentIndex() == 1 ? 7 : m_show->currentIndex() == 2 ? 3 : 1;
    return s;
}

void CShortcutDlg::accept() {
    const shortcut::Spec spec = Spec();
    QByteArray text;
    const shortcut::Problem problem = shortcut::EntryText(spec, m_folder, &text);
    auto refuse = [this](const QString& message) {
        IPrompt::Current().Ask(message, IPrompt::Ok, IPrompt::Error);
        m_name->setFocus();
    };
    switch (problem) {
    case shortcut::Problem::None:
        break;
    case shortcut::Problem::Empty:
    case shortcut::Problem::NoSuchTarget:
        return refuse(QStringLiteral("항목의 위치나 이름을 정확하게 써 주십시요."));
    case shortcut::Problem::BadName:
        return refuse(
            QStringLiteral("항목의 위치나 이름에 다음 문자가 올 수 없습니다.\n\t\\ / : * ? \" < > |"));
    case shortcut::Problem::NotUtf8:
        return refuse(
            QStringLiteral("UTF-8이 아닌 이름이 들어 있는 프로그램이나 시작 위치로는 바로 가기를 만들 수 "
                           "없습니다."));
    }
    const QString file = shortcut::FileFor(m_folder, spec.name);
    const bool exists = fs::Exists(file);
    if (exists && !toolfiles::MayReplace(file))
        return;
    if (const int err = shortcut::Write(spec, m_folder, exists); err != 0) {
        toolfiles::TellNotWritten(file, err);
        return;
    }
    m_written = file;
    CFileOpThread::Announce(m_folder);
    QDialog::accept();
}
