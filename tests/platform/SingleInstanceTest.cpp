// CSingleInstance within one process and between real processes. For the latter the test program
// runs itself as a child: "--single-instance-child NAME" tries to take ownership, prints
// "acquired", "held" or "unavailable", and an owner stays until its standard input closes
// (printing "woken" for every wake-up), at most for a bounded time; "--single-instance-churn NAME
// ROUNDS LOG" takes and gives back the lock in a loop, logging when it holds it.
#include "platform/base/SingleInstance.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* ChildFlag = "--single-instance-child";
constexpr const char* ChurnFlag = "--single-instance-churn";

int RunChild(const QString& name) {
    CSingleInstance instance(name);
    const CSingleInstance::AcquireResult result = instance.TryAcquire();
    const char* text = result == CSingleInstance::AcquireResult::Acquired        ? "acquired\n"
                       : result == CSingleInstance::AcquireResult::HeldElsewhere ? "held\n"
                                                                                 : "unavailable\n";
    std::fputs(text, stdout);
    std::fflush(stdout);
    if (result != CSingleInstance::AcquireResult::Acquired)
        return 0;
    QObject::connect(&instance, &CSingleInstance::wakeUpRequested, [] {
        std::fputs("woken\n", stdout);
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit(); // the test closed our input
    });
    QTimer::singleShot(60000, &QCoreApplication::quit); // never outlive a test that died
    QCoreApplication::exec();
    return 0;
}

// Takes and gives back the lock NAME as fast as it can, ROUNDS times, and appends '+' to LOG
// when it holds the lock and '-' just before it lets go: between two owners the log alternates.
int RunChurn(const QString& name, int rounds, const QByteArray& log) {
    const int fd = ::open(log.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return 2;
    for (int i = 0; i < rounds; ++i) {
        CSingleInstance instance(name);
        if (instance.TryLock() != CSingleInstance::AcquireResult::Acquired)
            continue;
        if (::write(fd, "+", 1) != 1)
            return 2;
        ::sched_yield(); // let the others try while it is held
        if (::write(fd, "-", 1) != 1)
            return 2;
        instance.Release();
    }
    ::close(fd);
    return 0;
}

// Sends bytes over a plain socket with the write side shut, then waits until the owner closes
// the connection: by then the owner has decided about what it got. Runs on a thread of its own,
// because the owner needs this thread's event loop meanwhile.
class CRawClient {
public:
    CRawClient(const QString& socketPath, const QByteArray& bytes)
        : m_thread([this, path = QFile::encodeName(socketPath), bytes] { Run(path, bytes); }) {}
    ~CRawClient() { m_thread.join(); }
    bool Done() const { return m_done; }
    bool Connected() const { return m_connected; }

private:
    void Run(const QByteArray& path, const QByteArray& bytes) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const timeval limit{20, 0}; // a failing test must not hang on an owner that never answers
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.constData(),
                    size_t(qMin<qsizetype>(path.size(), sizeof addr.sun_path - 1)));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            m_connected = true;
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t n =
                    ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
                if (n <= 0)
                    break; // the owner dropped us part-way, which is fine
                done += n;
            }
            ::shutdown(fd, SHUT_WR);
            char sink[256];
            while (::recv(fd, sink, sizeof sink, 0) > 0) {
            }
        }
        ::close(fd);
        m_done = true;
    }
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_connected{false};
    std::thread m_thread;
};

QString ReadLine(QProcess& process) {
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(20000))
            return QStringLiteral("<no answer>");
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

void StartChild(QProcess& process, const QString& name) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {ChildFlag, name});
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondInProcessIsRefusedUntilRelease();
    void notifyWakesOwner();
    void onlyTheExactTokenWakes_data();
    void onlyTheExactTokenWakes();
    void exactlyOneOfTwoProcessesWins();
    void killedOwnerIsTakenOver();
    void lockIsNeverHeldTwiceWhileOwnersComeAndGo();
    void noPrivateRuntimeFolder();
};

void TestSingleInstance::secondInProcessIsRefusedUntilRelease() {
    CSingleInstance first(QStringLiteral("t-release"));
    CSingleInstance second(QStringLiteral("t-release"));
    QVERIFY(first.Acquire());
    QVERIFY(first.Acquire()); // again: still ours
    QVERIFY(first.IsHeld());
    QCOMPARE(second.TryAcquire(), CSingleInstance::AcquireResult::HeldElsewhere);
    QVERIFY(!second.IsHeld());
    QVERIFY(!second.Release());
    QVERIFY(QFile::exists(first.SocketPath()));

    QVERIFY(first.Release());
    QVERIFY(!first.IsHeld());
    QVERIFY(!QFile::exists(first.SocketPath()));
    QVERIFY(!QFile::exists(first.LockPath()));
    QVERIFY(second.Acquire());
    QCOMPARE(first.TryAcquire(), CSingleInstance::AcquireResult::HeldElsewhere);

    // Another name is another lock.
    CSingleInstance other(QStringLiteral("t-release-other"));
    QVERIFY(other.Acquire());
}

void TestSingleInstance::notifyWakesOwner() {
    CSingleInstance owner(QStringLiteral("t-notify"));
    CSingleInstance second(QStringLiteral("t-notify"));
    QVERIFY(!second.NotifyOwner(1000)); // nobody listens yet
    QVERIFY(owner.Acquire());
    QSignalSpy spy(&owner, &CSingleInstance::wakeUpRequested);
    QVERIFY(!second.Acquire());
    QVERIFY(second.NotifyOwner());
    QVERIFY(spy.wait(10000));
    QVERIFY(second.NotifyOwner());
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.count(), 2);
}

