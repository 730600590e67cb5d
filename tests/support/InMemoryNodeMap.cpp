/*
 * Answers the camera API's node calls from a GenApi node map kept in memory, with failures, delays
 * and access modes that a test can set. An API call finds its Impl by handle in registry(), then
 * goes through invoke(), which applies the common checks, runs the call's own body and records the
 * outcome. The node map reads and writes a MemoryPort, a copy of a simulated reader's registers.
 * Tests prepare values through setters that bypass invoke(), and inspect the result through
 * calls(), writes() and the value functions. Impl's m_mutex serialises access to this state.
 */
#include "qeltest/InMemoryNodeMap.h"

#include "MemoryMap.h"

#include <genapi/GenApi.h>
#include <vykreadersim/VirtualReader.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <thread>

namespace qeltest {

namespace {

// Result codes returned to the caller of a node function; 0 stands for success.
constexpr int kParameter = 100100002;
constexpr int kNotOpen = 100100016;
constexpr int kInitObject = 100100001;
constexpr int kSetValue = 100100030;
constexpr int kGetValue = 100100031;
constexpr int kSendCommand = 100100032;
constexpr int kXmlType = 100100040;
constexpr int kNotReadable = 100100042;
constexpr int kNotWritable = 100100043;
constexpr int kTypeMismatch = 100100045;
constexpr int kNodeValue = 100100046;
constexpr int kNodeMap = 100100047;

// The reader's register memory: the bootstrap registers and the feature window (rule states included).
class MemoryPort : public GenApi::CPortImpl {
public:
    // Both windows are copied once, so later writes change these copies and not the simulator.
    explicit MemoryPort(const vykreadersim::VirtualReader& reader)
        : m_bootstrap(reader.readMemory(0, vykreadersim::memmap::kBootstrapSize)),
          m_features(reader.readMemory(vykreadersim::memmap::kFeatureBase, vykreadersim::memmap::kFeatureSize))
    {
    }
    void Read(void* buffer, int64_t address, int64_t length) override
    {
        std::memcpy(buffer, span(address, length), static_cast<size_t>(length));
    }
    void Write(const void* buffer, int64_t address, int64_t length) override
    {
        std::memcpy(span(address, length), buffer, static_cast<size_t>(length));
    }
    // The range must lie wholly inside one window; one that runs past the end is refused, even if
    // it starts inside. The exception is a GenericException, which the callers turn into a failure
    // result.
    uint8_t* span(int64_t address, int64_t length)
    {
        auto inside = [&](int64_t base, const std::vector<uint8_t>& window) {
            return address >= base && length >= 0 && address + length <= base + int64_t(window.size());
        };
        if (inside(0, m_bootstrap))
            return m_bootstrap.data() + address;
        if (inside(vykreadersim::memmap::kFeatureBase, m_features))
            return m_features.data() + (address - vykreadersim::memmap::kFeatureBase);
        throw GenICam::AccessException("address outside the reader's memory");
    }

private:
    std::vector<uint8_t> m_bootstrap;
    std::vector<uint8_t> m_features;
};

int nodeTypeOf(int interfaceType)
{
    switch (interfaceType) {
    case GenApi::intfIInteger:
        return QelCam_NodeType_Int;
    case GenApi::intfIBoolean:
        return QelCam_NodeType_Bool;
    case GenApi::intfICommand:
        return QelCam_NodeType_Cmd;
    case GenApi::intfIFloat:
        return QelCam_NodeType_Float;
    case GenApi::intfIString:
        return QelCam_NodeType_String;
    case GenApi::intfIRegister:
        return QelCam_NodeType_Register;
    case GenApi::intfICategory:
        return QelCam_NodeType_Category;
    case GenApi::intfIEnumeration:
        return QelCam_NodeType_Enum;
    default:
        return QelCam_NodeType_Unknown;
    }
}

// Cuts text that does not fit and ends it with a null: "abcdef" in a field of 4 becomes "abc".
// `size` must be at least 1, as size - 1 would wrap around at 0.
void copyText(char* field, size_t size, const std::string& text)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

std::string numberText(double value)
{
    char text[64];
    // 17 significant digits tell any two doubles apart, so 0.1 is recorded as 0.10000000000000001,
    // which a comparison with writes() has to expect.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Guards the handle table alone. lookup() lets go of it before the Impl's own lock is taken, so
// the two are not held together.
std::mutex registryMutex;
std::map<void*, InMemoryNodeMap::Impl*>& registry()
{
    static std::map<void*, InMemoryNodeMap::Impl*> maps;
    return maps;
}

// Chooses the code for a wrong XML source or an unknown node: Property gives kInitObject and Value
// gives kNodeMap. Nodes is the walk, which has no name and answers a wrong source with kXmlType.
enum class Kind { Value, Property, Nodes };

} // namespace

class InMemoryNodeMap::Impl {
public:
    // An empty op or name matches any call. A positive `times` is a countdown; the default -1
    // keeps the failure until clearFailures().
    struct Failure {
        std::string op, name;
        int code = 0;
        int times = -1;
    };

