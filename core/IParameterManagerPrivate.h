/*
 * Declares the store that holds each Device's named values behind a mutex.
 */
#pragma once

#include "lxviewercore/IDevice.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <mutex>

// The groups of program-side values, one per open Device.
class IParameterManagerPrivate {
public:
    void addDeviceGroup(Device* device);
    void removeDeviceGroup(Device* device);
    QList<QString> parameterList(Device* device);
    QVariant parameterValue(Device* device, const QString& name);
    void setParameterValue(Device* device, const QString& name, const QVariant& value, bool notify);

private:
    std::mutex m_mutex;
    // Guarded by m_mutex. The Device pointer serves only as a key and is not owned.
    QMap<Device*, QMap<QString, QVariant>> m_groups;
};
