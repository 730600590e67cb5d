/*
 * Gives access to a camera's registers over a serial line by way of a loaded protocol driver.
 * Templates are collected from the drivers under the install folder, a probe turns a template and
 * a port into a device identifier, and Connect uses such an identifier to load the driver, open
 * the line and obtain the session that GetXML and Transfer work with. Listing and probing use
 * drivers and lines of their own and leave the connection's state alone. Methods that touch this
 * state hold the port's mutex; the install folder is shared by all ports and has its own.
 */
#include <genapi/CLPort.h>

#include "internal/CLDriver.h"
#include "internal/SerialLine.h"
#include "internal/SerialPorts.h"
#include "internal/Zip.h"

#include <qelplatform/ModulePath.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace CLProtocol {

using namespace detail;

namespace {

// Every probe opens the line at this rate; a connection does so too until SetBaudRate chooses
// another.
constexpr uint32_t kDefaultBaudRate = 9600;
constexpr uint32_t kDeviceIdBuffer = 2048;
// A register transfer or description larger than this is refused before any memory is set aside for it.
constexpr uint64_t kMaxTransfer = GenApi::detail::kMaxDescriptionSize;

std::mutex g_folderLock;
std::string g_installFolder;

// While no folder is set, this falls back to the folder of the module that contains this very
// function, found through the function's address. The result is a copy, so callers need no lock to
// use it.
std::string installFolder()
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    if (g_installFolder.empty())
        return qelplatform::folderOf(qelplatform::modulePath(reinterpret_cast<const void*>(&installFolder)));
    return g_installFolder;
}

// Raises the exception that matches a driver status.
[[noreturn]] void throwStatus(const DriverModule& driver, void* session, int32_t status, const std::string& what)
{
    // The text is fetched while the driver is still loaded: Connect unloads it as soon as the
    // exception passes through.
    const std::string text = what + ": " + driver.ErrorText(session, status);
    switch (status) {
    case VYK_CLP_ERR_TIMEOUT:
        throw GenICam::TimeoutException(text.c_str(), "CLPort", __LINE__);
    case VYK_CLP_ERR_DEVICE:
        throw GenICam::AccessException(text.c_str(), "CLPort", __LINE__);
    case VYK_CLP_ERR_PARAM:
        throw GenICam::InvalidArgumentException(text.c_str(), "CLPort", __LINE__);
    default:
        throw GenICam::RuntimeException(text.c_str(), "CLPort", __LINE__);
    }
}

[[noreturn]] void notConnected()
{
    throw GenICam::AccessException("The Camera Link port is not connected", "CLPort", __LINE__);
}

// The cast shows a negative address as its 64-bit pattern, -1 as 0xffffffffffffffff; with prefix
// and terminator that takes 19 of the 32 characters.
std::string addressText(int64_t address)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIx64, static_cast<uint64_t>(address));
    return text;
}

} // namespace

struct CCLPort::Impl {
    mutable std::mutex lock; // one transfer on the line at a time
    uint32_t baudRate = kDefaultBaudRate;
    SerialLine line;
    // The driver receives this by address in Connect, so it lives beside the session and not in
    // Connect's own frame.
    VykClpSerial serial{};
    DriverModule driver;
    void* session = nullptr;

    // The caller holds the lock. The order matters: the session ends while line and driver still
    // exist, and the driver goes last because disconnect runs code inside it. After a Connect that
    // failed halfway the session is null and only the rest is undone.
    void Disconnect()
    {
        if (session)
            driver.disconnect(session);
        session = nullptr;
        line.Close();
        driver = DriverModule{};
    }
};

CCLPort::CCLPort() : m_impl(std::make_unique<Impl>())
{
}

CCLPort::~CCLPort()
{
    Disconnect();
}

// Setting an empty folder brings the default back. A port that is connected keeps the driver it
// has loaded.
void CCLPort::SetInstallFolder(const gcstring& folder)
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_installFolder = folder;
}

gcstring CCLPort::GetInstallFolder()
{
    return installFolder();
}

void CCLPort::GetPortIDs(gcstring_vector& portIds)
{
    portIds.clear();
    for (const PortEntry& port : ListPorts(installFolder()))
        portIds.push_back(port.id);
}

