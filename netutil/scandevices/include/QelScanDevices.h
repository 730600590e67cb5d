#pragma once

#include <qel/Export.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace QELBASE {

class IQelScanDevices;

// Finds code readers on every local IPv4 network by their UDP broadcast (requests to ports 5165 and 55165,
// answers on 5166 and 55166) and asks a reader to take new IPv4 settings. One object serves the process.
class QEL_EXPORT QelScanDevices {
public:
    struct DeviceInfo_t {
        std::string adapter;
        std::string adapternetmask;
        std::string adaptergateway;
        std::string adaptermac;
        std::string ipv4;
        std::string macaddress;
        std::string sn;
        std::string producttype;
        std::string devicemaker;
        std::string codeversion;
        std::string firmware;
        std::string devicealias;
        std::string devicetype;
    };

    struct DeviceInfo2_t {
        std::string adapter;
        std::string adapternetmask;
        std::string adaptergateway;
        std::string adaptermac;
        std::string ipv4;
        std::string netmask;
        std::string gateway;
        std::string macaddress;
        std::string sn;
        std::string producttype;
        std::string devicemaker;
        std::string codeversion;
        std::string firmware;
        std::string devicealias;
        std::string devicetype;
        std::string devicefulltype;
        std::string chip;
        int32_t ImageW = 0;
        int32_t ImageH = 0;
        bool rt = false;
        bool fulltypeg = false;
        bool modelflag = false;
        int32_t modelclass1 = 0;
        uint32_t modelclass2 = 0;
        uint32_t modelclass3 = 0;
        bool flagb = false;
        bool serialport = false;
        bool usb = false;
        bool wireless = false;
        bool flage = false;
        bool busy = false;
    };

    using ScanCallback = std::function<void(std::list<DeviceInfo_t>)>;
    using ScanCallback2 = std::function<void(std::list<DeviceInfo2_t>)>;

    static QelScanDevices& GetInstance();

    // Synchronous scans: append the readers that answered within timeoutMs (one entry per ipv4 and MAC, also
    // counting the entries already in the list) and return after the timeout.
    void ScanDevices(std::list<DeviceInfo_t>& devices, int timeoutMs);
    void ScanDevices2(std::list<DeviceInfo2_t>& devices, int timeoutMs);
    // Asynchronous scans: queued; the callback gets the list on the library's callback worker.
    void ScanDevices(ScanCallback callback, int timeoutMs);
    void ScanDevices2(ScanCallback2 callback, int timeoutMs);

    void SetStaticIP(std::string destinationIPv4, std::string ipv4, std::string netmask, std::string gateway,
                     std::string macaddress);
    void SetDynamicIP(std::string destinationIPv4, std::string ipv4, std::string netmask, std::string gateway,
                      std::string macaddress);
    void SetDeviceDhcp(bool dhcp, const std::string& ip, const std::string& mac);

    virtual ~QelScanDevices();
    // Copies share the one implementation; it goes with the last of them.
    QelScanDevices(const QelScanDevices& other);
    QelScanDevices& operator=(const QelScanDevices& other);

private:
    QelScanDevices();

    std::shared_ptr<IQelScanDevices> m_impl;
    static QelScanDevices instance;
};

} // namespace QELBASE
