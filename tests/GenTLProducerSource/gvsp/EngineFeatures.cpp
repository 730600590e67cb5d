/*
 * Gives tests access to a camera's features by name, through a GenApi node map built from the
 * camera's own description. The constructor reads the description's location from the camera,
 * loads the file from camera memory and connects the nodes to a port. From then on, feature reads
 * and writes become engine register or memory calls through that port. A failed engine call
 * surfaces as a std::runtime_error that names the address and status.
 */
#include "EngineFeatures.h"

#include "gev/general_func.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace enginetest {

class EngineFeatures::Port : public GenApi::CPortImpl {
public:
    explicit Port(uint8_t camera) : m_camera(camera) {}

    void Read(void* buffer, int64_t address, int64_t length) override
    {
        auto* out = static_cast<uint8_t*>(buffer);
        // An aligned word goes through the register call, which yields a number; it is laid out
        // most significant byte first, so 0x11223344 becomes 11 22 33 44. Write does the reverse.
        if (length == 4 && address % 4 == 0) {
            uint32_t value = 0;
            check(GEVReadRegister(m_camera, static_cast<uint32_t>(address), 1, &value), "read", address);
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
            return;
        }
        // The engine reads whole words; the caller's buffer may end inside the last one.
        const uint32_t start = static_cast<uint32_t>(address) & ~3u;
        const uint32_t lead = static_cast<uint32_t>(address) - start;
        // Address 0x206 with length 5 gives start 0x204, lead 2 and (2 + 5 + 3) rounded down to 8
        // bytes; bytes 2 to 6 of those are copied out.
        std::string scratch((lead + static_cast<size_t>(length) + 3) & ~size_t{3}, '\0');
        check(GEVReadMemory(m_camera, start, static_cast<uint32_t>(scratch.size()), scratch.data()), "read", address);
        std::copy_n(scratch.data() + lead, length, out);
    }

    void Write(const void* buffer, int64_t address, int64_t length) override
    {
        const auto* in = static_cast<const uint8_t*>(buffer);
        if (length == 4 && address % 4 == 0) {
            const uint32_t value = static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 |
                                   static_cast<uint32_t>(in[2]) << 8 | in[3];
            check(GEVWriteRegister(m_camera, static_cast<uint32_t>(address), 1, &value), "write", address);
            return;
        }
        check(GEVWriteMemory(m_camera, static_cast<uint32_t>(address), static_cast<uint32_t>(length), buffer), "write",
              address);
    }

private:
    static void check(GEV_STATUS status, const char* what, int64_t address)
    {
        if (status != GEV_STATUS_SUCCESS)
            throw std::runtime_error(std::string(what) + " at " + std::to_string(address) + " failed with status " +
                                     std::to_string(status));
    }
    uint8_t m_camera;
};

EngineFeatures::EngineFeatures(uint8_t camera) : m_port(std::make_unique<Port>(camera))
{
    // One byte longer than the read, so the text is terminated even if all 512 bytes are used.
    char text[513] = {};
    m_port->Read(text, 0x200, 512);
    const std::string url = text;
    std::string scheme = url.substr(0, 6);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto first = url.find(';', 6);
    // Keeps npos when the first separator is missing, so one check on second covers both.
    const auto second = first == std::string::npos ? first : url.find(';', first + 1);
    if (scheme != "local:" || second == std::string::npos)
        throw std::runtime_error("unexpected description URL: " + url);
    // "Local:cam.zip;8000;1a2b" gives the file cam.zip, address 0x8000 and length 0x1a2b. Parsing
    // stops at the first non-hex character, so a suffix after the length does no harm.
    const std::string fileName = url.substr(6, first - 6);
    const uint64_t address = std::stoull(url.substr(first + 1, second - first - 1), nullptr, 16);
    const uint64_t length = std::stoull(url.substr(second + 1), nullptr, 16);
    // Checked before the allocation, because the length comes from the camera.
    if (length == 0 || length > 16u * 1024 * 1024)
        throw std::runtime_error("unexpected description length in " + url);
    std::string content(length, '\0');
    m_port->Read(content.data(), static_cast<int64_t>(address), static_cast<int64_t>(length));
    std::string extension = fileName.substr(fileName.rfind('.') + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension == "zip") {
        m_ref._LoadXMLFromZIPData(content.data(), content.size());
    } else {
        // Strips padding such as null bytes behind the closing tag before the text is parsed.
        while (!content.empty() && (content.back() < 0x0a || content.back() > 0x7e))
            content.pop_back();
        m_ref._LoadXMLFromString(content);
    }
    if (!m_ref._Connect(m_port.get(), "Device"))
        throw std::runtime_error("the description has no port node Device");
}

EngineFeatures::~EngineFeatures()
{
    // Runs before the members are destroyed, so the node map is gone while its port still exists.
    m_ref._Destroy();
}

GenApi::INodeMap& EngineFeatures::map()
{
    return *m_ref._GetNodeMap();
}

bool EngineFeatures::has(const char* name)
{
    return m_ref._GetNode(name) != nullptr;
}

bool EngineFeatures::writable(const char* name)
{
    GenApi::INode* node = m_ref._GetNode(name);
    return node && GenApi::IsWritable(node->GetAccessMode());
}

void EngineFeatures::setInt(const char* name, int64_t value)
{
    // An unknown name or a node of another type leaves the pointer empty, and GenApi throws on its
    // use. The other accessors below behave the same.
    GenApi::CIntegerPtr(m_ref._GetNode(name))->SetValue(value);
}

int64_t EngineFeatures::getInt(const char* name)
{
    // The second argument bypasses the node cache, so the value comes from the camera.
    return GenApi::CIntegerPtr(m_ref._GetNode(name))->GetValue(true, true);
}

void EngineFeatures::setFloat(const char* name, double value)
{
    GenApi::CFloatPtr(m_ref._GetNode(name))->SetValue(value);
}

void EngineFeatures::setEnum(const char* name, const char* entry)
{
    GenApi::CEnumerationPtr(m_ref._GetNode(name))->FromString(entry);
}

void EngineFeatures::execute(const char* name)
{
    GenApi::CCommandPtr(m_ref._GetNode(name))->Execute();
}

} // namespace enginetest
