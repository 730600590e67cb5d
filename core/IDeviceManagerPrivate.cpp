#include "IDeviceManagerPrivate.h"

#include "lxviewercore/CoreEventBus.h"
#include "lxviewercore/IDeviceManager.h"
#include "lxviewercore/ILogger.h"
#include "lxviewercore/IParameterManager.h"

#include "CameraApi.h"
#include "Device.h"
#include "DeviceInfoText.h"
#include "DeviceSignals.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace LxViewer {

namespace {

std::atomic<bool> g_signalsEnded{false};
// The one private object, for the exit handlers below.
std::atomic<IDeviceManagerPrivate*> g_manager{nullptr};

void closeWhenTheApplicationEnds()
{
    if (IDeviceManagerPrivate* manager = g_manager.load(std::memory_order_acquire))
        manager->closeOpenDevices(false);
}

void closeWhenTheProcessEnds()
{
    if (IDeviceManagerPrivate* manager = g_manager.load(std::memory_order_acquire))
        manager->shutdown();
}

} // namespace

IDeviceManager* deviceSignals()
{
    return g_signalsEnded.load(std::memory_order_acquire) ? nullptr : Singleton<IDeviceManager>::getInstance();
}

std::recursive_mutex& listReportMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void closeOpenDevicesAtExitAfter(CameraStackStep step)
{
    static std::atomic<bool> registered[3];
    std::atomic<bool>& done = registered[static_cast<int>(step)];
    if (!done.load(std::memory_order_relaxed) && !done.exchange(true))
        std::atexit(closeWhenTheProcessEnds);
}

} // namespace LxViewer

using namespace LxViewer;

IDeviceManagerPrivate::Ref::~Ref()
{
    if (m_device)
        m_manager->release(m_device);
}

IDeviceManagerPrivate::IDeviceManagerPrivate()
{
    // Made before the manager, so that they are still there while the manager closes Devices at process exit.
    Singleton<CoreEventBus>::getInstance();
    Singleton<ILogger>::getInstance();
    Singleton<IParameterManager>::getInstance();
    g_manager.store(this, std::memory_order_release);
}

IDeviceManagerPrivate::~IDeviceManagerPrivate()
{
    shutdown();
    g_manager.store(nullptr, std::memory_order_release);
    std::vector<Device*> devices;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        devices.assign(m_list.begin(), m_list.end());
        devices.insert(devices.end(), m_graveyard.begin(), m_graveyard.end());
        m_list.clear();
        m_graveyard.clear();
    }
    for (Device* d : devices) {
        // The process is ending: the camera stack's own statics may be gone, and the handles end with the process.
        d->abandonHandle();
        d->~Device();
        ::operator delete(d);
    }
    for (void* storage : m_retired)
        ::operator delete(storage);
}

void IDeviceManagerPrivate::shutdown()
{
    QObject::disconnect(m_quitConnection);
    g_signalsEnded.store(true, std::memory_order_release);
    closeOpenDevices(false);
}

void IDeviceManagerPrivate::closeOpenDevices(bool notify)
{
    std::vector<Ref> open;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        for (Device* d : m_list) {
            if (d->isActive()) {
                ++m_users[d];
                open.emplace_back(this, d);
            }
        }
    }
    for (Ref& d : open)
        d->close(notify);
}

// The application's end is the last moment at which everything a close needs still runs: its event loop's end, or
// the application object's destruction when the program leaves without running one.
void IDeviceManagerPrivate::hookApplicationQuit()
{
    if (m_quitHooked.load())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || m_quitHooked.exchange(true))
        return;
    m_quitConnection = QObject::connect(
        app, &QCoreApplication::aboutToQuit, app, [this] { closeOpenDevices(true); }, Qt::DirectConnection);
    qAddPostRoutine(closeWhenTheApplicationEnds);
}

