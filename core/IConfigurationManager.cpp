/*
 * Forwards the public configuration calls to the private object behind `d`, which owns the values,
 * their locking and their file, and defines the shared instance that getInstance() hands out.
 */
#include "lxviewercore/IConfigurationManager.h"

#include "IConfigurationManagerPrivate.h"
#include "MetaTypes.h"

namespace LxViewer {

IConfigurationManager::IConfigurationManager()
{
    registerCoreMetaTypes();
}

IConfigurationManager::~IConfigurationManager() = default;

QList<QString> IConfigurationManager::getConfigurationList()
{
    return d->list();
}

QVariant IConfigurationManager::getConfigurationValue(const QString& name)
{
    return d->value(name);
}

void IConfigurationManager::setConfigurationValue(const QString& name, const QVariant& value, bool notify)
{
    d->setValue(name, value, notify);
}

QString IConfigurationManager::getConfigurationFilePath()
{
    return d->filePath();
}

template <> IConfigurationManager* Singleton<IConfigurationManager>::getInstance()
{
    // Built by the first call, once even when several threads race, and destroyed at process exit.
    static IConfigurationManager instance;
    return &instance;
}

} // namespace LxViewer
