#pragma once

class QCoreApplication;

// Qt's own texts (the standard buttons, the file and folder choosers, the text fields' menus) in
// Korean, like the rest of the program, whatever language the system speaks: the program's
// interface is Korean only. The catalogue is Qt's own (Debian's qt6-translations-l10n); without
// it Qt's texts stay English. Returns whether it was loaded. Call once, on the UI thread, after
// the application object exists; the translator lives as long as app.
bool InstallQtTranslations(QCoreApplication& app);
