#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

// The one way a worker asks the user something: the question (a function that shows a dialog
// and returns the answer) runs on the UI thread, the worker waits for its answer. A stop request
// on the worker's token ends the wait at once with onStop, so that cancelling (and closing the
// program, which cancels every worker and waits for it) can never deadlock on an open question;
// a question not yet shown by then is not shown at all.
template <typename T> T AskOnUiThread(std::function<T()> ask, std::stop_token stop, T onStop) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return ask();
    struct State {
        std::mutex mutex;
        std::condition_variable_any cv;
        std::optional<T> answer;
        bool abandoned = false;
    };
    auto state = std::make_shared<State>();
    QMetaObject::invokeMethod(
        app,
        [state, ask = std::move(ask)] {
            {
                std::lock_guard lock(state->mutex);
                if (state->abandoned)
                    return;
            }
            T a = ask();
            std::lock_guard lock(state->mutex);
            state->answer = a;
            state->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    state->cv.wait(lock, stop, [&] { return state->answer.has_value(); });
    if (state->answer)
        return *state->answer;
    state->abandoned = true;
    return onStop;
}
