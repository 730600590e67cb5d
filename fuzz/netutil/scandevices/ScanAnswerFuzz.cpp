// Reader answers as they arrive on the answer ports: XML document, JSON object, classification and relay.
#include "internal/ScanProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<scan::AdapterInfo_t> adapters = {
        {"10.77.1.1", "255.255.255.0", "10.77.1.254", "AA-BB-CC-00-00-01", {{"10.77.1.1", "255.255.255.0"}}},
    };
    const std::string text = scan::answerText(reinterpret_cast<const char*>(data), size);
    QELBASE::QelScanDevices::DeviceInfo_t device;
    scan::parseDeviceInfo(text, adapters, device);
    QELBASE::QelScanDevices::DeviceInfo2_t device2;
    scan::parseDeviceInfo2(text, adapters, device2);
    std::string destination;
    scan::relayDatagram(text, "10.77.1.2", &destination);
    // The same bytes as the JSON object of a well-formed document, so the classification sees them too.
    std::string json(reinterpret_cast<const char*>(data), size);
    for (auto& c : json) {
        if (c == '<' || c == '&' || c == '\0')
            c = ' ';
    }
    const std::string document = "<BarcodeScanner><Command><ComamndResult>|" + json +
                                 "</ComamndResult><Destination>10.77.1.1</Destination></Command></BarcodeScanner>";
    scan::parseDeviceInfo2(document, adapters, device2);
    scan::parseDeviceInfo(document, adapters, device);
    return 0;
}
