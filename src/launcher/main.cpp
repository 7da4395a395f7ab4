// Kelpwick, the resident launcher: one per user, no window of its own, starts Orvane on
// Super_L+Q. It ends on SIGTERM, SIGINT or SIGHUP and when the display goes (log-out), removing
// its hook on the way out.
#include "CKelpwick.h"
#include "CLauncherInstance.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

int g_signalFds[2] = {-1, -1};

void OnQuitSignal(int) {
    const char byte = 1;
    ssize_t n = ::send(g_signalFds[1], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    (void)n;
}

// SIGTERM, SIGINT and SIGHUP end the event loop, so that the hook is removed and the lock released.
void QuitOnSignals(QObject* owner) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalFds[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buffer[16];
        while (::read(g_signalFds[0], buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    // The launcher shows a window only for its messages. They need a display, and so does the
    // hook; without one the messages go to standard error. Like Orvane it asks for X11 (XWayland
    // on a Wayland desktop) unless the user chose a platform.
    const bool userPlatform = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    const bool gui = userPlatform || !qEnvironmentVariableIsEmpty("DISPLAY");
    std::vector<char*> args(argv, argv + argc);
    char platformFlag[] = "-platform";
    char platformName[] = "xcb";
    if (gui && !userPlatform) {
        args.push_back(platformFlag);
        args.push_back(platformName);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    std::unique_ptr<QCoreApplication> app;
    if (gui)
        app = std::make_unique<QApplication>(count, args.data());
    else
        app = std::make_unique<QCoreApplication>(count, args.data());
    QCoreApplication::setApplicationName(QStringLiteral("Kelpwick"));
    if (gui)
        QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignals(app.get()); // before anything that must be undone at the end

    CLauncherInstance instance;
    switch (instance.TryLock()) {
    case CLauncherInstance::AcquireResult::HeldElsewhere:
        instance.NotifyOwner(1000);
        return 0;
    case CLauncherInstance::AcquireResult::Unavailable:
        std::fprintf(stderr, "Kelpwick: 실행 폴더(XDG_RUNTIME_DIR)를 쓸 수 없어 한 사용자에 하나만 "
                             "실행되도록 막지 못합니다.\n");
        break;
    case CLauncherInstance::AcquireResult::Acquired:
        break;
    }

    // One message at a time: a newer one replaces the text of the open box.
    QPointer<QMessageBox> openBox;
    auto showMessage = [gui, &openBox](const QString& text) {
        if (!gui)
            return;
        if (!openBox) {
            openBox =
                new QMessageBox(QMessageBox::Warning, QStringLiteral("Kelpwick"), text, QMessageBox::Ok);
            openBox->setAttribute(Qt::WA_DeleteOnClose);
        }
        openBox->setText(text);
        openBox->show();
        openBox->raise();
    };

    CKelpwick kelpwick(showMessage);
    if (!kelpwick.InstallHook()) {
        std::fprintf(stderr, "Kelpwick: Error! Unable to install hook\n");
        if (gui) {
            QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error!"),
                            QStringLiteral("Unable to install hook"), QMessageBox::Ok);
            box.exec();
        }
        return 1;
    }
    QObject::connect(&kelpwick, &CKelpwick::displayLost, app.get(), &QCoreApplication::quit);
    instance.Listen();
    const int code = QCoreApplication::exec();
    delete openBox;
    return code;
}
