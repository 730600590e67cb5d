/*
 * Passes each device call to a backend: the one installed through Testing::installDeviceManager(),
 * or else the core's own manager `d`. The choice is made anew for each call, in backend(), from
 * one atomic pointer that all threads share. Results, failure codes and output arguments come back
 * from the backend untouched, so the rules for unlisted or closed Devices are set there. Only the
 * shutdown in the destructor goes round that choice.
 */
#include "lxviewercore/IDeviceManager.h"

#include "lxviewercore/DeviceManagerTesting.h"

#include "IDeviceManagerPrivate.h"
#include "MetaTypes.h"

#include <atomic>

namespace LxViewer {

namespace {

std::atomic<DeviceManagerBackend*> g_installed{nullptr};

} // namespace

DeviceManagerBackend::~DeviceManagerBackend() = default;

// The pointer is only stored, not owned: the backend must outlive the calls that may still use it,
// and null brings the core's own manager back. Release here pairs with the acquire in backend(),
// so a thread that sees the pointer also sees the finished object.
void Testing::installDeviceManager(DeviceManagerBackend* backend)
{
    g_installed.store(backend, std::memory_order_release);
}

IDeviceManager::IDeviceManager()
{
    registerCoreMetaTypes();
}

// Called on `d`, not on backend(), so that the core's Devices are closed even while another
// backend is installed. An exit handler and the private destructor may run shutdown() as well; a
// repeat closes only what is still active.
IDeviceManager::~IDeviceManager()
{
    // Open Devices are closed while this object is still whole; their threads may still signal until then.
    d->shutdown();
}

DeviceManagerBackend* IDeviceManager::backend() const
{
    DeviceManagerBackend* installed = g_installed.load(std::memory_order_acquire);
    return installed ? installed : d;
}

// A Device that the core's manager drops here leaves its list, and later calls with the old
// pointer are answered as for an unlisted one: open() gives -1, isOpen() false.
QList<Device*> IDeviceManager::discoveryDevices(QFlags<QelCamTLType> flags)
{
    return backend()->discoveryDevices(flags);
}

QList<Device*> IDeviceManager::getOpenedDevices()
{
    return backend()->getOpenedDevices();
}

_QEL_DEVICE_INFO_ IDeviceManager::getDeviceInfo(Device* device)
{
    return backend()->getDeviceInfo(device);
}

void* IDeviceManager::getDeviceHandle(Device* device) const
{
    return backend()->getDeviceHandle(device);
}

bool IDeviceManager::isDeviceValid(Device* device)
{
    return backend()->isDeviceValid(device);
}

long IDeviceManager::open(Device* device)
{
    return backend()->open(device);
}

void IDeviceManager::abandonOpen(Device* device)
{
    backend()->abandonOpen(device);
}

void IDeviceManager::close(Device* device)
{
    backend()->close(device);
}

bool IDeviceManager::isOpen(Device* device)
{
    return backend()->isOpen(device);
}

bool IDeviceManager::isOnline(Device* device)
{
    return backend()->isOnline(device);
}

bool IDeviceManager::isGrabbing(Device* device)
{
    return backend()->isGrabbing(device);
}

long IDeviceManager::startGrab(Device* device, QelCamGrabStrategy strategy)
{
    return backend()->startGrab(device, strategy);
}

long IDeviceManager::stopGrab(Device* device)
{
    return backend()->stopGrab(device);
}

long IDeviceManager::modifyIp(Device* device, const QString& ip, const QString& mask, const QString& gateway)
{
    return backend()->modifyIp(device, ip, mask, gateway);
}

// Null when no listed Device has this serial number; if two share it, the core's manager returns
// the first in its list.
Device* IDeviceManager::getIDevice(const QString& serial)
{
    return backend()->getIDevice(serial);
}

// The core's manager asks the reader's PMModified node and falls back on its own note of writes
// when that read fails.
bool IDeviceManager::isParamsModified(Device* device)
{
    return backend()->isParamsModified(device);
}

long IDeviceManager::getNodeList(Device* device, QList<QString>& names)
{
    return backend()->getNodeList(device, names);
}

QelCamNodeType IDeviceManager::getNodeType(Device* device, const QString& name)
{
    return backend()->getNodeType(device, name);
}

QelCamNodeAccessMode IDeviceManager::getNodeAccessMode(Device* device, const QString& name)
{
    return backend()->getNodeAccessMode(device, name);
}

long IDeviceManager::getParamBool(Device* device, const QString& name, bool& value)
{
    return backend()->getParamBool(device, name, value);
}

// The four output arguments must have the same type: int variables pick this overload, qint64
// variables the next.
long IDeviceManager::getParamInt(Device* device, const QString& name, int& value, int& min, int& max, int& inc)
{
    return backend()->getParamInt(device, name, value, min, max, inc);
}

long IDeviceManager::getParamInt(Device* device, const QString& name, qint64& value, qint64& min, qint64& max,
                                 qint64& inc)
{
    return backend()->getParamInt(device, name, value, min, max, inc);
}

long IDeviceManager::getParamFloat(Device* device, const QString& name, float& value, float& min, float& max,
                                   float& inc)
{
    return backend()->getParamFloat(device, name, value, min, max, inc);
}

long IDeviceManager::getParamEnum(Device* device, const QString& name, QString& current, QList<QString>& entries)
{
    return backend()->getParamEnum(device, name, current, entries);
}

long IDeviceManager::getParamString(Device* device, const QString& name, QString& value)
{
    return backend()->getParamString(device, name, value);
}

long IDeviceManager::setParamBool(Device* device, const QString& name, bool value)
{
    return backend()->setParamBool(device, name, value);
}

long IDeviceManager::setParamInt(Device* device, const QString& name, int value)
{
    return backend()->setParamInt(device, name, value);
}

// An int, such as a literal 5, picks the overload above; a qint64 picks this one.
long IDeviceManager::setParamInt(Device* device, const QString& name, const qint64& value)
{
    return backend()->setParamInt(device, name, value);
}

long IDeviceManager::setParamFloat(Device* device, const QString& name, float value)
{
    return backend()->setParamFloat(device, name, value);
}

long IDeviceManager::setParamEnum(Device* device, const QString& name, const QString& entry)
{
    return backend()->setParamEnum(device, name, entry);
}

long IDeviceManager::setParamString(Device* device, const QString& name, const QString& value)
{
    return backend()->setParamString(device, name, value);
}

long IDeviceManager::executeCMD(Device* device, const QString& name)
{
    return backend()->executeCMD(device, name);
}

template <> IDeviceManager* Singleton<IDeviceManager>::getInstance()
{
    // Once shutdown() has begun, deviceSignals() gives null instead of this instance, so that code
    // about to signal does not reach an object being destroyed.
    static IDeviceManager instance;
    return &instance;
}

} // namespace LxViewer
