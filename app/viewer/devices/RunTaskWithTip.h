#pragma once

#include <LxCommonGUI/LxOperationTipWidget.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class QPushButton;
class QWidget;

// The threads of tasks whose caller stopped waiting for them (the user cancelled): each runs on to its own end and
// is joined here, the finished ones whenever another comes, the rest when the keeper goes.
class AbandonedTasks {
public:
    AbandonedTasks() = default;
    ~AbandonedTasks();
    AbandonedTasks(const AbandonedTasks&) = delete;
    AbandonedTasks& operator=(const AbandonedTasks&) = delete;

    void keep(std::thread thread, std::shared_ptr<const std::atomic<bool>> finished);
    // Tasks still running.
    int running() const;

private:
    struct Kept {
        std::thread thread;
        std::shared_ptr<const std::atomic<bool>> finished;
    };
    void joinFinished();
    std::vector<Kept> m_kept;
};

// Lets a task running on a worker thread reach the operation tip of its call without touching the widget: the
// relay lives on the calling (GUI) thread's stack until the worker has been joined, and its signals reach the tip
// queued. A tip deleted meanwhile (its parent went) simply loses the connection.
class TaskTipRelay : public QObject {
    Q_OBJECT
public:
    explicit TaskTipRelay(LxViewer::LxOperationTipWidget* tip);

    // Thread-safe: a new text for the tip, e.g. "file 3 of 12".
    void setText(const QString& text) { emit textChanged(text); }

signals:
    void textChanged(QString text);
    void finished();
};

// What a task started with runTaskWithProgressTip may tell its tip while it runs.
class TaskProgress {
public:
    explicit TaskProgress(TaskTipRelay& relay) : m_relay(relay) {}
    void setText(const QString& text) { m_relay.setText(text); }

private:
    TaskTipRelay& m_relay;
};

namespace taskwithtip {

// Creates the modal operation tip over `parent` with its rotating picture and `text`.
LxViewer::LxOperationTipWidget* makeTip(QWidget* parent, const QString& text);
// Runs the tip's modal loop until the worker has closed it.
void execTip(LxViewer::LxOperationTipWidget* tip);
// Puts a button with `text` at the end of the tip's strip.
QPushButton* addTipButton(LxViewer::LxOperationTipWidget* tip, const QString& text);
// Connects `button` so that a click closes the tip after setting `cancelled`.
void closeTipOnClick(QPushButton* button, LxViewer::LxOperationTipWidget* tip, std::function<void()> cancelled);
// The tip stays at least this long, so that a fast task does not flash it.
constexpr std::chrono::milliseconds minimumVisible{200};

template <typename Body> int runWithTip(QWidget* parent, const QString& text, Body body)
{
    LxViewer::LxOperationTipWidget* tip = makeTip(parent, text);
    TaskTipRelay relay(tip);
    int result = -1;
    std::thread worker([&relay, &result, &body] {
        const auto start = std::chrono::steady_clock::now();
        try {
            result = body(relay);
        } catch (...) {
            // A task that throws must not take the program down or leave the tip up: it failed.
            result = -1;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed < minimumVisible)
            std::this_thread::sleep_for(minimumVisible - elapsed);
        emit relay.finished();
    });
    execTip(tip);
    // The tip closes only when the worker says so; should its loop end otherwise (the program quits), the task
    // is still awaited here.
    if (worker.joinable())
        worker.join();
    return result;
}

// What a cancellable run shares between the GUI thread and its worker.
struct CancellableRun {
    std::mutex mutex;
    bool cancelled = false; // the caller stopped waiting
    bool done = false;      // the task has returned
    int result = -1;
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
};

} // namespace taskwithtip

// The result of runCancellableTaskWithTip when the user cancelled.
constexpr int kTaskCancelled = -100;

// As runTaskWithTip, with a button `cancelText` on the tip: a click returns kTaskCancelled at once and leaves the
// task (which is not interrupted) to run to its end on its thread, which `keeper` then holds; `late` gets the
// result of such a task on that thread, to undo what it did. Without a click it returns the task's result.
template <typename Task, typename Late>
int runCancellableTaskWithTip(QWidget* parent, Task task, const QString& text, const QString& cancelText,
                              AbandonedTasks& keeper, Late late)
{
    LxViewer::LxOperationTipWidget* tip = taskwithtip::makeTip(parent, text);
    auto run = std::make_shared<taskwithtip::CancellableRun>();
    TaskTipRelay relay(tip);
    taskwithtip::closeTipOnClick(taskwithtip::addTipButton(tip, cancelText), tip, [run] {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->cancelled = !run->done;
    });
    std::thread worker([&relay, run, task = std::move(task), late = std::move(late)]() mutable {
        const auto start = std::chrono::steady_clock::now();
        int result = -1;
        try {
            result = static_cast<int>(task());
        } catch (...) {
            result = -1;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed < taskwithtip::minimumVisible)
            std::this_thread::sleep_for(taskwithtip::minimumVisible - elapsed);
        bool cancelled = false;
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            run->done = true;
            run->result = result;
            cancelled = run->cancelled;
        }
        // Once cancelled the caller has left and its relay is gone: only the task's own undo runs.
        if (cancelled) {
            try {
                late(result);
            } catch (...) {
            }
        } else {
            emit relay.finished();
        }
        *run->finished = true;
    });
    taskwithtip::execTip(tip);
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        // A loop that ended otherwise (the program quits) stops waiting as a cancel does.
        if (!run->done)
            run->cancelled = true;
        cancelled = run->cancelled;
    }
    if (!cancelled) {
        worker.join();
        return run->result;
    }
    keeper.keep(std::move(worker), run->finished);
    return kTaskCancelled;
}

// Runs `task` (a callable without arguments returning int) on a short-lived worker thread while a modal operation
// tip with `text` covers `parent`'s window; returns the task's result once the task has ended and the tip has been
// up for at least 200 ms. The GUI thread keeps serving timers and queued signals in the tip's loop. A task that
// throws gives -1.
template <typename Task> int runTaskWithTip(QWidget* parent, Task task, const QString& text)
{
    return taskwithtip::runWithTip(parent, text, [&task](TaskTipRelay&) { return static_cast<int>(task()); });
}

// The same for a task that reports its progress: `task` takes a TaskProgress& and may call setText on it from the
// worker thread.
template <typename Task> int runTaskWithProgressTip(QWidget* parent, Task task, const QString& text)
{
    return taskwithtip::runWithTip(parent, text, [&task](TaskTipRelay& relay) {
        TaskProgress progress(relay);
        return static_cast<int>(task(progress));
    });
}
