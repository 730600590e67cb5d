// A reboot: the reader goes silent for its reboot time and comes back with a clean slate.
#include "VirtualReaderImpl.h"

#include <cstdio>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

void VirtualReader::Impl::beginReboot()
{
    // With the lock held, while the DeviceReboot write is handled: its acknowledge still leaves (deliver sends
    // whatever the reader's state), everything after it meets a silent reader.
    m_rebooting = true;
    ++m_stats.reboots;
    m_acquiring = false;
    m_capture.end();
    m_channels->setActive(false);
    m_clock->setActive(false);
    if (m_device) {
        m_device->setSoftwareRunning(false);
        m_service.after(
            0, [this] { m_device->stop(); }, false); // every session ends with the server
    }
    m_logic.rebootBegins();
    m_gvcp.dropPrivilege();
    m_deferred.clear();
    m_streamCv.notify_all();
    m_service.after(
        m_config.rebootMs, [this] { endReboot(); }, false);
}

void VirtualReader::Impl::endReboot()
{
    // Back at the persistent or DHCP address (or the one it started with), with a clean slate.
    restartIpConfiguration();
    std::string version;
    if (m_device) {
        std::string error;
        uint32_t ip;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ip = m_ip;
        }
        if (!m_device->start(formatIp(ip), error))
            std::fprintf(stderr, "vykreadersim %s: sshd after the reboot: %s\n", m_config.identity.serial.c_str(),
                         error.c_str());
        version = m_device->installedVersion();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A package installed before the reboot shows its version now, in the features and in discovery answers alike.
    if (!version.empty()) {
        m_memory.setStringValue(*findFeature("DeviceFirmwareVersion"), version);
        m_memory.setString(reg::DeviceVersion, 32, deviceVersionText(m_config.identity, version));
    }
    if (m_device)
        m_device->setSoftwareRunning(m_softwareRunning);
    m_counters = DecodeCounters{};
    m_imageNumber = 0;
    m_capture.end();
    m_capture.resetCount();
    m_logic.rebootEnds();
    m_rebooting = false;
    m_channels->setActive(true);
    m_clock->setActive(true);
    applyChannels();
    refreshRules();
}

} // namespace vykreadersim
