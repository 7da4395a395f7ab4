// orvane-tool COMMAND [ARGS...]: runs one of Orvane's engines without a window.
#include "OrvaneTool.h"

#include "pictures/CImageLib.h"
#include "platform/PathCodec.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <string>

namespace orvanetool {

namespace {
struct Entry {
    Runner run;
    const char* usage;
};
// The map is built on the first call, because registrars in other source files run during static
// initialization, whose order between files is not fixed. A plain global map could still be
// unbuilt when the first one registers.
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> r;
    return r;
}
} // namespace

CommandRegistrar::CommandRegistrar(const char* name, Runner run, const char* usage) {
    // A name registered twice keeps the later entry. Only the usage pointer is stored, so the text
    // has to outlive the registry, as a string literal does.
    Registry()[name] = Entry{run, usage};
}

void Out(const QString& line) {
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

void Err(const QString& line) {
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fputc('\n', stderr);
}

namespace {

// Length of the valid UTF-8 sequence that starts at b[i] (2 to 4), or 0 when the bytes there are
// not one (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or
// a sequence cut short).
int Utf8SequenceLength(const QByteArray& b, qsizetype i) {
    // Past the end this yields 0, which is no continuation byte, so a sequence cut short fails the
    // tests below without a separate length check.
    const auto at = [&](qsizetype k) { return k < b.size() ? static_cast<unsigned char>(b[k]) : 0u; };
    const auto cont = [](unsigned c) { return c >= 0x80 && c <= 0xBF; };
    const unsigned c = at(i);
    // C0 and C1 are left out because they could only start overlong forms; they reach the final
    // return 0, as stray continuation bytes do.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(at(i + 1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // The second byte has a narrower range after two of the lead bytes: E0 80..9F would be
        // overlong, and ED A0..BF would encode surrogates.
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = c == 0xED ? 0x9F : 0xBF;
        return at(i + 1) >= lo && at(i + 1) <= hi && cont(at(i + 2)) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 80..8F would be overlong, and F4 90 would already be past U+10FFFF.
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
        return at(i + 1) >= lo && at(i + 1) <= hi && cont(at(i + 2)) && cont(at(i + 3)) ? 4 : 0;
    }
    return 0;
}

void AppendHex(QByteArray& out, unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
}

} // namespace

QString Shown(const QString& name) {
    // Most names need nothing: no control character, no backslash, no byte that is not UTF-8 (those
    // decode to lone surrogates; any surrogate takes the slow path).
    const bool plain = std::all_of(name.begin(), name.end(), [](QChar ch) {
        const char16_t u = ch.unicode();
        return u >= 0x20 && u != '\\' && u != 0x7F && !(u >= 0x80 && u <= 0x9F) && !ch.isSurrogate();
    });
    if (plain)
        return name;
    // Escaping works on the encoded bytes, so a byte that is not UTF-8 is printed with its own
    // value.
    const QByteArray b = PathCodec::Encode(name);
    QByteArray out;
    out.reserve(b.size() + 8);
    for (qsizetype i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            // Doubling keeps the forms apart: a backslash followed by n in a name prints as \\n, a
            // real line feed as \n.
            if (c == '\\')
                out += "\\\\";
            else if (c == '\n')
                out += "\\n";
            else if (c == '\t')
                out += "\\t";
            else if (c == '\r')
                out += "\\r";
            else if (c < 0x20 || c == 0x7F)
                AppendHex(out, c);
            else
                out += char(c);
            ++i;
            continue;
        }
        const int len = Utf8SequenceLength(b, i);
        if (len == 0) {
            // Only this one byte is consumed and the scan resumes at the next: E2 82 41 comes out
            // as \xE2\x82A.
            AppendHex(out, c);
            ++i;
            continue;
        }
        // U+0080..U+009F (C2 80..C2 9F) are control characters too: a terminal may act on them.
        const bool c1Control = len == 2 && c == 0xC2 && static_cast<unsigned char>(b[i + 1]) <= 0x9F;
        for (int k = 0; k < len; ++k) {
            // Both bytes are escaped, so U+0085 becomes \xC2\x85.
            if (c1Control)
                AppendHex(out, static_cast<unsigned char>(b[i + k]));
            else
                out += b[i + k];
        }
        i += len;
    }
    return QString::fromUtf8(out);
}

void OutFields(const QStringList& fields) {
    for (const QString& f : fields) {
        const QByteArray b = PathCodec::Encode(f);
        std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
        std::fputc('\0', stdout);
    }
}

} // namespace orvanetool

int main(int argc, char** argv) {
    using namespace orvanetool;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    QStringList args = QCoreApplication::arguments().mid(1);
    // A missing command is a usage error and exits with 2, while asking for help exits with 0.
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        Err(QStringLiteral(
            "usage: orvane-tool COMMAND [ARGS...]\n"
            "Names are printed escaped (\\\\ for a backslash, \\n \\t \\r, \\xHH for other control "
            "characters and bytes that are not UTF-8); --null prints them as their bytes.\n"
            "Exit status: 0 when everything was done, 1 when anything failed or was skipped, "
            "2 for a usage error.\ncommands:"));
        for (const auto& [name, entry] : Registry())
            Err(QStringLiteral("  %1 %2").arg(QString::fromStdString(name), QString::fromUtf8(entry.usage)));
        return args.isEmpty() ? 2 : 0;
    }
    const std::string name = args.takeFirst().toStdString();
    const auto it = Registry().find(name);
    if (it == Registry().end()) {
        Err(QStringLiteral("orvane-tool: 알 수 없는 명령입니다: %1 (--help 참고)")
                .arg(Shown(QString::fromStdString(name))));
        return 2;
    }
    // setvbuf has to come before the first output to stdout; the usage and error texts above go to
    // stderr. With a 64 KiB buffer, results can appear after stderr lines that were written later.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    const int rc = it->second.run(args);
    std::fflush(stdout);
    return rc;
}
