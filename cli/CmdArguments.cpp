// Lossless command-line arguments for the subcommands that take paths.
#include "OrvaneTool.h"

#include "platform/PathCodec.h"

#include <QFile>

#include <unistd.h>

namespace orvanetool {

QString CurrentFolder() {
    QByteArray buffer(4096, '\0');
    while (!::getcwd(buffer.data(), size_t(buffer.size())))
        buffer.resize(buffer.size() * 2);
    return PathCodec::Decode(buffer.constData(), qsizetype(qstrlen(buffer.constData())));
}

QStringList NativeArguments(const QStringList& args) {
    // QCoreApplication decodes argv as UTF-8 and turns bytes that are not into U+FFFD; the kernel
    // still has the bytes as they were given.
    QFile f(QStringLiteral("/proc/self/cmdline"));
    if (!f.open(QIODevice::ReadOnly))
        return args;
    QList<QByteArray> raw = f.readAll().split('\0');
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    if (raw.size() < args.size())
        return args;
    raw = raw.mid(raw.size() - args.size()); // the subcommand's own arguments come last
    QStringList out;
    out.reserve(args.size());
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString decoded = PathCodec::Decode(raw[i]);
        // Only a different decoding of the same argument is taken (never a shifted one).
        if (QString::fromUtf8(raw[i]) != args[i])
            return args;
        out.append(decoded);
    }
    return out;
}

} // namespace orvanetool
