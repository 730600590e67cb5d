/*
 * Owns at most one node map, built from a description given as text, ZIP data or a file, and
 * passes connections and lookups on to it. All loaders end in the text loader, which builds the
 * map. Without a map, lookups give null and connections false, while the arrow operator throws.
 */
#include <genapi/NodeMapRef.h>

#include "internal/NodeMapImpl.h"
#include "internal/Zip.h"

#include <fstream>
#include <iterator>

namespace GenApi {

CNodeMapRef::CNodeMapRef(const gcstring& deviceName) : m_deviceName(deviceName)
{
}

CNodeMapRef::~CNodeMapRef() = default;

void CNodeMapRef::_LoadXMLFromString(const gcstring& xml)
{
    // Replacing the map would destroy nodes that callers may still point to, so another load needs
    // _Destroy first.
    if (m_map)
        throw GenICam::LogicalErrorException("The node map reference holds a node map already", "NodeMapRef", __LINE__);
    m_map = std::make_unique<NodeMapImpl>(m_deviceName, xml);
}

void CNodeMapRef::_LoadXMLFromZIPData(const void* data, size_t size)
{
    _LoadXMLFromString(detail::extractDescription(data, size, m_deviceName));
}

void CNodeMapRef::_LoadXMLFromFile(const gcstring& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw GenICam::RuntimeException(("Cannot open the description file " + path).c_str(), "NodeMapRef", __LINE__);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // These four bytes open a ZIP archive's first entry; other content, including a file under
    // four bytes, is taken as XML text.
    if (content.size() >= 4 && content.compare(0, 4, "PK\x03\x04") == 0)
        _LoadXMLFromZIPData(content.data(), content.size());
    else
        _LoadXMLFromString(content);
}

bool CNodeMapRef::_Connect(IPort* port, const gcstring& portName)
{
    return m_map && m_map->Connect(port, portName);
}

bool CNodeMapRef::_Connect(IPort* port)
{
    return m_map && m_map->Connect(port);
}

INode* CNodeMapRef::_GetNode(const gcstring& name) const
{
    return m_map ? m_map->GetNode(name) : nullptr;
}

gcstring CNodeMapRef::_GetDeviceName() const
{
    return m_deviceName;
}

void CNodeMapRef::_Destroy()
{
    m_map.reset();
}

INodeMap* CNodeMapRef::_GetNodeMap() const
{
    return m_map.get();
}

INodeMap* CNodeMapRef::operator->() const
{
    if (!m_map)
        throwNullPointerDereferenced();
    return m_map.get();
}

} // namespace GenApi
