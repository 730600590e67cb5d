#include "ReaderDevice.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace vykreadersim {

namespace {

constexpr uint32_t kAliveMs = 1000; // reader milliseconds between alive-check writes

const char* failureName(DeviceFailure f)
{
    switch (f) {
    case DeviceFailure::Mcu:
        return "mcu";
    case DeviceFailure::Rv1106:
        return "rv1106";
    case DeviceFailure::Rk3566:
        return "rk3566";
    }
    return "none";
}

// A stub of a firmware update: the knob file makes it fail.
std::string updateCommand(const char* knob, const char* what, const char* success)
{
    return std::string("# The ") + what +
           " update of the reader's hardware firmware (a stand-in).\n"
           "echo \"" +
           what + " update started\"\n" + "if [ -e /qel/knobs/" + knob + ".fail ]; then\n    echo \"" + what +
           " update failed\"\n    exit 1\nfi\necho \"" + success + "\"\n";
}

} // namespace

ReaderDevice::ReaderDevice(ReaderService& service, const ReaderConfig& config, Hooks hooks)
    : m_service(service), m_hooks(std::move(hooks))
{
    DeviceSshd::Options o;
    o.login = "root";
    o.password = config.device.rootPassword;
    o.address = config.ip;
    o.port = config.device.sshPort;
    o.prompt = "[root@" + config.identity.productType + " ~]# ";
    o.home = "/root";
    m_sshd = std::make_unique<DeviceSshd>(o);
    buildFiles(config);
}

ReaderDevice::~ReaderDevice()
{
    stopWatching();
    stop();
}

void ReaderDevice::buildFiles(const ReaderConfig& config)
{
    DeviceSshd& d = *m_sshd;
    const DeviceSide& side = config.device;
    for (const char* folder : {"/root/LxDeviceImage", "/root/LxResources", "/root/updatefile",
                               "/root/device_status/tcpdump", "/qel/requests"})
        d.makeDeviceFolder(folder);
    std::filesystem::create_directories(d.devicePath("/qel/knobs"));

    // What the kernel says of itself.
    d.writeDeviceFile("/proc/version", std::string("Linux version 5.10.160") + (side.realtimeKernel ? "-rt89" : "") +
                                           " (builder@vyk) (gcc version 10.3.1 20210621) #1 SMP PREEMPT" +
                                           (side.realtimeKernel ? " RT" : "") + " Tue Jan 2 10:00:00 CST 2024\n");
    const std::string project = side.projectName.empty() ? config.identity.productType : side.projectName;
    d.writeDeviceFile("/root/MachineConfiguration.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                        "<ConfigurationInfo>\n"
                                                        "    <project_name value=\"" +
                                                            project +
                                                            "\"/>\n"
                                                            "    <cpu value=\"" +
                                                            side.cpu +
                                                            "\"/>\n"
                                                            "</ConfigurationInfo>\n");
    d.writeDeviceFile("/root/factoryConfiguration.json", "{\"ImageHigh\": " + std::to_string(config.height) +
                                                             ", \"ImageWidth\": " + std::to_string(config.width) +
                                                             "}\n");
    d.writeDeviceFile("/root/VOZIvuviruRovuzirOvodevi", "");
    d.writeDeviceFile("/root/barcode.1.log", "reader log\n");
    d.writeDeviceFile("/root/device_status/tcpdump/capture.pcap", "");

    // Device commands, first on PATH.
    d.addDeviceCommand("df", "# The file systems as the reader's firmware reports them.\n"
                             "cat <<EOF\n"
                             "Filesystem      Size  Used Avail Use% Mounted on\n"
                             "/dev/root       " +
                                 side.emmcSize +
                                 "  2.1G  4.9G  30% /\n"
                                 "tmpfs           494M     0  494M   0% /dev/shm\n"
                                 "EOF\n");
    d.addDeviceCommand("reboot", "# The reader goes down at once and comes back by itself.\n"
                                 ": > \"/qel/requests/reboot.$$\"\n"
                                 "sleep 60\n");
    d.addDeviceCommand("mcu_upgrade", updateCommand("mcu", "MCU", "MCU upgrade successful"));
    d.addDeviceCommand("rv1106_upgrade", updateCommand("rv1106", "RV1106", "Succeed to upgrade"));
    d.addDeviceCommand("rk3566_upgrade", updateCommand("rk3566", "RK3566", "Succeed to upgrade"));
}

bool ReaderDevice::start(const std::string& address, std::string& error)
{
    m_sshd->setAddress(address, m_sshd->port());
    return m_sshd->start(&error);
}

void ReaderDevice::stop()
{
    m_sshd->stop();
}

bool ReaderDevice::moveTo(const std::string& address, std::string& error)
{
    if (address == m_sshd->address())
        return true;
    m_sshd->setAddress(address, m_sshd->port());
    if (!m_sshd->running())
        return true;
    return m_sshd->start(&error);
}

void ReaderDevice::setSoftwareRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    const uint64_t g = ++m_aliveGeneration;
    if (running)
        aliveTick(g);
}

void ReaderDevice::aliveTick(uint64_t generation)
{
    if (generation != m_aliveGeneration || !m_running)
        return;
    // A new content each time, replaced whole so that a reader of the file never sees half of it.
    const fs::path file = m_sshd->devicePath("/root/LxDevice_aliveCheck");
    const fs::path temp = m_sshd->devicePath("/root/.LxDevice_aliveCheck.new");
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "alive " << ++m_aliveCount << "\n";
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    m_service.after(
        kAliveMs, [this, generation] { aliveTick(generation); }, true, ReaderService::Kind::Io);
}

void ReaderDevice::setFailure(DeviceFailure failure, bool on)
{
    const fs::path knob = m_sshd->devicePath(std::string("/qel/knobs/") + failureName(failure) + ".fail");
    std::error_code ec;
    if (on)
        std::ofstream(knob) << "fail\n";
    else
        fs::remove(knob, ec);
}

std::string ReaderDevice::installedVersion() const
{
    std::ifstream in(m_sshd->devicePath("/root/LxResources/firmware_version"));
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line.substr(0, 31);
}

void ReaderDevice::watchRequests()
{
    if (m_inotify >= 0)
        return;
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return;
    inotify_add_watch(m_inotify, m_sshd->devicePath("/qel/requests").c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    m_watch = m_service.watch(m_inotify, POLLIN, [this](short) { requests(); });
}

void ReaderDevice::stopWatching()
{
    if (m_watch)
        m_service.unwatch(m_watch);
    m_watch = 0;
    if (m_inotify >= 0)
        close(m_inotify);
    m_inotify = -1;
}

void ReaderDevice::requests()
{
    alignas(inotify_event) char buf[4096];
    bool reboot = false;
    for (;;) {
        const ssize_t n = read(m_inotify, buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->len == 0)
                continue;
            const std::string name = e->name;
            std::error_code ec;
            fs::remove(m_sshd->devicePath("/qel/requests/" + name), ec);
            if (name.rfind("reboot.", 0) == 0)
                reboot = true;
        }
    }
    if (reboot && m_hooks.reboot)
        m_hooks.reboot();
}

} // namespace vykreadersim