IDeviceManagerPrivate::Ref IDeviceManagerPrivate::acquire(Device* device)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    // The pointer is only compared: a stale one is simply not found.
    if (!device || !m_list.contains(device))
        return Ref(this, nullptr);
    ++m_users[device];
    return Ref(this, device);
}

void IDeviceManagerPrivate::release(Device* device)
{
    bool destroy = false;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        auto users = m_users.find(device);
        if (users != m_users.end() && --users.value() == 0) {
            m_users.erase(users);
            destroy = m_removed.remove(device);
        }
    }
    if (destroy)
        destroyDevice(device);
}

Device* IDeviceManagerPrivate::makeDevice(const _QEL_DEVICE_INFO_& info)
{
    void* storage = ::operator new(sizeof(Device));
    try {
        return new (storage) Device(info);
    } catch (...) {
        ::operator delete(storage);
        throw;
    }
}

void IDeviceManagerPrivate::destroyDevice(Device* device)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    destroyDeviceLocked(device);
}

void IDeviceManagerPrivate::destroyDeviceLocked(Device* device)
{
    if (device->isOwnThread()) {
        m_graveyard.push_back(device);
        return;
    }
    device->~Device();
    m_retired.push_back(device);
}

std::vector<Device*> IDeviceManagerPrivate::takeReapable()
{
    std::vector<Device*> reapable;
    for (auto it = m_graveyard.begin(); it != m_graveyard.end();) {
        if (!(*it)->isOwnThread()) {
            reapable.push_back(*it);
            it = m_graveyard.erase(it);
        } else {
            ++it;
        }
    }
    return reapable;
}

bool IDeviceManagerPrivate::sameReader(const _QEL_DEVICE_INFO_& a, const _QEL_DEVICE_INFO_& b)
{
    if (a.devType != b.devType || a.tlType != b.tlType)
        return false;
    switch (a.tlType) {
    case QelCam_TLType_Gige: {
        const auto &x = a.transport.gige, &y = b.transport.gige;
        // The MAC is compared as six bytes: addresses that start with a zero byte differ all the same.
        return x.currentIp == y.currentIp && sameText(x.serialNumber, y.serialNumber) &&
               std::memcmp(x.macAddress, y.macAddress, sizeof(x.macAddress)) == 0 && x.adapterIp == y.adapterIp;
    }
    case QelCam_TLType_Usb3: {
        const auto &x = a.transport.usb3, &y = b.transport.usb3;
        return sameText(x.serialNumber, y.serialNumber) && sameText(x.deviceGuid, y.deviceGuid);
    }
    case QelCam_TLType_CL: {
        const auto &x = a.transport.cl, &y = b.transport.cl;
        return sameText(x.grabberSerialKey, y.grabberSerialKey) && sameText(x.serialNumber, y.serialNumber);
    }
    case QelCam_TLType_CXP: {
        const char* x = reinterpret_cast<const char*>(a.transport.bytes);
        const char* y = reinterpret_cast<const char*>(b.transport.bytes);
        return strnlen(x, sizeof(a.transport.bytes)) == strnlen(y, sizeof(b.transport.bytes)) &&
               std::strncmp(x, y, sizeof(a.transport.bytes)) == 0;
    }
    default:
        return false;
    }
}

bool IDeviceManagerPrivate::sameGigeReader(const _QEL_DEVICE_INFO_& a, const _QEL_DEVICE_INFO_& b)
{
    if (a.tlType != QelCam_TLType_Gige || b.tlType != QelCam_TLType_Gige || a.devType != b.devType)
        return false;
    const auto &x = a.transport.gige, &y = b.transport.gige;
    // Without a serial number a record does not say which reader it is: such records stay apart. A serial number
    // and a MAC are only what a device claims: one at another address is another device, whatever it claims, and
    // must not hide the reader it copies.
    return x.serialNumber[0] != '\0' && x.currentIp == y.currentIp && sameText(x.serialNumber, y.serialNumber) &&
           std::memcmp(x.macAddress, y.macAddress, sizeof(x.macAddress)) == 0;
}

