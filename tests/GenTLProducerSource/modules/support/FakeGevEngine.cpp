/*
 * Stands in for the protocol engine: it answers from cameras and status values that a test sets,
 * and records the calls it gets. Creating the object installs it for the modules and destroying it
 * removes it. The engine methods share one mutex, so modules may call from several threads.
 * MakeRecord turns a scripted camera into the record that discovery reports.
 */
#include "FakeGevEngine.h"

#include <arpa/inet.h>

#include <cstring>

namespace gentltest {

uint32_t NetAddress(const std::string& dotted)
{
    in_addr address{};
    inet_pton(AF_INET, dotted.c_str(), &address);
    return address.s_addr;
}

namespace {

// Clears the field first so that a short text is followed by zeros; a longer text is cut to the
// field size.
void CopyField(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

} // namespace

std::vector<FakeCamera> TwoCameras()
{
    FakeCamera second;
    second.model = "M2";
    second.serial = "S456";
    second.ip = "192.168.1.21";
    second.mac[5] = 0x56;
    return {FakeCamera{}, second};
}

// Only exceptions derived from std::exception are turned into text; others pass through to the
// caller.
std::string ErrorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

GEVDiscoveryParam MakeRecord(const FakeCamera& camera)
{
    // Value-initialised, so members not set below are zero.
    GEVDiscoveryParam record{};
    record.IP = NetAddress(camera.ip);
    CopyField(record.Manufacturer, sizeof record.Manufacturer, camera.vendor);
    CopyField(record.Model, sizeof record.Model, camera.model);
    CopyField(record.DeviceVersion, sizeof record.DeviceVersion, camera.version);
    record.AdapterIP = NetAddress(camera.adapterIp);
    record.AdapterMask = NetAddress(camera.adapterMask);
    std::memcpy(record.MAC, camera.mac, 6);
    record.Subnet = NetAddress(camera.mask);
    record.Gateway = NetAddress(camera.gateway);
    CopyField(record.AdapterName, sizeof record.AdapterName, camera.adapterName);
    CopyField(record.SN, sizeof record.SN, camera.serial);
    CopyField(record.UserDefinedName, sizeof record.UserDefinedName, camera.userName);
    record.status = camera.status;
    return record;
}

FakeGevEngine::FakeGevEngine()
{
    GenTL::SetGevEngine(this);
}

FakeGevEngine::~FakeGevEngine()
{
    GenTL::SetGevEngine(nullptr);
}

GEV_STATUS FakeGevEngine::GEVDiscovery(GEVDiscoveryList* list, uint32_t, uint32_t timeout, uint32_t, uint16_t)
{
    std::lock_guard<std::mutex> lock(mutex);
    ++discoveries;
    lastDiscoveryTimeout = timeout;
    // The count is cleared before the status check, so a scripted failure leaves an empty list;
    // the attempt is counted all the same.
    list->count = 0;
    if (discoveryStatus != GEV_STATUS_SUCCESS)
        return discoveryStatus;
    for (const FakeCamera& camera : cameras)
        list->records[list->count++] = MakeRecord(camera);
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeGevEngine::GEVInit(uint8_t camera, const GEVConnectParam* param, GEVTextCallback, uint8_t,
                                  uint8_t openMode)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Recorded before any refusal, so failed attempts show up too. The parameters are copied and
    // stay readable after the caller's own are gone.
    inits.push_back(InitCall{camera, *param, openMode});
    if (initStatus != GEV_STATUS_SUCCESS)
        return initStatus;
    if (open[camera])
        return GEV_STATUS_CAMERA_ALREADY_INIT;
    open[camera] = true;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeGevEngine::GEVClose(uint8_t camera)
{
    std::lock_guard<std::mutex> lock(mutex);
    closes.push_back(camera);
    // Closing a number that is not open is recorded as well, then refused.
    if (!open[camera])
        return GEV_STATUS_CAMERA_NOT_INIT;
    open[camera] = false;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeGevEngine::GEVReadRegister(uint8_t camera, uint32_t address, uint32_t count, uint32_t* values)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = versionRegister.find(camera);
    // Only a single value at address 0 can be read, and only for a camera with an entry; anything
    // else looks like a camera that does not answer.
    if (address != 0 || count != 1 || it == versionRegister.end())
        return GEV_STATUS_TIMEOUT;
    *values = it->second;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeGevEngine::GEVInitWinsock(uint32_t ip, uint32_t mask, uint32_t gateway, const uint8_t* mac,
                                         uint32_t adapterIp)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The scripted cameras keep their address, so a test that expects the new one in the next
    // discovery must change them itself.
    ForceIpCall call{ip, mask, gateway, adapterIp, {}};
    std::memcpy(call.mac, mac, 6);
    forceIps.push_back(call);
    return forceIpStatus;
}

} // namespace gentltest
