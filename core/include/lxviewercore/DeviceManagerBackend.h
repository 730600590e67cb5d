#pragma once

#include <lxviewercore/IDevice.h>

#include <qel/Export.h>

#include <QelCamDefines.h>

#include <QFlags>
#include <QList>
#include <QString>

namespace LxViewer {

// Everything the device manager does, behind its public class: IDeviceManager forwards each call unchanged to a
// backend, normally the core's own. A test may install a backend of its own (an in-memory reader, for example)
// with installDeviceManager() in DeviceManagerTesting.h; the signals still come from the one IDeviceManager
// instance, on which a backend emits them.
class QEL_EXPORT DeviceManagerBackend {
public:
    virtual ~DeviceManagerBackend();

    virtual QList<Device*> discoveryDevices(QFlags<QelCamTLType> flags) = 0;
    virtual QList<Device*> getOpenedDevices() = 0;
    virtual _QEL_DEVICE_INFO_ getDeviceInfo(Device* device) = 0;
    virtual void* getDeviceHandle(Device* device) const = 0;
    virtual bool isDeviceValid(Device* device) = 0;
    virtual long open(Device* device) = 0;
    // A backend whose opens cannot be left behind keeps the default.
    virtual void abandonOpen(Device*) {}
    virtual void close(Device* device) = 0;
    virtual bool isOpen(Device* device) = 0;
    virtual bool isOnline(Device* device) = 0;
    virtual bool isGrabbing(Device* device) = 0;
    virtual long startGrab(Device* device, QelCamGrabStrategy strategy) = 0;
    virtual long stopGrab(Device* device) = 0;
    virtual long modifyIp(Device* device, const QString& ip, const QString& mask, const QString& gateway) = 0;
    virtual Device* getIDevice(const QString& serial) = 0;
    virtual bool isParamsModified(Device* device) = 0;

    virtual long getNodeList(Device* device, QList<QString>& names) = 0;
    virtual QelCamNodeType getNodeType(Device* device, const QString& name) = 0;
    virtual QelCamNodeAccessMode getNodeAccessMode(Device* device, const QString& name) = 0;
    virtual long getParamBool(Device* device, const QString& name, bool& value) = 0;
    virtual long getParamInt(Device* device, const QString& name, int& value, int& min, int& max, int& inc) = 0;
    virtual long getParamInt(Device* device, const QString& name, qint64& value, qint64& min, qint64& max,
                             qint64& inc) = 0;
    virtual long getParamFloat(Device* device, const QString& name, float& value, float& min, float& max,
                               float& inc) = 0;
    virtual long getParamEnum(Device* device, const QString& name, QString& current, QList<QString>& entries) = 0;
    virtual long getParamString(Device* device, const QString& name, QString& value) = 0;
    virtual long setParamBool(Device* device, const QString& name, bool value) = 0;
    virtual long setParamInt(Device* device, const QString& name, int value) = 0;
    virtual long setParamInt(Device* device, const QString& name, const qint64& value) = 0;
    virtual long setParamFloat(Device* device, const QString& name, float value) = 0;
    virtual long setParamEnum(Device* device, const QString& name, const QString& entry) = 0;
    virtual long setParamString(Device* device, const QString& name, const QString& value) = 0;
    virtual long executeCMD(Device* device, const QString& name) = 0;
};

} // namespace LxViewer
