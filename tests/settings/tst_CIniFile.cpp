// The settings file store: how files are read, how they are written byte for byte, the typed
// values, the refusal of text that would not read back, and failing writes.
#include "settings/CIniFile.h"
#include "util/CFailingDevice.h"
#include "util/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

using testutil::ReadAll;

// Low byte first, then high byte, so the result is little-endian UTF-16 whatever the host's byte
// order: "Ä" (U+00C4) becomes C4 00. Code units are copied one by one without conversion, so half
// of a surrogate pair passes through as it stands. With bom false the same text comes out without
// its marker.
QByteArray U16(const QString& text, bool bom = true) {
    QByteArray out = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared here and repeats a slot for every row made
// by the slot of the same name plus "_data". One temporary folder serves the whole run, so a file
// name used by several rows is written over; a test must write what it is going to read.
class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void load_data();
    void load();
    void goldenFixture();
    void lookups();
    void intValues_data();
    void intValues();
    void colorValues_data();
    void colorValues();
    void doubleValues_data();
    void doubleValues();
    void typedWriting();
    void doublesIgnoreLocale();
    void refusedText_data();
    void refusedText();
    void saveToFailingDevice_data();
    void saveToFailingDevice();
    void failedSaveKeepsOldFile();
    void largeFileLoadsWithConstantWorkPerKey();
};

