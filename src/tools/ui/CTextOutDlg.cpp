/*
 * Lets the user choose a file and options, and writes the selected items there as text. Browse()
 * only changes the path field; nothing is checked or written until accept() runs. That method
 * cleans and checks the path, then asks about an existing file, and only then calls
 * textout::Export with the result of Options(). A step that fails returns before
 * QDialog::accept(), so the dialog stays open with its fields as they were.
 */
#include "CTextOutDlg.h"

#include "ToolFiles.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "settings/COption.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CTextOutDlg::CTextOutDlg(const QStringList& items, const QString& output, QWidget* parent)
    : QDialog(parent), m_items(items) {
    setWindowTitle(QStringLiteral("텍스트 파일로 내보내기"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    auto* icon = new QLabel;
    QIcon textIcon = QIcon::fromTheme(QStringLiteral("text-plain"));
    if (textIcon.isNull())
        textIcon = style()->standardIcon(QStyle::SP_FileIcon);
    icon->setPixmap(textIcon.pixmap(32, 32));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* intro = new QLabel(QStringLiteral(
        "탐색창에서 선택한 항목들의 이름이나 경로명을 지정한 텍스트 문서로 내보내는 기능입니다."));
    intro->setWordWrap(true);
    head->addWidget(intro, 1);
    layout->addLayout(head);

    auto* pathRow = new QHBoxLayout;
    m_path = new QLineEdit(output);
    m_path->setMaxLength(kMaxPath);
    m_path->setMinimumWidth(320);
    auto* pathLabel = new QLabel(QStringLiteral("저장할 경로명(&T):"));
    pathLabel->setBuddy(m_path);
    auto* browseButton = new QPushButton(QStringLiteral("찾아보기(&R)..."));
    connect(browseButton, &QPushButton::clicked, this, &CTextOutDlg::Browse);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browseButton);
    layout->addLayout(pathRow);

    auto* group = new QGroupBox(QStringLiteral("옵션(&O)"));
    auto* grid = new QGridLayout(group);
    m_filesOnly = new QCheckBox(QStringLiteral("파일만 출력(&F)"));
    m_extension = new QCheckBox(QStringLiteral("확장자 포함(&E)"));
    m_withPath = new QCheckBox(QStringLiteral("경로명 포함(&P)"));
    m_perLine = new QCheckBox(QStringLiteral("라인별 출력(&L)"));
    m_details = new QCheckBox(QStringLiteral("크기, 종류, 날짜 포함(&A)"));
    m_useSeparator = new QCheckBox(QStringLiteral("구분자로 출력(&S):"));
    m_separator = new QLineEdit;
    m_separator->setMaxLength(kMaxSeparator);
    m_separator->setToolTip(QStringLiteral("\\t는 탭, \\n은 줄 바꿈, \\r은 캐리지 리턴이 됩니다."));
    grid->addWidget(m_filesOnly, 0, 0);
    grid->addWidget(m_extension, 0, 1);
    grid->addWidget(m_withPath, 1, 0);
    grid->addWidget(m_perLine, 1, 1);
    grid->addWidget(m_details, 2, 0, 1, 2);
    grid->addWidget(m_useSeparator, 3, 0);
    grid->addWidget(m_separator, 3, 1);
    layout->addWidget(group);
    m_perLine->setChecked(true);
    m_filesOnly->setChecked(true);
    m_extension->setChecked(true);
    m_withPath->setChecked(false);
    // The separator box can be changed only while details are on, and its text only while both are
    // on. Turning details off disables the separator box but keeps its tick, so the earlier choice
    // is back when details are turned on again.
    auto follow = [this] {
        m_useSeparator->setEnabled(m_details->isChecked());
        m_separator->setEnabled(m_details->isChecked() && m_useSeparator->isChecked());
    };
    connect(m_details, &QCheckBox::toggled, this, follow);
    connect(m_useSeparator, &QCheckBox::toggled, this, follow);
    // Neither box was checked above, so toggled has not fired yet and the first enabled state has
    // to be set by hand: both separator controls start disabled.
    follow();

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTextOutDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTextOutDlg::reject);
    layout->addWidget(buttons);

    browse = [this](const QString& proposed) {
        return toolfiles::AskTextFile(this, QStringLiteral("텍스트 파일로 내보내기"), proposed);
    };
}

textout::Options CTextOutDlg::Options() const {
    textout::Options o;
    o.filesOnly = m_filesOnly->isChecked();
    o.withExtension = m_extension->isChecked();
    o.withPath = m_withPath->isChecked();
    o.perLine = m_perLine->isChecked();
    o.withDetails = m_details->isChecked();
    o.useSeparator = m_useSeparator->isChecked();
    o.separator = m_separator->text();
    // These three have no field in the dialog. They are read from the settings on each call, so
    // the export uses the values in force at that moment.
    const CSetting& s = COption::Settings();
    o.sizeUnit = s.sizeUnit;
    o.year2Date = s.year2Date != 0;
    o.hour24Time = s.hour24Time != 0;
    return o;
}

void CTextOutDlg::Browse() {
    // An empty answer means nothing was chosen, and the field keeps its text. The test on browse
    // matters because calling an empty std::function throws.
    const QString chosen = browse ? browse(m_path->text()) : QString();
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}

void CTextOutDlg::accept() {
    const QString path = fs::Clean(m_path->text().trimmed());
    // A relative path is refused because it would depend on the working directory of the process.
    // Focus then goes back to the field to be corrected.
    if (path.isEmpty() || !fs::IsAbsolute(path)) {
        IPrompt::Current().Ask(QStringLiteral("저장할 경로명을 정확하게 써 주십시오."), IPrompt::Ok,
                               IPrompt::Error);
        m_path->setFocus();
        return;
    }
    // Looked up once: the question is put only for an existing file, and the same value is passed
    // on to Export.
    const bool exists = fs::Exists(path);
    if (exists && !toolfiles::MayReplace(path))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int err = textout::Export(m_items, Options(), path, exists);
    // Override cursors are stacked, so this must run exactly once for the call above. It comes
    // before the error check so that the message does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (err != 0) {
        toolfiles::TellNotWritten(path, err);
        return;
    }
    QDialog::accept();
}
