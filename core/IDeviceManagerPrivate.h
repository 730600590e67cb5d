#pragma once

#include "lxviewercore/DeviceManagerBackend.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSet>

#include <atomic>
#include <mutex>
#include <vector>

class Device;

// The core's device manager: the list of Devices and every operation on them.
//
// A caller works on a Device through a reference taken under the list mutex, so a discovery that removes the
// Device meanwhile only takes it out of the list; it is destroyed when its last user lets go (never on one of its
// own threads), and its storage is kept, so that no later Device gets the address of a removed one and a stale
// pointer keeps being answered as not listed.
class IDeviceManagerPrivate : public LxViewer::DeviceManagerBackend {
public:
    IDeviceManagerPrivate();
    ~IDeviceManagerPrivate() override;

    // Closes the open Devices and ends the signals; when the process ends.
    void shutdown();
    void closeOpenDevices(bool notify);

    QList<Device*> discoveryDevices(QFlags<QelCamTLType> flags) override;
    QList<Device*> getOpenedDevices() override;
    _QEL_DEVICE_INFO_ getDeviceInfo(Device* device) override;
    void* getDeviceHandle(Device* device) const override;
    bool isDeviceValid(Device* device) override;
    long open(Device* device) override;
    void abandonOpen(Device* device) override;
    void close(Device* device) override;
    bool isOpen(Device* device) override;
    bool isOnline(Device* device) override;
    bool isGrabbing(Device* device) override;
    long startGrab(Device* device, QelCamGrabStrategy strategy) override;
    long stopGrab(Device* device) override;
    long modifyIp(Device* device, const QString& ip, const QString& mask, const QString& gateway) override;
    Device* getIDevice(const QString& serial) override;
    bool isParamsModified(Device* device) override;

    long getNodeList(Device* device, QList<QString>& names) override;
    QelCamNodeType getNodeType(Device* device, const QString& name) override;
    QelCamNodeAccessMode getNodeAccessMode(Device* device, const QString& name) override;
    long getParamBool(Device* device, const QString& name, bool& value) override;
    long getParamInt(Device* device, const QString& name, int& value, int& min, int& max, int& inc) override;
    long getParamInt(Device* device, const QString& name, qint64& value, qint64& min, qint64& max,
                     qint64& inc) override;
    long getParamFloat(Device* device, const QString& name, float& value, float& min, float& max, float& inc) override;
    long getParamEnum(Device* device, const QString& name, QString& current, QList<QString>& entries) override;
    long getParamString(Device* device, const QString& name, QString& value) override;
    long setParamBool(Device* device, const QString& name, bool value) override;
    long setParamInt(Device* device, const QString& name, int value) override;
    long setParamInt(Device* device, const QString& name, const qint64& value) override;
    long setParamFloat(Device* device, const QString& name, float value) override;
    long setParamEnum(Device* device, const QString& name, const QString& entry) override;
    long setParamString(Device* device, const QString& name, const QString& value) override;
    long executeCMD(Device* device, const QString& name) override;

    // Whether two device-info records stand for the same reader.
    static bool sameReader(const _QEL_DEVICE_INFO_& a, const _QEL_DEVICE_INFO_& b);
    // Whether two GigE records come from one reader, whatever address of the PC its answer came through: the same
    // reader address, serial number (not empty) and MAC.
    static bool sameGigeReader(const _QEL_DEVICE_INFO_& a, const _QEL_DEVICE_INFO_& b);

private:
    // A listed Device held for one operation.
    class Ref {
    public:
        Ref(IDeviceManagerPrivate* manager, Device* device) : m_manager(manager), m_device(device) {}
        Ref(Ref&& other) noexcept : m_manager(other.m_manager), m_device(other.m_device) { other.m_device = nullptr; }
        ~Ref();
        Ref(const Ref&) = delete;
        Ref& operator=(const Ref&) = delete;
        explicit operator bool() const { return m_device != nullptr; }
        Device* operator->() const { return m_device; }
        Device* get() const { return m_device; }

    private:
        IDeviceManagerPrivate* m_manager;
        Device* m_device;
    };

    Ref acquire(Device* device);
    void release(Device* device);
    Device* makeDevice(const _QEL_DEVICE_INFO_& info);
    void destroyDevice(Device* device);
    void destroyDeviceLocked(Device* device); // under the list mutex
    std::vector<Device*> takeReapable();      // under the list mutex
    // Of a discovery's records, those that only repeat a reader another record lists (under the list mutex).
    std::vector<bool> otherAddressesOfListedReaders(const _QEL_DEVICE_INFO_LIST_& found, uint32_t count) const;
    void hookApplicationQuit();
    // Changes go through the core: noted for readers that do not report unsaved changes themselves.
    long noteWrite(const Ref& device, const QString& name, long result);

    mutable std::mutex m_listMutex;
    QList<Device*> m_list;
    QHash<Device*, int> m_users;      // Devices held by callers
    QSet<Device*> m_removed;          // out of the list, waiting for their last user
    std::vector<Device*> m_graveyard; // released last by one of their own threads
    std::vector<void*> m_retired;     // storage of destroyed Devices
    std::atomic<bool> m_quitHooked{false};
    QMetaObject::Connection m_quitConnection;
};
