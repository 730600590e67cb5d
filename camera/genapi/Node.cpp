/*
 * Implements what all GenApi nodes have in common and creates the node objects of a map. A node
 * pairs an entry of the parsed model with the engine's node for it; one without an engine node
 * stays in the map and reports itself as not implemented. Nodes refer to each other by model
 * index, so makeNodes creates exactly one per entry, in the model's order. Values and modes come
 * from the engine, while names, links and caching come from the model.
 */
#include "internal/Nodes.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace GenApi::detail {

NodeBase::NodeBase(NodeMapImpl& map, int index, ArvGcNode* engineNode, EInterfaceType type)
    : m_map(map), m_index(index), m_engine(engineNode), m_type(type)
{
}

NodeBase::~NodeBase() = default;

// Drops only this node's references: a callback that a running fire has copied is destroyed when
// that copy goes.
void NodeBase::releaseCallbacks()
{
    m_callbacks.clear();
}

// Always throws, and callers rely on that to stop. A kind other than the four compared here gives
// a RuntimeException.
void NodeBase::fail(const char* exceptionKind, const std::string& text) const
{
    const std::string message = text + " (node '" + xml().name + "')";
    if (std::strcmp(exceptionKind, "access") == 0)
        throw GenICam::AccessException(message.c_str(), "GenApiNode", __LINE__);
    if (std::strcmp(exceptionKind, "range") == 0)
        throw GenICam::OutOfRangeException(message.c_str(), "GenApiNode", __LINE__);
    if (std::strcmp(exceptionKind, "argument") == 0)
        throw GenICam::InvalidArgumentException(message.c_str(), "GenApiNode", __LINE__);
    if (std::strcmp(exceptionKind, "logic") == 0)
        throw GenICam::LogicalErrorException(message.c_str(), "GenApiNode", __LINE__);
    throw GenICam::RuntimeException(message.c_str(), "GenApiNode", __LINE__);
}

// The order is needed: lengthsUsable makes the engine evaluate nodes, which must not happen for a
// definition marked unsafe, for instance a circular one.
void NodeBase::requireUsable() const
{
    if (xml().unsafe)
        fail("logic", "The node cannot be evaluated safely: its definition is circular, nested too deeply, has a "
                      "register length out of range or lacks a part the engine needs");
    if (!m_engine)
        fail("access", "The node is not implemented");
    if (!lengthsUsable())
        fail("range", "A register the node reads has a length outside 1 to its maximum");
}

// The engine may compute a register's length from other nodes, so it is asked anew on each call.
// With a maximum of 8, lengths 1 to 8 pass while 0 and 9 fail; a listed register without a
// register node in the engine fails too.
bool NodeBase::lengthsUsable() const
{
    for (int index : xml().lengthChecks) {
        const NodeBase* reg = m_map.node(index);
        if (!reg->m_engine || !ARV_IS_GC_REGISTER(reg->m_engine))
            return false;
        auto* r = ARV_GC_REGISTER(reg->m_engine);
        const guint64 length = reg->engine([&](GError** e) { return arv_gc_register_get_length(r, e); });
        if (length < 1 || length > static_cast<guint64>(reg->xml().maxLength))
            return false;
    }
    return true;
}

// GetAccessMode alone would answer NI for an unsafe node, a missing one and a bad length alike;
// checking usability first gives each its own exception and text.
void NodeBase::requireReadable() const
{
    requireUsable();
    if (!IsReadable(GetAccessMode()))
        fail("access", "Node is not readable");
}

void NodeBase::requireWritable() const
{
    requireUsable();
    if (!IsWritable(GetAccessMode()))
        fail("access", "Node is not writable");
}

// The mark works once: it is cleared even when ignoreCache alone would have bypassed the cache.
// Call this once per read, since a second call would no longer see the mark.
bool NodeBase::takeStale(bool ignoreCache) const
{
    const bool bypass = ignoreCache || m_stale;
    m_stale = false;
    return bypass;
}

