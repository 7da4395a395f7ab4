// PathCodec: native names of any bytes survive the trip through QString unchanged.
#include "platform/PathCodec.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

class TestPathCodec : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void randomBytesRoundTrip();
    void encodeEscapesAndStraySurrogates();
    void displayFormShowsEveryByte_data();
    void displayFormShowsEveryByte();
    void shellQuotedReadsBackByteExact_data();
    void shellQuotedReadsBackByteExact();
};

void TestPathCodec::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("escapes"); // how many bytes had to be escaped

    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("ascii") << QByteArray("readme.txt") << 0;
    QTest::newRow("hangul utf-8") << QByteArray("\xED\x95\x9C\xEA\xB8\x80.txt") << 0;
    // "\xD1\xB1" in the middle happens to be valid UTF-8 (U+0471): only the outer bytes escape.
    QTest::newRow("cp949 hangul") << QByteArray("\xC7\xD1\xB1\xDB.txt") << 2;
    QTest::newRow("cp949 mixed with utf-8") << QByteArray("\xC7\xD1-\xED\x95\x9C") << 2;
    QTest::newRow("overlong slash 2 bytes") << QByteArray("a\xC0\xAF"
                                                          "b")
                                            << 2;
    QTest::newRow("overlong slash 3 bytes") << QByteArray("a\xE0\x80\xAF"
                                                          "b")
                                            << 3;
    QTest::newRow("overlong nul") << QByteArray("\xC0\x80") << 2;
    QTest::newRow("truncated at end") << QByteArray("x\xE2\x82") << 2;
    QTest::newRow("truncated before ascii") << QByteArray("\xE2\x82"
                                                          "A")
                                            << 2;
    QTest::newRow("truncated 4-byte") << QByteArray("\xF0\x9F\x98") << 3;
    QTest::newRow("emoji 4 bytes") << QByteArray("\xF0\x9F\x98\x80") << 0;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << 3;
    QTest::newRow("encoded low surrogate") << QByteArray("\xED\xB2\x80") << 3;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 4;
    QTest::newRow("lone continuation") << QByteArray("\x80") << 1;
    QTest::newRow("ff fe") << QByteArray("\xFF\xFE") << 2;
    QTest::newRow("largest code point") << QByteArray("\xF4\x8F\xBF\xBF") << 0;
}

void TestPathCodec::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, escapes);

    const QString decoded = PathCodec::Decode(bytes);
    QCOMPARE(PathCodec::Encode(decoded), bytes);
    QCOMPARE(PathCodec::Decode(PathCodec::Encode(decoded)), decoded);
    QCOMPARE(PathCodec::HasEscapes(decoded), escapes > 0);

    int escaped = 0, ascii = 0;
    for (QChar c : decoded) {
        escaped += c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
        ascii += c.unicode() < 0x80;
    }
    // An escape never turns into a separator or any other ASCII character ("\xC0\xAF" is not "/").
    QCOMPARE(ascii, int(std::count_if(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; })));
    if (escapes == 0) {
        QCOMPARE(decoded, QString::fromUtf8(bytes));
    } else {
        // Lone surrogates in a valid pair would be a different name; only lone escapes may appear.
        QCOMPARE(escaped, escapes);
    }
}

void TestPathCodec::randomBytesRoundTrip() {
    QRandomGenerator rng(20240611);
    for (int i = 0; i < 5000; ++i) {
        QByteArray bytes(int(rng.bounded(1, 40)), Qt::Uninitialized);
        for (char& b : bytes) {
            // Mostly high bytes, so that valid and invalid sequences mix.
            b = char(rng.bounded(4) == 0 ? rng.bounded(0x20, 0x80) : rng.bounded(0x80, 0x100));
        }
        const QString decoded = PathCodec::Decode(bytes);
        QCOMPARE(PathCodec::Encode(decoded), bytes);
        QCOMPARE(PathCodec::Decode(PathCodec::Encode(decoded)), decoded);
    }
}

