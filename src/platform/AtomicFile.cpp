#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    QFileInfo info(path);
    if (!info.exists() || info.size() == 0)
        return false;
    const QString bak = path + ".bak";
    QFile::remove(bak);
    return QFile::copy(path, bak);
}

} // namespace atomicfile
