#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The mimeapps.list files: which application the user and the system chose for a type, read from
// every list that counts, and the user's own choice written into $XDG_CONFIG_HOME/mimeapps.list.
namespace launcher {

// One mimeapps.list file's three groups.
struct MimeApps {
    QHash<QString, QStringList> defaults, added, removed; // type -> desktop ids
};

// Every mimeapps.list there is, the one that decides first: the user's, the system's configuration
// folders, then the applications folders; per folder the desktop's own ("gnome-mimeapps.list" for
// XDG_CURRENT_DESKTOP=GNOME) before the common one. A file that cannot be read counts as absent.
QList<MimeApps> LoadMimeApps();

// Makes desktopId the default application of mimeType in the user's mimeapps.list
// ($XDG_CONFIG_HOME/mimeapps.list, [Default Applications]), keeping everything else in the file.
bool SetDefaultApplication(const QString& mimeType, const QString& desktopId, QString* error = nullptr);

} // namespace launcher
