#pragma once

#include <genicam/CameraInterfaces.h>

#include <genapi/GenApi.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace VYKGENICAM {

class CCti;

// The place a module's "Local:" URL names: file name, register address and length of the description.
struct LocalUrl {
    std::string fileName; // stem, without the extension
    std::string fileType; // the extension, upper case ("XML", "ZIP"); empty without a '.'
    uint64_t address = 0;
    uint64_t length = 0;
};

// The largest description, URL or zipped member a module may hand over: far above a real reader's (some hundred
// KB plain, some ten KB zipped), and checked before the first piece is read, as a module reads a description in
// pieces of a few hundred bytes, each a round trip to the device.
constexpr uint64_t kMaxDescriptionBytes = 16ull * 1024 * 1024;

// Parses a module URL; false for another scheme, a missing field, bad numbers, or a length of 0 or above the
// limit.
bool ParseLocalUrl(const std::string& url, LocalUrl& out);

// The reason a description of the claimed length is refused before it is read; empty when the length is within
// the limit.
std::string DescriptionLengthRefusal(uint64_t length);

// Builds the node map from a module's description as read: zipped for the file type "ZIP", else text whose
// trailing bytes outside 0x0A..0x7E are dropped first (the bytes keep what was loaded). GenICam exceptions pass.
void BuildNodeMap(GenApi::CNodeMapRef& map, const std::string& fileType, std::string& bytes);

// One GenTL module of a producer (system, interface, local device, remote device or data stream) as a GenApi
// port and as the source of the module's node map, loaded at the first request.
class CCtiPort : public GenApi::CPortImpl, public IXml {
public:
    CCtiPort(CCti* producer, void* handle);
    ~CCtiPort() override;
    CCtiPort(const CCtiPort&) = delete;
    CCtiPort& operator=(const CCtiPort&) = delete;

    void Read(void* buffer, int64_t address, int64_t length) override;
    void Write(const void* buffer, int64_t address, int64_t length) override;
    GenApi::EAccessMode GetAccessMode() const override { return GenApi::RW; }

    std::string GetFileName() override;
    std::string GetFileType() override;
    std::string GetXml() override;
    GenApi::INodeMap* GetNodeMap() override;

    // Why the module's description gave no node map although the module names one (read failed, or the
    // description was refused, with the runtime's own text); empty when it loaded or the module names none.
    std::string LoadFailure();

    CCti* Producer() const { return m_producer; }
    void* Handle() const { return m_handle; }

private:
    void LoadOnce();
    void LoadNodeMap();

    CCti* m_producer;
    void* m_handle;
    std::once_flag m_loaded;
    std::string m_fileName;
    std::string m_fileType;
    std::string m_xml;
    std::string m_loadFailure;
    GenApi::CNodeMapRef m_nodeMap{"Device"};
};

} // namespace VYKGENICAM
