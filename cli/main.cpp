// orvane-tool COMMAND [ARGS...]: runs one of Orvane's engines without a window.
#include "OrvaneTool.h"

#include "pictures/CImageLib.h"

#include <QCoreApplication>

#include <map>
#include <string>

namespace orvanetool {

namespace {
struct Entry {
    Runner run;
    const char* usage;
};
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> r;
    return r;
}
} // namespace

CommandRegistrar::CommandRegistrar(const char* name, Runner run, const char* usage) {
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

} // namespace orvanetool

int main(int argc, char** argv) {
    using namespace orvanetool;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        Err(QStringLiteral("usage: orvane-tool COMMAND [ARGS...]\ncommands:"));
        for (const auto& [name, entry] : Registry())
            Err(QStringLiteral("  %1 %2").arg(QString::fromStdString(name), QString::fromUtf8(entry.usage)));
        return args.isEmpty() ? 2 : 0;
    }
    const std::string name = args.takeFirst().toStdString();
    const auto it = Registry().find(name);
    if (it == Registry().end()) {
        Err(QStringLiteral("orvane-tool: unknown command '%1' (see --help)")
                .arg(QString::fromStdString(name)));
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    const int rc = it->second.run(args);
    std::fflush(stdout);
    return rc;
}
