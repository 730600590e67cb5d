/*
 * Gives GenApi register access to one GenTL module and loads that module's description on first
 * request. The getters all go through a single load attempt, which asks for the URL, parses it,
 * reads the content through the producer, builds the node map and connects its ports back to this
 * object. A failed attempt is kept as a text and not repeated. The stored content doubles as the
 * sign that the node map can be used.
 */
#include "internal/CtiPort.h"

#include "internal/Cti.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace VYKGENICAM {

using namespace GenTL;

namespace {

// The fields of a module URL, whatever length it claims.
bool ParseLocalUrlFields(const std::string& url, LocalUrl& out)
{
    // Six characters cover the scheme and its separator, so the searches and cuts from index 6
    // below stay inside the text.
    if (url.size() < 6)
        return false;
    std::string scheme = url.substr(0, 5);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (scheme != "LOCAL")
        return false;
    const size_t first = url.find(';', 6);
    if (first == std::string::npos)
        return false;
    const size_t second = url.find(';', first + 1);
    if (second == std::string::npos)
        return false;
    auto hex = [](const std::string& text, uint64_t& value) {
        // Sixteen hex digits fill 64 bits exactly, so the shift below cannot lose any. "1F4" runs
        // through 1, 31 and 500. A "0x" prefix fails at the x.
        if (text.empty() || text.size() > 16)
            return false;
        value = 0;
        for (char c : text) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                          : -1;
            if (digit < 0)
                return false;
            value = value << 4 | static_cast<uint64_t>(digit);
        }
        return true;
    };
    // Results are gathered in a local, so the caller's object is unchanged when parsing fails.
    LocalUrl parsed;
    if (!hex(url.substr(first + 1, second - first - 1), parsed.address) || !hex(url.substr(second + 1), parsed.length))
        return false;
    // "Local:cam.v1.zip;1000;2A0" has its first semicolon at 16, which makes the file
    // "cam.v1.zip". The last dot splits it into "cam.v1" and "ZIP", with address 0x1000 and length
    // 0x2A0, or 672 bytes. Without a dot both name and type stay empty.
    const std::string file = url.substr(6, first - 6);
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos) {
        parsed.fileName = file.substr(0, dot);
        parsed.fileType = file.substr(dot + 1);
        std::transform(parsed.fileType.begin(), parsed.fileType.end(), parsed.fileType.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    out = parsed;
    return true;
}

} // namespace

bool ParseLocalUrl(const std::string& url, LocalUrl& out)
{
    LocalUrl parsed;
    // A false result does not say why: a malformed URL, a zero length and an oversized one look
    // alike here. LoadNodeMap separates the last case itself.
    if (!ParseLocalUrlFields(url, parsed) || parsed.length == 0 || parsed.length > kMaxDescriptionBytes)
        return false;
    out = parsed;
    return true;
}

// An empty result means the length is acceptable, so callers can use it both as the test and as
// the message. The shift by 20 turns bytes into MiB.
std::string DescriptionLengthRefusal(uint64_t length)
{
    if (length <= kMaxDescriptionBytes)
        return {};
    return "The device's description URL claims " + std::to_string(length) + " bytes, more than the " +
           std::to_string(kMaxDescriptionBytes) + " bytes (" + std::to_string(kMaxDescriptionBytes >> 20) +
           " MiB) a description may have";
}

void BuildNodeMap(GenApi::CNodeMapRef& map, const std::string& fileType, std::string& bytes)
{
    // The type is compared in upper case, as the URL parser leaves it. Any other type, also an
    // empty one, is read as plain XML.
    if (fileType == "ZIP") {
        map._LoadXMLFromZIPData(bytes.data(), bytes.size());
        return;
    }
    // Trailing padding is removed before parsing: two zero bytes after a final newline go, and the
    // newline (0x0A) stays. The caller's string itself is shortened.
    while (!bytes.empty() &&
           (static_cast<unsigned char>(bytes.back()) < 0x0A || static_cast<unsigned char>(bytes.back()) > 0x7E))
        bytes.pop_back();
    map._LoadXMLFromString(bytes);
}

CCtiPort::CCtiPort(CCti* producer, void* handle) : m_producer(producer), m_handle(handle)
{
}

CCtiPort::~CCtiPort() = default;

// Without a producer or handle the call returns and leaves the buffer as it was. A failed read has
// to throw, since there is no return value to carry the error to GenApi.
void CCtiPort::Read(void* buffer, int64_t address, int64_t length)
{
    if (!m_producer || !m_handle)
        return;
    size_t size = static_cast<size_t>(length);
    if (m_producer->GCReadPort(m_handle, static_cast<uint64_t>(address), buffer, &size) != GC_ERR_SUCCESS) {
        char text[256];
        std::snprintf(text, sizeof text, "Read address %#x failure", static_cast<unsigned>(address));
        throw GenICam::GenericException(text, "CtiPort", 51);
    }
}

