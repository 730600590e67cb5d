/*
 * Passes the public calls on to one IQelScanDevices, which does the work and holds the sockets,
 * threads and queues. Scans that take a list block the caller, those that take a callback return
 * at once. A copy shares the same implementation, so its sockets stay open until the last copy is
 * gone.
 */
#include "QelScanDevices.h"

#include "internal/IQelScanDevices.h"

namespace QELBASE {

// Constructed when the library is loaded; its sockets serve the whole process.
QelScanDevices QelScanDevices::instance;

QelScanDevices::QelScanDevices() : m_impl(std::make_shared<IQelScanDevices>())
{
}

QelScanDevices::~QelScanDevices() = default;

QelScanDevices::QelScanDevices(const QelScanDevices& other) = default;

QelScanDevices& QelScanDevices::operator=(const QelScanDevices& other) = default;

QelScanDevices& QelScanDevices::GetInstance()
{
    return instance;
}

void QelScanDevices::ScanDevices(std::list<DeviceInfo_t>& devices, int timeoutMs)
{
    m_impl->scan(devices, timeoutMs);
}

void QelScanDevices::ScanDevices2(std::list<DeviceInfo2_t>& devices, int timeoutMs)
{
    m_impl->scan2(devices, timeoutMs);
}

// The null second callback tells the worker which kind of device list to build. The callback is
// called on the worker's thread, not the caller's.
void QelScanDevices::ScanDevices(ScanCallback callback, int timeoutMs)
{
    m_impl->scanAsync(std::move(callback), nullptr, timeoutMs);
}

void QelScanDevices::ScanDevices2(ScanCallback2 callback, int timeoutMs)
{
    m_impl->scanAsync(nullptr, std::move(callback), timeoutMs);
}

// Differs from SetDynamicIP only in the flag; both need readable addresses.
void QelScanDevices::SetStaticIP(std::string destinationIPv4, std::string ipv4, std::string netmask,
                                 std::string gateway, std::string macaddress)
{
    m_impl->setIp(false, destinationIPv4, ipv4, netmask, gateway, macaddress);
}

void QelScanDevices::SetDynamicIP(std::string destinationIPv4, std::string ipv4, std::string netmask,
                                  std::string gateway, std::string macaddress)
{
    m_impl->setIp(true, destinationIPv4, ipv4, netmask, gateway, macaddress);
}

void QelScanDevices::SetDeviceDhcp(bool dhcp, const std::string& ip, const std::string& mac)
{
    m_impl->setDhcp(dhcp, ip, mac);
}

} // namespace QELBASE
