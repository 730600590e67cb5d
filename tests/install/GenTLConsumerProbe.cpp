// gentl_consumer_probe <serial>: a GenTL consumer as any other would be one. It loads every producer (*.cti) of the
// folders that GENICAM_GENTL64_PATH lists, walks each producer's interfaces and devices through the standard GenTL
// functions, prints one line per device ("<producer> <interface> <serial> <model>") and exits 0 when a device of
// the given serial number was among them.
#include <gentl/GenTLExports.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace GenTL;

namespace {

// Entry points of one producer library, looked up by name in probe() because the producer is known
// only at run time. The pointers lead into the loaded library, so they must not be used after its
// dlclose().
struct Producer {
    PGCInitLib initLib;
    PGCCloseLib closeLib;
    PTLOpen tlOpen;
    PTLClose tlClose;
    PTLUpdateInterfaceList updateInterfaces;
    PTLGetNumInterfaces numInterfaces;
    PTLGetInterfaceID interfaceId;
    // Takes its type from the header's declaration; decltype evaluates nothing, so the probe needs
    // no such symbol at link time.
    decltype(&TLOpenInterface) openInterface;
    PIFClose ifClose;
    PIFUpdateDeviceList updateDevices;
    PIFGetNumDevices numDevices;
    PIFGetDeviceID deviceId;
    PIFGetDeviceInfo deviceInfo;
};

// F is deduced from the member passed in, so the cast gives the type that member is later called
// through. A missing symbol leaves it null and returns false.
template <class F> bool bind(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

std::string deviceText(const Producer& p, IF_HANDLE iface, const char* id, DEVICE_INFO_CMD command)
{
    char text[256] = {};
    size_t size = sizeof text;
    INFO_DATATYPE type = 0;
    if (p.deviceInfo(iface, id, command, &type, text, &size) != GC_ERR_SUCCESS)
        return "?";
    // Stops at the first NUL, or after 256 bytes when there is none, so an unterminated answer is
    // not read past the buffer.
    return std::string(text, strnlen(text, sizeof text));
}

// Lists the devices of one producer file; true when the serial was among them.
bool probe(const std::filesystem::path& file, const std::string& serial)
{
    // RTLD_NOW makes unresolved functions fail here, where dlerror() can be printed, instead of at
    // a later call. RTLD_LOCAL keeps the names that producers export alike from resolving into one
    // another.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::printf("%s: not loaded: %s\n", file.c_str(), dlerror());
        return false;
    }
    Producer p{};
    // The chain stops at the first missing name. Nothing of the producer's GenTL functions has
    // been called yet, so dlclose() is the only cleanup.
    if (!bind(library, "GCInitLib", p.initLib) || !bind(library, "GCCloseLib", p.closeLib) ||
        !bind(library, "TLOpen", p.tlOpen) || !bind(library, "TLClose", p.tlClose) ||
        !bind(library, "TLUpdateInterfaceList", p.updateInterfaces) ||
        !bind(library, "TLGetNumInterfaces", p.numInterfaces) || !bind(library, "TLGetInterfaceID", p.interfaceId) ||
        !bind(library, "TLOpenInterface", p.openInterface) || !bind(library, "IFClose", p.ifClose) ||
        !bind(library, "IFUpdateDeviceList", p.updateDevices) || !bind(library, "IFGetNumDevices", p.numDevices) ||
        !bind(library, "IFGetDeviceID", p.deviceId) || !bind(library, "IFGetDeviceInfo", p.deviceInfo)) {
        std::printf("%s: not a GenTL producer\n", file.c_str());
        dlclose(library);
        return false;
    }
    bool found = false;
    TL_HANDLE system = nullptr;
    if (p.initLib() == GC_ERR_SUCCESS && p.tlOpen(&system) == GC_ERR_SUCCESS) {
        bool8_t changed = 0;
        uint32_t interfaces = 0;
        // The list is refreshed before it is counted and indexed, waiting up to 1000 ms. The count
        // starts at 0, so the loop is skipped if the producer reports none.
        p.updateInterfaces(system, &changed, 1000);
        p.numInterfaces(system, &interfaces);
        for (uint32_t i = 0; i < interfaces; ++i) {
            char ifaceId[256] = {};
            size_t size = sizeof ifaceId;
            IF_HANDLE iface = nullptr;
            if (p.interfaceId(system, i, ifaceId, &size) != GC_ERR_SUCCESS ||
                p.openInterface(system, ifaceId, &iface) != GC_ERR_SUCCESS)
                continue;
            uint32_t devices = 0;
            p.updateDevices(iface, &changed, 1000);
            p.numDevices(iface, &devices);
            for (uint32_t d = 0; d < devices; ++d) {
                char devId[256] = {};
                // The size is both input and output: an earlier call may have left a shorter
                // length in it, so it is set back to the full capacity for each device.
                size = sizeof devId;
                if (p.deviceId(iface, d, devId, &size) != GC_ERR_SUCCESS)
                    continue;
                const std::string deviceSerial = deviceText(p, iface, devId, DEVICE_INFO_SERIAL_NUMBER);
                std::printf("%s %s %s %s\n", file.filename().c_str(), ifaceId, deviceSerial.c_str(),
                            deviceText(p, iface, devId, DEVICE_INFO_MODEL).c_str());
                // A match does not end the loop; the remaining devices are still printed.
                found = found || deviceSerial == serial;
            }
            // Handles close from the inside out: interface, system, library state, then the
            // library itself.
            p.ifClose(iface);
        }
        p.tlClose(system);
    }
    p.closeLib();
    dlclose(library);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gentl_consumer_probe <serial>\n");
        return 2;
    }
    const char* path = std::getenv("GENICAM_GENTL64_PATH");
    std::printf("GENICAM_GENTL64_PATH=%s\n", path ? path : "");
    bool found = false;
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        // With the error code, a folder that cannot be opened gives an empty range instead of an
        // exception. This also covers the empty name between two colons, as in "/a::/b".
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() == ".cti")
                files.push_back(entry.path());
        }
        // probe() stands left of the || so that it runs for every file, even after a match.
        for (const auto& file : files)
            found = probe(file, argv[1]) || found;
    }
    return found ? 0 : 1;
}