// Each row: the file's bytes, what Load returns, and the bytes Save then writes.
void TestIniFile::load_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QByteArray>("saved");

    // Just the two marker bytes: this is what a store without comments and sections serializes to.
    const QByteArray empty = U16(QString());
    QTest::newRow("no BOM: UTF-16 text") << U16("[S]\r\nk=v\r\n", false) << false << empty;
    QTest::newRow("no BOM: UTF-8 text") << QByteArray("[S]\r\nk=v\r\n") << false << empty;
    // The length 8 must be given because the bytes contain zeros, at which a plain C string would
    // end.
    QTest::newRow("big-endian BOM") << QByteArray("\xFE\xFF\0[\0S\0]", 8) << false << empty;
    QTest::newRow("empty file") << QByteArray() << false << empty;
    QTest::newRow("BOM only") << U16(QString()) << false << empty;
    // Load returns false because there is no section, yet the comment is kept and written back.
    // False therefore does not mean that nothing was taken from the file.
    QTest::newRow("comments only") << U16(";c\r\n") << false << U16(";c\r\n\r\n");
    // Keys above the first header go into a section with an empty name, which is written as "[]".
    // The next row reads that form back and gets the same bytes.
    QTest::newRow("keys before the first header")
        << U16("a=1\r\n[S]\r\nb=2\r\n") << true << U16("[]\r\na=1\r\n\r\n[S]\r\nb=2\r\n\r\n");
    QTest::newRow("empty header") << U16("[]\r\nk=v\r\n") << true << U16("[]\r\nk=v\r\n\r\n");
    // "[MAIN]" reopens "[Main]": WIDTH=2 replaces the value of Width in its old place and height
    // is added behind it.
    QTest::newRow("ASCII case folds, first spelling, last value")
        << U16("[Main]\r\nWidth=1\r\n[MAIN]\r\nWIDTH=2\r\nheight=3\r\n") << true
        << U16("[Main]\r\nWidth=2\r\nheight=3\r\n\r\n");
    QTest::newRow("non-ASCII letters never fold")
        << U16("[S]\r\nÄ=1\r\nä=2\r\n[ä]\r\nk=3\r\n[Ä]\r\nk=4\r\n") << true
        << U16("[S]\r\nÄ=1\r\nä=2\r\n\r\n[ä]\r\nk=3\r\n\r\n[Ä]\r\nk=4\r\n\r\n");
    // Nothing is trimmed: the key is "a " and the value is " b ", spaces included.
    QTest::newRow("spaces around = kept") << U16("[S]\r\na = b \r\n") << true << U16("[S]\r\na = b \r\n\r\n");
    QTest::newRow("[ without ] ignored") << U16("[S]\r\n[x\r\nk=v\r\n") << true << U16("[S]\r\nk=v\r\n\r\n");
    QTest::newRow("line without = ignored")
        << U16("[S]\r\njunk\r\nk=v\r\n") << true << U16("[S]\r\nk=v\r\n\r\n");
    // The line is split at its first "=", so the key is "k" and the value "a=b".
    QTest::newRow("value with =") << U16("[S]\r\nk=a=b\r\n") << true << U16("[S]\r\nk=a=b\r\n\r\n");
    QTest::newRow("empty value present") << U16("[S]\r\nk=\r\n") << true << U16("[S]\r\nk=\r\n\r\n");
    // One byte is half a UTF-16 code unit, so it cannot form a character and is dropped.
    QTest::newRow("odd trailing byte ignored")
        << U16("[S]\r\nk=v\r\n") + QByteArray("\x41", 1) << true << U16("[S]\r\nk=v\r\n\r\n");
    // Here the half unit follows "v" directly, without a line end between them. Dropping it must
    // not cost the last line its value.
    QTest::newRow("odd byte inside the last line")
        << U16("[S]\r\nk=v") + QByteArray("\x41", 1) << true << U16("[S]\r\nk=v\r\n\r\n");
    QTest::newRow("LF line ends and no final line end")
        << U16("[S]\nk=v\nl=w") << true << U16("[S]\r\nk=v\r\nl=w\r\n\r\n");
    // The text from the CR up to the LF is lost: "rest" is neither part of the value nor a line of
    // its own.
    QTest::newRow("a CR ends the line's text")
        << U16("[S]\r\nk=v\rrest\r\n") << true << U16("[S]\r\nk=v\r\n\r\n");
    // The marker is not stored with the comment, so "#hash" comes back as ";hash". The comment
    // block ends with a blank line, and "[T]" is written although it has no keys.
    QTest::newRow("comments move to the top with ;")
        << U16("[S]\r\nk=v\r\n#hash\r\n;semi\r\n[T]\r\n") << true
        << U16(";hash\r\n;semi\r\n\r\n[S]\r\nk=v\r\n\r\n[T]\r\n\r\n");
    const QString longValue(5000, u'x');
    QTest::newRow("5,000-character line") << U16("[S]\r\nk=" + longValue + "\r\nn=1\r\n") << true
                                          << U16("[S]\r\nk=" + longValue + "\r\nn=1\r\n\r\n");
    // U+D800 alone is not valid UTF-16, and a converting decoder would put a replacement character
    // in its place. The row holds the store to copying code units unchanged.
    QTest::newRow("lone surrogate survives") << U16(QString("[S]\r\nk=") + QChar(0xD800) + "\r\n") << true
                                             << U16(QString("[S]\r\nk=") + QChar(0xD800) + "\r\n\r\n");
}

void TestIniFile::load() {
    QFETCH(QByteArray, file);
    QFETCH(bool, loaded);
    QFETCH(QByteArray, saved);
    const QString path = Path("load.ini");
    QVERIFY(testutil::Write(path, file));
    CIniFile ini(path);
    QCOMPARE(ini.Load(), loaded);
    QCOMPARE(ini.Serialize(), saved);
    // Applies to the rows that leave the store empty. The row with a lone comment is also not
    // loaded, but its saved bytes differ from the bare marker.
    if (!loaded && saved == U16(QString()))
        QCOMPARE(ini.GetString("S", "k", "default"), QString("default"));

    // Saving what was read, and reading it back, changes nothing.
    QVERIFY(ini.Save());
    // Save replaces the file even after Load returned false: the row with UTF-8 text ends up as a
    // file of two marker bytes.
    QCOMPARE(ReadAll(path), saved);
    CIniFile again(path);
    // The result is not checked because a file with no section, such as the bare marker, returns
    // false here too.
    again.Load();
    QCOMPARE(again.Serialize(), saved);
}

