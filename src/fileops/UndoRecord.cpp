/*
 * Turns an undo record into its file bytes and back. Encoding appends the kind, list A and then
 * either the file times or list B. Decoding walks the same order through a bounds-checked cursor
 * and gives up at the first mismatch, so a caller gets a complete record or none.
 */
#include "UndoRecord.h"

#include <QtEndian>

namespace {

void PutInt(QByteArray& out, std::int32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void PutList(QByteArray& out, const QStringList& list) {
    // Each string costs its length plus one terminator: "/a" and "/bc" give 3 + 4 = 7 units,
    // written as 14 bytes.
    std::int32_t units = 0;
    for (const QString& s : list)
        units += std::int32_t(s.size()) + 1;
    PutInt(out, std::int32_t(list.size()));
    PutInt(out, units);
    for (const QString& s : list) {
        for (const QChar c : s) {
            char b[2];
            qToLittleEndian(c.unicode(), b);
            out.append(b, 2);
        }
        out.append(2, '\0');
    }
}

// A forward-only cursor over the bytes. Each read checks what remains first and moves the position
// only after the check holds.
class Reader {
public:
    explicit Reader(const QByteArray& b) : m_b(b) {}
    bool Int(std::int32_t* v) {
        if (m_b.size() - m_pos < 4)
            return false;
        *v = qFromLittleEndian<std::int32_t>(m_b.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool Int64(std::int64_t* v) {
        if (m_b.size() - m_pos < 8)
            return false;
        *v = qFromLittleEndian<std::int64_t>(m_b.constData() + m_pos);
        m_pos += 8;
        return true;
    }
    // count strings in length code units; false on any inconsistency.
    bool List(QStringList* out) {
        std::int32_t count = 0, length = 0;
        if (!Int(&count) || !Int(&length) || count <= 0 || length <= 0)
            return false;
        // Widened to 64 bits before doubling, so a huge length cannot overflow. Checking it here
        // also keeps the string below from being allocated for more data than the file holds.
        if (qint64(length) * 2 > m_b.size() - m_pos || length < count)
            return false;
        const char16_t* p = reinterpret_cast<const char16_t*>(m_b.constData() + m_pos);
        QString all(length, Qt::Uninitialized);
        for (std::int32_t i = 0; i < length; ++i)
            all[i] = QChar(qFromLittleEndian<quint16>(p + i));
        m_pos += qsizetype(length) * 2;
        // The last unit must be a terminator and the number of zeros must equal count, so the
        // split below gives exactly count strings.
        if (all.back() != QChar(0) || all.count(QChar(0)) != count)
            return false;
        // Without dropping the final zero the split would add an empty string at the end: "/a", 0,
        // "/b", 0 must give two parts, not three.
        all.chop(1);
        *out = all.split(QChar(0));
        for (const QString& s : *out)
            if (s.isEmpty() || !s.startsWith(u'/'))
                return false;
        return true;
    }
    bool AtEnd() const { return m_pos == m_b.size(); }

private:
    // A reference, not a copy: the byte array must outlive the reader.
    const QByteArray& m_b;
    qsizetype m_pos = 0;
};

} // namespace

QByteArray UndoRecord::Encode() const {
    QByteArray out;
    PutInt(out, kind);
    PutList(out, listA);
    if (kind == Delete) {
        // Writes one time for each item of list A, with 0 where times is shorter, because decoding
        // expects exactly that many.
        for (std::size_t i = 0; i < std::size_t(listA.size()); ++i) {
            char b[8];
            qToLittleEndian<std::int64_t>(i < times.size() ? times[i] : 0, b);
            out.append(b, 8);
        }
    } else {
        PutList(out, listB);
    }
    return out;
}

std::optional<UndoRecord> UndoRecord::Decode(const QByteArray& bytes) {
    Reader r(bytes);
    UndoRecord rec;
    std::int32_t kind = -1;
    if (!r.Int(&kind) || kind < Copy || kind > Delete)
        return std::nullopt;
    rec.kind = kind;
    if (!r.List(&rec.listA))
        return std::nullopt;
    if (kind == Delete) {
        // The size comes from list A, already checked against the bytes present, so a forged count
        // cannot make this large.
        rec.times.resize(std::size_t(rec.listA.size()));
        for (std::int64_t& t : rec.times)
            if (!r.Int64(&t))
                return std::nullopt;
    } else if (!r.List(&rec.listB)) {
        return std::nullopt;
    }
    if (kind == Rename && rec.listA.size() != rec.listB.size()) // one new path for each old one
        return std::nullopt;
    if (!r.AtEnd())
        return std::nullopt;
    return rec;
}

int UndoRecord::PeekKind(const QByteArray& head) {
    if (head.size() < 4)
        return -1;
    const std::int32_t k = qFromLittleEndian<std::int32_t>(head.constData());
    return k >= Copy && k <= Delete ? k : -1;
}
