#pragma once

#include <LxCommonGUI/LxOperationTipWidget.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <thread>
#include <type_traits>
#include <utility>

class QWidget;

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

} // namespace taskwithtip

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