    Impl()
    {
        m_ref._LoadXMLFromString(vykreadersim::VirtualReader::genicamXml());
        m_ref._Connect(&m_port);
    }

    // Runs one node call: the checks every call makes, then `body` with the node (null for the walk).
    template <typename Body>
    int invoke(const char* op, Kind kind, int nodeMap, const char* name, const std::string& value, Body&& body)
    {
        // The delay is slept without the lock, so calls from several threads wait side by side and
        // not one after another.
        std::chrono::microseconds latency;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            latency = m_latency;
        }
        if (latency.count() > 0)
            std::this_thread::sleep_for(latency);
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string nodeName = name ? name : "";
        int code = 0;
        // The order decides which code wins, and an injected failure is used up only by a call
        // that gets past the name, open and source checks.
        if (kind != Kind::Nodes && !name) {
            code = kParameter;
        } else if (!m_open) {
            code = kNotOpen;
        } else if (nodeMap != QelCam_DeviceXml_Camera) {
            code = kind == Kind::Nodes ? kXmlType : kind == Kind::Property ? kInitObject : kNodeMap;
        } else if (const int injected = injectedFailure(op, nodeName)) {
            code = injected;
        } else if (kind == Kind::Nodes) {
            code = body(nullptr);
        } else {
            GenApi::INode* node = m_ref._GetNode(nodeName);
            if (!node)
                code = kind == Kind::Property ? kInitObject : kNodeMap;
            else
                code = body(node);
        }
        // Failed calls are recorded too, with a missing name as an empty string. Calls refused
        // before invoke(), for an unknown handle or a null output pointer, leave no record.
        m_calls.push_back(Call{op, nodeName, value, code});
        return code;
    }

    // The first entry that matches, in the order added, decides. With times = 2 the first call
    // lowers it to 1, the second to 0 and removes the entry, and the third passes. Zero or less is
    // never counted down. An entry with code 0 is taken by invoke() as no failure.
    int injectedFailure(const std::string& op, const std::string& name)
    {
        for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
            if ((it->op.empty() || it->op == op) && (it->name.empty() || it->name == name)) {
                const int code = it->code;
                if (it->times > 0 && --it->times == 0)
                    m_failures.erase(it);
                return code;
            }
        }
        return 0;
    }

    int access(GenApi::INode* node) const
    {
        // A mode set by the test wins over the node map's own. GenApi's number is passed on
        // unchanged, so its values have to agree with the QelCam_NodeAccessMode ones that
        // readable() and writable() compare.
        const auto it = m_access.find(node->GetName());
        return it != m_access.end() ? it->second : static_cast<int>(node->GetAccessMode());
    }
    int visibility(GenApi::INode* node) const
    {
        const auto it = m_visibility.find(node->GetName());
        return it != m_visibility.end() ? it->second : static_cast<int>(node->GetVisibility());
    }
    static bool readable(int mode) { return mode == QelCam_NodeAccessMode_RO || mode == QelCam_NodeAccessMode_RW; }
    static bool writable(int mode) { return mode == QelCam_NodeAccessMode_WO || mode == QelCam_NodeAccessMode_RW; }

    // Reads through the description; a failure of the node map is the camera's read failure.
    template <typename T, typename F> int read(GenApi::INode* node, F&& get)
    {
        // The type is checked before the access mode, so a call of the wrong type on an unreadable
        // node gives kTypeMismatch.
        T* typed = dynamic_cast<T*>(node);
        if (!typed)
            return kTypeMismatch;
        if (!readable(access(node)))
            return kNotReadable;
        try {
            get(*typed);
            return 0;
        } catch (const GenICam::GenericException&) {
            return kGetValue;
        }
    }
    template <typename T, typename F> int write(GenApi::INode* node, F&& set, int failure = kSetValue)
    {
        T* typed = dynamic_cast<T*>(node);
        if (!typed)
            return kTypeMismatch;
        if (!writable(access(node)))
            return kNotWritable;
        try {
            // `set` returns a code of its own, so that it can refuse a value without throwing.
            // OutOfRangeException derives from GenericException and so has to be caught first.
            return set(*typed);
        } catch (const GenICam::OutOfRangeException&) {
            return kNodeValue;
        } catch (const GenICam::GenericException&) {
            return failure;
        }
    }