void CCLPort::GetDeviceIDTemplates(gcstring_vector& templates)
{
    templates.clear();
    const std::string install = installFolder();
    for (const std::string& folder : ProtocolFolders(install)) {
        std::vector<std::string> files;
        std::error_code error;
        // With the error code, a folder that cannot be opened gives an end iterator here instead
        // of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".so")
                files.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting makes the list of templates come out the
        // same each time.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            DriverModule driver;
            try {
                driver.Load(install, folder, file);
            } catch (const GenICam::GenericException&) {
                continue; // not a driver of this layer
            }
            char buffer[4096] = {};
            uint32_t size = sizeof buffer;
            if (driver.getDeviceIDTemplates(buffer, &size) != VYK_CLP_OK)
                continue;
            buffer[sizeof buffer - 1] = '\0';
            std::string list = buffer;
            size_t start = 0;
            while (start < list.size()) {
                size_t end = list.find('\n', start);
                if (end == std::string::npos)
                    end = list.size();
                const std::string shortTemplate = list.substr(start, end - start);
                // Exactly one '#' here and the two added below make the four fields by which
                // SplitDeviceId recognises a template. Empty lines drop out as well.
                if (std::count(shortTemplate.begin(), shortTemplate.end(), '#') == 1)
                    templates.push_back(folder + "#" + file + "#" + shortTemplate);
                start = end + 1;
            }
        }
    }
}

// For the template "/p#d.so#a#b" the result is "/p/d.so#" followed by the text the driver wrote,
// which is the form Connect takes. Driver and line are locals, so both are released on each way
// out, the line first.
gcstring CCLPort::ProbeDevice(const gcstring& portId, const gcstring& deviceIdTemplate, int64_t timeoutMs)
{
    const std::string install = installFolder();
    const DeviceIdParts parts = SplitDeviceId(deviceIdTemplate);
    if (!parts.isTemplate)
        throw GenICam::InvalidArgumentException(("Not a device identifier template: " + deviceIdTemplate).c_str(),
                                                "CLPort", __LINE__);
    const std::string path = ResolvePort(install, portId);
    DriverModule driver;
    driver.Load(install, parts.folder, parts.file);
    SerialLine line;
    line.Open(path, kDefaultBaudRate);
    const VykClpSerial serial = line.Interface();
    char deviceId[kDeviceIdBuffer] = {};
    uint32_t size = sizeof deviceId;
    // Zero and negative times become 1 ms and anything above a minute becomes 60000, so the cast
    // to 32 bits loses nothing.
    const uint32_t timeout = static_cast<uint32_t>(std::clamp<int64_t>(timeoutMs, 1, 60000));
    const int32_t status = driver.probeDevice(&serial, parts.shortId.c_str(), deviceId, &size, timeout);
    if (status != VYK_CLP_OK)
        throwStatus(driver, nullptr, status, "Probe of " + portId);
    deviceId[sizeof deviceId - 1] = '\0';
    return parts.folder + "/" + parts.file + "#" + deviceId;
}

// Takes effect at the next Connect; a line that is already open keeps its rate.
void CCLPort::SetBaudRate(uint32_t baudRate)
{
    std::lock_guard<std::mutex> lock(m_impl->lock);
    m_impl->baudRate = baudRate;
}

// The identifier and the port are resolved before the try block, so a malformed one throws with
// the port's state untouched. From Load onwards a failure leaves parts behind, which the handler
// clears before passing the exception on.
void CCLPort::Connect(const gcstring& portId, const gcstring& deviceId)
{
    std::lock_guard<std::mutex> lock(m_impl->lock);
    Impl& impl = *m_impl;
    if (impl.session)
        throw GenICam::LogicalErrorException("The Camera Link port is connected already", "CLPort", __LINE__);
    const std::string install = installFolder();
    const DeviceIdParts parts = SplitDeviceId(deviceId);
    const std::string path = ResolvePort(install, portId);
    try {
        impl.driver.Load(install, parts.folder, parts.file);
        impl.line.Open(path, impl.baudRate);
        impl.serial = impl.line.Interface();
        void* session = nullptr;
        const int32_t status = impl.driver.connect(&impl.serial, parts.shortId.c_str(), &session);
        // Success without a session counts as a failure too and gets the default exception type.
        // The member is set only after this check, so a failed connect never leads to a call of
        // the driver's disconnect.
        if (status != VYK_CLP_OK || !session)
            throwStatus(impl.driver, nullptr, status, "Connection to " + portId);
        impl.session = session;
    } catch (...) {
        impl.Disconnect();
        throw;
    }
}

