// The background task with its operation tip: the result comes back, the tip stays at least 200 ms, the GUI thread
// keeps serving its timers meanwhile, the user cannot dismiss the tip, and a throwing task fails cleanly.
#include "devices/RunTaskWithTip.h"

#include "DevicePageTestSupport.h"

#include <LxCommonGUI/LxOperationTipWidget.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <utility>

using LxViewer::LxOperationTipWidget;

namespace {

QString tipText(LxOperationTipWidget* tip)
{
    auto* label = tip->findChild<QLabel*>(QStringLiteral("textLabel"));
    return label ? label->text() : QString();
}

// Calls its answer once, for the first operation tip shown while it lives.
class TipShownWatcher : public QObject {
public:
    explicit TipShownWatcher(std::function<void(LxOperationTipWidget*)> answer) : m_answer(std::move(answer))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_answer)
            if (auto* tip = qobject_cast<LxOperationTipWidget*>(watched))
                std::exchange(m_answer, nullptr)(tip);
        return false;
    }

private:
    std::function<void(LxOperationTipWidget*)> m_answer;
};

TEST(RunTaskWithTip, ResultsAndTheTipsMinimumTime)
{
    QWidget window;
    window.show();
    struct Case {
        int result;
        bool throws;
    } cases[] = {{0, false}, {7, false}, {0, true}};
    for (const Case& c : cases) {
        QPointer<LxOperationTipWidget> seen;
        QString seenText;
        // Answered when the tip is shown: a poll can miss a tip that a stalled GUI thread shows and closes at once.
        TipShownWatcher watcher([&](LxOperationTipWidget* tip) {
            seen = tip;
            seenText = tipText(tip);
            // The tip is not the user's to close.
            QTimer::singleShot(0, tip, [tip] {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(tip, &escape);
            });
        });
        const auto start = std::chrono::steady_clock::now();
        const int result = runTaskWithTip(
            &window,
            [&c]() -> int {
                if (c.throws)
                    throw std::runtime_error("failed");
                return c.result;
            },
            QStringLiteral("Connecting device..."));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result, c.throws ? -1 : c.result);
        EXPECT_GE(elapsed, std::chrono::milliseconds(200));
        EXPECT_EQ(seenText, "Connecting device...");
        // Closed and gone once the call has returned (deleted when its close is handled).
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen.isNull(); }));
    }
}

TEST(RunTaskWithTip, GuiThreadServesTimersAndProgressWhileTheTaskRuns)
{
    QWidget window;
    window.show();
    std::atomic<int> ticksSeenByTask{0};
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QStringList texts;
    std::atomic<bool> progressShown{false};
    QTimer watcher;
    watcher.setInterval(2);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* tip = qobject_cast<LxOperationTipWidget*>(QApplication::activeModalWidget()))
            if (texts.isEmpty() || texts.last() != tipText(tip)) {
                texts.append(tipText(tip));
                progressShown = texts.last() == QLatin1String("file 1 of 1");
            }
    });
    watcher.start();
    std::atomic<int> guiTicks{0};
    QObject::connect(&timer, &QTimer::timeout, [&] { guiTicks = ticks; });

    const int result = runTaskWithProgressTip(
        &window,
        [&](TaskProgress& progress) {
            // Waits for the GUI thread's timer to run a few times: it runs inside the tip's modal loop.
            while (guiTicks.load() < 3)
                std::this_thread::yield();
            ticksSeenByTask = guiTicks.load();
            progress.setText(QStringLiteral("file 1 of 1"));
            // Until the GUI thread has shown the new text.
            while (!progressShown.load())
                std::this_thread::yield();
            return 3;
        },
        QStringLiteral("Importing..."));
    EXPECT_EQ(result, 3);
    EXPECT_GE(ticksSeenByTask.load(), 3);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), "Importing...");
    EXPECT_EQ(texts.last(), "file 1 of 1");
}

} // namespace