    // Depth-first listing, parents before children. With `nodes` null it counts and ignores
    // `capacity`; otherwise it fills records and stops at `capacity`. `index` runs through the
    // whole recursion, and a node that two categories share is listed under both.
    void walk(GenApi::INode* node, int depth, _QEL_NODE_INFO_* nodes, unsigned int capacity, unsigned int& index)
    {
        if (!node)
            return;
        try {
            const int type = node->GetPrincipalInterfaceType();
            if (nodes) {
                if (index >= capacity)
                    return;
                _QEL_NODE_INFO_& record = nodes[index];
                record.nNodeType = nodeTypeOf(type);
                record.nLevel = depth;
                record.nNameSpace = node->GetNameSpace();
                record.nVisibility = visibility(node);
                record.nAccessMode = access(node);
                copyText(record.strName, sizeof record.strName, node->GetName());
                copyText(record.strDescription, sizeof record.strDescription, node->GetDescription());
            }
            // Advanced after the record is filled, so a node that throws midway leaves its slot to
            // the next one. The counting pass reads less of each node, so the filled number can be
            // lower than the count.
            ++index;
            if (type == GenApi::intfICategory) {
                GenApi::NodeList_t children;
                node->GetChildren(children, GenApi::ctReadingChildren);
                for (GenApi::INode* child : children)
                    walk(child, depth + 1, nodes, capacity, index);
            }
        } catch (const GenICam::GenericException&) {
            // That node stays out of the list, as in the camera library.
        }
    }

    // Guards the members below and the use of the node map; it is not recursive.
    mutable std::mutex m_mutex;
    std::condition_variable m_holdChanged;
    vykreadersim::VirtualReader m_reader; // never started: its memory and description only
    // Copies its memory out of m_reader, so it has to be declared after it; m_ref follows, and is
    // destroyed before the port it is connected to.
    MemoryPort m_port{m_reader};
    GenApi::CNodeMapRef m_ref;
    bool m_open = true;
    std::map<std::string, int> m_access;
    std::map<std::string, int> m_visibility;
    std::vector<Failure> m_failures;
    std::chrono::microseconds m_latency{0};
    bool m_hold = false;
    int m_waitingInHold = 0;
    // Replaces the built-in walk when set; it gets the caller's array and count as they are.
    std::function<int(_QEL_NODE_INFO_*, unsigned int*)> m_walk;
    std::vector<Call> m_calls;
};

InMemoryNodeMap::InMemoryNodeMap(void* handle) : m_handle(handle), m_impl(std::make_unique<Impl>())
{
    std::lock_guard<std::mutex> lock(registryMutex);
    registry()[handle] = m_impl.get();
}

InMemoryNodeMap::~InMemoryNodeMap()
{
    std::lock_guard<std::mutex> lock(registryMutex);
    auto it = registry().find(m_handle);
    // The entry may belong to a newer map with the same handle by now, which must stay.
    if (it != registry().end() && it->second == m_impl.get())
        registry().erase(it);
}

void InMemoryNodeMap::setOpen(bool open)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_open = open;
}

void InMemoryNodeMap::setAccess(const std::string& name, int accessMode)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    // A negative mode removes the override and brings back the node map's own.
    if (accessMode < 0)
        m_impl->m_access.erase(name);
    else
        m_impl->m_access[name] = accessMode;
}

void InMemoryNodeMap::setVisibility(const std::string& name, int visibility)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    if (visibility < 0)
        m_impl->m_visibility.erase(name);
    else
        m_impl->m_visibility[name] = visibility;
}

void InMemoryNodeMap::failCalls(const std::string& op, const std::string& name, int code, int times)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    // `op` is compared with the name invoke() gets: GetNodeAccessMode() counts as
    // "GetNodeAccessModeEx".
    m_impl->m_failures.push_back(Impl::Failure{op, name, code, times});
}

