#include "devices/RunTaskWithTip.h"

#include <QPointer>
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

} // namespace taskwithtip
