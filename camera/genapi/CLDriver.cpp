/*
 * Splits device identifiers into a driver folder, a driver file and the part the driver itself
 * understands, and binds such a driver's C functions from a shared library. Load takes a folder
 * only when it resolves to one that ProtocolFolders finds under the install folder, then opens the
 * library and keeps its entry points in the module's members. Those members may be called only
 * after Load has returned normally; ErrorText also copes with an entry point that is not bound.
 */
#include "internal/CLDriver.h"

#include <genapi/GCBase.h>

#include <algorithm>
#include <filesystem>

namespace CLProtocol::detail {

namespace fs = std::filesystem;

namespace {

// Empty fields are kept, so the count is one more than the number of '#': "a##b" gives "a", "" and
// "b", and an empty text gives one empty field.
std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t hash = text.find('#', start);
        // Without a further '#', hash - start is a huge count, which substr cuts off at the end of
        // the text.
        fields.push_back(text.substr(start, hash - start));
        if (hash == std::string::npos)
            return fields;
        start = hash + 1;
    }
}

// The text must be longer than the suffix, so a file called just ".so" does not pass.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

[[noreturn]] void refuse(const std::string& text)
{
    throw GenICam::AccessException(text.c_str(), "CLDriver", __LINE__);
}

} // namespace

// Four fields, folder#file#a#b, are a template. Six or seven are a full identifier whose first
// field is a path: "/p/d.so#a#b#c#d#e" gives folder "/p", file "d.so" and short identifier
// "a#b#c#d#e". Other counts, or a first field without '/' in a full identifier, throw.
DeviceIdParts SplitDeviceId(const std::string& deviceId)
{
    const std::vector<std::string> fields = splitFields(deviceId);
    DeviceIdParts parts;
    if (fields.size() == 4) {
        parts.isTemplate = true;
        parts.folder = fields[0];
        parts.file = fields[1];
        parts.shortId = fields[2] + "#" + fields[3];
        return parts;
    }
    if (fields.size() == 6 || fields.size() == 7) {
        const size_t slash = fields[0].rfind('/');
        if (slash != std::string::npos) {
            parts.folder = fields[0].substr(0, slash);
            parts.file = fields[0].substr(slash + 1);
            parts.shortId = deviceId.substr(fields[0].size() + 1);
            return parts;
        }
    }
    throw GenICam::InvalidArgumentException(("Malformed device identifier '" + deviceId + "'").c_str(), "CLDriver",
                                            __LINE__);
}

std::vector<std::string> ProtocolFolders(const std::string& installFolder)
{
    std::vector<std::string> folders;
    for (const char* base : {"CLProtocol", "../CLProtocol"}) {
        std::error_code error;
        // canonical fails for a folder that does not exist, so that candidate is skipped without
        // an error; what is returned is free of links and "..", which lets Load compare plain
        // strings.
        const fs::path folder = fs::canonical(fs::path(installFolder) / base / kPlatformFolder, error);
        if (!error && fs::is_directory(folder, error))
            folders.push_back(folder.string());
    }
    return folders;
}

void DriverModule::Load(const std::string& installFolder, const std::string& folder, const std::string& file)
{
    // Never a folder relative to the working directory, never a path hidden in the file name.
    if (folder.empty() || folder[0] != '/')
        refuse("Protocol driver folder '" + folder + "' is not an absolute path");
    if (file.find('/') != std::string::npos || !endsWith(file, ".so"))
        refuse("Protocol driver '" + file + "' is not a driver file name");
    std::error_code error;
    const std::string resolved = fs::canonical(folder, error).string();
    const std::vector<std::string> allowed = ProtocolFolders(installFolder);
    if (error || std::find(allowed.begin(), allowed.end(), resolved) == allowed.end())
        refuse("Protocol driver folder '" + folder + "' is not the protocol folder");
    const std::string path = resolved + "/" + file;
    if (!fs::is_regular_file(path, error))
        throw GenICam::RuntimeException(("Protocol driver " + path + " does not exist").c_str(), "CLDriver", __LINE__);
    if (!m_library.load(path))
        throw GenICam::RuntimeException(("Protocol driver " + path + ": " + m_library.error()).c_str(), "CLDriver",
                                        __LINE__);
    auto version = m_library.function<VykClpGetInterfaceVersion>("clpGetInterfaceVersion");
    getDeviceIDTemplates = m_library.function<VykClpGetDeviceIDTemplates>("clpGetDeviceIDTemplates");
    probeDevice = m_library.function<VykClpProbeDevice>("clpProbeDevice");
    connect = m_library.function<VykClpConnect>("clpConnect");
    disconnect = m_library.function<VykClpDisconnect>("clpDisconnect");
    getXMLDescription = m_library.function<VykClpGetXMLDescription>("clpGetXMLDescription");
    readRegister = m_library.function<VykClpReadRegister>("clpReadRegister");
    writeRegister = m_library.function<VykClpWriteRegister>("clpWriteRegister");
    getErrorText = m_library.function<VykClpGetErrorText>("clpGetErrorText");
    // The functions are called through plain pointers that nothing checks later, so each must be
    // present and the version equal. version is tested for null before it is called.
    if (!version || version() != VYK_CLP_INTERFACE_VERSION || !getDeviceIDTemplates || !probeDevice || !connect ||
        !disconnect || !getXMLDescription || !readRegister || !writeRegister || !getErrorText) {
        m_library.unload();
        throw GenICam::RuntimeException(("Protocol driver " + path + " does not offer this layer's interface").c_str(),
                                        "CLDriver", __LINE__);
    }
}

// The session may be null, for failures before a connection exists. When the driver gives no text,
// the number stands in, as in "status -3".
std::string DriverModule::ErrorText(void* session, int32_t status) const
{
    char text[512] = {};
    uint32_t size = sizeof text;
    if (getErrorText && getErrorText(session, status, text, &size) == VYK_CLP_OK) {
        text[sizeof text - 1] = '\0';
        return text;
    }
    return "status " + std::to_string(status);
}

} // namespace CLProtocol::detail
