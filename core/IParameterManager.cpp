/*
 * Offers the per-device parameter store as one shared instance, passing each call to `d`, which
 * does the locking and raises the update signal. A device's group has to be added before values
 * can be set for it.
 */
#include "lxviewercore/IParameterManager.h"

#include "IParameterManagerPrivate.h"
#include "MetaTypes.h"

namespace LxViewer {

IParameterManager::IParameterManager()
{
    registerCoreMetaTypes();
}

IParameterManager::~IParameterManager() = default;

void IParameterManager::addDeviceGroup(Device* device)
{
    d->addDeviceGroup(device);
}

void IParameterManager::removeDeviceGroup(Device* device)
{
    d->removeDeviceGroup(device);
}

QList<QString> IParameterManager::getParameterList(Device* device)
{
    return d->parameterList(device);
}

QVariant IParameterManager::getParameterValue(Device* device, const QString& name)
{
    return d->parameterValue(device, name);
}

void IParameterManager::setParamterValue(Device* device, const QString& name, const QVariant& value, bool notify)
{
    d->setParameterValue(device, name, value, notify);
}

template <> IParameterManager* Singleton<IParameterManager>::getInstance()
{
    // Made on first use, so the meta-types are registered before a caller gets the pointer.
    static IParameterManager instance;
    return &instance;
}

} // namespace LxViewer