namespace {

// Whether the reader's address lies in the subnet of the adapter address its answer came through.
bool reachedThroughItsAdapter(const _QEL_DEVICE_INFO_& record)
{
    const auto& g = record.transport.gige;
    return ((g.currentIp ^ g.adapterIp) & g.adapterMask) == 0;
}

} // namespace

std::vector<bool> IDeviceManagerPrivate::otherAddressesOfListedReaders(const _QEL_DEVICE_INFO_LIST_& found,
                                                                       uint32_t count) const
{
    // A GigE reader answers through every address of the PC's adapters that its broadcast left from, and the camera
    // stack lists it once per such address (each is a way to open it). The panel lists Devices, and the reader is
    // one: one record of each reader is kept. A reader that is open (or closing) keeps its Device with the record it
    // was opened through, and none of its records, through whatever address, makes another Device. Else a record
    // through an adapter in whose subnet the reader lies wins over one through an adapter it cannot be reached
    // from, and among those the record a Device already stands for, so that the Device and its row stay; else the
    // first. Two readers that only share an address (on two networks) differ in serial and MAC and stay two; two
    // that only share a serial number and MAC differ in address and stay two.
    std::vector<bool> dropped(count, false);
    for (uint32_t i = 0; i < count; ++i) {
        if (dropped[i])
            continue;
        std::vector<uint32_t> group{i};
        for (uint32_t j = i + 1; j < count; ++j)
            if (!dropped[j] && sameGigeReader(found.devices[i], found.devices[j]))
                group.push_back(j);
        bool heldOpen = false;
        for (Device* d : m_list)
            heldOpen = heldOpen || (d->isActive() && sameGigeReader(d->info(), found.devices[i]));
        if (group.size() == 1 && !heldOpen)
            continue;
        int kept = -1;
        if (!heldOpen) {
            auto rank = [&](uint32_t k) {
                int r = reachedThroughItsAdapter(found.devices[k]) ? 2 : 0;
                for (Device* d : m_list)
                    if (sameReader(d->info(), found.devices[k]))
                        return r + 1;
                return r;
            };
            int best = -1;
            for (uint32_t k : group) {
                const int r = rank(k);
                if (r > best) {
                    best = r;
                    kept = int(k);
                }
            }
        }
        for (uint32_t k : group)
            if (int(k) != kept)
                dropped[k] = true;
    }
    return dropped;
}

QList<Device*> IDeviceManagerPrivate::discoveryDevices(QFlags<QelCamTLType> flags)
{
    auto found = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
    found->count = 0;
    cameraApi().discoveryDevices(found.get(), static_cast<unsigned int>(flags));
    const uint32_t count = std::min<uint32_t>(found->count, QEL_CAM_MAX_DEVICE_NUM);

    std::vector<Device*> unused;
    QList<Device*> list;
    std::lock_guard<std::recursive_mutex> report(listReportMutex());
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        unused = takeReapable();
        // Records of a reader listed once already count as taken: no Device is made of them.
        std::vector<bool> taken = otherAddressesOfListedReaders(*found, count);
        auto claim = [&](const _QEL_DEVICE_INFO_& record) {
            for (uint32_t i = 0; i < count; ++i) {
                if (!taken[i] && sameReader(record, found->devices[i])) {
                    taken[i] = true;
                    return int(i);
                }
            }
            return -1;
        };
        QList<Device*> open, refreshed;
        for (Device* d : m_list) {
            // Being opened, open, or still closing after a loss: stays as it is (an open under way may outlast a
            // discovery that missed the reader's answer).
            if (d->isActive()) {
                claim(d->info());
                open << d;
                continue;
            }
            const int i = claim(d->info());
            if (i >= 0) {
                d->setInfo(found->devices[i]);
                refreshed << d;
            } else if (m_users.contains(d)) {
                m_removed.insert(d);
            } else {
                unused.push_back(d);
            }
        }
        m_list = open + refreshed;
        // The camera API gives a reader one handle while it is registered: the Devices that go release theirs
        // before a reader found under a new record (a new address) gets a Device, so that its handle is made from
        // the new record and is not the one about to be deleted.
        for (Device* d : unused)
            destroyDeviceLocked(d);
        for (uint32_t i = 0; i < count; ++i)
            if (!taken[i])
                m_list << makeDevice(found->devices[i]);
        // A Device closing after a loss stays listed (valid, and opened again once that close has ended), but its
        // record still tells what the reader was before the open: it is not reported as a reader to be had.
        for (Device* d : m_list)
            if (!d->isClosingAfterLoss())
                list << d;
    }
    if (IDeviceManager* source = deviceSignals())
        emit source->deviceListUpdate(list);
    return list;
}

