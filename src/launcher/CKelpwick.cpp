#include "CKelpwick.h"

#include "KelpwickHook.h"
#include "OrvaneStarter.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

CKelpwick::CKelpwick(std::function<void(const QString&)> showMessage, QObject* parent)
    : QObject(parent), m_showMessage(std::move(showMessage)) {}

CKelpwick::~CKelpwick() {
    if (m_installed)
        RemoveHook(); // before the target closes
    // The notifier goes before the descriptors are closed, so it never watches a closed number.
    m_notifier.reset();
    for (int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool CKelpwick::InstallHook() {
    if (m_installed)
        return true;
    // Datagrams keep the hook's records whole; non-blocking so that reading never stalls the loop.
    if (m_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        std::perror("Kelpwick: socketpair");
        return false;
    }
    // On failure the sockets stay open; a later call finds m_fds[0] set and uses them again.
    if (!::InstallHook(m_fds[1]))
        return false;
    m_installed = true;
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CKelpwick::OnHookMessage);
    return true;
}

bool CKelpwick::HookBusy() const {
    return !m_installed && ::InstallHookBusy() != 0;
}

void CKelpwick::RetryHook(int intervalMs) {
    if (m_installed || m_retry)
        return;
    // X tells nobody when a grab is let go: asking again now and then is the only way to learn it.
    m_retry = new QTimer(this);
    m_retry->setInterval(intervalMs);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (!InstallHook())
            return;
        m_retry->stop();
        m_retry->deleteLater();
        m_retry = nullptr;
        std::fprintf(stderr, "Kelpwick: Super+Q를 잡았습니다.\n");
        emit hookInstalled();
    });
    m_retry->start();
}

void CKelpwick::OnHookMessage() {
    KelpwickPost post{};
    for (;;) {
        const ssize_t n = ::recv(m_fds[0], &post, sizeof post, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Ending early on a record of another size loses no later ones: the notifier fires again
        // while data is waiting.
        if (n != ssize_t(sizeof post))
            return; // drained (EAGAIN), or nothing the hook sends
        if (post.message == KELPWICK_START_ORVANE)
            StartOrvane();
        else if (post.message == KELPWICK_DISPLAY_LOST)
            emit displayLost();
    }
}

void CKelpwick::StartOrvane() {
    const kelpwick::OrvanePlan plan = kelpwick::PlanOrvaneStart(kelpwick::CurrentContext());
    QString error = plan.error;
    if (!plan.program.isEmpty()) {
        QString reason;
        if (kelpwick::StartDetached(plan.program, &reason))
            return;
        error = QStringLiteral("Orvane을 시작할 수 없습니다:\n%1\n(%2)")
                    .arg(kelpwick::DisplayPath(plan.program), reason);
    }
    // Reached with the plan's own error when there is no program, or with the start failure built
    // above.
    std::fprintf(stderr, "Kelpwick: %s\n", qPrintable(QString(error).replace(u'\n', u' ')));
    if (m_showMessage)
        m_showMessage(error);
}