void InMemoryNodeMap::clearFailures()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_failures.clear();
}

void InMemoryNodeMap::setLatency(std::chrono::microseconds latency)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_latency = latency;
}

void InMemoryNodeMap::holdNodeList()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_hold = true;
}

void InMemoryNodeMap::releaseNodeList()
{
    {
        std::lock_guard<std::mutex> lock(m_impl->m_mutex);
        m_impl->m_hold = false;
    }
    m_impl->m_holdChanged.notify_all();
}

bool InMemoryNodeMap::waitUntilNodeListHeld(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_impl->m_mutex);
    // A call that finds no hold raises and lowers the counter without giving up the lock, so it is
    // not mistaken for a held one.
    return m_impl->m_holdChanged.wait_for(lock, timeout, [this] { return m_impl->m_waitingInHold > 0; });
}

void InMemoryNodeMap::setNodeList(std::function<int(_QEL_NODE_INFO_*, unsigned int*)> walk)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    // The function runs under m_mutex, so it must not call back into this object, which would
    // deadlock. An empty function restores the built-in walk.
    m_impl->m_walk = std::move(walk);
}

std::vector<InMemoryNodeMap::Call> InMemoryNodeMap::calls() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    return m_impl->m_calls;
}

int InMemoryNodeMap::count(const std::string& op, const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    return static_cast<int>(std::count_if(m_impl->m_calls.begin(), m_impl->m_calls.end(), [&](const Call& c) {
        return (op.empty() || c.op == op) && (name.empty() || c.name == name);
    }));
}

std::vector<std::string> InMemoryNodeMap::writes() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    std::vector<std::string> out;
    for (const Call& c : m_impl->m_calls) {
        // Leaves the successful writes, in call order: a command as its bare name, others as
        // name=value with the value as requested, a bool as "true" or "false".
        if (c.result != 0 || c.op.rfind("Set", 0) != 0)
            continue;
        out.push_back(c.op == "SetCommandValueEx" ? c.name : c.name + "=" + c.value);
    }
    return out;
}

void InMemoryNodeMap::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_calls.clear();
}

bool InMemoryNodeMap::setRegister(const std::string& feature, uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    // Address 0 is taken to mean that the feature has no register.
    const uint32_t address = m_impl->m_reader.featureAddress(feature);
    if (address == 0)
        return false;
    // Big-endian, most significant byte first: 0x01020304 is stored as 01 02 03 04.
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    try {
        m_impl->m_port.Write(bytes, address, 4);
    } catch (const GenICam::GenericException&) {
        return false;
    }
    // The write went past the node map, whose cached values have to be dropped or later reads
    // could return the old ones.
    m_impl->m_ref._GetNodeMap()->InvalidateNodes();
    return true;
}

namespace {

// Common path of the typed set and value functions below: it ignores the open state, access
// overrides, injected failures and latency, and records no call. False means no such node, another
// type, or an exception from GenApi. `f` runs under m_mutex.
template <typename T, typename F> bool onNode(InMemoryNodeMap::Impl& impl, const std::string& name, F&& f)
{
    std::lock_guard<std::mutex> lock(impl.m_mutex);
    T* typed = dynamic_cast<T*>(impl.m_ref._GetNode(name));
    if (!typed)
        return false;
    try {
        f(*typed);
        return true;
    } catch (const GenICam::GenericException&) {
        return false;
    }
}

} // namespace

bool InMemoryNodeMap::setInt(const std::string& name, int64_t value)
{
    // The false switches off GenApi's access and range verification, so a test can also set a node
    // that an API call may not write.
    return onNode<GenApi::IInteger>(*m_impl, name, [&](GenApi::IInteger& n) { n.SetValue(value, false); });
}

bool InMemoryNodeMap::setFloat(const std::string& name, double value)
{
    return onNode<GenApi::IFloat>(*m_impl, name, [&](GenApi::IFloat& n) { n.SetValue(value, false); });
}

bool InMemoryNodeMap::setBool(const std::string& name, bool value)
{
    return onNode<GenApi::IBoolean>(*m_impl, name, [&](GenApi::IBoolean& n) { n.SetValue(value, false); });
}

bool InMemoryNodeMap::setString(const std::string& name, const std::string& value)
{
    return onNode<GenApi::IString>(*m_impl, name, [&](GenApi::IString& n) { n.SetValue(value, false); });
}

