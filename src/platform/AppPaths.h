#pragma once

#include <QString>

// Where the program keeps its files.
//
//   settings  $XDG_CONFIG_HOME/Orvane   config.qvc, link.qvl, filter.qvf, Orvane.conf, ...
//   cache     $XDG_CACHE_HOME/Orvane    thumbnail cache
//   data home $XDG_DATA_HOME/Orvane     undo journal
//   data      ../share/orvane beside the program (read-only resources: help, icon strip); the
//             same place in the build tree (build/bin and build/share/orvane) and under any
//             install prefix, so no environment variable is needed to find it
//
// ORVANE_HOME, when set, replaces the first three with that one folder (tests and portable use).
// Portable mode is also on when the program's own folder holds a writable "config.qvc"; then the
// program's folder serves as all three. Folders are created on first use (mode 0700).
// Call after QCoreApplication exists; results are computed once and cached (UI thread).
class AppPaths {
public:
    static QString SettingsDir();
    static QString CacheDir();
    static QString DataHomeDir();
    static QString DataDir();
    // $XDG_RUNTIME_DIR, else "orvane-runtime-UID" under the temporary folder. Only a folder that is
    // ours and closed to everyone else (0700, not a symlink) is returned; otherwise "". Not cached
    // (RuntimeFolder(), which Kelpwick shares).
    static QString RuntimeDir();
    static bool IsPortable();
    // The data folder of a program in programDir: programDir/fromBin (the installed layout, as
    // configured) when that folder exists, else programDir/../share/orvane when that exists (the
    // build tree), else programDir/fromBin. Pure but for looking at the two folders.
    static QString FindDataDir(const QString& programDir, const QString& fromBin);
    static QString SettingsFile(const QString& name) { return SettingsDir() + '/' + name; }
    // Forgets the cached answers (tests change the environment between cases).
    static void Reset();
};
