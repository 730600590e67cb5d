#pragma once

// Node objects: one class per principal interface, each over the engine's node of the same name.

#include "internal/NodeMapImpl.h"

#include <memory>
#include <utility>
#include <vector>

namespace GenApi::detail {

class NodeBase : public virtual INode, public virtual ISelector {
public:
    NodeBase(NodeMapImpl& map, int index, ArvGcNode* engineNode, EInterfaceType type);
    ~NodeBase() override;

    // INode
    EAccessMode GetAccessMode() const override;
    gcstring GetName(bool fullQualified = false) const override;
    ENameSpace GetNameSpace() const override;
    EVisibility GetVisibility() const override;
    gcstring GetToolTip() const override;
    gcstring GetDescription() const override;
    gcstring GetDisplayName() const override;
    gcstring GetDeviceName() const override;
    EInterfaceType GetPrincipalInterfaceType() const override { return m_type; }
    ECachingMode GetCachingMode() const override;
    bool IsCachable() const override;
    bool IsFeature() const override;
    bool IsStreamable() const override;
    void GetChildren(NodeList_t& children, ELinkType linkType = ctReadingChildren) const override;
    void GetParents(NodeList_t& parents) const override;
    CallbackHandleType RegisterCallback(CNodeCallback* callback) override;
    bool DeregisterCallback(CallbackHandleType handle) override;
    void InvalidateNode() override;
    INodeMap* GetNodeMap() const override;

    // ISelector
    bool IsSelector() const override;
    void GetSelectedFeatures(FeatureList_t& features) const override;
    void GetSelectingFeatures(FeatureList_t& features) const override;

    const XmlNode& xml() const { return m_map.model().nodes[m_index]; }
    int index() const { return m_index; }
    // Calls the node's callbacks registered for that phase; a callback's exception does not stop the others.
    void fire(ECallbackType phase) const;
    void markStale() const { m_stale = true; }
    void releaseCallbacks();

protected:
    ArvGcFeatureNode* feature() const { return ARV_GC_FEATURE_NODE(m_engine); }
    // Refuses evaluation of a node whose definition is circular or nested too deeply.
    void requireUsable() const;
    // Whether every dynamic-length register the node reaches has a length the runtime accepts.
    bool lengthsUsable() const;
    void requireReadable() const;
    void requireWritable() const;
    // Whether a read should skip cached contents; clears the stale mark, since the read refreshes them.
    bool takeStale(bool ignoreCache) const;
    template <class F> auto engine(F&& call) const { return m_map.engine(xml().xmlName, std::forward<F>(call)); }
    // One evaluation by the engine under the map's lock: refused for unusable nodes; an invalidated node
    // is read from the port.
    template <class F> auto evaluate(F&& call) const
    {
        NodeMapImpl::Guard guard(m_map);
        requireUsable();
        NodeMapImpl::CacheBypass bypass(m_map, m_stale);
        return engine(std::forward<F>(call));
    }
    // A part of the node's range evaluated as by `evaluate`; `undefined` where the node has none (see
    // `NodeMapImpl::engineRange`).
    template <class T, class F> T rangePart(T undefined, F&& call) const
    {
        NodeMapImpl::Guard guard(m_map);
        requireUsable();
        NodeMapImpl::CacheBypass bypass(m_map, m_stale);
        return m_map.engineRange(xml().xmlName, undefined, std::forward<F>(call));
    }
    // A value read: refused unless the node is readable; with ignore-cache (or after invalidation) the
    // registers are read from the port.
    template <class F> auto readValue(bool ignoreCache, F&& call) const
    {
        NodeMapImpl::Guard guard(m_map);
        requireReadable();
        NodeMapImpl::CacheBypass bypass(m_map, takeStale(ignoreCache));
        return engine(std::forward<F>(call));
    }
    // A value write, after the caller's checks and under its guard: the engine call, then the change report.
    template <class F> void writeValue(F&& call)
    {
        {
            NodeMapImpl::Writing writing(m_map);
            engine(std::forward<F>(call));
        }
        m_map.notifyChanged(m_index, true);
    }
    [[noreturn]] void fail(const char* exceptionKind, const std::string& text) const;