void CCtiPort::Write(const void* buffer, int64_t address, int64_t length)
{
    if (!m_producer || !m_handle)
        return;
    size_t size = static_cast<size_t>(length);
    if (m_producer->GCWritePort(m_handle, static_cast<uint64_t>(address), buffer, &size) != GC_ERR_SUCCESS) {
        char text[256];
        std::snprintf(text, sizeof text, "Write address %#x failure", static_cast<unsigned>(address));
        throw GenICam::GenericException(text, "CtiPort", 67);
    }
}

void CCtiPort::LoadOnce()
{
    // One attempt for the port's whole life, also when two threads ask first at the same time.
    std::call_once(m_loaded, [this] {
        // Nothing may escape from here: call_once treats an exception as an attempt not made, and
        // the next getter would load again.
        try {
            LoadNodeMap();
        } catch (const GenICam::GenericException& e) {
            // The content is cleared because GetNodeMap takes an empty one to mean that there is
            // no usable map.
            m_xml.clear();
            m_loadFailure = std::string("The description was refused: ") + e.GetDescription();
        } catch (const std::exception& e) {
            m_xml.clear();
            m_loadFailure = std::string("The description was refused: ") + e.what();
        } catch (...) {
            m_xml.clear();
            m_loadFailure = "The description was refused";
        }
    });
}

void CCtiPort::LoadNodeMap()
{
    if (!m_producer || !m_handle)
        return;
    // A module without a URL, or with one of a scheme not read here, has no description: no node map, no fault.
    size_t size = 0;
    // The first call passes no buffer and only learns the size; the second fetches the text.
    if (m_producer->GCGetPortURL(m_handle, nullptr, &size) != GC_ERR_SUCCESS || size == 0 ||
        size > kMaxDescriptionBytes)
        return;
    std::string url(size, '\0');
    if (m_producer->GCGetPortURL(m_handle, url.data(), &size) != GC_ERR_SUCCESS)
        return;
    // The second call may report a smaller size. The next line then cuts at the first zero,
    // because a terminator left in the string would make the last hex field fail to parse.
    url.resize(std::min(url.size(), size));
    url = url.c_str();
    LocalUrl place;
    if (!ParseLocalUrl(url, place)) {
        // A claim over the limit is refused before a single piece is read, with the reason.
        if (ParseLocalUrlFields(url, place) && !DescriptionLengthRefusal(place.length).empty())
            throw GenICam::RuntimeException(DescriptionLengthRefusal(place.length).c_str(), "CtiPort", __LINE__);
        std::string scheme = url.substr(0, 6);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // A description in the device's own memory that cannot be located is a refused one; other schemes are
        // simply not read here.
        if (scheme == "LOCAL:")
            m_loadFailure = "The description's URL \"" + url.substr(0, 200) + "\" is not valid";
        return;
    }
    m_fileName = place.fileName;
    m_fileType = place.fileType;
    // The length is already known to be within the limit, which bounds this allocation. The extra
    // byte holds the closing zero.
    std::vector<char> content(place.length + 1, '\0');
    size = place.length;
    if (m_producer->GCReadPort(m_handle, place.address, content.data(), &size) != GC_ERR_SUCCESS) {
        char text[160];
        std::snprintf(text, sizeof text, "The description (%llu bytes at %#llx) could not be read from the device",
                      static_cast<unsigned long long>(place.length), static_cast<unsigned long long>(place.address));
        m_loadFailure = text;
        return;
    }
    // The producer may deliver fewer bytes than the URL claims; the minimum also keeps the index
    // inside the buffer.
    size = std::min<size_t>(size, place.length);
    content[size] = '\0';
    std::string bytes(content.data(), size);
    BuildNodeMap(m_nodeMap, place.fileType, bytes);
    GenApi::NodeList_t nodes;
    m_nodeMap._GetNodeMap()->GetNodes(nodes);
    // Each port node is tied to this object by name, so register access by the node map arrives at
    // Read and Write.
    for (GenApi::INode* node : nodes)
        if (node->GetPrincipalInterfaceType() == GenApi::intfIPort)
            m_nodeMap._Connect(this, node->GetName());
    // Set last, so non-empty content implies a map that was built and connected. For ZIP it holds
    // the packed bytes as read, not the XML.
    m_xml = std::move(bytes);
}

std::string CCtiPort::GetFileName()
{
    // The name and type are set before the content is read, so they can be present although the
    // load failed.
    LoadOnce();
    return m_fileName;
}

std::string CCtiPort::GetFileType()
{
    LoadOnce();
    return m_fileType;
}

std::string CCtiPort::GetXml()
{
    LoadOnce();
    return m_xml;
}

GenApi::INodeMap* CCtiPort::GetNodeMap()
{
    LoadOnce();
    return m_xml.empty() ? nullptr : m_nodeMap._GetNodeMap();
}

std::string CCtiPort::LoadFailure()
{
    // Empty both after a good load and for a module that simply has no description; GetNodeMap
    // tells those two apart.
    LoadOnce();
    return m_loadFailure;
}

} // namespace VYKGENICAM
