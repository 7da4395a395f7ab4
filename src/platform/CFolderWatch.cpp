#include "CFolderWatch.h"

#include "CSHChangeNotify.h"
#include "Fs.h"

void CFolderWatch::Set(const QString& path) {
    const QString want = path.isEmpty() ? QString() : fs::Clean(path);
    if (want == m_path)
        return;
    if (!m_path.isEmpty())
        if (CSHChangeNotify* hub = CSHChangeNotify::Existing())
            hub->Unwatch(m_path);
    m_path.clear();
    if (!want.isEmpty() && CSHChangeNotify::Instance().Watch(want))
        m_path = want;
}
