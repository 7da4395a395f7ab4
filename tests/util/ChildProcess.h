#pragma once

// Other processes in tests: one test function of this very program run in a child (inside a
// private mount namespace with a tmpfs, and/or with dropped privileges), and outside tools run to
// their end with what they print.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace testutil {

inline bool IsRoot() {
    return ::geteuid() == 0;
}

// The name of the test function a child process was started for ("" in the parent).
inline QString ChildRole() {
    return qEnvironmentVariable("ORVANE_TEST_CHILD");
}

struct ChildSetup {
    QString tmpfsAt; // mount a tmpfs there first (inside a private mount namespace)
    QString tmpfsSize = QStringLiteral("1m");
    bool dropPrivileges = false; // run as nobody (65534)
    QStringList env;             // extra NAME=value
};

// Runs this test program's function `function` in a child: under `unshare -m` with a tmpfs and/or
// under `setpriv` as nobody. The child sees ChildRole() == function and performs the checks; the
// parent only checks that it passed. Returns the child's output on failure.
inline bool RunChild(const QString& function, const ChildSetup& setup, QString* output) {
    QStringList inner;
    if (setup.dropPrivileges)
        inner << QStringLiteral("setpriv") << QStringLiteral("--reuid=65534")
              << QStringLiteral("--regid=65534") << QStringLiteral("--clear-groups");
    inner << QCoreApplication::applicationFilePath() << function;
    QString program;
    QStringList args;
    if (!setup.tmpfsAt.isEmpty()) {
        program = QStringLiteral("unshare");
        args << QStringLiteral("-m") << QStringLiteral("sh") << QStringLiteral("-c")
             << QStringLiteral("mount -t tmpfs -o size=%1,mode=1777 tmpfs \"$1\" && shift && exec \"$@\"")
                    .arg(setup.tmpfsSize)
             << QStringLiteral("sh") << setup.tmpfsAt << inner;
    } else {
        program = inner.takeFirst();
        args = inner;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_TEST_CHILD"), function);
    for (const QString& kv : setup.env)
        env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline bool HasTool(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

struct ToolRun {
    int exitCode = -1; // -1 when it could not be started, did not end in time or crashed
    QByteArray out;    // standard output (with standard error when merged)
};

// Runs an outside tool to its end (at most a minute), in folder when one is given.
inline ToolRun RunTool(const QString& program, const QStringList& args, const QString& folder = QString(),
                       bool withErrors = true) {
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.setProcessChannelMode(withErrors ? QProcess::MergedChannels : QProcess::SeparateChannels);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    return r;
}

} // namespace testutil
