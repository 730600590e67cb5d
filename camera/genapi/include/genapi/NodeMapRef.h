#pragma once

// Owner of one node map: loads the GenICam description, connects ports and hands out the INodeMap.

#include "Interfaces.h"

#include <cstddef>
#include <memory>

namespace GenApi {

class NodeMapImpl;

class QEL_EXPORT CNodeMapRef {
public:
    explicit CNodeMapRef(const gcstring& deviceName = "Device");
    ~CNodeMapRef();
    CNodeMapRef(const CNodeMapRef&) = delete;
    CNodeMapRef& operator=(const CNodeMapRef&) = delete;

    // Builds the node map from description text; raises a GenICam exception when the text is not a
    // usable description, or when this reference holds a node map already.
    void _LoadXMLFromString(const gcstring& xml);
    // Builds the node map from a zip archive holding the description (its first .xml member).
    void _LoadXMLFromZIPData(const void* data, size_t size);
    void _LoadXMLFromFile(const gcstring& path);

    bool _Connect(IPort* port, const gcstring& portName);
    bool _Connect(IPort* port);
    INode* _GetNode(const gcstring& name) const;
    gcstring _GetDeviceName() const;
    void _Destroy();
    bool _IsLoaded() const { return m_map != nullptr; }

    // The node map; null until a description was loaded.
    INodeMap* _GetNodeMap() const;
    operator INodeMap*() const { return _GetNodeMap(); }
    INodeMap* operator->() const;

private:
    gcstring m_deviceName;
    std::unique_ptr<NodeMapImpl> m_map;
};

} // namespace GenApi