// A hand-made file with every oddity at once, against the bytes written by hand.
void TestIniFile::goldenFixture() {
    // ORVANE_TEST_DATA has to be a string literal, since it is joined to the rest of the path at
    // compile time.
    const QString dir = QStringLiteral(ORVANE_TEST_DATA "/settings/");
    CIniFile ini(dir + "mixed.ini");
    QVERIFY(ini.Load());
    const QByteArray golden = ReadAll(dir + "mixed-saved.ini");
    QVERIFY(!golden.isEmpty());
    QCOMPARE(ini.Serialize(), golden);

    // Save writes to the path given to the constructor, so the second round works on a copy in the
    // temporary folder and the fixture stays untouched.
    const QString copy = Path("resaved.ini");
    QVERIFY(testutil::Write(copy, golden));
    CIniFile again(copy);
    QVERIFY(again.Load());
    QVERIFY(again.Save());
    QCOMPARE(ReadAll(copy), golden);
}

void TestIniFile::lookups() {
    const QString path = Path("lookups.ini");
    QVERIFY(testutil::Write(path, U16("[Main]\r\na = b\r\nempty=\r\nWidth=3\r\n")));
    CIniFile ini(path);
    QVERIFY(ini.Load());

    QCOMPARE(ini.GetString("MAIN", "width", "d"), QString("3"));
    QCOMPARE(ini.GetString("Main", "a ", "d"), QString(" b"));
    QCOMPARE(ini.GetString("Main", "a", "d"), QString("d")); // the key ends in a space
    // A key with no text gives an empty string that is not null, while a missing key without a
    // default gives a null one. Callers can tell the two apart only by isNull.
    const QString empty = ini.GetString("Main", "empty", "d");
    QVERIFY(empty.isEmpty());
    QVERIFY(!empty.isNull());
    QVERIFY(ini.GetString("Main", "missing").isNull());
    QCOMPARE(ini.GetString("Nowhere", "Width", "d"), QString("d"));

    QCOMPARE(ini.GetSectionCount(), 1);
    QCOMPARE(ini.GetKeyCount("main"), 3);
    QCOMPARE(ini.GetKeyCount("missing"), 0);
    // Indexes follow the order in the file: 0 is "a ", 1 is "empty", 2 is "Width". An index
    // outside that range, -1 included, gives a null name.
    QCOMPARE(ini.GetKeyName(0, 0), QString("a "));
    QVERIFY(ini.GetKeyName(0, 3).isNull());
    QVERIFY(ini.GetKeyName(0, -1).isNull());
    QVERIFY(ini.GetKeyName(1, 0).isNull());
    QVERIFY(ini.GetSectionName(1).isNull());
    QCOMPARE(ini.FindKey(5, "Width"), -1);
    QCOMPARE(ini.FindKey(0, "WIDTH"), 2);

    // Defaults go through the same text form as stored values.
    QCOMPARE(ini.GetInt("Main", "missing", -7), -7);
    QCOMPARE(ini.GetColor("Main", "missing", QColor(1, 2, 3)), QColor(1, 2, 3));
    // 0.25 has an exact text form with six decimals, so it comes back unchanged.
    QCOMPARE(ini.GetDouble("Main", "missing", 0.25), 0.25);

    // Without the create flag nothing new appears; an existing key is still updated.
    QCOMPARE(ini.SetString("Main", "new", "v", 0), 0);
    QCOMPARE(ini.SetString("Other", "Width", "v", 0), 0);
    QCOMPARE(ini.SetString("main", "WIDTH", "9", 0), 1);
    // The update above was spelled "WIDTH", but the spelling met first stays.
    QCOMPARE(ini.GetKeyName(0, 2), QString("Width"));
    QCOMPARE(ini.GetInt("Main", "Width", 0), 9);

    // A removed section comes back at the end when written again.
    QCOMPARE(ini.AddSection("Second"), 1);
    // Names match without regard to ASCII case here as well; the second call finds nothing and
    // returns 0.
    QCOMPARE(ini.RemoveSection("MAIN"), 1);
    QCOMPARE(ini.RemoveSection("Main"), 0);
    // No create flag is passed, yet both the section and the key are made: the typed setters
    // create by default.
    ini.SetInt("Main", "Width", 4);
    QCOMPARE(ini.GetSectionName(0), QString("Second"));
    QCOMPARE(ini.GetSectionName(1), QString("Main"));
    QCOMPARE(ini.Serialize(), U16("[Second]\r\n\r\n[Main]\r\nWidth=4\r\n\r\n"));
}