bool InMemoryNodeMap::setEnum(const std::string& name, const std::string& entry)
{
    return onNode<GenApi::IEnumeration>(*m_impl, name, [&](GenApi::IEnumeration& n) { n.FromString(entry, false); });
}

bool InMemoryNodeMap::intValue(const std::string& name, int64_t& value) const
{
    return onNode<GenApi::IInteger>(*m_impl, name, [&](GenApi::IInteger& n) { value = n.GetValue(); });
}

bool InMemoryNodeMap::floatValue(const std::string& name, double& value) const
{
    return onNode<GenApi::IFloat>(*m_impl, name, [&](GenApi::IFloat& n) { value = n.GetValue(); });
}

bool InMemoryNodeMap::stringValue(const std::string& name, std::string& value) const
{
    return onNode<GenApi::IString>(*m_impl, name, [&](GenApi::IString& n) { value = n.GetValue(); });
}

bool InMemoryNodeMap::enumValue(const std::string& name, std::string& entry) const
{
    return onNode<GenApi::IEnumeration>(*m_impl, name, [&](GenApi::IEnumeration& n) { entry = n.ToString(); });
}

std::vector<std::string> InMemoryNodeMap::walkNames() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    unsigned int count = 0;
    // Two walks under one lock: the first counts, the second fills an array of exactly that size.
    m_impl->walk(m_impl->m_ref._GetNode("Root"), 0, nullptr, 0, count);
    std::vector<_QEL_NODE_INFO_> records(count);
    unsigned int filled = 0;
    m_impl->walk(m_impl->m_ref._GetNode("Root"), 0, records.data(), count, filled);
    std::vector<std::string> names;
    // Record 0 is Root itself, which is left out.
    for (unsigned int i = 1; i < filled; ++i)
        names.emplace_back(records[i].strName);
    return names;
}

// ---- the camera API's node functions -----------------------------------------------------------------------------

namespace {

InMemoryNodeMap::Impl* lookup(void* handle)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto it = registry().find(handle);
    // The pointer is used after the registry lock is gone, so a map must outlive the calls made on
    // its handle.
    return it == registry().end() ? nullptr : it->second;
}

} // namespace

int InMemoryNodeMap::GetNodesEx(void* handle, QelXmlSource kind, _QEL_NODE_INFO_* nodes, unsigned int* count)
{
    Impl* impl = lookup(handle);
    if (!impl || !count)
        return kParameter;
    {
        // The hold comes before the walk's lock, so that the map answers other calls meanwhile.
        std::unique_lock<std::mutex> lock(impl->m_mutex);
        // Wakes waitUntilNodeListHeld(); if a hold is set, the wait below then gives up the lock
        // until releaseNodeList().
        ++impl->m_waitingInHold;
        impl->m_holdChanged.notify_all();
        impl->m_holdChanged.wait(lock, [impl] { return !impl->m_hold; });
        --impl->m_waitingInHold;
    }
    return impl->invoke("GetNodesEx", Kind::Nodes, kind, nullptr, {}, [&](GenApi::INode*) {
        if (impl->m_walk)
            return impl->m_walk(nodes, count);
        // On entry *count is the capacity, on return the number of records. With 10 nodes and room
        // for 4, the call fills 4, sets 4 and still returns 0; with `nodes` null it sets 10. A
        // count above the int range turns negative and is treated as 0.
        const int capacity = static_cast<int>(*count);
        unsigned int index = 0;
        impl->walk(impl->m_ref._GetNode("Root"), 0, nodes, capacity > 0 ? unsigned(capacity) : 0u, index);
        *count = index;
        return 0;
    });
}

int InMemoryNodeMap::GetNodeAccessMode(void* handle, const char* name, int* accessMode)
{
    return GetNodeAccessModeEx(handle, QelCam_DeviceXml_Camera, name, accessMode);
}

int InMemoryNodeMap::GetNodeAccessModeEx(void* handle, QelXmlSource kind, const char* name, int* accessMode)
{
    Impl* impl = lookup(handle);
    if (!impl || !accessMode)
        return kParameter;
    return impl->invoke("GetNodeAccessModeEx", Kind::Property, kind, name, {}, [&](GenApi::INode* node) {
        *accessMode = impl->access(node);
        return 0;
    });
}

