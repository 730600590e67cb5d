#include "internal/PortDevice.h"

#include <cstring>
#include <mutex>

// The engine reaches a device only through the class functions of ArvDevice; this subclass answers the
// memory and register functions by calling the node map's router, and nothing else.

namespace {

struct QelPortDevice {
    ArvDevice parent;
    GenApi::detail::PortRouter* router;
};

struct QelPortDeviceClass {
    ArvDeviceClass parentClass;
};

GenApi::detail::PortRouter* routerOf(ArvDevice* device)
{
    return reinterpret_cast<QelPortDevice*>(device)->router;
}

gboolean readMemory(ArvDevice* device, guint64 address, guint32 size, void* buffer, GError** error)
{
    return routerOf(device)->routeRead(address, size, buffer, error) ? TRUE : FALSE;
}

gboolean writeMemory(ArvDevice* device, guint64 address, guint32 size, void* buffer, GError** error)
{
    return routerOf(device)->routeWrite(address, size, buffer, error) ? TRUE : FALSE;
}

// The engine uses the register functions for 4-byte accesses of descriptions older than schema 1.1 and
// stores the value little-endian into the node's bytes; keep the port's bytes unchanged through that.
gboolean readRegister(ArvDevice* device, guint64 address, guint32* value, GError** error)
{
    guint32 raw = 0;
    if (!routerOf(device)->routeRead(address, 4, &raw, error))
        return FALSE;
    *value = GUINT32_FROM_LE(raw);
    return TRUE;
}

gboolean writeRegister(ArvDevice* device, guint64 address, guint32 value, GError** error)
{
    const guint32 raw = GUINT32_TO_LE(value);
    return routerOf(device)->routeWrite(address, 4, &raw, error) ? TRUE : FALSE;
}

void classInit(gpointer klass, gpointer)
{
    ArvDeviceClass* deviceClass = ARV_DEVICE_CLASS(klass);
    deviceClass->read_memory = readMemory;
    deviceClass->write_memory = writeMemory;
    deviceClass->read_register = readRegister;
    deviceClass->write_register = writeRegister;
}

void instanceInit(GTypeInstance* instance, gpointer)
{
    reinterpret_cast<QelPortDevice*>(instance)->router = nullptr;
}

GType portDeviceType()
{
    static GType type = 0;
    static std::once_flag once;
    std::call_once(once, [] {
        GTypeInfo info{};
        info.class_size = sizeof(QelPortDeviceClass);
        info.class_init = classInit;
        info.instance_size = sizeof(QelPortDevice);
        info.instance_init = instanceInit;
        type = g_type_register_static(ARV_TYPE_DEVICE, "QelGenApiPortDevice", &info, GTypeFlags(0));
    });
    return type;
}

} // namespace

namespace GenApi::detail {

ArvDevice* newPortDevice(PortRouter* router)
{
    auto* device = static_cast<QelPortDevice*>(g_object_new(portDeviceType(), nullptr));
    device->router = router;
    return ARV_DEVICE(device);
}

} // namespace GenApi::detail
