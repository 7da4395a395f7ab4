/*
 * Offers the programs for one file and starts the one chosen. The constructor collects the
 * candidates in m_apps, registered ones in front, and fills the list while m_rowApp notes what
 * each row stands for. The list and the command line exclude each other through their signal
 * handlers, and UpdateOk follows both. Apply looks at the command line first, then at the list,
 * and stores a default only after the program has started. OK and a double click close the dialog
 * only if Apply succeeds.
 */
#include "COpenWithDlg.h"

#include "platform/ApplicationDatabase.h"
#include "platform/ExecLine.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/MimeAppsList.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Giving the list as parent appends the item and hands over ownership. The caller must add a
// matching -1 to m_rowApp, or the rows after it map to the wrong application.
QListWidgetItem* AddHeading(QListWidget* list, const QString& text) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled); // shown plainly, never chosen
    QFont font = list->font();
    font.setBold(true);
    item->setFont(font);
    return item;
}

} // namespace

COpenWithDlg::COpenWithDlg(const QString& path, QWidget* parent) : QDialog(parent), m_path(path) {
    setWindowTitle(QStringLiteral("연결 프로그램"));
    m_mimeType = launcher::MimeTypeOfFile(path);
    QMimeDatabase db;
    const QMimeType mime = db.mimeTypeForName(m_mimeType);
    QStringList types{m_mimeType};
    // A type the database does not know has no ancestors to add, so only its own name is looked
    // up.
    if (mime.isValid())
        types += mime.allAncestors();
    types.removeAll(QStringLiteral("application/octet-stream")); // "any bytes" says nothing
    m_apps = launcher::ApplicationsFor(types);
    // Taken before the other applications are appended: an index below m_registered is a
    // registered one, and the second heading goes in at exactly that index.
    m_registered = int(m_apps.size());
    QSet<QString> ids;
    for (const launcher::Application& a : m_apps)
        ids.insert(a.id);
    for (const launcher::Application& a : launcher::AllApplications())
        if (!ids.contains(a.id))
            m_apps.append(a);

    auto* layout = new QVBoxLayout(this);
    auto* label =
        new QLabel(QStringLiteral("'%1' 파일을 열 프로그램을 선택하십시오.").arg(fs::FileName(path)));
    label->setWordWrap(true);
    layout->addWidget(label);
    const QString comment = mime.isValid() ? mime.comment() : QString();
    layout->addWidget(new QLabel(QStringLiteral("파일 형식: %1")
                                     .arg(comment.isEmpty() || comment == m_mimeType
                                              ? m_mimeType
                                              : QStringLiteral("%1 (%2)").arg(comment, m_mimeType))));

    m_list = new QListWidget;
    m_list->setIconSize(QSize(16, 16));
    AddHeading(m_list, QStringLiteral("권장 프로그램"));
    // One entry per list row, in the same order. Two registered applications and one other give
    // -1, 0, 1, -1, 2.
    m_rowApp.append(-1);
    // With none registered, this greyed line takes a row too, and the loop puts the second heading
    // before index 0.
    if (m_registered == 0) {
        QListWidgetItem* none =
            AddHeading(m_list, QStringLiteral("    이 형식을 여는 프로그램이 설치되어 있지 않습니다."));
        none->setFont(m_list->font());
        none->setFlags(Qt::NoItemFlags);
        m_rowApp.append(-1);
    }
    for (int i = 0; i < int(m_apps.size()); ++i) {
        if (i == m_registered) {
            AddHeading(m_list, QStringLiteral("기타 프로그램"));
            m_rowApp.append(-1);
        }
        const launcher::Application& app = m_apps.at(i);
        QIcon icon = QIcon::fromTheme(app.icon);
        if (icon.isNull())
            icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
        auto* item = new QListWidgetItem(icon, app.name, m_list);
        item->setToolTip(app.exec);
        m_rowApp.append(i);
    }
    layout->addWidget(m_list, 1);

    auto* commandRow = new QHBoxLayout;
    auto* commandLabel = new QLabel(QStringLiteral("명령줄(&C):"));
    m_command = new QLineEdit;
    m_command->setPlaceholderText(QStringLiteral("예: gm display"));
    m_command->setToolTip(
        QStringLiteral("프로그램과 인수를 적으십시오. 파일 이름은 마지막 인수로 붙습니다."));
    commandLabel->setBuddy(m_command);
    auto* browse = new QPushButton(QStringLiteral("찾아보기(&B)..."));
    commandRow->addWidget(commandLabel);
    commandRow->addWidget(m_command, 1);
    commandRow->addWidget(browse);
    layout->addLayout(commandRow);

    m_always = new QCheckBox(QStringLiteral("항상 이 프로그램으로 열기(&A)"));
    layout->addWidget(m_always);

    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Apply())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // A double click on a heading does nothing, as its row maps to -1.
        if (AppOfRow(m_list->row(item)) >= 0 && Apply())
            accept();
    });
    // A row chosen clears the command line and typing a command clears the row: one choice.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // clear() does not emit textEdited, so the handler below stays quiet and the row stays
        // chosen. A heading or row -1 leaves the command alone, which lets that handler reset the
        // row without wiping what is being typed.
        if (AppOfRow(row) >= 0)
            m_command->clear();
        UpdateOk();
    });
    connect(m_command, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty())
            m_list->setCurrentRow(-1);
        UpdateOk();
    });
    connect(browse, &QPushButton::clicked, this, &COpenWithDlg::Browse);
    layout->addWidget(buttons);

    if (m_registered > 0) {
        // Row 0 is the heading, so row 1 is the first registered application.
        m_list->setCurrentRow(1);
        m_list->setFocus();
    } else {
        m_command->setFocus();
    }
    UpdateOk();
    resize(440, 480);
}

