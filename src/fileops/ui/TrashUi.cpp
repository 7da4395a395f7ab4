#include "TrashUi.h"

#include "fileops/TrashCommands.h"
#include "platform/Detached.h"
#include "platform/IPrompt.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

namespace trashui {

namespace {

// A progress window appears only for work that takes longer than this.
constexpr int kShowAfterMs = 500;
constexpr int kUpdateMs = 100;

// After "중지", work that has not ended within this long (it waits on a volume that stopped
// answering) is left behind: the dialog closes and the command goes on as stopped.
constexpr int kAbandonAfterMs = 500;

void RunWithProgress(QWidget* parent, const QString& label, qint64 total, const trashcmd::Work& work) {
    const int max = int(std::min<qint64>(total, INT_MAX));
    QProgressDialog dlg(label, QStringLiteral("중지"), 0, max, parent);
    dlg.setWindowTitle(QStringLiteral("휴지통 비우기"));
    dlg.setWindowModality(Qt::WindowModal);
    dlg.setAutoClose(false);
    dlg.setAutoReset(false);
    dlg.setMinimumDuration(INT_MAX); // shown by the timer below, not by setValue
    dlg.setMinimumWidth(320);
    // Shared with the worker, which may outlive this call (it is never joined).
    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<qint64> done{0};
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    QObject::connect(&dlg, &QProgressDialog::canceled, &dlg, [&] {
        shared->stop = true;
        QTimer::singleShot(kAbandonAfterMs, &loop, &QEventLoop::quit);
    });
    QTimer::singleShot(kShowAfterMs, &dlg, [&dlg] { dlg.show(); });
    QTimer update;
    update.setInterval(kUpdateMs);
    QObject::connect(&update, &QTimer::timeout, &dlg, [&] {
        if (max > 0)
            dlg.setValue(int(std::min<qint64>(shared->done, max)));
    });
    update.start();
    detached::Run([shared, work, quit = QPointer<QEventLoop>(&loop)] {
        work([shared](qint64 n) {
            shared->done = n;
            return !shared->stop.load();
        });
        detached::PostToUi([quit] {
            if (quit)
                quit->quit();
        });
    });
    // Also left when the application quits: the work then goes on alone until it ends.
    loop.exec();
}

} // namespace

void EmptyTrash(QWidget* parent) {
    trashcmd::EmptyTrash(IPrompt::Current(),
                         [parent](const QString& label, qint64 total, const trashcmd::Work& work) {
                             RunWithProgress(parent, label, total, work);
                         });
}

} // namespace trashui