// The checks run from the strongest obstacle to the weakest: not implemented, then not available,
// then the direction of access, then the lock. The first that applies decides.
EAccessMode NodeBase::GetAccessMode() const
{
    NodeMapImpl::Guard guard(m_map);
    // This has to come before any question to the engine, as an unsafe definition must not be
    // evaluated.
    if (xml().unsafe || !m_engine || !lengthsUsable())
        return NI;
    if (xml().onDataPort || xml().dataPort)
        return NA;
    // A port node has no value of its own to ask the engine about; its mode is that of the
    // connected port.
    if (m_type == intfIPort)
        return m_map.portConnected() ? m_map.port()->GetAccessMode() : NA;
    ArvGcFeatureNode* f = feature();
    if (!engine([&](GError** e) { return arv_gc_feature_node_is_implemented(f, e); }))
        return NI;
    if (!engine([&](GError** e) { return arv_gc_feature_node_is_available(f, e); }))
        return NA;
    if (m_type == intfICategory || m_type == intfIEnumEntry)
        return RO;
    EAccessMode mode = RO;
    switch (arv_gc_feature_node_get_actual_access_mode(f)) {
    case ARV_GC_ACCESS_MODE_WO:
        mode = WO;
        break;
    case ARV_GC_ACCESS_MODE_RW:
        mode = RW;
        break;
    default:
        mode = RO;
        break;
    }
    // A lock takes away writing only: RW becomes RO, and WO becomes NA because nothing is left.
    if (IsWritable(mode) && engine([&](GError** e) { return arv_gc_feature_node_is_locked(f, e); }))
        mode = mode == RW ? RO : NA;
    return mode;
}

// With fullQualified, "Gain" becomes "Std::Gain" in the standard name space and "Cust::Gain" in
// any other.
gcstring NodeBase::GetName(bool fullQualified) const
{
    if (!fullQualified)
        return xml().name;
    return (xml().nameSpace == Standard ? "Std::" : "Cust::") + xml().name;
}

ENameSpace NodeBase::GetNameSpace() const
{
    return xml().nameSpace;
}

EVisibility NodeBase::GetVisibility() const
{
    if (!m_engine)
        return Invisible;
    NodeMapImpl::Guard guard(m_map);
    switch (arv_gc_feature_node_get_visibility(feature())) {
    case ARV_GC_VISIBILITY_INVISIBLE:
        return Invisible;
    case ARV_GC_VISIBILITY_GURU:
        return Guru;
    case ARV_GC_VISIBILITY_EXPERT:
        return Expert;
    // Beginner also covers a visibility the engine leaves undefined, so such a node stays visible.
    default:
        return Beginner;
    }
}

namespace {
gcstring textOrEmpty(const char* text)
{
    return text ? gcstring(text) : gcstring();
}
} // namespace

gcstring NodeBase::GetToolTip() const
{
    if (!m_engine)
        return {};
    NodeMapImpl::Guard guard(m_map);
    return textOrEmpty(arv_gc_feature_node_get_tooltip(feature()));
}

gcstring NodeBase::GetDescription() const
{
    if (!m_engine)
        return {};
    NodeMapImpl::Guard guard(m_map);
    return textOrEmpty(arv_gc_feature_node_get_description(feature()));
}

// A display name that is absent or empty gives way to the node's name in the XML.
gcstring NodeBase::GetDisplayName() const
{
    if (m_engine) {
        NodeMapImpl::Guard guard(m_map);
        const char* name = arv_gc_feature_node_get_display_name(feature());
        if (name && *name)
            return name;
    }
    return xml().xmlName;
}

gcstring NodeBase::GetDeviceName() const
{
    return m_map.GetDeviceName();
}

ECachingMode NodeBase::GetCachingMode() const
{
    return xml().caching;
}

bool NodeBase::IsCachable() const
{
    return xml().caching != NoCache;
}

bool NodeBase::IsFeature() const
{
    return xml().feature;
}

bool NodeBase::IsStreamable() const
{
    return xml().streamable;
}

void NodeBase::GetChildren(NodeList_t& children, ELinkType linkType) const
{
    children.clear();
    const XmlNode& x = xml();
    // Shared by all calls of add below, so a node that is in two lists appears once: selected 3, 5
    // and dependents 5, 7 give 3, 5, 7.
    std::unordered_set<int> added;
    auto add = [&](const std::vector<int>& list) {
        for (int i : list)
            if (added.insert(i).second)
                children.push_back(m_map.node(i));
    };
    switch (linkType) {
    case ctReadingChildren:
        // A category reads nothing; what it lists as features takes the place of the nodes read.
        add(m_type == intfICategory ? x.features : x.reads);
        break;
    case ctWritingChildren:
        add(x.writesTo);
        break;
    case ctDependingNodes:
        add(x.selected);
        add(x.dependents);
        break;
    case ctInvalidatingChildren:
        add(x.invalidators);
        break;
    }
}

