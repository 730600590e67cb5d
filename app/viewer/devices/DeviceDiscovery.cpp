#include "devices/DeviceDiscovery.h"

#include "frame/ProgramGlobals.h"

#include <lxviewercore/IDeviceManager.h>

#include <QTimer>

#include <utility>

DeviceDiscovery::DeviceDiscovery(QObject* parent) : QObject(parent)
{
}

DeviceDiscovery::~DeviceDiscovery()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool DeviceDiscovery::request()
{
    if (m_running.load())
        return false;
    // The previous run has ended (its end was reported here); only its thread is left to collect.
    if (m_worker.joinable())
        m_worker.join();
    m_running.store(true);
    m_worker = std::thread([this] {
        deviceManager->discoveryDevices(QelCam_TLType_Gige);
        // Posted after the core's queued list, so receivers have merged it when they hear of the end. The run
        // counts as under way until then: a request in between joins it. Queued by name: a functor would be built
        // here and read on the GUI thread with only Qt's own locking between the two.
        QMetaObject::invokeMethod(this, "reportFinished", Qt::QueuedConnection);
    });
    return true;
}

void DeviceDiscovery::watch(std::function<bool()> allowed, int intervalMs)
{
    m_watchAllowed = std::move(allowed);
    if (!m_watchTimer) {
        m_watchTimer = new QTimer(this);
        m_watchTimer->setObjectName(QStringLiteral("watchTimer"));
        m_watchTimer->setSingleShot(true);
        connect(m_watchTimer, &QTimer::timeout, this, [this] {
            if (!m_watchAllowed || m_watchAllowed())
                request();
            // A run requested here, or by the owner meanwhile, starts the next period when it ends.
            if (!m_running.load())
                m_watchTimer->start();
        });
    }
    m_watchTimer->setInterval(intervalMs);
    m_watchTimer->start();
}

void DeviceDiscovery::reportFinished()
{
    m_running.store(false);
    if (m_watchTimer)
        m_watchTimer->start();
    emit finished();
}
