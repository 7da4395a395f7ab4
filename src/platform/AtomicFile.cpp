#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace atomicfile {

bool WriteTo(QIODevice& device, const QByteArray& data) {
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = device.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool WriteFile(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!WriteTo(file, data)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool KeepAsBackup(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return false;
    const QString bak = path + QStringLiteral(".bak");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        // The older backup is replaced only once the new one is complete.
        if (file.error() == QFile::NoError && WriteFile(bak, data))
            return true;
    }
    // A file that cannot even be read is moved aside whole (over the older backup), so that
    // what replaces it cannot destroy it.
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(bak).constData()) == 0;
}

} // namespace atomicfile
