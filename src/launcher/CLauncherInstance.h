#pragma once

#include "platform/base/SingleInstance.h"

// One Kelpwick per user: the single-instance rule Orvane uses, under Kelpwick's own names
// ("<runtime>/Kelpwick.lock" and "<runtime>/Kelpwick.sock", the token "Kelpwick_Mutex"). The
// launcher takes the lock at once (TryLock) and listens only once its hook is in place (Listen),
// so the socket's presence also says the launcher is ready. A second launcher wakes the owner,
// which ignores it. UI thread.
class CLauncherInstance : public CSingleInstance {
public:
    // runtimeFolder: empty for the user's runtime folder (RuntimeFolder()).
    explicit CLauncherInstance(const QString& runtimeFolder = QString(), QObject* parent = nullptr)
        : CSingleInstance(QStringLiteral("Kelpwick"), QByteArray(Token), runtimeFolder, parent) {}

    static constexpr const char* Token = "Kelpwick_Mutex";
};
