/*
 * Keeps named values per Device under one mutex. Values are accepted only between adding and
 * removing the device's group, and removal drops them all.
 */
#include "IParameterManagerPrivate.h"

#include "lxviewercore/IParameterManager.h"

void IParameterManagerPrivate::addDeviceGroup(Device* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Adding a device again keeps the values it already has.
    if (!m_groups.contains(device))
        m_groups.insert(device, {});
}

void IParameterManagerPrivate::removeDeviceGroup(Device* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groups.remove(device);
}

QList<QString> IParameterManagerPrivate::parameterList(Device* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown device gives an empty list; otherwise the names come sorted, as QMap keeps them.
    return m_groups.value(device).keys();
}

QVariant IParameterManagerPrivate::parameterValue(Device* device, const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto group = m_groups.constFind(device);
    // An invalid QVariant means either no group or no such name.
    return group == m_groups.constEnd() ? QVariant() : group->value(name);
}

void IParameterManagerPrivate::setParameterValue(Device* device, const QString& name, const QVariant& value,
                                                 bool notify)
{
    {
        // A closed Device has no group: a late write must not leave a value for its next open period.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto group = m_groups.find(device);
        if (group == m_groups.end())
            return;
        group->insert(name, value);
    }
    // Emitted after the lock is released: a directly connected slot may call back into this class,
    // and std::mutex is not recursive.
    if (notify)
        emit LxViewer::Singleton<LxViewer::IParameterManager>::getInstance()->parameterUpdate(device, name, value);
}