// Reading skips leading white space, takes one sign, then ASCII digits, and stops at the first
// other character. "0x10" gives 0 because it stops at the "x". Text without digits gives 0, and
// numbers outside int stop at the nearest limit instead of wrapping.
void TestIniFile::intValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("white space, sign, trailing text") << " \t-17px" << -17;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("no digits") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("hex is not read") << "0x10" << 0;
    QTest::newRow("above the range") << "99999999999" << INT_MAX;
    QTest::newRow("below the range") << "-99999999999" << INT_MIN;
    // The magnitude 2147483648 is one more than INT_MAX, so it cannot be built up as a positive
    // int and negated afterwards.
    QTest::newRow("INT_MIN itself") << "-2147483648" << INT_MIN;
    // U+FF11 and U+FF12 count as digits for QChar::isDigit; the store accepts ASCII digits alone.
    QTest::newRow("full-width digits are not digits") << "\uFF11\uFF12" << 0;
}

void TestIniFile::intValues() {
    QFETCH(QString, text);
    QFETCH(int, value);
    CIniFile ini(Path("unused.ini"));
    QCOMPARE(ini.SetString("S", "k", text), 1);
    // 12345 appears in no row, so a result of 0 shows that a key with unreadable text does not
    // fall back to the default. The default is for missing keys.
    QCOMPARE(ini.GetInt("S", "k", 12345), value);
}

void TestIniFile::colorValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("three parts") << "255,0,128" << QColor(255, 0, 128);
    // The second part has no digits and the third is absent; both count as 0.
    QTest::newRow("missing parts are 0") << "12,x" << QColor(12, 0, 0);
    QTest::newRow("two parts") << "1,2" << QColor(1, 2, 0);
    QTest::newRow("nothing") << "" << QColor(0, 0, 0);
    // Parts are masked, not clamped: 256 becomes 0, -1 becomes 255 and 300 becomes 300 - 256 = 44.
    QTest::newRow("low 8 bits kept") << "256,-1,300" << QColor(0, 255, 44);
    QTest::newRow("spaces before numbers") << " 1, 2, 3" << QColor(1, 2, 3);
    QTest::newRow("wrong separator stops") << "1;2;3" << QColor(1, 0, 0);
}

void TestIniFile::colorValues() {
    QFETCH(QString, text);
    QFETCH(QColor, color);
    CIniFile ini(Path("unused.ini"));
    ini.SetString("S", "k", text);
    // A key that is present but empty gives black, not the default 9,9,9.
    QCOMPARE(ini.GetColor("S", "k", QColor(9, 9, 9)), color);
}

void TestIniFile::doubleValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("one half") << "0.5" << 0.5;
    QTest::newRow("written form") << "0.500000" << 0.5;
    QTest::newRow("exponent, sign, space") << " -1.25e2" << -125.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing text") << "0.75abc" << 0.75;
    QTest::newRow("comma is no decimal point") << "0,5" << 0.0;
    // The C function strtod accepts "nan", "inf" and hex floats, and would read "0x1p3" as 8. In
    // the store they count as 0, so no value that breaks ordinary comparisons gets through to a
    // caller.
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("NAN with sign") << "-NAN" << 0.0;
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("infinity") << "-Infinity" << 0.0;
    QTest::newRow("hex float") << "0x1p3" << 0.0;
    // 1e999 is beyond the largest double, about 1.8e308. The result is 0, not infinity and not the
    // largest finite value.
    QTest::newRow("overflow") << "1e999" << 0.0;
    QTest::newRow("not a number") << "abc" << 0.0;
}

