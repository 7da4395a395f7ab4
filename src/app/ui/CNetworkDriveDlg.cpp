#include "CNetworkDriveDlg.h"

#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/ProgramLookup.h"
#include "platform/Volumes.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

CNetworkDriveDlg::CNetworkDriveDlg(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode) {
    setObjectName(QStringLiteral("NetworkDriveDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("닫기"));
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (mode == Connect) {
        setWindowTitle(QStringLiteral("네트워크 드라이브 연결"));
        auto* label =
            new QLabel(QStringLiteral("연결할 위치(&L): (예: smb://서버/공유, sftp://호스트/폴더)"));
        m_url = new QLineEdit;
        label->setBuddy(m_url);
        layout->addWidget(label);
        layout->addWidget(m_url);
        m_go = box->addButton(QStringLiteral("연결(&C)"), QDialogButtonBox::AcceptRole);
        connect(m_go, &QPushButton::clicked, this, [this] {
            const QUrl url = QUrl::fromUserInput(m_url->text().trimmed());
            if (!url.isValid() || url.scheme().isEmpty() || url.isLocalFile()) {
                IPrompt::Current().Ask(FailureText(QStringLiteral("네트워크 드라이브를 연결할 수 없습니다."),
                                                   QStringLiteral("연결할 위치를 smb://서버/공유 처럼 "
                                                                  "주소로 적으십시오.")),
                                       IPrompt::Ok, IPrompt::Error);
                return;
            }
            Run(QStringLiteral("gio"), ConnectArgs(url.toString()),
                QStringLiteral("네트워크 드라이브를 연결할 수 없습니다."));
        });
    } else {
        setWindowTitle(QStringLiteral("네트워크 드라이브 끊기"));
        auto* label = new QLabel(QStringLiteral("연결된 네트워크 드라이브(&N):"));
        m_list = new QListWidget;
        label->setBuddy(m_list);
        layout->addWidget(label);
        for (const vol::Volume& v : vol::CVolumeTable::Instance().Volumes())
            if (v.IsNetwork()) {
                auto* item = new QListWidgetItem(
                    QStringLiteral("%1  (%2)")
                        .arg(PathCodec::DisplayForm(v.LongText()), PathCodec::DisplayForm(v.source)),
                    m_list);
                item->setData(Qt::UserRole, v.mountPoint);
            }
        layout->addWidget(m_list);
        m_go = box->addButton(QStringLiteral("끊기(&D)"), QDialogButtonBox::AcceptRole);
        m_go->setEnabled(m_list->count() > 0);
        connect(m_go, &QPushButton::clicked, this, [this] {
            QListWidgetItem* item = m_list->currentItem();
            if (!item)
                return;
            Run(QStringLiteral("gio"), DisconnectArgs(item->data(Qt::UserRole).toString()),
                QStringLiteral("네트워크 드라이브를 끊을 수 없습니다."));
        });
    }
    layout->addWidget(box);
    resize(460, mode == Connect ? 140 : 260);
}

QStringList CNetworkDriveDlg::ConnectArgs(const QString& url) {
    return {QStringLiteral("mount"), QStringLiteral("--"), url};
}

QStringList CNetworkDriveDlg::DisconnectArgs(const QString& mountPoint) {
    return {QStringLiteral("mount"), QStringLiteral("-u"), QStringLiteral("--"), mountPoint};
}

QString CNetworkDriveDlg::FailureText(const QString& failure, const QString& reason) {
    return reason.isEmpty() ? failure : failure + QStringLiteral("\n\n") + reason;
}

QString CNetworkDriveDlg::ReasonOf(const QByteArray& errorOutput) {
    // gio writes "gio: <location>: <reason>" lines; the program's name says nothing to the user.
    QStringList lines;
    for (const QString& raw : QString::fromUtf8(errorOutput).split(u'\n')) {
        QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("gio:")))
            line = line.mid(4).trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(u'\n');
}

void CNetworkDriveDlg::Run(const QString& program, const QStringList& args, const QString& failure) {
    // Found once, in the absolute folders of PATH, and started by that path.
    const QString file = launcher::FindProgram(program);
    if (file.isEmpty()) {
        IPrompt::Current().Ask(
            FailureText(failure, QStringLiteral("'%1' 프로그램을 찾을 수 없습니다.").arg(program)),
            IPrompt::Ok, IPrompt::Error);
        return;
    }
    auto* p = new QProcess(this);
    p->setProgram(file);
    p->setArguments(args);
    p->setStandardInputFile(QProcess::nullDevice()); // never waits for a typed password
    p->setStandardOutputFile(QProcess::nullDevice());
    m_go->setEnabled(false);
    setCursor(Qt::BusyCursor);
    auto* limit = new QTimer(p);
    limit->setSingleShot(true);
    // What gio says on standard error is the reason shown; a few kilobytes are plenty.
    auto errors = std::make_shared<QByteArray>();
    auto collect = [p, errors] {
        const QByteArray more = p->readAllStandardError();
        errors->append(more.left(std::max<qsizetype>(0, kMaxReason - errors->size())));
    };
    connect(p, &QProcess::readyReadStandardError, p, collect);
    auto timedOut = std::make_shared<bool>(false);
    connect(limit, &QTimer::timeout, p, [p, timedOut] {
        *timedOut = true;
        p->kill();
    });
    connect(p, &QProcess::finished, this,
            [this, p, failure, errors, timedOut, collect](int code, QProcess::ExitStatus status) {
                unsetCursor();
                m_go->setEnabled(true);
                collect();
                p->deleteLater();
                if (status != QProcess::NormalExit || code != 0) {
                    const QString reason =
                        *timedOut ? QStringLiteral("%1초 동안 응답이 없어 중지했습니다.").arg(kLimitMs / 1000)
                                  : ReasonOf(*errors);
                    IPrompt::Current().Ask(FailureText(failure, reason), IPrompt::Ok, IPrompt::Error);
                    return;
                }
                vol::CVolumeTable::Instance().Reload();
                accept();
            });
    connect(p, &QProcess::errorOccurred, this, [this, p, failure, program](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        unsetCursor();
        m_go->setEnabled(true);
        p->deleteLater();
        IPrompt::Current().Ask(
            FailureText(failure, QStringLiteral("'%1' 프로그램을 실행할 수 없습니다.").arg(program)),
            IPrompt::Ok, IPrompt::Error);
    });
    limit->start(kLimitMs);
    p->start();
}
