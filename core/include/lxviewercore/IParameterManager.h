#pragma once

#include <lxviewercore/IDevice.h>
#include <lxviewercore/Singleton.h>

#include <qel/Export.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class IParameterManagerPrivate;

namespace LxViewer {

// Program-side values shared by the pages of one open Device (not reader features), kept in memory from the
// Device's open to its close.
class QEL_EXPORT IParameterManager : public QObject, public SingletonEx<IParameterManager, IParameterManagerPrivate> {
    Q_OBJECT
public:
    IParameterManager();
    ~IParameterManager() override;

    // Gives the Device an empty group unless it has one (its values then stay).
    void addDeviceGroup(Device* device);
    void removeDeviceGroup(Device* device);
    // The names in the Device's group, in ascending order; empty when it has no group.
    QList<QString> getParameterList(Device* device);
    // The value under the name; an invalid QVariant when there is none (or the Device has no group).
    QVariant getParameterValue(Device* device, const QString& name);
    // Stores the value; with `notify` emits parameterUpdate afterwards, on the calling thread. A Device without a
    // group (one that is not open) keeps nothing and nothing is emitted.
    void setParamterValue(Device* device, const QString& name, const QVariant& value, bool notify);

signals:
    void parameterUpdate(IDevice device, QString name, QVariant value);
};

template <> QEL_EXPORT IParameterManager* Singleton<IParameterManager>::getInstance();

} // namespace LxViewer