void TestIniFile::doubleValues() {
    QFETCH(QString, text);
    QFETCH(double, value);
    CIniFile ini(Path("unused.ini"));
    ini.SetString("S", "k", text);
    // QCOMPARE allows doubles a tolerance relative to the smaller of the two, so an expected 0.0
    // is matched by nothing but zero.
    QCOMPARE(ini.GetDouble("S", "k", 7.0), value);
}

void TestIniFile::typedWriting() {
    CIniFile ini(Path("typed.ini"));
    ini.SetInt("S", "int", -5);
    ini.SetColor("S", "color", QColor(255, 0, 128));
    ini.SetDouble("S", "half", 0.5);
    ini.SetDouble("S", "negative", -2.0);
    // Six decimals are written, so this value loses precision: reading it back gives 0.333333, not
    // one third.
    ini.SetDouble("S", "rounded", 1.0 / 3.0);
    QCOMPARE(ini.Serialize(), U16("[S]\r\nint=-5\r\ncolor=255,0,128\r\nhalf=0.500000\r\n"
                                  "negative=-2.000000\r\nrounded=0.333333\r\n\r\n"));
}

// A comma-decimal locale must not change what is written or how it is read.
void TestIniFile::doublesIgnoreLocale() {
    // Declared before the guard, so it is destroyed after it: the locale is switched back first
    // and the folder with the locale files is removed last.
    QTemporaryDir locales;
    // The check and skip macros leave the function by returning, so the guard also covers those
    // exits and the later tests do not run with a decimal comma.
    const auto restore = qScopeGuard([] { std::setlocale(LC_ALL, "C"); });
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        const QString localedef = QStandardPaths::findExecutable("localedef");
        if (localedef.isEmpty())
            QSKIP("no de_DE.UTF-8 locale and no localedef to make one");
        QProcess p;
        // The output name contains a slash, which makes localedef write a folder there instead of
        // adding to the system's locale archive. The exit code is not looked at; the setlocale
        // call below decides whether it worked.
        p.start(localedef, {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
        p.waitForFinished(120000);
        // glibc looks for locale files in LOCPATH during setlocale, so the variable is needed
        // around that one call and is removed straight after it.
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        const bool ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        qunsetenv("LOCPATH");
        if (!ok)
            QSKIP("the de_DE.UTF-8 locale could not be made");
    }
    char probe[32];
    std::snprintf(probe, sizeof probe, "%f", 0.5);
    QCOMPARE(QByteArray(probe), QByteArray("0,500000")); // the locale really is in force

    CIniFile ini(Path("locale.ini"));
    ini.SetDouble("S", "half", 0.5);
    QCOMPARE(ini.GetString("S", "half"), QString("0.500000"));
    QCOMPARE(ini.GetDouble("S", "half", 0.0), 0.5);
    ini.SetString("S", "given", "0.25");
    QCOMPARE(ini.GetDouble("S", "given", 0.0), 0.25);
}

void TestIniFile::refusedText_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Written as it is, this would read back as two keys, k=a and b=c.
    QTest::newRow("LF in value") << "S"
                                 << "k"
                                 << "a\nb=c";
    QTest::newRow("CR in value") << "S"
                                 << "k"
                                 << "a\rb";
    // The NUL is added as a QChar because the conversion from a C string would end at it.
    QTest::newRow("NUL in value") << "S"
                                  << "k" << QString("a") + QChar(0) + "b";
    QTest::newRow("LF in key") << "S"
                               << "k\n[Evil]"
                               << "v";
    QTest::newRow("NUL in key") << "S" << QString("k") + QChar(0) << "v";
    // "a=b" with the value "v" would give the line "a=b=v", which reads back as key "a" with value
    // "b=v".
    QTest::newRow("= in key") << "S"
                              << "a=b"
                              << "v";
    QTest::newRow("key starts with [") << "S"
                                       << "[T]"
                                       << "v";
    QTest::newRow("key starts with ;") << "S"
                                       << ";k"
                                       << "v";
    QTest::newRow("key starts with #") << "S"
                                       << "#k"
                                       << "v";
    QTest::newRow("] in section") << "S]x"
                                  << "k"
                                  << "v";
    QTest::newRow("CR in section") << "S\r"
                                   << "k"
                                   << "v";
    QTest::newRow("LF in new section") << "New\n"
                                       << "k"
                                       << "v";
}

