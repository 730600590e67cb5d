#include "internal/NodeMapImpl.h"
#include "internal/EngineReader.h"
#include "internal/Nodes.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <mutex>

namespace GenApi {

namespace {

// XML text cannot hold a NUL; both parsers see the text up to the first one, so that they read the same document.
size_t textLength(const std::string& xml)
{
    const size_t nul = xml.find('\0');
    return nul == std::string::npos ? xml.size() : nul;
}

// The engine's XML reader keeps the state of a reading in one place for the whole process, so that two readings
// at once build into each other's documents: one reading at a time.
std::mutex& engineReading()
{
    static std::mutex lock;
    return lock;
}

} // namespace

NodeMapImpl::NodeMapImpl(gcstring deviceName, const std::string& xml)
    : m_deviceName(std::move(deviceName)), m_model(detail::parseXmlModel(xml.data(), textLength(xml), m_deviceName))
{
    detail::checkEngineReadsWhole(xml.data(), textLength(xml));
    m_device = detail::newPortDevice(this);
    {
        std::lock_guard<std::mutex> reading(engineReading());
        m_gc = arv_gc_new(m_device, xml.data(), textLength(xml));
    }
    if (!m_gc || !arv_dom_document_get_document_element(ARV_DOM_DOCUMENT(m_gc))) {
        if (m_gc)
            g_object_unref(m_gc);
        g_object_unref(m_device);
        throw GenICam::RuntimeException("The GenICam engine could not read the description", "NodeMap", __LINE__);
    }
    arv_gc_set_register_cache_policy(m_gc, ARV_REGISTER_CACHE_POLICY_DISABLE);
    arv_gc_set_range_check_policy(m_gc, ARV_RANGE_CHECK_POLICY_DISABLE);
    arv_gc_set_access_check_policy(m_gc, ARV_ACCESS_CHECK_POLICY_DISABLE);
    m_memo.attach(m_gc);
    m_nodes = detail::makeNodes(*this);
    m_pendingFlags.assign(m_nodes.size(), 0);
}

NodeMapImpl::~NodeMapImpl()
{
    {
        AutoLock lock(m_lock);
        for (auto& node : m_nodes)
            node->releaseCallbacks();
        m_nodes.clear();
    }
    g_object_unref(m_gc);
    g_object_unref(m_device);
}

// ---- lock and notification

NodeMapImpl::Guard::Guard(const NodeMapImpl& map) : m_map(const_cast<NodeMapImpl&>(map))
{
    m_map.m_lock.Lock();
    // The outermost operation is one read; so is each operation of a callback run inside the lock.
    if (m_map.m_depth == 0)
        m_map.m_memo.open();
    else if (m_map.m_depth == m_map.m_callbackDepth)
        m_map.m_memo.forget();
    ++m_map.m_depth;
}

NodeMapImpl::Guard::~Guard()
{
    std::vector<int> pending;
    if (--m_map.m_depth == 0) {
        m_map.m_memo.close();
        pending.swap(m_map.m_pendingOutside);
        for (int i : pending)
            m_map.m_pendingFlags[i] = 0;
    } else if (m_map.m_depth == m_map.m_callbackDepth) {
        m_map.m_memo.forget();
    }
    m_map.m_lock.Unlock();
    if (!pending.empty())
        m_map.runOutsideCallbacks(std::move(pending));
}

void NodeMapImpl::runOutsideCallbacks(std::vector<int> nodes)
{
    for (int index : nodes)
        m_nodes[index]->fire(cbPostOutsideLock);
}

void NodeMapImpl::notifyChanged(int index, bool written)
{
    m_memo.forget();
    const size_t n = m_model.nodes.size();
    std::vector<char> seen(n, 0);
    std::vector<int> order{index};
    seen[index] = 1;
    if (written) {
        // A write passes through pValue (and its kin) to the nodes below, which change with it.
        for (size_t i = 0; i < order.size(); ++i)
            for (int next : m_model.nodes[order[i]].writesTo)
                if (!seen[next]) {
                    seen[next] = 1;
                    order.push_back(next);
                }
    }
    for (size_t i = 0; i < order.size(); ++i)
        for (int next : m_model.nodes[order[i]].dependents)
            if (!seen[next]) {
                seen[next] = 1;
                order.push_back(next);
            }
    for (int i : order)
        m_nodes[i]->markStale();
    {
        struct CallbackLevel {
            int& level;
            const int outer;
            ~CallbackLevel() { level = outer; }
        } callbacks{m_callbackDepth, m_callbackDepth};
        m_callbackDepth = m_depth;
        for (int i : order)
            m_nodes[i]->fire(cbPostInsideLock);
    }
    for (int i : order)
        if (!m_pendingFlags[i]) {
            m_pendingFlags[i] = 1;
            m_pendingOutside.push_back(i);
        }
}

// ---- cache

NodeMapImpl::CacheBypass::CacheBypass(NodeMapImpl& map, bool bypass) : m_map(map)
{
    if (bypass && m_map.m_caching) {
        m_active = true;
        if (m_map.m_bypassDepth++ == 0) {
            arv_gc_set_register_cache_policy(m_map.m_gc, ARV_REGISTER_CACHE_POLICY_DISABLE);
            m_map.m_memo.forget(); // what the read kept so far may have come from the engine's cache
        }
    }
}

NodeMapImpl::CacheBypass::~CacheBypass()
{
    if (m_active && --m_map.m_bypassDepth == 0 && m_map.m_caching)
        arv_gc_set_register_cache_policy(m_map.m_gc, ARV_REGISTER_CACHE_POLICY_ENABLE);
}

void NodeMapImpl::SetCachingEnabled(bool enabled)
{
    Guard guard(*this);
    m_caching = enabled;
    m_memo.forget();
    // Contents cached before caching was switched off may be stale by the time it is switched on again.
    if (enabled)
        for (auto& node : m_nodes)
            node->markStale();
    if (m_bypassDepth == 0)
        arv_gc_set_register_cache_policy(m_gc, enabled ? ARV_REGISTER_CACHE_POLICY_ENABLE
                                                       : ARV_REGISTER_CACHE_POLICY_DISABLE);
}

bool NodeMapImpl::IsCachingEnabled() const
{
    Guard guard(*this);
    return m_caching;
}

void NodeMapImpl::InvalidateNodes() const
{
    Guard guard(*this);
    m_memo.forget();
    for (auto& node : m_nodes)
        node->markStale();
}

void NodeMapImpl::Poll(int64_t)
{
    // Nodes with a polling time are read on demand; reads with ignore-cache already see device changes.
}

// ---- nodes and ports

void NodeMapImpl::GetNodes(NodeList_t& nodes) const
{
    nodes.clear();
    nodes.reserve(m_nodes.size());
    for (const auto& node : m_nodes)
        nodes.push_back(node.get());
}

INode* NodeMapImpl::GetNode(const gcstring& name) const
{
    const int index = m_model.indexOf(name);
    return index < 0 ? nullptr : m_nodes[index].get();
}

uint32_t NodeMapImpl::GetNumNodes() const
{
    return static_cast<uint32_t>(m_nodes.size());
}

bool NodeMapImpl::Connect(IPort* port, const gcstring& portName) const
{
    Guard guard(*this);
    const int index = m_model.indexOf(portName);
    // Chunk and event ports take their data from buffers and events, not from a device.
    if (index < 0 || m_nodes[index]->GetPrincipalInterfaceType() != intfIPort || m_model.nodes[index].dataPort)
        return false;
    // The engine routes every port node of the map through one device, so the map has one port.
    m_port = port;
    return true;
}

bool NodeMapImpl::Connect(IPort* port) const
{
    Guard guard(*this);
    for (const auto& node : m_nodes)
        if (node->GetPrincipalInterfaceType() == intfIPort && !m_model.nodes[node->index()].dataPort)
            return Connect(port, node->GetName());
    return false;
}

bool NodeMapImpl::route(uint64_t address, const char* what, GError** error, const std::function<void()>& access)
{
    if (!m_port) {
        g_set_error(error, ARV_DEVICE_ERROR, ARV_DEVICE_ERROR_NOT_CONNECTED, "No port is connected to the node map");
        return false;
    }
    try {
        access();
        return true;
    } catch (...) {
        // The engine is C: keep the port's exception and raise it once the engine call has returned.
        m_portError = std::current_exception();
        g_set_error(error, ARV_DEVICE_ERROR, ARV_DEVICE_ERROR_TRANSFER_ERROR, "%s at address 0x%" PRIx64 " failed",
                    what, address);
        return false;
    }
}

bool NodeMapImpl::routeRead(uint64_t address, uint32_t size, void* buffer, GError** error)
{
    return route(address, "Port read", error,
                 [&] { m_port->Read(buffer, static_cast<int64_t>(address), static_cast<int64_t>(size)); });
}

bool NodeMapImpl::routeWrite(uint64_t address, uint32_t size, const void* buffer, GError** error)
{
    return route(address, "Port write", error,
                 [&] { m_port->Write(buffer, static_cast<int64_t>(address), static_cast<int64_t>(size)); });
}

void NodeMapImpl::check(GError* error, const std::string& nodeName)
{
    if (m_portError) {
        std::exception_ptr portError = std::move(m_portError);
        m_portError = nullptr;
        g_clear_error(&error);
        std::rethrow_exception(portError);
    }
    if (error)
        detail::throwEngineError(error, nodeName.c_str());
}

} // namespace GenApi
