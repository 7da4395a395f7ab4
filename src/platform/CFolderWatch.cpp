#include "CFolderWatch.h"

#include "CSHChangeNotify.h"
#include "Fs.h"

void CFolderWatch::Set(const QString& path) {
    const QString want = path.isEmpty() ? QString() : fs::Clean(path);
    // The same folder again is left alone only while the hub still watches it: when the folder
    // was removed the kernel dropped its watch, and a folder made again under the same path needs
    // a new one (the old count is given back first, so that the hub's counts stay balanced).
    if (want == m_path && (want.isEmpty() || CSHChangeNotify::Instance().IsWatched(want)))
        return;
    if (!m_path.isEmpty())
        if (CSHChangeNotify* hub = CSHChangeNotify::Existing())
            hub->Unwatch(m_path);
    m_path.clear();
    if (!want.isEmpty() && CSHChangeNotify::Instance().Watch(want))
        m_path = want;
}
