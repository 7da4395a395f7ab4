#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// Work that may never end: a call on a path of a mount whose server stopped answering waits in
// the kernel for as long as the server is gone, and not even a kill ends it. Such work runs on a
// thread of its own that nothing ever joins (the program can always exit; the thread keeps only
// what it owns), and hands its results to the UI thread through PostToUi, which drops them once
// the application object is going away.
namespace detached {

// Runs work on a new thread that is never joined. Any thread.
void Run(std::function<void()> work);

// Queues f to run on the application object's thread; false (and f dropped) when there is no
// application object or it is being destroyed. Any thread.
bool PostToUi(std::function<void()> f);

// Mount points whose file system does not answer a stat of its top within bound (all are asked
// at once, so this takes the bound at most). A mount point still not answering an earlier
// question is reported at once, without asking again. Any thread.
QStringList Unanswering(const QStringList& mountPoints, std::chrono::milliseconds bound);

// How long a question to a mount may take before it counts as not answering: long enough for a
// slow network volume, short enough that the user hardly waits.
inline constexpr std::chrono::milliseconds kMountAnswerBound{1000};

} // namespace detached