QList<Device*> IDeviceManagerPrivate::getOpenedDevices()
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    QList<Device*> open;
    for (Device* d : m_list)
        if (d->isOpen())
            open << d;
    return open;
}

_QEL_DEVICE_INFO_ IDeviceManagerPrivate::getDeviceInfo(Device* device)
{
    if (Ref d = acquire(device))
        return d->info();
    _QEL_DEVICE_INFO_ zero;
    std::memset(&zero, 0, sizeof(zero));
    return zero;
}

void* IDeviceManagerPrivate::getDeviceHandle(Device* device) const
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    return device && m_list.contains(device) ? device->handle() : nullptr;
}

bool IDeviceManagerPrivate::isDeviceValid(Device* device)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    return device && m_list.contains(device);
}

long IDeviceManagerPrivate::open(Device* device)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    hookApplicationQuit();
    return d->open();
}

void IDeviceManagerPrivate::abandonOpen(Device* device)
{
    if (Ref d = acquire(device))
        d->abandonOpen();
}

void IDeviceManagerPrivate::close(Device* device)
{
    if (Ref d = acquire(device))
        d->close(true);
}

bool IDeviceManagerPrivate::isOpen(Device* device)
{
    Ref d = acquire(device);
    return d && d->isOpen();
}

bool IDeviceManagerPrivate::isOnline(Device* device)
{
    Ref d = acquire(device);
    return d && d->isOnline();
}

bool IDeviceManagerPrivate::isGrabbing(Device* device)
{
    Ref d = acquire(device);
    return d && d->isGrabbing();
}

long IDeviceManagerPrivate::startGrab(Device* device, QelCamGrabStrategy strategy)
{
    Ref d = acquire(device);
    return d ? d->startGrab(strategy) : -1;
}

long IDeviceManagerPrivate::stopGrab(Device* device)
{
    Ref d = acquire(device);
    return d ? d->stopGrab() : -1;
}

long IDeviceManagerPrivate::modifyIp(Device* device, const QString& ip, const QString& mask, const QString& gateway)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    const _QEL_DEVICE_INFO_ info = d->info();
    const QByteArray serial = fixedText(info.transport.gige.serialNumber).toUtf8();
    return cameraApi().modifyCamIpEx(serial.constData(), ip.toUtf8().constData(), mask.toUtf8().constData(),
                                     gateway.toUtf8().constData());
}

Device* IDeviceManagerPrivate::getIDevice(const QString& serial)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (Device* d : m_list) {
        const _QEL_DEVICE_INFO_ info = d->info();
        if (hasSerialNumber(info) && serialNumber(info) == serial)
            return d;
    }
    return nullptr;
}

bool IDeviceManagerPrivate::isParamsModified(Device* device)
{
    Ref d = acquire(device);
    if (!d)
        return false;
    // The reader's own flag where it has one; it also sees changes made around the core (the feature tree
    // writes through the camera API directly).
    bool modified = false;
    if (cameraApi().getBoolValueEx(d->handle(), QelCam_DeviceXml_Camera, "PMModified", &modified) == 0)
        return modified;
    return d->writesSinceSave();
}
