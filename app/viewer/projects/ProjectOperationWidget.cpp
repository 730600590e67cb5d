/*
 * Runs project exports and imports off the GUI thread while a dialog shows their progress.
 * startTransfer() stores the entries and starts runTransfer() on a pool thread, which passes them
 * to the shared transfer tool if the reader is a GigE one and emits finished() with the outcome of
 * each. Progress comes back through the notify callbacks and reaches the bar as queued calls. The
 * thread works on this object's members, so the destructor stops it and waits for it.
 */
#include "projects/ProjectOperationWidget.h"

#include "frame/DeviceInfoText.h"

#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QtConcurrent>

ProjectOperationWidget::ProjectOperationWidget(Device* device, const QString& title, QWidget* parent)
    : LxViewer::LxBaseWidget(title, parent), m_status(new QLabel()), m_progress(new QProgressBar()),
      m_contents(new QWidget()), m_tool(LxProjectManagementTool::getInstance()), m_device(device)
{
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_tool->registerNotify(this);
    auto* layout = new QHBoxLayout(m_contents);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    setButtonTypes(NoButton);
    setAdjustDialogSizeEnable(false);
    setContentsWidget(m_contents);
    // Connected before startTransfer() sets the future, so even a run that ends at once closes the
    // dialog; failed entries close it as well.
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &QWidget::close);
}

ProjectOperationWidget::~ProjectOperationWidget()
{
    // Set before the abort, or the loop could go on to the next entry once the running one
    // returns.
    m_stopping = true;
    if (m_watcher.isRunning())
        m_tool->abort();
    m_watcher.waitForFinished();
    m_tool->registerNotify(nullptr);
}

// Any value but 1 imports. The pool thread reads the mode without a lock, so set it before
// startTransfer() and leave it alone during a run.
void ProjectOperationWidget::setMode(int mode)
{
    m_mode = mode;
}

void ProjectOperationWidget::startTransfer(const QMap<int, QString>& entries)
{
    m_entries = entries;
    m_watcher.setFuture(QtConcurrent::run([this] { runTransfer(); }));
}

void ProjectOperationWidget::runTransfer()
{
    LxViewer::IDeviceManager* devices = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    const _QEL_DEVICE_INFO_ info = devices->getDeviceInfo(m_device);
    // The address lies in the GigE part of the record; for any other reader that part means something else.
    const bool gige = info.tlType == QelCam_TLType_Gige;
    const QByteArray ip = gige ? dottedIpv4(info.transport.gige.currentIp).toUtf8()
                               : QByteArray();
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd() && !m_stopping; ++it) {
        // The bar belongs to the GUI thread, so this thread only queues the call; each entry
        // starts again from 0.
        QMetaObject::invokeMethod(m_progress, "setValue", Qt::QueuedConnection, Q_ARG(int, 0));
        int code = ProjectTransferCode::NoTransport;
        if (m_mode == 1) {
            // The key is the project's index here and is written first to choose the project. If
            // that write fails, its code stays the result: the download is skipped and the entry
            // is reported as failed.
            if (!gige) {
                code = ProjectTransferCode::NoTransport;
            } else if ((code = int(devices->setParamInt(m_device, QStringLiteral("PMEditIndex"), it.key()))) == 0) {
                code = m_tool->downloadProject(it.value().toUtf8().constData(), ip.constData());
                if (code != 0)
                    LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
                        m_device, QStringLiteral("DownloadProject failed, ret = %1").arg(code), true);
            }
        } else {
            if (gige)
                code = m_tool->uploadProject(it.value().toUtf8().constData(), ip.constData());
            if (code != 0)
                LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
                    m_device, QStringLiteral("UploadProject failed, ret = %1").arg(code), true);
        }
        const char* text = m_mode == 1 ? (code == 0 ? QT_TRANSLATE_NOOP("ProjectOperationWidget", "Export success")
                                                    : QT_TRANSLATE_NOOP("ProjectOperationWidget", "Export failed"))
                                       : (code == 0 ? QT_TRANSLATE_NOOP("ProjectOperationWidget", "Import success")
                                                    : QT_TRANSLATE_NOOP("ProjectOperationWidget", "Import failed"));
        if (m_stopping)
            break; // the page went: nobody is left to tell
        // Emitted on the pool thread, so with an automatic connection receivers in the GUI thread
        // get it queued.
        emit finished(tr(text), code == 0);
    }
}

void ProjectOperationWidget::progressChanged(int value)
{
    QMetaObject::invokeMethod(m_progress, "setValue", Qt::QueuedConnection, Q_ARG(int, value));
}

void ProjectOperationWidget::transferProgressChanged(int value)
{
    progressChanged(value);
}

// The outcome is judged by the return codes in runTransfer(), so this only logs.
void ProjectOperationWidget::receivedFinish(int result)
{
    qDebug() << "receivedFinish, result =" << result;
}

void ProjectOperationWidget::setTipText(const QString& text)
{
    m_status->setText(text);
}

void ProjectOperationWidget::showResultTip(const QString& text, bool status)
{
    // Has no parent, so it is not destroyed along with this dialog, which closes after the last
    // entry.
    auto* tip = new LxViewer::LxOperationTipWidget(nullptr);
    tip->setPixmap(QPixmap(status ? QStringLiteral(":/resources/icons/status/right.png")
                                  : QStringLiteral(":/resources/icons/status/error.png")));
    tip->setText(text);
    tip->show();
    tip->raise();
    QPointer<LxViewer::LxOperationTipWidget> guard(tip);
    QTimer::singleShot(5000, tip, [guard] {
        if (guard)
            emit guard->closeTip();
    });
}