// Returns the recorded parents, then the dependents that read this node directly. Dependents whose
// own reads do not name it are left out, and the set keeps a node that is both from appearing
// twice.
void NodeBase::GetParents(NodeList_t& parents) const
{
    parents.clear();
    std::unordered_set<int> added(xml().parents.begin(), xml().parents.end());
    for (int i : xml().parents)
        parents.push_back(m_map.node(i));
    for (int i : xml().dependents) {
        const auto& reads = m_map.model().nodes[i].reads;
        if (std::find(reads.begin(), reads.end(), m_index) != reads.end() && added.insert(i).second)
            parents.push_back(m_map.node(i));
    }
}

// The node takes ownership: the callback is released through its Destroy method, never by delete,
// and the caller must not free it. The handle is the callback's address. A null callback throws
// before anything is stored.
CallbackHandleType NodeBase::RegisterCallback(CNodeCallback* callback)
{
    if (!callback)
        throw GenICam::InvalidArgumentException("A null callback cannot be registered", "GenApiNode", __LINE__);
    NodeMapImpl::Guard guard(m_map);
    const auto handle = reinterpret_cast<CallbackHandleType>(callback);
    m_callbacks.emplace_back(handle, std::shared_ptr<CNodeCallback>(callback, [](CNodeCallback* c) { c->Destroy(); }));
    return handle;
}

bool NodeBase::DeregisterCallback(CallbackHandleType handle)
{
    // Declared outside the guarded block so that the reference is dropped, and Destroy possibly
    // run, after the guard has been released.
    std::shared_ptr<CNodeCallback> released;
    {
        NodeMapImpl::Guard guard(m_map);
        auto it = std::find_if(m_callbacks.begin(), m_callbacks.end(),
                               [handle](const auto& entry) { return entry.first == handle; });
        if (it == m_callbacks.end())
            return false;
        released = std::move(it->second);
        m_callbacks.erase(it);
    }
    return true;
}

// The callbacks are copied under the guard and called after this function has released it, so a
// callback may register or deregister others without upsetting the loop. The copies keep each one
// alive to the end; one deregistered meanwhile can still be called in this round.
void NodeBase::fire(ECallbackType phase) const
{
    std::vector<std::shared_ptr<CNodeCallback>> callbacks;
    {
        NodeMapImpl::Guard guard(m_map);
        callbacks.reserve(m_callbacks.size());
        for (const auto& entry : m_callbacks)
            callbacks.push_back(entry.second);
    }
    for (const auto& callback : callbacks) {
        try {
            (*callback)(phase);
        } catch (...) {
            // The change has happened; one failing observer must not hide it from the others.
        }
    }
}

void NodeBase::InvalidateNode()
{
    NodeMapImpl::Guard guard(m_map);
    m_map.notifyChanged(m_index, false);
}

INodeMap* NodeBase::GetNodeMap() const
{
    return &m_map;
}

bool NodeBase::IsSelector() const
{
    return !xml().selected.empty();
}

void NodeBase::GetSelectedFeatures(FeatureList_t& features) const
{
    features.clear();
    // A selected node that does not offer IValue is left out, so the list can be shorter than the
    // model's; IsSelector goes by the model alone.
    for (int i : xml().selected)
        if (auto* value = dynamic_cast<IValue*>(m_map.node(i)))
            features.push_back(value);
}

void NodeBase::GetSelectingFeatures(FeatureList_t& features) const
{
    features.clear();
    for (int i : xml().selecting)
        if (auto* value = dynamic_cast<IValue*>(m_map.node(i)))
            features.push_back(value);
}

namespace {

// The engine's entries of each enumeration by name, in document order: entries are found by name and position
// among their namesakes, which walking the engine's list for each entry would make quadratic in their number.
using EngineEntries = std::unordered_map<int, std::unordered_map<std::string, std::vector<ArvGcNode*>>>;

EngineEntries engineEntries(NodeMapImpl& map)
{
    EngineEntries index;
    const auto& nodes = map.model().nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].type != intfIEnumeration)
            continue;
        ArvGcNode* enumeration = arv_gc_get_node(map.gc(), nodes[i].xmlName.c_str());
        if (!enumeration || !ARV_IS_GC_ENUMERATION(enumeration))
            continue;
        // The key is the enumeration's index in the model, the same number that an entry carries
        // in its enumeration field.
        auto& byName = index[static_cast<int>(i)];
        for (const GSList* it = arv_gc_enumeration_get_entries(ARV_GC_ENUMERATION(enumeration)); it; it = it->next) {
            auto* entry = static_cast<ArvGcFeatureNode*>(it->data);
            const char* name = ARV_IS_GC_FEATURE_NODE(entry) ? arv_gc_feature_node_get_name(entry) : nullptr;
            if (name)
                byName[name].push_back(ARV_GC_NODE(entry));
        }
    }
    return index;
}

