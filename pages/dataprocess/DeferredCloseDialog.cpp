/*
 * Refuses a close request while closing is held and retries it through a timer.
 */
#include "DeferredCloseDialog.h"

#include <QCloseEvent>
#include <QTimer>

DeferredCloseDialog::DeferredCloseDialog(QWidget* parent) : LxViewer::LxBaseWidget(parent)
{
}

void DeferredCloseDialog::subCloseSlot()
{
    // The flag must be set before close, or closeEvent would refuse again.
    m_closeEnabled = true;
    close();
}

void DeferredCloseDialog::closeEvent(QCloseEvent* event)
{
    if (m_closeEnabled) {
        LxViewer::LxBaseWidget::closeEvent(event);
        return;
    }
    event->ignore();
    QTimer::singleShot(kCloseDelayMs, this, &DeferredCloseDialog::subCloseSlot);
}