void TestIniFile::refusedText() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString path = Path("refused.ini");
    // The text is already in the form that Save produces, so an unchanged store gives back exactly
    // these bytes. Any trace of a refused call, such as an empty "[New" section, would show up in
    // the comparison at the end.
    const QByteArray original = U16(";c\r\n\r\n[S]\r\nk=old\r\n\r\n");
    QVERIFY(testutil::Write(path, original));
    CIniFile ini(path);
    QVERIFY(ini.Load());
    // The create flag is set, so the 0 comes from the text and not from a missing section or key.
    QCOMPARE(ini.SetString(section, key, value, 1), 0);
    QCOMPARE(ini.GetString("S", "k"), QString("old"));
    QVERIFY(ini.Save());
    QCOMPARE(ReadAll(path), original);
}

void TestIniFile::saveToFailingDevice_data() {
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("zero");
    QTest::newRow("error at once") << qint64(0) << false;
    // Ten bytes are the marker and four characters, which ends inside the comment ";header".
    QTest::newRow("error part-way") << qint64(10) << false;
    // A write that returns 0 is not an error code, so a loop that checks for negative results
    // alone would go round forever.
    QTest::newRow("no progress part-way") << qint64(10) << true;
}

void TestIniFile::saveToFailingDevice() {
    QFETCH(qint64, limit);
    QFETCH(bool, zero);
    CIniFile ini(Path("device.ini"));
    ini.AddComment("header");
    ini.SetString("Section", "key", QString(200, u'v'));
    CFailingDevice device(limit, zero);
    QVERIFY(!ini.SaveTo(device));
    // The same store is then saved to a device with room for 1 MiB: a failed save must leave the
    // contents usable for another try.
    CFailingDevice roomy(1 << 20, false);
    QVERIFY(ini.SaveTo(roomy));
}

