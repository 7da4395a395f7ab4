/*
 * Runs the emptying of the trash with a progress window. EmptyTrash hands the command a runner
 * that does the work on a second thread while a local event loop keeps the UI alive. The two
 * threads share only the atomic stop flag and count, and the call returns once the work has ended.
 */
#include "TrashUi.h"

#include "fileops/TrashCommands.h"
#include "platform/IPrompt.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

namespace trashui {

namespace {

// A progress window appears only for work that takes longer than this.
constexpr int kShowAfterMs = 500;
constexpr int kUpdateMs = 100;

void RunWithProgress(QWidget* parent, const QString& label, qint64 total, const trashcmd::Work& work) {
    // A total of 0 makes the range 0 to 0, which Qt draws as a busy bar; the update below then
    // sets no value.
    const int max = int(std::min<qint64>(total, INT_MAX));
    QProgressDialog dlg(label, QStringLiteral("중지"), 0, max, parent);
    dlg.setWindowTitle(QStringLiteral("휴지통 비우기"));
    dlg.setWindowModality(Qt::WindowModal);
    // Otherwise reaching the maximum would reset and hide the dialog while the worker may still be
    // busy.
    dlg.setAutoClose(false);
    dlg.setAutoReset(false);
    dlg.setMinimumDuration(INT_MAX); // shown by the timer below, not by setValue
    dlg.setMinimumWidth(320);
    std::atomic<bool> stop{false};
    std::atomic<qint64> done{0};
    QObject::connect(&dlg, &QProgressDialog::canceled, &dlg, [&stop] { stop = true; });
    QEventLoop loop;
    QTimer::singleShot(kShowAfterMs, &dlg, [&dlg] { dlg.show(); });
    QTimer update;
    update.setInterval(kUpdateMs);
    QObject::connect(&update, &QTimer::timeout, &dlg, [&] {
        if (max > 0)
            dlg.setValue(int(std::min<qint64>(done, max)));
    });
    update.start();
    std::thread worker([&] {
        work([&](qint64 n) {
            done = n;
            return !stop.load();
        });
        // Queued, so that quit runs on the UI thread inside the loop. If the work ends before exec
        // starts, a direct quit would be lost and the loop would never end.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The worker refers to locals of this function, so it must have ended before they are
    // destroyed.
    worker.join();
}

} // namespace

void EmptyTrash(QWidget* parent) {
    trashcmd::EmptyTrash(IPrompt::Current(),
                         [parent](const QString& label, qint64 total, const trashcmd::Work& work) {
                             RunWithProgress(parent, label, total, work);
                         });
}

} // namespace trashui