int InMemoryNodeMap::GetNodeVisibilityEx(void* handle, QelXmlSource kind, const char* name, int* visibility)
{
    Impl* impl = lookup(handle);
    if (!impl || !visibility)
        return kParameter;
    return impl->invoke("GetNodeVisibilityEx", Kind::Property, kind, name, {}, [&](GenApi::INode* node) {
        *visibility = impl->visibility(node);
        return 0;
    });
}

int InMemoryNodeMap::GetNodeTypeEx(void* handle, QelXmlSource kind, const char* name, int* type)
{
    Impl* impl = lookup(handle);
    if (!impl || !type)
        return kParameter;
    return impl->invoke("GetNodeTypeEx", Kind::Property, kind, name, {}, [&](GenApi::INode* node) {
        *type = nodeTypeOf(node->GetPrincipalInterfaceType());
        return 0;
    });
}

int InMemoryNodeMap::GetNodeNameSpaceEx(void* handle, QelXmlSource kind, const char* name, int* nameSpace)
{
    Impl* impl = lookup(handle);
    if (!impl || !nameSpace)
        return kParameter;
    return impl->invoke("GetNodeNameSpaceEx", Kind::Property, kind, name, {}, [&](GenApi::INode* node) {
        *nameSpace = node->GetNameSpace();
        return 0;
    });
}

int InMemoryNodeMap::GetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool* value)
{
    Impl* impl = lookup(handle);
    if (!impl || !value)
        return kParameter;
    return impl->invoke("GetBoolValueEx", Kind::Value, kind, name, {}, [&](GenApi::INode* node) {
        return impl->read<GenApi::IBoolean>(node, [&](GenApi::IBoolean& n) { *value = n.GetValue(); });
    });
}

int InMemoryNodeMap::GetIntValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_INT_VALUE_* value)
{
    Impl* impl = lookup(handle);
    if (!impl || !value)
        return kParameter;
    return impl->invoke("GetIntValueEx", Kind::Value, kind, name, {}, [&](GenApi::INode* node) {
        return impl->read<GenApi::IInteger>(node, [&](GenApi::IInteger& n) {
            // Asks for the increment just when the node has one; otherwise the step is reported as
            // 1.
            const int64_t inc = n.GetIncMode() == GenApi::noIncrement ? 1 : n.GetInc();
            *value = _QEL_INT_VALUE_{n.GetValue(), n.GetMax(), n.GetMin(), inc};
        });
    });
}

int InMemoryNodeMap::GetFloatValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_FLOAT_VALUE_* value)
{
    Impl* impl = lookup(handle);
    if (!impl || !value)
        return kParameter;
    return impl->invoke("GetFloatValueEx", Kind::Value, kind, name, {}, [&](GenApi::INode* node) {
        return impl->read<GenApi::IFloat>(node, [&](GenApi::IFloat& n) {
            // 0.01 is reported for a node without an increment, and 0.1 for one whose increment is
            // zero, negative or not a number; the negated test also catches NaN.
            double inc = n.HasInc() ? n.GetInc() : 0.01;
            if (!(inc > 0))
                inc = 0.1;
            *value = _QEL_FLOAT_VALUE_{n.GetValue(), n.GetMax(), n.GetMin(), inc};
        });
    });
}

int InMemoryNodeMap::GetEnumValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_ENUM_VALUE_* value)
{
    Impl* impl = lookup(handle);
    if (!impl || !value)
        return kParameter;
    return impl->invoke("GetEnumValueEx", Kind::Value, kind, name, {}, [&](GenApi::INode* node) {
        return impl->read<GenApi::IEnumeration>(node, [&](GenApi::IEnumeration& n) {
            GenApi::NodeList_t entries;
            n.GetEntries(entries);
            // The current value is reported even if its entry is filtered out of the list below.
            value->nCurValue = n.GetIntValue();
            uint32_t count = 0;
            for (GenApi::INode* entryNode : entries) {
                auto* entry = dynamic_cast<GenApi::IEnumEntry*>(entryNode);
                // Entries that are not implemented or not available are left out, and those beyond
                // QEL_CAM_MAX_ENUM_ENTRIES are dropped without an error.
                if (!entry || entryNode->GetAccessMode() <= GenApi::NA || count >= QEL_CAM_MAX_ENUM_ENTRIES)
                    continue;
                value->stSupportValue[count].nValue = entry->GetValue();
                copyText(value->stSupportValue[count].strSymbolic, sizeof value->stSupportValue[count].strSymbolic,
                         entry->GetSymbolic());
                ++count;
            }
            value->nSupportedNum = count;
        });
    });
}