void CCLPort::Disconnect()
{
    std::lock_guard<std::mutex> lock(m_impl->lock);
    m_impl->Disconnect();
}

bool CCLPort::IsConnected() const
{
    std::lock_guard<std::mutex> lock(m_impl->lock);
    return m_impl->session != nullptr;
}

// The driver is asked twice: with a null buffer for the size, then for the bytes themselves. The
// size is checked in between, before memory is reserved on the device's word.
gcstring CCLPort::GetXML(bool unzip)
{
    std::lock_guard<std::mutex> lock(m_impl->lock);
    Impl& impl = *m_impl;
    if (!impl.session)
        notConnected();
    uint64_t size = 0;
    uint32_t fileType = 0;
    int32_t status = impl.driver.getXMLDescription(impl.session, nullptr, &size, &fileType);
    if (status != VYK_CLP_OK)
        throwStatus(impl.driver, impl.session, status, "Description");
    if (size == 0 || size > kMaxTransfer)
        throw GenICam::RuntimeException(("The camera's description has an unusable size of " + std::to_string(size) +
                                         " bytes (1 to " + std::to_string(kMaxTransfer) + " bytes accepted)")
                                            .c_str(),
                                        "CLPort", __LINE__);
    std::string bytes(size, '\0');
    uint64_t got = size;
    status = impl.driver.getXMLDescription(impl.session, bytes.data(), &got, &fileType);
    if (status != VYK_CLP_OK)
        throwStatus(impl.driver, impl.session, status, "Description");
    // The second call may report another size than the first. Fewer bytes shorten the text, 900 of
    // 1000 leaving 900; a larger figure is cut to what the buffer holds.
    bytes.resize(std::min(got, size));
    if (fileType == 1 && unzip)
        return GenApi::detail::extractDescription(bytes.data(), bytes.size());
    return bytes;
}

// IsConnected takes the mutex, which is not recursive, so this must not be called with the lock
// held.
GenApi::EAccessMode CCLPort::GetAccessMode() const
{
    return IsConnected() ? GenApi::RW : GenApi::NA;
}

void CCLPort::Read(void* buffer, int64_t address, int64_t length)
{
    Transfer(buffer, nullptr, address, length);
}

void CCLPort::Write(const void* buffer, int64_t address, int64_t length)
{
    Transfer(nullptr, buffer, address, length);
}

// The direction follows from in: non-null reads, null writes, so Read and Write each pass null for
// the other side. A length of zero passes the checks and still reaches the driver.
void CCLPort::Transfer(void* in, const void* out, int64_t address, int64_t length)
{
    std::lock_guard<std::mutex> lock(m_impl->lock);
    Impl& impl = *m_impl;
    if (!impl.session)
        notConnected();
    const char* what = in ? "Read" : "Write";
    if (length < 0 || static_cast<uint64_t>(length) > kMaxTransfer || (length > 0 && !in && !out))
        throw GenICam::InvalidArgumentException((std::string(what) + " of an unusable length").c_str(), "CLPort",
                                                __LINE__);
    // Addresses are signed in the interface but unsigned for the driver; the cast keeps the bits,
    // so the upper half of the address space arrives here as negative numbers.
    const auto at = static_cast<uint64_t>(address);
    const auto size = static_cast<uint32_t>(length);
    const int32_t status = in ? impl.driver.readRegister(impl.session, at, in, size)
                              : impl.driver.writeRegister(impl.session, at, out, size);
    if (status != VYK_CLP_OK)
        throwStatus(impl.driver, impl.session, status, std::string(what) + " address " + addressText(address));
}

} // namespace CLProtocol
