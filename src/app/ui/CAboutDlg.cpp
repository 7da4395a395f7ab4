/*
 * Fills a small information dialog from static helpers that read the account database, the
 * session's environment, Qt and the image library. The constructor calls them once, so the texts
 * are a snapshot taken while the dialog is built. The bug button opens a mail through the
 * launcher, with the mailbox taken from the profile and the program's version in the subject. The
 * helpers use no dialog object and can be called without one.
 */
#include "CAboutDlg.h"

#include "BuildInfo.h"
#include "pictures/CImageLib.h"
#include "platform/Launcher.h"
#include "platform/Profile.h"
#include "settings/CSetting.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QTreeWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString CAboutDlg::UserName() {
    struct passwd pw {};
    struct passwd* result = nullptr;
    // sysconf gives -1 when the system states no size; 16384 bytes are used then. The strings in
    // pw point into buf, so they are turned into QString while buf still exists.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? size_t(size) : 16384);
    // An account that is not found returns 0 and leaves result null, so both are tested before pw
    // is read.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) != 0 || !result)
        return qEnvironmentVariable("USER");
    // The entry is a comma-separated list: "Full Name,Room 5" gives "Full Name". One that starts
    // with a comma or holds just blanks ends up empty, and the login name is used.
    QString gecos = QString::fromLocal8Bit(pw.pw_gecos ? pw.pw_gecos : "").section(',', 0, 0).trimmed();
    return gecos.isEmpty() ? QString::fromLocal8Bit(pw.pw_name) : gecos;
}

QString CAboutDlg::SystemLine() {
    return QStringLiteral("%1 (%2 %3)")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QString CAboutDlg::VersionLine() {
    // The minor number is padded to two digits and the build to four: 1, 5 and 12 would give
    // "version 1.05 build 0012, Unicode".
    return QString::asprintf("version %d.%02d build %04d, %s", CSetting::VersionMajor, CSetting::VersionMinor,
                             CSetting::VersionBuild, "Unicode");
}

QString CAboutDlg::DesktopLine() {
    const QString platform = QGuiApplication::platformName();
    // A platform other than these two, such as "offscreen", is shown under Qt's own name for it.
    const QString windowSystem = platform == QLatin1String("xcb")       ? QStringLiteral("X11")
                                 : platform == QLatin1String("wayland") ? QStringLiteral("Wayland")
                                                                        : platform;
    // "ubuntu:GNOME" names the session's desktops, the most specific first.
    const QString desktop =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts).value(0);
    if (desktop.isEmpty())
        return windowSystem;
    // "ubuntu:GNOME" on xcb gives "ubuntu (X11)"; without a desktop name the result is "X11"
    // alone.
    return windowSystem.isEmpty() ? desktop : QStringLiteral("%1 (%2)").arg(desktop, windowSystem);
}

QList<QStringList> CAboutDlg::ModuleRows() {
    // The library's version text is "GraphicsMagick 1.3.40 2023-01-14 Q8 http://...": the row's
    // version is what lies between the name and the web address.
    QString gm = CImageLib::Version().section(QStringLiteral(" http"), 0, 0).trimmed();
    // 15 is the length of the name with its space, so the sample above becomes "1.3.40 2023-01-14
    // Q8". A text that starts otherwise is kept whole.
    if (gm.startsWith(QLatin1String("GraphicsMagick ")))
        gm = gm.mid(15);
    const QString desktop = DesktopLine();
    return {
        {QStringLiteral("Orvane"), QStringLiteral(ORVANE_FILE_VERSION)},
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
        {QStringLiteral("GraphicsMagick"), gm.isEmpty() ? QStringLiteral("-") : gm},
        {QStringLiteral("데스크톱"), desktop.isEmpty() ? QStringLiteral("-") : desktop},
    };
}

QString CAboutDlg::BugReportSubject() {
    return QStringLiteral("Orvane v%1 버그입니다.").arg(QStringLiteral(ORVANE_FILE_VERSION));
}

QString CAboutDlg::SupportMailbox() {
    return Profile::Instance().GetString(QStringLiteral("Settings"), QStringLiteral("Support Mailbox"),
                                         QStringLiteral("orvane-bugs@localhost"));
}

void CAboutDlg::SendBugReport() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(SupportMailbox());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), BugReportSubject());
    url.setQuery(query);
    // Full encoding turns the spaces and the Korean text of the subject into percent codes, so the
    // address handed over is plain ASCII.
    launcher::OpenUrl(url.toString(QUrl::FullyEncoded));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Orvane 정보"));

    auto* title = new QLabel(QStringLiteral("Orvane"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.6);
    title->setFont(f);

    auto* info = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call fills the next grid line. The labels have no
    // parent yet; they get the dialog as owner when info joins its layout below.
    auto addRow = [&](const QString& label, const QString& value) {
        auto* l = new QLabel(label);
        auto* v = new QLabel(value);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        info->addWidget(l, row, 0);
        info->addWidget(v, row, 1);
        ++row;
    };
    addRow(QStringLiteral("사용자:"), UserName());
    addRow(QStringLiteral("시스템:"), SystemLine());
    addRow(QStringLiteral("버전:"), VersionLine());
    info->setColumnStretch(1, 1);

    auto* modules = new QTreeWidget;
    modules->setRootIsDecorated(false);
    modules->setHeaderLabels({QStringLiteral("모듈명"), QStringLiteral("버전")});
    const QList<QStringList> rows = ModuleRows();
    for (const QStringList& r : rows)
        modules->addTopLevelItem(new QTreeWidgetItem(r));
    modules->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    modules->setMinimumHeight(120);

    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    // ActionRole neither accepts nor rejects, so the dialog stays open after the mail is started.
    auto* bug = buttons->addButton(QStringLiteral("버그 신고(&B)..."), QDialogButtonBox::ActionRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bug, &QPushButton::clicked, this, [] { SendBugReport(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(info);
    layout->addWidget(modules, 1);
    layout->addWidget(buttons);
    // Nothing in it gains from a larger window; a fixed size also keeps window managers from
    // adding a resize handle under the buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
