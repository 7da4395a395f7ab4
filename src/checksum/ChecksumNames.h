#pragma once

#include "ChecksumTypes.h"

#include <QString>
#include <QStringList>

// Names of checksum files: the defaults the file list proposes, the per-file output names and the
// extension changes the creation dialog makes. Pure string rules on "/" paths; no file is touched.
//
// The extension of a name is the text after the last "." of its last component (".profile" has
// the extension "profile", "readme" has none).
namespace checksum {

QString LastComponent(const QString& path); // "/a/b" -> "b", "/" -> ""
QString ParentFolder(const QString& path);  // "/a/b" -> "/a", "/a" -> "/"
QString JoinPath(const QString& folder, const QString& name);

// The extension (without its dot) replaced by ext, or "." + ext appended when the name has none.
QString ReplaceOrAppendExtension(const QString& path, const QString& ext);

// "sfv" or "md5".
QString ExtensionOf(ChecksumType type);

// The one checksum file proposed for a selection: for one file, that file with its extension
// replaced by "sfv"; for several, "<folder>/<folder's last component>.sfv"; for the root folder,
// "/root.sfv".
QString DefaultOutputPath(const QStringList& items, const QString& currentFolder);

// One checksum file per item: the item with its extension replaced by ".sfv"/".md5".
QString PerFileOutputPath(const QString& item, ChecksumType type);

// Changing the type in the dialog: the extension becomes ".sfv"/".md5"; a name without an
// extension is left as it is.
QString SwitchOutputType(const QString& path, ChecksumType type);

// The type that goes with a chosen file: MD5 when its extension is "md5" in any case, else SFV.
ChecksumType TypeOfChosenPath(const QString& path);

} // namespace checksum
