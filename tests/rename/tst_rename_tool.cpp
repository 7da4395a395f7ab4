// orvane-tool rename on real files: previews, renames, and never replaces an existing file.
#include "util/RawFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int code;
    QString out;
};

// Runs the rename command and returns its exit code with its standard output only; error output is
// not captured, so the tests judge a refusal by the code.
Run Tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ORVANE_TOOL), QStringList{QStringLiteral("rename")} + args);
    // False also when the process could not be started, so both cases give -1, a code that none of
    // the tests expects.
    if (!p.waitForFinished(30000))
        return {-1, {}};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

// A failed QVERIFY returns from Put only: the test is marked as failed, but its body goes on.
void Put(const QString& path, const QByteArray& data) {
    QVERIFY(testutil::WriteRaw(QFile::encodeName(path), data));
}

} // namespace

class TestRenameTool : public QObject {
    Q_OBJECT
private slots:
    void previewChangesNothing();
    void applyNeverReplaces();
    void refusesErrorsAndDuplicates();
};

void TestRenameTool::previewChangesNothing() {
    QTemporaryDir tmp;
    const QString a = tmp.filePath(QStringLiteral("a.txt"));
    Put(a, "a");
    const Run r = Tool({QStringLiteral("--format"), QStringLiteral("/n_/03"), a});
    QCOMPARE(r.code, 0);
    // Compares the whole output, so an extra line would fail. The number 1 is padded to three
    // digits and the extension stays: a.txt becomes a_001.txt.
    QCOMPARE(r.out, a + QStringLiteral(" -> ") + tmp.filePath(QStringLiteral("a_001.txt")) + u'\n');
    QVERIFY(QFile::exists(a));
}

void TestRenameTool::applyNeverReplaces() {
    QTemporaryDir tmp;
    Put(tmp.filePath(QStringLiteral("a.txt")), "a");
    Put(tmp.filePath(QStringLiteral("b.txt")), "b");
    Put(tmp.filePath(QStringLiteral("x_2.txt")), "keep me");
    const Run r = Tool({QStringLiteral("--format"), QStringLiteral("x_/1"), QStringLiteral("--apply"),
                        tmp.filePath(QStringLiteral("a.txt")), tmp.filePath(QStringLiteral("b.txt"))});
    QCOMPARE(r.code, 1); // b.txt -> x_2.txt is refused
    QDir dir(tmp.path());
    // The run is not all or nothing: a.txt was renamed to x_1.txt although the exit code is 1, and
    // b.txt kept its name.
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), (QStringList{"b.txt", "x_1.txt", "x_2.txt"}));
    QFile kept(tmp.filePath(QStringLiteral("x_2.txt")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
}

void TestRenameTool::refusesErrorsAndDuplicates() {
    QTemporaryDir tmp;
    Put(tmp.filePath(QStringLiteral("a.txt")), "a");
    Put(tmp.filePath(QStringLiteral("b.txt")), "b");
    const QString a = tmp.filePath(QStringLiteral("a.txt"));
    const QString b = tmp.filePath(QStringLiteral("b.txt"));
    // The format has no number, so both files would get one and the same name; neither may be
    // renamed.
    QCOMPARE(Tool({QStringLiteral("--format"), QStringLiteral("same"), QStringLiteral("--apply"), a, b}).code,
             1);
    QCOMPARE(Tool({QStringLiteral("--format"), QStringLiteral("/x"), QStringLiteral("--apply"), a}).code, 1);
    QCOMPARE(Tool({QStringLiteral("--batch"), QStringLiteral("<1:1"), QStringLiteral("--apply"), a}).code, 1);
    // One check after three refused runs is enough, since a rename by any of them would still show
    // here.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files, QDir::Name), (QStringList{"a.txt", "b.txt"}));
}

QTEST_GUILESS_MAIN(TestRenameTool)
#include "tst_rename_tool.moc"
#include "util/RawFiles.h"
