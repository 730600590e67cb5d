#pragma once

// The node map over the engine: owns the engine's document and device, the node objects, the lock, the
// connected port and the change notification.

#include "internal/EngineError.h"
#include "internal/PortDevice.h"
#include "internal/ReadMemo.h"
#include "internal/XmlModel.h"

#include <genapi/GenApi.h>

#include <arv.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace GenApi {

namespace detail {
class NodeBase;
}

class NodeMapImpl final : public INodeMap, private detail::PortRouter {
public:
    NodeMapImpl(gcstring deviceName, const std::string& xml);
    ~NodeMapImpl() override;
    NodeMapImpl(const NodeMapImpl&) = delete;
    NodeMapImpl& operator=(const NodeMapImpl&) = delete;

    void GetNodes(NodeList_t& nodes) const override;
    INode* GetNode(const gcstring& name) const override;
    uint32_t GetNumNodes() const override;
    void InvalidateNodes() const override;
    bool Connect(IPort* port, const gcstring& portName) const override;
    bool Connect(IPort* port) const override;
    gcstring GetDeviceName() override { return m_deviceName; }
    void Poll(int64_t elapsedTime) override;
    CLock& GetLock() const override { return m_lock; }
    void SetCachingEnabled(bool enabled) override;
    bool IsCachingEnabled() const override;

    // Holds the map's lock for one operation; when the outermost guard ends, the lock is released and the
    // outside-lock callbacks of the nodes changed meanwhile run.
    class Guard {
    public:
        explicit Guard(const NodeMapImpl& map);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        NodeMapImpl& m_map;
    };

    // While alive, reads of the engine skip cached register contents (when caching is on at all).
    class CacheBypass {
    public:
        CacheBypass(NodeMapImpl& map, bool bypass);
        ~CacheBypass();

    private:
        NodeMapImpl& m_map;
        bool m_active = false;
    };

    // While alive, the engine's values are neither kept nor taken: a write in progress may change what it reads.
    class Writing {
    public:
        explicit Writing(NodeMapImpl& map) : m_map(map) { m_map.m_memo.suspend(); }
        ~Writing() { m_map.m_memo.resume(); }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;

    private:
        NodeMapImpl& m_map;
    };

    // Node evaluations the engine has run for this map (those taken from the memo of a read not counted).
    uint64_t evaluations() const { return m_memo.evaluations(); }

    ArvGc* gc() const { return m_gc; }
    const detail::XmlModel& model() const { return m_model; }
    detail::NodeBase* node(int index) const { return m_nodes[index].get(); }
    bool cachingEnabled() const { return m_caching; }
    bool portConnected() const { return m_port != nullptr; }
    IPort* port() const { return m_port; }

    // Runs one engine call that takes a GError**; a port failure during it is raised as the port raised
    // it, an engine error as the matching GenICam exception.
    template <class F> auto engine(const std::string& nodeName, F&& call)
    {
        m_portError = nullptr;
        GError* error = nullptr;
        if constexpr (std::is_void_v<decltype(call(&error))>) {
            call(&error);
            check(error, nodeName);
        } else {
            auto result = call(&error);
            check(error, nodeName);
            return result;
        }
    }

    // An engine call for a part of a node's range (minimum, maximum, increment): where the engine finds none,
    // neither the node's own nor one through the node it takes its value from (a formula node has none), it reports
    // the part as not defined, and the result is `undefined`. Every other failure is raised as by `engine`.
    template <class T, class F> T engineRange(const std::string& nodeName, T undefined, F&& call)
    {
        m_portError = nullptr;
        GError* error = nullptr;
        const T result = call(&error);
        if (!m_portError && error && error->domain == ARV_GC_ERROR &&
            error->code == ARV_GC_ERROR_PROPERTY_NOT_DEFINED) {
            g_error_free(error);
            return undefined;
        }
        check(error, nodeName);
        return result;
    }

    // Reports a change of the node: inside-lock callbacks now, on the node, the nodes its write passes
    // through (when written) and every node depending on those; outside-lock callbacks when the lock ends.
    void notifyChanged(int index, bool written);

private:
    bool routeRead(uint64_t address, uint32_t size, void* buffer, GError** error) override;
    bool routeWrite(uint64_t address, uint32_t size, const void* buffer, GError** error) override;
    bool route(uint64_t address, const char* what, GError** error, const std::function<void()>& access);
    void check(GError* error, const std::string& nodeName);
    void runOutsideCallbacks(std::vector<int> nodes);

    gcstring m_deviceName;
    mutable CLock m_lock;
    mutable int m_depth = 0;
    mutable int m_callbackDepth = 0; // the depth at which the inside-lock callbacks now running call the map (0: none)
    mutable std::vector<int> m_pendingOutside;
    mutable std::vector<char> m_pendingFlags; // per node: in m_pendingOutside
    detail::XmlModel m_model;
    // Within one read (the outermost operation, or one of an inside-lock callback) each node is evaluated once.
    mutable detail::ReadMemo m_memo;
    std::vector<std::unique_ptr<detail::NodeBase>> m_nodes;
    ArvDevice* m_device = nullptr;
    ArvGc* m_gc = nullptr;
    mutable IPort* m_port = nullptr;
    std::exception_ptr m_portError;
    bool m_caching = false;
    int m_bypassDepth = 0;
};

} // namespace GenApi