int COpenWithDlg::AppOfRow(int row) const {
    // The range check also covers the -1 that currentRow() gives when no row is current.
    return row >= 0 && row < m_rowApp.size() ? m_rowApp.at(row) : -1;
}

void COpenWithDlg::UpdateOk() {
    // Blanks alone do not count as a command, the same test Apply makes.
    m_ok->setEnabled(AppOfRow(m_list->currentRow()) >= 0 || !m_command->text().trimmed().isEmpty());
}

void COpenWithDlg::Browse() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("프로그램 찾기"), QStringLiteral("/usr/bin"));
    if (file.isEmpty())
        return;
    // Quoted for the command line, so that a name with blanks stays one word.
    QString quoted = file;
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled as well. A file a"b ends up as "a\"b".
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    // setText does not emit textEdited, so the row is cleared and the button updated by hand
    // below.
    m_command->setText(u'"' + quoted + u'"');
    m_list->setCurrentRow(-1);
    m_command->setFocus();
    UpdateOk();
}

bool COpenWithDlg::Apply() {
    IPrompt& prompt = IPrompt::Current();
    const QString folder = fs::Parent(m_path);
    const QString commandText = m_command->text().trimmed();
    // A command line takes precedence over the list, whatever row is current.
    if (!commandText.isEmpty()) {
        const std::optional<QStringList> words = launcher::SplitCommandLine(commandText);
        if (!words) {
            prompt.Ask(QStringLiteral("명령줄을 해석할 수 없습니다.\n따옴표가 닫혔는지 확인하십시오."),
                       IPrompt::Ok, IPrompt::Error);
            return false;
        }
        // The program and the file path are split off and added in a copy, since words must stay
        // as typed for CreateUserApplication. "gm display" on /tmp/a.png runs gm with display and
        // /tmp/a.png, while words remains gm, display.
        QStringList args = *words;
        const QString program = args.takeFirst();
        args.append(m_path);
        if (!launcher::ILauncher::Current().Run(program, args, folder)) {
            prompt.Ask(QStringLiteral(
                           "'%1' 프로그램을 실행할 수 없습니다.\n\n프로그램 이름이나 경로를 확인하십시오.")
                           .arg(program),
                       IPrompt::Ok, IPrompt::Error);
            return false;
        }
        if (m_always->isChecked()) {
            QString error;
            const auto app = launcher::CreateUserApplication(*words, m_mimeType, &error);
            // The order of the test matters: app->id may be read only when the entry was created.
            // A failure here just warns, since the program is already running, and the dialog
            // still closes.
            if (!app || !launcher::SetDefaultApplication(m_mimeType, app->id, &error))
                prompt.Ask(error, IPrompt::Ok, IPrompt::Warning);
        }
        return true;
    }
    const int index = AppOfRow(m_list->currentRow());
    // Nothing is chosen or the row is a heading; the dialog stays open without a message.
    if (index < 0)
        return false;
    const launcher::Application& app = m_apps.at(index);
    QString error;
    if (!launcher::OpenWith(app, m_path, folder, &error)) {
        prompt.Ask(error, IPrompt::Ok, IPrompt::Error);
        return false;
    }
    // Reached only after a successful start, so a program that fails to open the file does not
    // become the default.
    if (m_always->isChecked() && !launcher::SetDefaultApplication(m_mimeType, app.id, &error))
        prompt.Ask(error, IPrompt::Ok, IPrompt::Warning);
    return true;
}

bool COpenWithDlg::Run(const QString& path, QWidget* parent) {
    COpenWithDlg dlg(path, parent);
    return dlg.exec() == QDialog::Accepted;
}