void TestSingleInstance::onlyTheExactTokenWakes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("wakes");
    QTest::newRow("the token") << QByteArray("Orvane_Single_Instance") << true;
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("cut short") << QByteArray("Orvane_Single_Instanc") << false;
    QTest::newRow("one byte more") << QByteArray("Orvane_Single_Instance!") << false;
    QTest::newRow("twice") << QByteArray("Orvane_Single_InstanceOrvane_Single_Instance") << false;
    QTest::newRow("other case") << QByteArray("orvane_single_instance") << false;
    QTest::newRow("with a nul") << QByteArray("Orvane_Single_Instance\0", 23) << false;
    QTest::newRow("a flood") << QByteArray(1 << 20, 'x') << false;
}

void TestSingleInstance::onlyTheExactTokenWakes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, wakes);
    CSingleInstance owner(QStringLiteral("t-token"));
    QVERIFY(owner.Acquire());
    QSignalSpy spy(&owner, &CSingleInstance::wakeUpRequested);
    {
        CRawClient client(owner.SocketPath(), bytes);
        QTRY_VERIFY_WITH_TIMEOUT(client.Done(), 20000);
        QVERIFY(client.Connected());
    }
    if (wakes)
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    else
        QCOMPARE(spy.count(), 0);
    // The owner still listens afterwards.
    QVERIFY(CSingleInstance(QStringLiteral("t-token")).NotifyOwner());
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), wakes ? 2 : 1, 10000);
}

void TestSingleInstance::exactlyOneOfTwoProcessesWins() {
    const QString name = QStringLiteral("t-race");
    for (int round = 0; round < 20; ++round) {
        QProcess a, b;
        StartChild(a, name);
        StartChild(b, name);
        const QString answerA = ReadLine(a);
        const QString answerB = ReadLine(b);
        const QStringList answers{answerA, answerB};
        QVERIFY2(answers.count("acquired") == 1 && answers.count("held") == 1,
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(answers.join(", "))));
        QProcess& owner = answerA == "acquired" ? a : b;
        owner.closeWriteChannel(); // let it go
        QVERIFY(a.waitForFinished(20000));
        QVERIFY(b.waitForFinished(20000));
        QCOMPARE(owner.exitCode(), 0);
    }
}

void TestSingleInstance::killedOwnerIsTakenOver() {
    const QString name = QStringLiteral("t-killed");
    QProcess child;
    StartChild(child, name);
    QCOMPARE(ReadLine(child), QString("acquired"));

    // A live owner in another process is respected and woken.
    CSingleInstance here(name);
    QCOMPARE(here.TryAcquire(), CSingleInstance::AcquireResult::HeldElsewhere);
    QVERIFY(here.NotifyOwner());
    QCOMPARE(ReadLine(child), QString("woken"));

    child.kill(); // SIGKILL: no clean-up at all
    QVERIFY(child.waitForFinished(20000));
    QVERIFY(QFile::exists(here.LockPath()));   // left behind
    QVERIFY(QFile::exists(here.SocketPath())); // left behind

    QVERIFY(!here.NotifyOwner(1000)); // nobody answers on the dead socket
    QVERIFY(here.Acquire());          // the stale lock and socket are taken over
    QSignalSpy spy(&here, &CSingleInstance::wakeUpRequested);
    QVERIFY(CSingleInstance(name).NotifyOwner());
    QVERIFY(spy.wait(10000));
}

// The owner removes its lock file as it lets go. Someone who opened the file just before must not
// take the lock on the removed file while a third takes it on the new one: several processes
// taking and giving back the same lock never hold it at the same time.
void TestSingleInstance::lockIsNeverHeldTwiceWhileOwnersComeAndGo() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("log"));
    QVERIFY(QFile(log).open(QIODevice::WriteOnly));
    std::vector<std::unique_ptr<QProcess>> churners;
    for (int i = 0; i < 4; ++i) {
        churners.push_back(std::make_unique<QProcess>());
        churners.back()->setProcessChannelMode(QProcess::ForwardedChannels);
        churners.back()->start(QCoreApplication::applicationFilePath(),
                               {ChurnFlag, QStringLiteral("t-churn"), QStringLiteral("2000"), log});
    }
    for (const auto& p : churners) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray events = f.readAll();
    QVERIFY(events.size() >= 2);
    QVERIFY2(!events.contains("++"), "two owners at once");
    QCOMPARE(events.count('+'), events.count('-'));
}

// A fallback runtime folder that others may enter is not used: single instance is then off.
void TestSingleInstance::noPrivateRuntimeFolder() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        if (savedTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
        AppPaths::Reset();
    });
    const QByteArray fallback =
        QFile::encodeName(tmp.path()) + "/orvane-runtime-" + QByteArray::number(::geteuid());
    QCOMPARE(::mkdir(fallback.constData(), 0700), 0);
    QCOMPARE(::chmod(fallback.constData(), 0755), 0);
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    AppPaths::Reset();

    CSingleInstance instance(QStringLiteral("t-unsafe"));
    QCOMPARE(instance.TryAcquire(), CSingleInstance::AcquireResult::Unavailable);
    QVERIFY(!instance.Acquire());
    QVERIFY(!instance.NotifyOwner(1000));
    QVERIFY(instance.LockPath().isEmpty());
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], ChildFlag) == 0)
        return RunChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], ChurnFlag) == 0)
        return RunChurn(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), argv[4]);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "SingleInstanceTest.moc"