// A write that fails for real (the file size limit stops it part-way) reports false and leaves the
// old file as it was. Also: a folder that does not exist.
void TestIniFile::failedSaveKeepsOldFile() {
    const QString path = Path("keep.ini");
    const QByteArray original = U16("[Old]\r\nk=v\r\n\r\n");
    QVERIFY(testutil::Write(path, original));

    // The store is not loaded, so a save that went through would replace "[Old]" altogether.
    CIniFile ini(path);
    ini.SetString("Big", "k", QString(100000, u'x'));

    rlimit old{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered; a process without privileges may raise it again up to the
    // hard limit. The value alone takes 200,000 bytes, far above 4,096.
    small.rlim_cur = 4096;
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error, so this has to come before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the handler are restored. A failing check
    // returns at once and would leave both in force for the tests that follow.
    const bool saved = ini.Save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QCOMPARE(ReadAll(path), original);
    // The pattern also matches names that merely begin with "keep.ini", so a left-over temporary
    // file named after the target would be found.
    QCOMPARE(QDir(m_dir.path()).entryList({"keep.ini*"}, QDir::Files), QStringList{"keep.ini"});

    CIniFile nowhere(Path("missing-folder/x.ini"));
    nowhere.SetInt("S", "k", 1);
    QVERIFY(!nowhere.Save());
}

// 50,000 keys in one section and 2,000 sections: every key is found, the last value wins over a
// spelling in other case, the file round-trips byte for byte, and the name comparisons made while
// loading and looking everything up grow with the number of keys, not with its square.
void TestIniFile::largeFileLoadsWithConstantWorkPerKey() {
    constexpr int kKeys = 50000;
    constexpr int kSections = 2000;
    QString text = QStringLiteral("[Big]\r\n");
    for (int i = 0; i < kKeys; ++i)
        text += QStringLiteral("Key%1=%2\r\n").arg(i).arg(i);
    for (int i = 0; i < kSections; ++i)
        text += QStringLiteral("[Sec%1]\r\nk=%2\r\n").arg(i).arg(i);
    text += QStringLiteral("[BIG]\r\nKEY7=seven\r\n"); // folds onto [Big] Key7
    const QString path = Path("large.ini");
    QVERIFY(testutil::Write(path, U16(text)));

    CIniFile ini(path);
    QVERIFY(ini.Load());
    // 50,000 key lines, two lines for each of the 2,000 sections, and three more for "[Big]",
    // "[BIG]" and "KEY7" make 54,003. At two comparisons a line the limit is 108,006; comparing
    // each new key with the ones before it would take over a billion.
    const int lines = kKeys + 2 * kSections + 3;
    QVERIFY2(ini.NameComparisons() <= std::uint64_t(2 * lines),
             qPrintable(QStringLiteral("%1 comparisons for %2 lines").arg(ini.NameComparisons()).arg(lines)));
    QCOMPARE(ini.GetSectionCount(), kSections + 1);
    QCOMPARE(ini.GetKeyCount("big"), kKeys);
    QCOMPARE(ini.GetString("Big", "key7"), QStringLiteral("seven"));
    QCOMPARE(ini.GetKeyName(0, 7), QStringLiteral("Key7"));

    const std::uint64_t before = ini.NameComparisons();
    // i = 7 is among the steps, and its value is now "seven", which reads as 0.
    for (int i = 0; i < kKeys; i += 7)
        QCOMPARE(ini.GetInt("Big", QStringLiteral("KEY%1").arg(i), -1), i == 7 ? 0 : i);
    for (int i = 0; i < kSections; ++i)
        QCOMPARE(ini.GetInt(QStringLiteral("sec%1").arg(i), "K", -1), i);
    // The first loop runs 50000 / 7 + 1 = 7,143 times and the second 2,000 times. Each lookup
    // finds two names, section and key, at no more than two comparisons each: 4 * 9,143 = 36,572.
    QVERIFY(ini.NameComparisons() - before <= std::uint64_t(2 * 2 * (kKeys / 7 + 1 + kSections)));
    QCOMPARE(ini.GetString("Big", "Key50000", "none"), QStringLiteral("none"));

    // Removing a section keeps the others found at their new places.
    QCOMPARE(ini.RemoveSection("Sec0"), 1);
    QCOMPARE(ini.GetInt("Sec1", "k", -1), 1);
    // "Big" is at 0 and "Sec0" was at 1, so "Sec1999" moves from 2000 to 1999. Adding it again in
    // other case returns that same index and makes no second section.
    QCOMPARE(ini.FindSection("Sec1999"), kSections - 1);
    QCOMPARE(ini.AddSection("sec1999"), kSections - 1);

    QVERIFY(ini.Save());
    CIniFile again(path);
    QVERIFY(again.Load());
    QCOMPARE(again.Serialize(), ini.Serialize());
    QCOMPARE(again.GetKeyCount("Big"), kKeys);
}

// Creates a QCoreApplication, so the tests run without a display. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_CIniFile.moc"
