#pragma once

#include "DesktopEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The installed applications and which of them opens a type, by the freedesktop rules: the
// applications folders' .desktop files and the mimeapps.list files. Read anew on every call, so
// that an application installed meanwhile is there. UI thread (or any one thread at a time).
namespace launcher {

// Every installed application that is shown in menus (not NoDisplay, not Hidden), each desktop id
// once (the user's own folder wins), sorted by name.
QList<Application> AllApplications();
// The applications registered for one of mimeTypes (MimeType= lines, and [Added Associations] of
// mimeapps.list less its [Removed Associations]), the default application of the first type
// first, then by name.
QList<Application> ApplicationsFor(const QStringList& mimeTypes);
// The application that opens mimeType by the freedesktop rules: the first installed one of
// [Default Applications] in the mimeapps.list files (the user's first), else of
// [Added Associations], else the first registered one not removed. nullopt when there is none.
std::optional<Application> DefaultApplicationFor(const QString& mimeType);
// The same for a file: its type (by name; by content when the name says nothing), then the types
// it derives from.
std::optional<Application> DefaultApplicationForFile(const QString& path);
// The MIME type of a file: by its name, by its first bytes when the name says nothing.
QString MimeTypeOfFile(const QString& path);

// An application of the user's own for a command line (program and arguments, the file added
// last): a hidden .desktop file in $XDG_DATA_HOME/applications that declares mimeType, so that it
// can be made the default. nullopt (and a message) when the file could not be written.
std::optional<Application> CreateUserApplication(const QStringList& command, const QString& mimeType,
                                                 QString* error = nullptr);

} // namespace launcher
