// CRC-32 and MD5: the known vectors, the folding path against the table path and a bitwise
// reference, MD5 against Qt's, chunked feeding, and the file hasher (block boundaries, files that
// are not regular, stop) and the ordered two-worker pool.
#include "checksum/CCrc32.h"
#include "checksum/CFileHasher.h"
#include "checksum/CHashPool.h"
#include "checksum/CMd5.h"

#include "ChecksumTestUtil.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace checksum;

namespace {

// One bit at a time, straight from the polynomial: an oracle that shares nothing with either path.
std::uint32_t BitwiseCrc(const unsigned char* p, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

QByteArray RandomBytes(qsizetype n, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(gen.generate() & 0xFF);
    return b;
}

QByteArray CrcHexOf(const QByteArray& data) {
    return CFileHasher::CrcHex(CCrc32::Compute(data.constData(), std::size_t(data.size())), true);
}

QByteArray Md5HexOf(const QByteArray& data) {
    return CMd5::Hex(CMd5::Compute(data.constData(), std::size_t(data.size())), true);
}

} // namespace

class TestChecksumHash : public QObject {
    Q_OBJECT
private slots:
    void knownVectors_data();
    void knownVectors();
    void clmulMatchesTable();
    void largeBuffersAndChaining();
    void md5MatchesReference();
    void fileHasherBlockBoundaries();
    void fileHasherRefusesWhatIsNotARegularFile();
    void fileHasherStops();
    void poolDeliversInOrderAndStops();
};

void TestChecksumHash::knownVectors_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("crc");
    QTest::addColumn<QByteArray>("md5");
    QTest::newRow("empty") << QByteArray() << QByteArray("00000000")
                           << QByteArray("D41D8CD98F00B204E9800998ECF8427E");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("352441C2")
                         << QByteArray("900150983CD24FB0D6963F7D28E17F72");
    QTest::newRow("123456789") << QByteArray("123456789") << QByteArray("CBF43926")
                               << QByteArray("25F9E794323B453885F5181F1B624D0B");
    QTest::newRow("a") << QByteArray("a") << QByteArray("E8B7BE43")
                       << QByteArray("0CC175B9C0F1B6A831C399E269772661");
    QTest::newRow("message digest") << QByteArray("message digest") << QByteArray("20159D7F")
                                    << QByteArray("F96B697D7CB7938D525A2F31AAF161D0");
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz") << QByteArray("4C2750BD")
                              << QByteArray("C3FCD3D76192E4007DFB496CCA67E13B");
    QTest::newRow("80 digits") << QByteArray("1234567890").repeated(8) << QByteArray("7CA94A72")
                               << QByteArray("57EDF4A22BE3C955AC49DA2E2107B67A");
    QTest::newRow("fox") << QByteArray("The quick brown fox jumps over the lazy dog")
                         << QByteArray("414FA339") << QByteArray("9E107D9D372BB6826BD81D3542A419D6");
}

void TestChecksumHash::knownVectors() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, crc);
    QFETCH(QByteArray, md5);
    QCOMPARE(CrcHexOf(input), crc);
    QCOMPARE(Md5HexOf(input), md5);
    const auto* p = reinterpret_cast<const unsigned char*>(input.constData());
    QCOMPARE(CFileHasher::CrcHex(BitwiseCrc(p, std::size_t(input.size())), true), crc);
}

// Every length up to 1024 at every start offset within 16 bytes: the folding path's lane set-up,
// its 16-byte steps and its table tail must agree with the table path and the bitwise oracle.
void TestChecksumHash::clmulMatchesTable() {
    if (!CCrc32::HasClmul())
        QSKIP("this processor has no carry-less multiplication");
    const QByteArray data = RandomBytes(1024 + 16, 1);
    const auto* base = reinterpret_cast<const unsigned char*>(data.constData());
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t len = 0; len <= 1024; ++len) {
            const std::uint32_t table = ~CCrc32::UpdateTable(0xFFFFFFFFu, base + offset, len);
            const std::uint32_t clmul = ~CCrc32::UpdateClmul(0xFFFFFFFFu, base + offset, len);
            if (table != clmul || table != BitwiseCrc(base + offset, len))
                QFAIL(qPrintable(QStringLiteral("offset %1 length %2: table %3 clmul %4")
                                     .arg(offset)
                                     .arg(len)
                                     .arg(table, 8, 16)
                                     .arg(clmul, 8, 16)));
        }
    }
}

// Large random buffers at odd starts and lengths, fed whole and in pieces cut at random places
// (which is how file blocks arrive): all paths and all cuts give the same CRC; MD5 likewise.
void TestChecksumHash::largeBuffersAndChaining() {
    QRandomGenerator gen(7);
    for (int round = 0; round < 6; ++round) {
        const qsizetype size = qsizetype(gen.bounded(3 << 20)) + 1;
        const QByteArray data = RandomBytes(size + 64, quint32(100 + round));
        const std::size_t offset = gen.bounded(64);
        const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + offset;
        const std::size_t n = std::size_t(size);

        const std::uint32_t table = ~CCrc32::UpdateTable(0xFFFFFFFFu, p, n);
        QCOMPARE(table, BitwiseCrc(p, n));
        if (CCrc32::HasClmul())
            QCOMPARE(~CCrc32::UpdateClmul(0xFFFFFFFFu, p, n), table);

        CCrc32 crc;
        CMd5 md5;
        for (std::size_t done = 0; done < n;) {
            const std::size_t piece = std::min<std::size_t>(n - done, gen.bounded(200000) + 1);
            crc.Update(p + done, piece);
            md5.Update(p + done, piece);
            done += piece;
        }
        QCOMPARE(crc.Value(), table);
        QCOMPARE(CMd5::Hex(md5.Final()),
                 QCryptographicHash::hash(QByteArrayView(p, qsizetype(n)), QCryptographicHash::Md5).toHex());
    }
}

