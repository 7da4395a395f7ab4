// "네트워크 드라이브 연결": the location goes to "gio mount" as an argument of its own, and a
// failed mount says what gio gave as its reason. A gio of the test's own stands in for the real
// one, first in PATH.
#include "app/ui/CNetworkDriveDlg.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "util/TestFiles.h"
#include "util/TestReset.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// init() and cleanup() run around every data row, so each row starts without a gio and writes its
// own if it needs one.
class TestNetworkDrive : public QObject {
    Q_OBJECT
private slots:
    void init() {
        testutil::InstallPrompt(m_prompt);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", PathCodec::Encode(m_bin.path()));
    }
    void cleanup() {
        qputenv("PATH", m_oldPath);
        IPrompt::Install(nullptr);
        // Keeps one row's script from being found by the next.
        fs::Unlink(fs::Join(m_bin.path(), "gio"));
    }

    void failureSaysWhyGioGaveUp_data() {
        QTest::addColumn<QByteArray>("gio"); // the script; empty: no gio at all
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("네트워크 드라이브를 연결할 수 없습니다.\n\n");
        // The leading "gio: " and the final line break are gone from the expected text, while the
        // second line is kept.
        QTest::newRow("gio's reason, without its prefix")
            << QByteArray(
                   "echo 'gio: smb://srv/share/: Failed to mount Windows share: Connection refused' >&2\n"
                   "echo 'second line' >&2\nexit 2\n")
            << "smb://srv/share"
            << head + "smb://srv/share/: Failed to mount Windows share: Connection refused\nsecond line";
        // With nothing on the error output the message is the bare sentence, without the blank
        // line that head ends in.
        QTest::newRow("failure without a word") << QByteArray("exit 1\n") << "sftp://host/x"
                                                << QStringLiteral("네트워크 드라이브를 연결할 수 없습니다.");
        QTest::newRow("no gio") << QByteArray() << "smb://srv/share"
                                << head + QStringLiteral("'gio' 프로그램을 찾을 수 없습니다.");
        // This script would succeed, so the message has to come from the check of the typed text.
        QTest::newRow("not an address")
            << QByteArray("exit 0\n") << "/home/me"
            << head + QStringLiteral("연결할 위치를 smb://서버/공유 처럼 주소로 적으십시오.");
    }
    void failureSaysWhyGioGaveUp() {
        QFETCH(QByteArray, gio);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const QString log = fs::Join(m_bin.path(), "args");
        // An old log would let the comparison at the end pass on another row's arguments.
        fs::Unlink(log);
        // The script writes its arguments one to a line, then runs the row's own commands.
        if (!gio.isEmpty())
            QVERIFY(testutil::Write(
                fs::Join(m_bin.path(), "gio"),
                "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + PathCodec::Encode(log) + "'\n" + gio, 0755));
        CNetworkDriveDlg dlg(CNetworkDriveDlg::Connect);
        dlg.findChild<QLineEdit*>()->setText(typed);
        QPushButton* go = nullptr;
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text().startsWith(QStringLiteral("연결")))
                go = b;
        QVERIFY(go);
        go->click();
        // The prompt is shared by all rows, so its list must be empty again after init() for the
        // count to be 1.
        QTRY_COMPARE(m_prompt.asked.size(), 1);
        QCOMPARE(m_prompt.asked.first(), message);
        // After a failure the user must be able to try again.
        QVERIFY(go->isEnabled());
        if (!gio.isEmpty() && typed.contains("://"))
            QCOMPARE(testutil::Read(log), "mount\n--\n" + typed.toUtf8() + "\n");
    }

private:
    QTemporaryDir m_bin;
    QByteArray m_oldPath;
    CScriptedPrompt m_prompt;
};

QTEST_MAIN(TestNetworkDrive)
#include "tst_network_drive.moc"