// Entry names such as "Off" recur across enumerations, so an entry is sought within its own one
// and then by its position among equal names: ordinal 2 is the third, and gives null if the engine
// has only two. Other nodes are looked up by name in the whole document.
ArvGcNode* findEngineNode(NodeMapImpl& map, const XmlNode& x, const EngineEntries& entries)
{
    if (x.enumeration >= 0) {
        const auto enumeration = entries.find(x.enumeration);
        if (enumeration == entries.end())
            return nullptr;
        const auto named = enumeration->second.find(x.xmlName);
        if (named == enumeration->second.end() || x.ordinal >= static_cast<int>(named->second.size()))
            return nullptr;
        return named->second[static_cast<size_t>(x.ordinal)];
    }
    ArvGcNode* node = arv_gc_get_node(map.gc(), x.xmlName.c_str());
    if (!node || !ARV_IS_GC_FEATURE_NODE(node))
        return nullptr;
    const char* element = arv_dom_node_get_node_name(ARV_DOM_NODE(node));
    // A matching name is not enough: if the engine's node comes from a different element, it is
    // not the one this model entry describes.
    if (!element || x.element != element)
        return nullptr;
    return node;
}

// Asked before a typed node is built, because the typed classes treat the engine node as the
// matching engine type. A type not listed here is refused.
bool engineOffers(EInterfaceType type, ArvGcNode* node)
{
    switch (type) {
    case intfIInteger:
        return ARV_IS_GC_INTEGER(node);
    case intfIFloat:
        return ARV_IS_GC_FLOAT(node);
    case intfIBoolean:
        return ARV_IS_GC_BOOLEAN(node);
    case intfIString:
        return ARV_IS_GC_STRING(node);
    case intfICommand:
        return ARV_IS_GC_COMMAND(node);
    case intfIRegister:
        return ARV_IS_GC_REGISTER(node);
    case intfICategory:
        return ARV_IS_GC_CATEGORY(node);
    case intfIEnumeration:
        return ARV_IS_GC_ENUMERATION(node);
    case intfIEnumEntry:
        return ARV_IS_GC_ENUM_ENTRY(node);
    case intfIPort:
        return ARV_IS_GC_PORT(node);
    default:
        return false;
    }
}

std::unique_ptr<NodeBase> makeNode(NodeMapImpl& map, int index, const EngineEntries& entries)
{
    const XmlNode& x = map.model().nodes[index];
    ArvGcNode* engineNode = findEngineNode(map, x, entries);
    // A plain node without an engine node fills the slot, since leaving it out would shift every
    // later index. Its type is intfIBase whatever the model says.
    if (!engineNode || !engineOffers(x.type, engineNode))
        return std::make_unique<NodeBase>(map, index, nullptr, intfIBase);
    switch (x.type) {
    case intfIInteger:
        return std::make_unique<IntegerNode>(map, index, engineNode, x.type);
    case intfIFloat:
        return std::make_unique<FloatNode>(map, index, engineNode, x.type);
    case intfIBoolean:
        return std::make_unique<BooleanNode>(map, index, engineNode, x.type);
    case intfIString:
        return std::make_unique<StringNode>(map, index, engineNode, x.type);
    case intfICommand:
        return std::make_unique<CommandNode>(map, index, engineNode, x.type);
    case intfIRegister:
        return std::make_unique<RegisterNode>(map, index, engineNode, x.type);
    case intfICategory:
        return std::make_unique<CategoryNode>(map, index, engineNode, x.type);
    case intfIEnumeration:
        return std::make_unique<EnumerationNode>(map, index, engineNode, x.type);
    case intfIEnumEntry:
        return std::make_unique<EnumEntryNode>(map, index, engineNode, x.type);
    case intfIPort:
        return std::make_unique<PortNode>(map, index, engineNode, x.type);
    // engineOffers has turned away the other types already; this keeps every path returning a
    // node.
    default:
        return std::make_unique<NodeBase>(map, index, nullptr, intfIBase);
    }
}

} // namespace

// The element at position i belongs to model entry i. The engine's enumeration entries are indexed
// once, before the loop, and serve all lookups; the map needs its model and engine document in
// place by then.
std::vector<std::unique_ptr<NodeBase>> makeNodes(NodeMapImpl& map)
{
    const EngineEntries entries = engineEntries(map);
    std::vector<std::unique_ptr<NodeBase>> nodes;
    nodes.reserve(map.model().nodes.size());
    for (size_t i = 0; i < map.model().nodes.size(); ++i)
        nodes.push_back(makeNode(map, static_cast<int>(i), entries));
    return nodes;
}

} // namespace GenApi::detail
