#pragma once

#include "ReaderService.h"
#include "vykreadersim/DeviceSshd.h"
#include "vykreadersim/VirtualReader.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vykreadersim {

// The reader's embedded system as SSH reaches it: the device sshd on the reader's address with the root login, and
// the files and commands the suite's tools expect there: a /proc/version stand-in, the machine configuration and
// factory files, `df` output, the alive-check file that changes while the software runs, the image folder
// /root/LxDeviceImage, and device commands first on PATH (reboot, the MCU, RV1106 and RK3566 updates with failure
// knobs). Device commands ask the reader for things by dropping a request into /qel/requests, which the service
// thread watches.
//
// start(), restart() and stop() take time (the server comes up or goes) and are called without the reader's lock;
// everything else with it.
class ReaderDevice {
public:
    struct Hooks {
        std::function<void()> reboot; // a `reboot` on the device (with the reader's lock held)
        // The project transfer (with the lock held): an export fills `file` with the bytes of a project file, an
        // import takes them; the answer is one line, "ok ..." or "error: ...".
        std::function<std::string(bool exporting, std::vector<uint8_t>& file)> project;
    };
    static constexpr std::size_t kMaxLocalImageBytes = 32u * 1024u * 1024u;

    ReaderDevice(ReaderService& service, const ReaderConfig& config, Hooks hooks);
    ~ReaderDevice();
    ReaderDevice(const ReaderDevice&) = delete;
    ReaderDevice& operator=(const ReaderDevice&) = delete;

    // The server on this address (its host key kept from the last start).
    bool start(const std::string& address, std::string& error);
    void stop();
    // The server moves when it runs and the address changed.
    bool moveTo(const std::string& address, std::string& error);

    // With the reader's lock held: the software runs (the alive check ticks) or not (rebooting, or a test's knob).
    void setSoftwareRunning(bool running);
    void setFailure(DeviceFailure failure, bool on);
    // The version the last installed package left ("" when none did).
    std::string installedVersion() const;
    void watchRequests();
    void stopWatching();

    // The pictures of /root/LxDeviceImage (name and bytes, in name order): regular files only, read without
    // following the login's links out of the device, each of a bounded size.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> localImageFiles() const;

    std::filesystem::path devicePath(const std::string& path) const { return m_sshd->devicePath(path); }
    const std::string& password() const { return m_sshd->password(); }
    int port() const { return m_sshd->port(); }

private:
    void buildFiles(const ReaderConfig& config);
    void aliveTick(uint64_t generation);
    void requests();
    void projectRequest(const std::string& id, const std::string& what);
    // Files the reader makes in a folder the login may write to: a new file (any name there before is removed,
    // never followed), optionally given to the login, then renamed into place.
    bool writeFileIn(int folder, const std::string& name, const std::string& content, bool forLogin);

    ReaderService& m_service;
    Hooks m_hooks;
    std::unique_ptr<DeviceSshd> m_sshd;
    int m_inotify = -1;
    int m_requestsFolder = -1; // opened in the device root: the login cannot swap the folders for links
    int m_spoolFolder = -1;
    uint64_t m_watch = 0;
    bool m_running = false;
    uint64_t m_aliveGeneration = 0;
    uint64_t m_aliveCount = 0;
};

} // namespace vykreadersim
