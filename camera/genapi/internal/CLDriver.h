#pragma once

#include <genapi/CLProtocolDriver.h>
#include <qelplatform/DynamicLibrary.h>

#include <string>
#include <vector>

namespace CLProtocol::detail {

// The platform part of the protocol folder's name.
constexpr const char* kPlatformFolder = "Linux64_x64";

// A device identifier taken apart: the driver it names and what the driver is given.
struct DeviceIdParts {
    std::string folder;
    std::string file;
    std::string shortId; // "manufacturer#protocol", or the probed fields behind the driver's path
    bool isTemplate = false;
};

// Four fields make a template, six or seven a probed identifier; InvalidArgumentException otherwise.
DeviceIdParts SplitDeviceId(const std::string& deviceId);

// The protocol folders of an install folder that exist, resolved: <install>/CLProtocol/<platform> and
// <install>/../CLProtocol/<platform> (the consumer names the second when its own folder has no driver).
std::vector<std::string> ProtocolFolders(const std::string& installFolder);

// One protocol driver, loaded by absolute path from a protocol folder.
class DriverModule {
public:
    // Raises AccessException when the folder is not a protocol folder of the install folder or the file name is
    // not a plain "*.so" name, RuntimeException when it does not load or lacks a function of this interface.
    void Load(const std::string& installFolder, const std::string& folder, const std::string& file);

    VykClpGetDeviceIDTemplates getDeviceIDTemplates = nullptr;
    VykClpProbeDevice probeDevice = nullptr;
    VykClpConnect connect = nullptr;
    VykClpDisconnect disconnect = nullptr;
    VykClpGetXMLDescription getXMLDescription = nullptr;
    VykClpReadRegister readRegister = nullptr;
    VykClpWriteRegister writeRegister = nullptr;
    VykClpGetErrorText getErrorText = nullptr;

    // The driver's text for a failure (its status number when it has none).
    std::string ErrorText(void* session, int32_t status) const;
    const std::string& Path() const { return m_library.path(); }

private:
    qelplatform::DynamicLibrary m_library;
};

} // namespace CLProtocol::detail
