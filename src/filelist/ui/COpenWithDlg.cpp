#include "COpenWithDlg.h"

#include "platform/Fs.h"
#include "platform/namespace/TypeNames.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMimeDatabase>
#include <QVBoxLayout>

COpenWithDlg::COpenWithDlg(const QString& path, QWidget* parent) : QDialog(parent), m_path(path) {
    setWindowTitle(QStringLiteral("연결 프로그램"));
    QMimeDatabase db;
    // By name only: the file is not opened to learn its type.
    const QMimeType mime = db.mimeTypeForFile(fs::FileName(path), QMimeDatabase::MatchExtension);
    QStringList types{mime.name()};
    types += mime.allAncestors();
    m_apps = launcher::ApplicationsFor(types);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("'%1' 파일을 열 프로그램을 선택하십시오.").arg(fs::FileName(path))));
    m_list = new QListWidget;
    for (const launcher::Application& app : m_apps)
        new QListWidgetItem(QIcon::fromTheme(app.icon), app.name, m_list);
    if (!m_apps.isEmpty())
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(360, 400);
}

bool COpenWithDlg::Run(const QString& path, QWidget* parent) {
    COpenWithDlg dlg(path, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const int row = dlg.m_list->currentRow();
    if (row < 0 || row >= dlg.m_apps.size())
        return false;
    return launcher::OpenWith(dlg.m_apps.at(row), path);
}