    NodeMapImpl& m_map;
    const int m_index;
    ArvGcNode* const m_engine;
    const EInterfaceType m_type;
    mutable bool m_stale = false;
    std::vector<std::pair<CallbackHandleType, std::shared_ptr<CNodeCallback>>> m_callbacks;
};

template <class Interface> class ValueNode : public NodeBase, public virtual Interface {
public:
    using NodeBase::NodeBase;
    INode* GetNode() override { return this; }
    bool IsValueCacheValid() const override
    {
        NodeMapImpl::Guard guard(m_map);
        return m_map.cachingEnabled() && !m_stale;
    }
};

class IntegerNode final : public ValueNode<IInteger> {
public:
    using ValueNode::ValueNode;
    void SetValue(int64_t value, bool verify = true) override;
    int64_t GetValue(bool verify = false, bool ignoreCache = false) override;
    int64_t GetMin() override;
    int64_t GetMax() override;
    EIncMode GetIncMode() override { return fixedIncrement; }
    int64_t GetInc() override;
    ERepresentation GetRepresentation() override;
    gcstring GetUnit() const override;
    gcstring ToString(bool verify = false, bool ignoreCache = false) override;
    void FromString(const gcstring& value, bool verify = true) override;
};

class FloatNode final : public ValueNode<IFloat> {
public:
    using ValueNode::ValueNode;
    void SetValue(double value, bool verify = true) override;
    double GetValue(bool verify = false, bool ignoreCache = false) override;
    double GetMin() override;
    double GetMax() override;
    bool HasInc() override { return xml().hasInc; }
    EIncMode GetIncMode() override { return HasInc() ? fixedIncrement : noIncrement; }
    double GetInc() override;
    ERepresentation GetRepresentation() override;
    gcstring GetUnit() const override;
    EDisplayNotation GetDisplayNotation() const override;
    int64_t GetDisplayPrecision() const override;
    gcstring ToString(bool verify = false, bool ignoreCache = false) override;
    void FromString(const gcstring& value, bool verify = true) override;
};

class BooleanNode final : public ValueNode<IBoolean> {
public:
    using ValueNode::ValueNode;
    void SetValue(bool value, bool verify = true) override;
    bool GetValue(bool verify = false, bool ignoreCache = false) const override;
    gcstring ToString(bool verify = false, bool ignoreCache = false) override;
    void FromString(const gcstring& value, bool verify = true) override;
};

class StringNode final : public ValueNode<IString> {
public:
    using ValueNode::ValueNode;
    void SetValue(const gcstring& value, bool verify = true) override;
    gcstring GetValue(bool verify = false, bool ignoreCache = false) override;
    int64_t GetMaxLength() override;
    gcstring ToString(bool verify = false, bool ignoreCache = false) override;
    void FromString(const gcstring& value, bool verify = true) override;
};

class RegisterNode final : public ValueNode<IRegister> {
public:
    using ValueNode::ValueNode;
    void Set(const uint8_t* buffer, int64_t length, bool verify = true) override;
    void Get(uint8_t* buffer, int64_t length, bool verify = false, bool ignoreCache = false) override;
    int64_t GetLength() override;
    int64_t GetAddress() override;
    gcstring ToString(bool verify = false, bool ignoreCache = false) override;
    void FromString(const gcstring& value, bool verify = true) override;
};

class EnumEntryNode final : public ValueNode<IEnumEntry> {
public:
    using ValueNode::ValueNode;
    int64_t GetValue() override;
    gcstring GetSymbolic() const override { return xml().xmlName; }
    double GetNumericValue() override;
    bool IsSelfClearing() override { return xml().selfClearing; }
    gcstring ToString(bool verify = false, bool ignoreCache = false) override { return GetSymbolic(); }
    void FromString(const gcstring& value, bool verify = true) override;
};

class EnumerationNode final : public ValueNode<IEnumeration> {
public:
    using ValueNode::ValueNode;
    void GetSymbolics(StringList_t& symbolics) override;
    void GetEntries(NodeList_t& entries) override;
    void SetIntValue(int64_t value, bool verify = true) override;
    int64_t GetIntValue(bool verify = false, bool ignoreCache = false) override;
    IEnumEntry* GetEntryByName(const gcstring& symbolic) override;
    IEnumEntry* GetEntry(int64_t intValue) override;
    IEnumEntry* GetCurrentEntry(bool verify = false, bool ignoreCache = false) override;
    gcstring ToString(bool verify = false, bool ignoreCache = false) override;
    void FromString(const gcstring& value, bool verify = true) override;

private:
    EnumEntryNode* entry(size_t i) const;
    void select(EnumEntryNode* entry, bool verify);
};

class CommandNode final : public ValueNode<ICommand> {
public:
    using ValueNode::ValueNode;
    void Execute(bool verify = true) override;
    bool IsDone(bool verify = true) override;
    gcstring ToString(bool verify = false, bool ignoreCache = false) override;
    void FromString(const gcstring& value, bool verify = true) override;
};

class CategoryNode final : public ValueNode<ICategory> {
public:
    using ValueNode::ValueNode;
    void GetFeatures(FeatureList_t& features) const override;
    gcstring ToString(bool verify = false, bool ignoreCache = false) override { return {}; }
    void FromString(const gcstring& value, bool verify = true) override;
};

class PortNode final : public NodeBase, public virtual IPort {
public:
    using NodeBase::NodeBase;
    void Read(void* buffer, int64_t address, int64_t length) override;
    void Write(const void* buffer, int64_t address, int64_t length) override;
};

// The node object for one node of the description: the class of its type when the engine offers that
// type for it, else a plain node of interface IBase that is not implemented.
// The node objects of the map's model, in its order, over the engine's nodes.
std::vector<std::unique_ptr<NodeBase>> makeNodes(NodeMapImpl& map);

} // namespace GenApi::detail