int InMemoryNodeMap::GetStringValueEx(void* handle, QelXmlSource kind, const char* name, char* value)
{
    Impl* impl = lookup(handle);
    if (!impl || !value)
        return kParameter;
    return impl->invoke("GetStringValueEx", Kind::Value, kind, name, {}, [&](GenApi::INode* node) {
        // The function gets no buffer size, so the caller must provide QEL_CAM_STRING_VALUE_SIZE
        // bytes; longer text is cut.
        return impl->read<GenApi::IString>(
            node, [&](GenApi::IString& n) { copyText(value, QEL_CAM_STRING_VALUE_SIZE, n.GetValue()); });
    });
}

int InMemoryNodeMap::SetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool value)
{
    Impl* impl = lookup(handle);
    if (!impl)
        return kParameter;
    return impl->invoke("SetBoolValueEx", Kind::Value, kind, name, value ? "true" : "false", [&](GenApi::INode* node) {
        return impl->write<GenApi::IBoolean>(node, [&](GenApi::IBoolean& n) {
            // Unlike in setBool(), GenApi verifies this write; a refusal comes back as a code
            // through write().
            n.SetValue(value);
            return 0;
        });
    });
}

int InMemoryNodeMap::SetIntValueEx(void* handle, QelXmlSource kind, const char* name, int64_t value)
{
    Impl* impl = lookup(handle);
    if (!impl)
        return kParameter;
    return impl->invoke("SetIntValueEx", Kind::Value, kind, name, std::to_string(value), [&](GenApi::INode* node) {
        return impl->write<GenApi::IInteger>(node, [&](GenApi::IInteger& n) {
            n.SetValue(value);
            return 0;
        });
    });
}

int InMemoryNodeMap::SetFloatValueEx(void* handle, QelXmlSource kind, const char* name, double value)
{
    Impl* impl = lookup(handle);
    if (!impl)
        return kParameter;
    return impl->invoke("SetFloatValueEx", Kind::Value, kind, name, numberText(value), [&](GenApi::INode* node) {
        return impl->write<GenApi::IFloat>(node, [&](GenApi::IFloat& n) {
            n.SetValue(value);
            return 0;
        });
    });
}

int InMemoryNodeMap::SetEnumValueByStringEx(void* handle, QelXmlSource kind, const char* name, const char* entry)
{
    Impl* impl = lookup(handle);
    // Checked here because invoke() takes the entry as a std::string, which cannot be built from
    // null.
    if (!impl || !entry)
        return kParameter;
    return impl->invoke("SetEnumValueByStringEx", Kind::Value, kind, name, entry, [&](GenApi::INode* node) {
        return impl->write<GenApi::IEnumeration>(node, [&](GenApi::IEnumeration& n) {
            GenApi::IEnumEntry* chosen = n.GetEntryByName(entry);
            // An unknown entry and one that is not available give the same kNodeValue, and nothing
            // is written.
            if (!chosen || dynamic_cast<GenApi::INode*>(chosen)->GetAccessMode() <= GenApi::NA)
                return kNodeValue;
            n.SetIntValue(chosen->GetValue());
            return 0;
        });
    });
}

int InMemoryNodeMap::SetCommandValueEx(void* handle, QelXmlSource kind, const char* name)
{
    Impl* impl = lookup(handle);
    if (!impl)
        return kParameter;
    return impl->invoke("SetCommandValueEx", Kind::Value, kind, name, {}, [&](GenApi::INode* node) {
        // The last argument makes a failed execution report kSendCommand in place of kSetValue.
        return impl->write<GenApi::ICommand>(
            node,
            [&](GenApi::ICommand& n) {
                // Execution is a write to the copied registers; the simulator they came from was
                // never started, so no procedure follows.
                n.Execute();
                return 0;
            },
            kSendCommand);
    });
}

int InMemoryNodeMap::SetStringValueEx(void* handle, QelXmlSource kind, const char* name, const char* value)
{
    Impl* impl = lookup(handle);
    if (!impl || !value)
        return kParameter;
    return impl->invoke("SetStringValueEx", Kind::Value, kind, name, value, [&](GenApi::INode* node) {
        return impl->write<GenApi::IString>(node, [&](GenApi::IString& n) {
            n.SetValue(value);
            return 0;
        });
    });
}

} // namespace qeltest
