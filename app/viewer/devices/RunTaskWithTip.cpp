/*
 * Holds the parts of the tip runners that need no template: building the tip, running its modal
 * loop, adding a cancel button, and keeping the threads of cancelled tasks. A worker reaches the
 * tip through TaskTipRelay's queued signals, while a click on the button acts directly on the GUI
 * thread.
 */
#include "devices/RunTaskWithTip.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

TaskTipRelay::TaskTipRelay(LxViewer::LxOperationTipWidget* tip)
{
    // Queued: the relay emits from the worker thread, the tip lives on this one.
    connect(this, &TaskTipRelay::finished, tip, &LxViewer::LxOperationTipWidget::closeTip, Qt::QueuedConnection);
    connect(this, &TaskTipRelay::textChanged, tip, &LxViewer::LxOperationTipWidget::setText, Qt::QueuedConnection);
}

namespace taskwithtip {

LxViewer::LxOperationTipWidget* makeTip(QWidget* parent, const QString& text)
{
    auto* tip = new LxViewer::LxOperationTipWidget(parent);
    // The tip deletes itself once closed, so its pointer must not be used after execTip returns.
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setRotatePixEnable(true);
    tip->setText(text);
    return tip;
}

void execTip(LxViewer::LxOperationTipWidget* tip)
{
    QPointer<LxViewer::LxOperationTipWidget> guard(tip);
    guard->exec();
}

QPushButton* addTipButton(LxViewer::LxOperationTipWidget* tip, const QString& text)
{
    QWidget* strip = tip->findChild<QWidget*>(QStringLiteral("wdgBackground"));
    // Falls back to the tip itself when the strip is not found or has no layout to take the
    // button.
    QWidget* holder = strip && strip->layout() ? strip : static_cast<QWidget*>(tip);
    auto* button = new QPushButton(text, holder);
    button->setObjectName(QStringLiteral("tipCancelButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{ color: white; background: transparent; border: 1px solid "
                                         "white; border-radius: 3px; padding: 2px 10px; }"
                                         "QPushButton:hover{ border-color: rgb(75, 210, 149); }"));
    if (holder->layout())
        holder->layout()->addWidget(button);
    return button;
}

void closeTipOnClick(QPushButton* button, LxViewer::LxOperationTipWidget* tip, std::function<void()> cancelled)
{
    QObject::connect(button, &QPushButton::clicked, tip, [tip, cancelled = std::move(cancelled)] {
        // Runs before the close, so the cancel flag is set by the time the modal loop ends and the
        // caller reads it.
        cancelled();
        tip->close();
    });
}

} // namespace taskwithtip

AbandonedTasks::~AbandonedTasks()
{
    // Blocks until the slowest kept task has ended; destroying a thread that is still joinable
    // would terminate the program.
    for (Kept& kept : m_kept)
        if (kept.thread.joinable())
            kept.thread.join();
}

void AbandonedTasks::keep(std::thread thread, std::shared_ptr<const std::atomic<bool>> finished)
{
    // Clears out ended threads first, so the list does not grow with each cancelled task. m_kept
    // has no lock: use the keeper from one thread.
    joinFinished();
    m_kept.push_back({std::move(thread), std::move(finished)});
}

int AbandonedTasks::running() const
{
    int count = 0;
    for (const Kept& kept : m_kept)
        if (!kept.finished->load())
            ++count;
    return count;
}

void AbandonedTasks::joinFinished()
{
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->finished->load()) {
            // The worker sets the flag as its last step, so this join hardly waits.
            it->thread.join();
            it = m_kept.erase(it);
        } else {
            ++it;
        }
    }
}