// Around the 64-byte block and the 56-byte padding boundary, whole and fed a byte at a time.
void TestChecksumHash::md5MatchesReference() {
    const QByteArray data = RandomBytes(1100, 3);
    for (qsizetype len = 0; len <= data.size(); ++len) {
        const QByteArray part = data.left(len);
        const QByteArray expected = QCryptographicHash::hash(part, QCryptographicHash::Md5).toHex();
        QCOMPARE(CMd5::Hex(CMd5::Compute(part.constData(), std::size_t(len))), expected);
        if (len % 61 == 0 || (len % 64) >= 54) {
            CMd5 md5;
            for (char c : part)
                md5.Update(&c, 1);
            QCOMPARE(CMd5::Hex(md5.Final()), expected);
        }
    }
}

void TestChecksumHash::fileHasherBlockBoundaries() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const qsizetype block = qsizetype(CFileHasher::kBlockSize);
    CFileHasher hasher;
    for (qsizetype size : {qsizetype(0), qsizetype(1023), qsizetype(1024), qsizetype(1025), qsizetype(16383),
                           qsizetype(16384), qsizetype(16385), block - 1, block, block + 1, 2 * block + 7}) {
        const QByteArray data = RandomBytes(size, quint32(size));
        const QString path = dir.filePath(QStringLiteral("f%1").arg(size));
        QVERIFY(checksumtest::Write(path, data));
        const FileDigest crc = hasher.Hash(path, ChecksumType::Sfv);
        const FileDigest md5 = hasher.Hash(path, ChecksumType::Md5);
        QCOMPARE(crc.status, HashStatus::Ok);
        QCOMPARE(crc.hex, CrcHexOf(data).toLower());
        QCOMPARE(md5.status, HashStatus::Ok);
        QCOMPARE(md5.hex, QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
    }
}

// A FIFO with no writer would block a plain open or read for ever; a folder cannot be read.
void TestChecksumHash::fileHasherRefusesWhatIsNotARegularFile() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CFileHasher hasher;
    for (const QString& path : {fifo, dir.path(), dir.filePath(QStringLiteral("missing"))}) {
        const FileDigest d = hasher.Hash(path, ChecksumType::Md5);
        QCOMPARE(d.status, HashStatus::Unreadable);
        QVERIFY(d.hex.isEmpty());
        QVERIFY(d.error != 0);
    }
}

void TestChecksumHash::fileHasherStops() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    QVERIFY(checksumtest::Write(path, QByteArray(4096, 'x')));
    std::stop_source source;
    source.request_stop();
    CFileHasher hasher;
    QCOMPARE(hasher.Hash(path, ChecksumType::Sfv, source.get_token()).status, HashStatus::Stopped);
}

void TestChecksumHash::poolDeliversInOrderAndStops() {
    // Work of uneven length so that the two workers finish out of order.
    const std::size_t count = 200;
    const CHashPool::Work work = [](std::size_t i, CFileHasher&, const std::stop_token&) {
        volatile std::uint64_t spin = 0;
        for (std::size_t k = 0; k < (i % 7) * 20000; ++k)
            spin = spin + k;
        FileDigest d;
        d.status = HashStatus::Ok;
        d.hex = QByteArray::number(qulonglong(i));
        return d;
    };
    std::vector<std::size_t> seen;
    CHashPool::Run(count, work,
                   [&](std::size_t i, const FileDigest& d) {
                       seen.push_back(i);
                       return d.hex == QByteArray::number(qulonglong(i));
                   },
                   {});
    QCOMPARE(seen.size(), count);
    for (std::size_t i = 0; i < count; ++i)
        QCOMPARE(seen[i], i);

    seen.clear();
    CHashPool::Run(count, work,
                   [&](std::size_t i, const FileDigest&) {
                       seen.push_back(i);
                       return i < 9;
                   },
                   {});
    QCOMPARE(seen.size(), std::size_t(10));

    // A stop from outside: items already done still come through, every later one is Stopped,
    // and the sequence has no gap.
    std::stop_source source;
    std::vector<HashStatus> statuses;
    CHashPool::Run(
        count, work,
        [&](std::size_t i, const FileDigest& d) {
            statuses.push_back(d.status);
            if (i == 20)
                source.request_stop();
            return true;
        },
        source.get_token());
    QCOMPARE(statuses.size(), count);
    for (std::size_t i = 0; i <= 20; ++i)
        QCOMPARE(statuses[i], HashStatus::Ok);
    for (std::size_t i = 1; i < count; ++i)
        QVERIFY(!(statuses[i - 1] == HashStatus::Stopped && statuses[i] == HashStatus::Ok));
}

QTEST_GUILESS_MAIN(TestChecksumHash)
#include "tst_checksum_hash.moc"