void TestPathCodec::encodeEscapesAndStraySurrogates() {
    // U+DC80+byte is the raw byte.
    QString text = QStringLiteral("a");
    text += QChar(0xDCC7);
    text += QChar(0xDCD1);
    text += QChar(0xDC80);
    text += QChar(0xDCFF);
    QCOMPARE(PathCodec::Encode(text), QByteArray("a\xC7\xD1\x80\xFF"));
    QVERIFY(PathCodec::HasEscapes(text));

    // A surrogate that is neither half of a pair nor an escape cannot be named: U+FFFD.
    QCOMPARE(PathCodec::Encode(QString(QChar(0xD83D))), QByteArray("\xEF\xBF\xBD"));
    QCOMPARE(PathCodec::Encode(QString(QChar(0xDC41))), QByteArray("\xEF\xBF\xBD"));
    // A proper pair is one 4-byte character, not two escapes.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QVERIFY(!PathCodec::HasEscapes(emoji));
    QCOMPARE(PathCodec::Encode(emoji), QByteArray("\xF0\x9F\x98\x80"));
}

using Marks = QList<PathCodec::Mark>;

void TestPathCodec::displayFormShowsEveryByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<Marks>("marks");
    QTest::newRow("ascii") << QByteArray("readme.txt") << "readme.txt" << Marks{};
    QTest::newRow("hangul") << QByteArray("\xED\x95\x9C.txt") << QString::fromUtf8("\xED\x95\x9C.txt")
                            << Marks{};
    QTest::newRow("emoji pair") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80")
                                << Marks{};
    QTest::newRow("one byte") << QByteArray("caf\xE9.txt") << "caf\\xE9.txt" << Marks{{3, 4}};
    QTest::newRow("another byte") << QByteArray("caf\xE8.txt") << "caf\\xE8.txt" << Marks{{3, 4}};
    QTest::newRow("neighbouring bytes: one mark")
        << QByteArray("\xC7\xD1x") << "\\xC7\\xD1x" << Marks{{0, 8}};
    QTest::newRow("newline") << QByteArray("a\nb") << "a\u21B5b" << Marks{{1, 1}};
    QTest::newRow("tab and return") << QByteArray("a\tb\r") << "a\\tb\\r" << Marks{{1, 2}, {4, 2}};
    QTest::newRow("other control") << QByteArray("a\x01\x7F") << "a\\x01\\x7F" << Marks{{1, 8}};
    QTest::newRow("C1 control") << QByteArray("a\xC2\x85") << "a\\u0085" << Marks{{1, 6}};
    QTest::newRow("a real backslash is no mark") << QByteArray("a\\xE9") << "a\\xE9" << Marks{};
}

// Two names that differ in their bytes never look alike, and nothing in a name is invisible;
// the marks say which spans are escapes.
void TestPathCodec::displayFormShowsEveryByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(Marks, marks);
    const QString name = PathCodec::Decode(bytes);
    Marks got;
    QCOMPARE(PathCodec::DisplayForm(name, &got), shown);
    QCOMPARE(got, marks);
    QCOMPARE(PathCodec::NeedsDisplayForm(name), !marks.isEmpty());
}

void TestPathCodec::shellQuotedReadsBackByteExact_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain stays plain") << QByteArray("/t/a b.txt") << "/t/a b.txt";
    QTest::newRow("hangul stays plain")
        << QByteArray("/t/\xED\x95\x9C") << QString::fromUtf8("/t/\xED\x95\x9C");
    QTest::newRow("byte") << QByteArray("caf\xE9.txt") << "'caf'$'\\351''.txt'";
    QTest::newRow("leading bytes") << QByteArray("\xC7\xD1.txt") << "$'\\307\\321''.txt'";
    QTest::newRow("trailing byte") << QByteArray("x\xFF") << "'x'$'\\377'";
    QTest::newRow("newline") << QByteArray("line\nfeed") << "'line'$'\\n''feed'";
    QTest::newRow("quote and byte") << QByteArray("it's\xE9") << "'it'\\''s'$'\\351'";
    QTest::newRow("dollar and byte") << QByteArray("$(x)\xE9") << "'$(x)'$'\\351'";
    QTest::newRow("C1 control") << QByteArray("a\xC2\x85") << "'a'$'\\302\\205'";
}

// The shell-quoted form, read by a real shell, gives back the very bytes of the name.
void TestPathCodec::shellQuotedReadsBackByteExact() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, quoted);
    const QString name = PathCodec::Decode(bytes);
    QCOMPARE(PathCodec::ShellQuoted(name), quoted);
    if (quoted == name)
        return; // a plain name is not meant for a shell as it is
    QProcess sh;
    sh.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + quoted});
    QVERIFY(sh.waitForFinished(10000));
    QCOMPARE(sh.exitCode(), 0);
    QCOMPARE(sh.readAllStandardOutput(), bytes);
}

QTEST_GUILESS_MAIN(TestPathCodec)
#include "PathCodecTest.moc"
